#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <vector>

namespace vyk
{
// Blocks of one size for objects that every instance makes by the thousand, carved from
// slabs that are mapped with their pages already resident. A slab's pages then arrive in
// one system call instead of one page fault each, and the blocks carry no allocator
// header. A freed block serves the next object of the process; a slab whose blocks are
// all free goes back to the system. Any thread.
class BlockPool
{
public:
    BlockPool (size_t blockSize, size_t slabSize);
    ~BlockPool();
    BlockPool (const BlockPool&) = delete;
    BlockPool& operator= (const BlockPool&) = delete;

    // A block of at least `size` bytes (from the general heap when `size` is larger than
    // the pool's blocks). Throws std::bad_alloc when no memory can be had.
    void* allocate (size_t size);
    // Gives back a block `allocate` returned for the same `size`.
    void release (void* block, size_t size) noexcept;

    // The slabs the pool holds now.
    size_t numSlabs() const;

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };

    struct Slab
    {
        char* begin;
        char* end;
        char* uncarved; // blocks from here on were never handed out
        FreeBlock* freeBlocks = nullptr;
        size_t live = 0;
        bool mapped = false;

        bool hasRoom (size_t blockSize) const { return freeBlocks != nullptr || (size_t) (end - uncarved) >= blockSize; }
    };

    Slab& newSlab();
    void dropSlab (std::map<char*, Slab>::iterator);

    const size_t blockSize, slabSize;
    mutable std::mutex lock;
    std::map<char*, Slab> slabs; // by first byte
    std::vector<Slab*> withRoom; // slabs with a free or uncarved block
};
} // namespace vyk
