#pragma once

#include <cstddef>
#include <mutex>

namespace vyk
{
// Blocks of one size for objects that every instance makes by the thousand, carved from
// slabs that are mapped with their pages already resident. A slab's pages then arrive in
// one system call instead of one page fault each, and the blocks carry no allocator
// header. Freed blocks go back to the pool for the next object of the process; the slabs
// are kept for the life of the process. Any thread.
class BlockPool
{
public:
    BlockPool (size_t blockSize, size_t slabSize);
    BlockPool (const BlockPool&) = delete;
    BlockPool& operator= (const BlockPool&) = delete;

    // A block of at least `size` bytes (from the general heap when `size` is larger than
    // the pool's blocks). Throws std::bad_alloc when no memory can be had.
    void* allocate (size_t size);
    // Gives back a block `allocate` returned for the same `size`.
    void release (void* block, size_t size) noexcept;

private:
    struct FreeBlock
    {
        FreeBlock* next;
    };

    void* carve();

    const size_t blockSize, slabSize;
    std::mutex lock;
    FreeBlock* freeBlocks = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};
} // namespace vyk
