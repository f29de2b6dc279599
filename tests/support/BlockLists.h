#pragma once

#include <juce_core/juce_core.h>
#include <vector>

namespace vyktest
{
// How a host plays a render: the lengths of its blocks, in a cycle, and how long it runs
// the message loop after every block (0: never); whether the step clock runs without its
// shortcuts.
struct BlockPattern
{
    const char* name;
    std::vector<int> blocks;
    int messageMs = 0;
    bool exactClock = false;
};

// The blocks every timing property compares with blocks of 512: other sizes, odd cycles
// with empty blocks, and the message loop run after every block.
inline const std::vector<BlockPattern>& patternsBeside512()
{
    static const std::vector<BlockPattern> patterns {
        { "1", { 1 } },
        { "7", { 7 } },
        { "64", { 64 } },
        { "333", { 333 } },
        { "4096", { 4096 } },
        { "8192", { 8192 } },
        { "cycle 1,7,0,63,130,333,0,512,17,255", { 1, 7, 0, 63, 130, 333, 0, 512, 17, 255 } },
        { "cycle 4096,0,3,8192,0,0,1000", { 4096, 0, 3, 8192, 0, 0, 1000 } },
        { "4096, the message loop after every block", { 4096 }, 1 },
        { "cycle 4096,0,3,8192,0,0,1000, the message loop after every block", { 4096, 0, 3, 8192, 0, 0, 1000 }, 1 },
    };
    return patterns;
}

// The block lengths of a render of `samples` samples: `cycle` (not all 0) over and over,
// each block cut at the samples of `cuts` (in order, transport changes) so that each
// falls on a block boundary, as a host's block does where its transport changes.
inline std::vector<int> blocksCutAt (juce::int64 samples, const std::vector<juce::int64>& cuts, const std::vector<int>& cycle)
{
    std::vector<int> out;
    size_t cut = 0, k = 0;
    for (juce::int64 pos = 0; pos < samples;)
    {
        while (cut < cuts.size() && cuts[cut] <= pos)
            ++cut;
        int n = cycle[k++ % cycle.size()];
        if (n > 0 && cut < cuts.size() && cuts[cut] < pos + n)
        {
            --k; // the rest of this block comes after the cut
            n = (int) (cuts[cut] - pos);
        }
        out.push_back (n);
        pos += n;
    }
    return out;
}
} // namespace vyktest
