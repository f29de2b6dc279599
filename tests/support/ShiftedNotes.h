#pragma once

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace vyktest
{
// Note-ons of a render as (sample, key).
template <typename Sample>
using NoteOns = std::vector<std::pair<Sample, int>>;

// A render that a controller moved at sample `at` against the same render without it:
// the same notes at the same samples, the keys before `at` unchanged and those from it on
// `shift` semitones up; both sides of `at` hold notes.
template <typename Sample>
void expectKeysShiftedFrom (const NoteOns<Sample>& plain, const NoteOns<Sample>& moved, Sample at, int shift)
{
    ASSERT_EQ (moved.size(), plain.size());
    int before = 0, after = 0;
    for (size_t i = 0; i < plain.size(); ++i)
    {
        EXPECT_EQ (moved[i].first, plain[i].first) << "note " << i;
        const bool shifted = plain[i].first >= at;
        (shifted ? after : before) += 1;
        EXPECT_EQ (moved[i].second, plain[i].second + (shifted ? shift : 0)) << "note " << i << " at " << plain[i].first;
    }
    EXPECT_GT (before, 0);
    EXPECT_GT (after, 0);
}
} // namespace vyktest
