#include <gtest/gtest.h>
#include <numeric>
#include <vector>
#include "core/Slab.h"

// Lists reserved over one slab each keep their own values; a reserve or growth beyond
// the slab's room comes from the heap and keeps every value, and nothing is freed twice
// (the sanitiser and the heap check catch that) when lists grow, copy and go.
TEST (Slab, ListsOverOneSlabKeepTheirValuesAndGrowPastIt)
{
    struct Wide
    {
        double a;
        int b;
    };
    vyk::Slab slab (vyk::Slab::room<int> (100) + vyk::Slab::room<Wide> (50));
    std::vector<int, vyk::SlabAllocator<int>> ints { vyk::SlabAllocator<int> (slab) };
    std::vector<Wide, vyk::SlabAllocator<Wide>> wides { vyk::SlabAllocator<Wide> (slab) };
    ints.reserve (100);
    wides.reserve (50);
    for (int i = 0; i < 100; ++i)
        ints.push_back (i);
    for (int i = 0; i < 50; ++i)
        wides.push_back ({ i * 0.5, -i });
    EXPECT_EQ (std::accumulate (ints.begin(), ints.end(), 0), 4950);
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ (wides[(size_t) i].b, -i);
    EXPECT_EQ (reinterpret_cast<std::uintptr_t> (wides.data()) % alignof (std::max_align_t), 0u);

    // The slab is used up: growing both moves them to the heap.
    for (int i = 100; i < 1000; ++i)
        ints.push_back (i);
    for (int i = 50; i < 500; ++i)
        wides.push_back ({ i * 0.5, -i });
    EXPECT_EQ (std::accumulate (ints.begin(), ints.end(), 0), 499500);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ (wides[(size_t) i].a, i * 0.5);

    auto copy = ints;
    copy[0] = 7;
    EXPECT_EQ (ints[0], 0);
    ints.clear();
    ints.shrink_to_fit();
    EXPECT_EQ (copy.size(), 1000u);
}
