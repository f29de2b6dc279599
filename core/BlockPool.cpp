/*
 * Hands out fixed-size blocks from slabs kept in a map by address, under one mutex, and passes
 * larger requests to the general heap. Allocation uses the slab at the back of withRoom, its freed
 * blocks before its uncarved tail. Release finds the owning slab by address. A slab is listed in
 * withRoom exactly while it has room, and both paths keep that true.
 */
#include "core/BlockPool.h"
#include <algorithm>
#include <new>
#include <juce_core/juce_core.h>
#if JUCE_LINUX
#include <sys/mman.h>
#endif

namespace vyk
{
namespace
{
    constexpr size_t blockAlignment = alignof (std::max_align_t);

    // Works because the alignment is a power of two: with 16, a size of 20 gives 35 & ~15 = 32.
    size_t roundedUp (size_t size) { return (size + blockAlignment - 1) & ~(blockAlignment - 1); }
} // namespace

// A block must be able to hold a FreeBlock link, and a slab at least one block, so a new slab can
// serve the request that made it.
BlockPool::BlockPool (size_t blockSizeIn, size_t slabSizeIn)
    : blockSize (roundedUp (std::max (blockSizeIn, sizeof (FreeBlock)))),
      slabSize (std::max (slabSizeIn, blockSize))
{
}

BlockPool::~BlockPool()
{
    while (! slabs.empty())
        dropSlab (slabs.begin());
}

void* BlockPool::allocate (size_t size)
{
    if (size > blockSize)
        return ::operator new (size);
    const std::lock_guard<std::mutex> held (lock);
    Slab& slab = withRoom.empty() ? newSlab() : *withRoom.back();
    void* block = nullptr;
    if (auto* freed = slab.freeBlocks)
    {
        slab.freeBlocks = freed->next;
        block = freed;
    }
    else
    {
        block = slab.uncarved;
        slab.uncarved += blockSize;
    }
    ++slab.live;
    // The slab in use is the back entry, even when newSlab just added it, so pop_back removes the
    // right one.
    if (! slab.hasRoom (blockSize))
        withRoom.pop_back();
    return block;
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
    auto* at = static_cast<char*> (block);
    // Finds the first slab that begins after the address; the one before it is the owner. With
    // slabs at 1000 and 5000, address 1200 finds 5000 and steps back to 1000.
    auto it = slabs.upper_bound (at);
    jassert (it != slabs.begin());
    if (it == slabs.begin())
        return;
    --it;
    Slab& slab = it->second;
    jassert (at < slab.end);
    // Read before the block joins the free list, which gives the slab room; otherwise a full slab
    // would not be listed again.
    const bool hadRoom = slab.hasRoom (blockSize);
    slab.freeBlocks = new (block) FreeBlock { slab.freeBlocks };
    if (--slab.live == 0)
    {
        dropSlab (it);
        return;
    }
    if (! hadRoom)
        withRoom.push_back (&slab);
}

size_t BlockPool::numSlabs() const
{
    const std::lock_guard<std::mutex> held (lock);
    return slabs.size();
}

BlockPool::Slab& BlockPool::newSlab()
{
    char* begin = nullptr;
    bool mapped = false;
#if JUCE_LINUX
    void* p = mmap (nullptr, slabSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p != MAP_FAILED)
    {
        begin = static_cast<char*> (p);
        mapped = true;
    }
#endif
    if (begin == nullptr)
        begin = static_cast<char*> (::operator new (slabSize, std::align_val_t (blockAlignment)));
    // Map nodes do not move, so the pointers in withRoom stay valid as other slabs come and go.
    Slab& slab = slabs.emplace (begin, Slab { begin, begin + slabSize, begin, nullptr, 0, mapped }).first->second;
    withRoom.push_back (&slab);
    return slab;
}

void BlockPool::dropSlab (std::map<char*, Slab>::iterator it)
{
    Slab* slab = &it->second;
    // The pointer must leave withRoom before the erase below destroys the slab.
    withRoom.erase (std::remove (withRoom.begin(), withRoom.end(), slab), withRoom.end());
#if JUCE_LINUX
    if (slab->mapped)
        munmap (slab->begin, slabSize);
    else
#endif
        ::operator delete (slab->begin, std::align_val_t (blockAlignment));
    slabs.erase (it);
}
} // namespace vyk
