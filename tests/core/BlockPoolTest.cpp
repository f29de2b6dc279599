#include "core/BlockPool.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

// Blocks from slabs whose pages are resident from the start: each block is its own,
// aligned for any object, a freed one serves the next request, and a request larger than
// the pool's blocks still gets memory of its own.
TEST (BlockPool, BlocksAreDistinctAlignedReusedAndResident)
{
    struct Case
    {
        const char* what;
        size_t blockSize, slabSize;
        int count;
    };
    const Case cases[] = {
        { "blocks across several slabs", 160, 4096, 100 },
        { "a block smaller than a pointer", 3, 256, 200 },
        { "one block per slab", 4096, 1000, 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vyk::BlockPool pool (c.blockSize, c.slabSize);
        std::vector<unsigned char*> blocks;
        for (int i = 0; i < c.count; ++i)
        {
            auto* b = static_cast<unsigned char*> (pool.allocate (c.blockSize));
            ASSERT_NE (b, nullptr);
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (b) % alignof (std::max_align_t), 0u);
#if defined(__linux__)
            const auto pageSize = (std::uintptr_t) sysconf (_SC_PAGESIZE);
            unsigned char resident = 0;
            ASSERT_EQ (mincore (reinterpret_cast<void*> (reinterpret_cast<std::uintptr_t> (b) & ~(pageSize - 1)), 1, &resident), 0);
            EXPECT_TRUE ((resident & 1) != 0) << "block " << i << " was not resident before it was written";
#endif
            std::memset (b, i & 0xff, c.blockSize);
            blocks.push_back (b);
        }
        for (int i = 0; i < c.count; ++i)
            EXPECT_TRUE (std::all_of (blocks[(size_t) i], blocks[(size_t) i] + c.blockSize, [i] (unsigned char v)
                                      { return v == (i & 0xff); }))
                << "block " << i << " overlaps another";
        EXPECT_EQ (std::set<unsigned char*> (blocks.begin(), blocks.end()).size(), blocks.size());

        pool.release (blocks[3], c.blockSize);
        EXPECT_EQ (pool.allocate (c.blockSize), blocks[3]);

        auto* large = static_cast<unsigned char*> (pool.allocate (c.blockSize * 3 + 64));
        std::memset (large, 1, c.blockSize * 3 + 64);
        EXPECT_EQ (std::count (blocks.begin(), blocks.end(), large), 0);
        pool.release (large, c.blockSize * 3 + 64);
    }
}

// A slab goes back to the system when its last block is freed, in whatever order its
// blocks come back; a slab with a block still in use stays, and its freed blocks serve
// again before a new slab is made.
TEST (BlockPool, ASlabWhoseBlocksAreAllFreeIsGivenBack)
{
    constexpr size_t blockSize = 64, slabSize = 4096, perSlab = slabSize / blockSize;
    struct Case
    {
        const char* what;
        bool backwards;
        size_t kept; // blocks left in use, the first ones made
        size_t slabsLeft;
    };
    const Case cases[] = {
        { "all freed in the order made", false, 0, 0 },
        { "all freed backwards", true, 0, 0 },
        { "one block kept", false, 1, 1 },
        { "a slab and one more kept", true, perSlab + 1, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vyk::BlockPool pool (blockSize, slabSize);
        std::vector<void*> blocks;
        for (size_t i = 0; i < 3 * perSlab; ++i)
            blocks.push_back (pool.allocate (blockSize));
        EXPECT_EQ (pool.numSlabs(), 3u);
        std::vector<void*> freed (blocks.begin() + (long) c.kept, blocks.end());
        if (c.backwards)
            std::reverse (freed.begin(), freed.end());
        for (auto* b : freed)
            pool.release (b, blockSize);
        EXPECT_EQ (pool.numSlabs(), c.slabsLeft);

        // As many as the slabs left have room for (a whole slab when none is left).
        const size_t room = c.slabsLeft > 0 ? c.slabsLeft * perSlab - c.kept : perSlab;
        std::set<void*> again;
        for (size_t i = 0; i < room; ++i)
            again.insert (pool.allocate (blockSize));
        EXPECT_EQ (pool.numSlabs(), std::max<size_t> (c.slabsLeft, 1)) << "a slab with room was passed over";
        for (size_t i = 0; i < c.kept; ++i)
            EXPECT_EQ (again.count (blocks[i]), 0u) << "a block in use was handed out again";
    }
}
