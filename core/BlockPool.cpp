#include "core/BlockPool.h"
#include <new>
#include <juce_core/juce_core.h>
#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
#include <sys/mman.h>
#endif

namespace vyk
{
namespace
{
    constexpr size_t blockAlignment = alignof (std::max_align_t);

    size_t roundedUp (size_t size) { return (size + blockAlignment - 1) & ~(blockAlignment - 1); }
} // namespace

BlockPool::BlockPool (size_t blockSizeIn, size_t slabSizeIn)
    : blockSize (roundedUp (blockSizeIn < sizeof (FreeBlock) ? sizeof (FreeBlock) : blockSizeIn)),
      slabSize (slabSizeIn < blockSize ? blockSize : slabSizeIn)
{
}

void* BlockPool::allocate (size_t size)
{
    if (size > blockSize)
        return ::operator new (size);
    const std::lock_guard<std::mutex> held (lock);
    if (auto* block = freeBlocks)
    {
        freeBlocks = block->next;
        return block;
    }
    return carve();
}

void BlockPool::release (void* block, size_t size) noexcept
{
    if (block == nullptr)
        return;
    if (size > blockSize)
    {
        ::operator delete (block);
        return;
    }
    const std::lock_guard<std::mutex> held (lock);
    freeBlocks = new (block) FreeBlock { freeBlocks };
}

void* BlockPool::carve()
{
    if (next == nullptr || (size_t) (end - next) < blockSize)
    {
        void* slab = nullptr;
#if JUCE_LINUX || JUCE_BSD
        slab = mmap (nullptr, slabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (slab == MAP_FAILED)
            slab = nullptr;
#endif
        if (slab == nullptr)
            slab = ::operator new (slabSize, std::align_val_t (blockAlignment));
        next = static_cast<char*> (slab);
        end = next + slabSize;
    }
    void* block = next;
    next += blockSize;
    return block;
}
} // namespace vyk
