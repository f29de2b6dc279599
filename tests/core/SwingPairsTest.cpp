#include <gtest/gtest.h>
#include "engines/pipeline/SwingPairs.h"
#include <limits>
#include <vector>

namespace
{
// Hands out the depths of a script, one per pair entered.
struct ScriptedDepths : SwingPairs::Source
{
    std::vector<double> depths;
    size_t next = 0;
    double depthAt (int) noexcept override { return next < depths.size() ? depths[next++] : 1.0; }
};
} // namespace

// even() tells whether any pair kept swings. The ring keeps the eight newest pairs, so a
// swung pair that falls out of it no longer counts, and one entered later does.
TEST (SwingPairs, EvenFollowsThePairsKept)
{
    const double swung = 1.4;
    struct Case
    {
        const char* what;
        std::vector<double> depths; // entered as pairs 0, 1, 2, ...
        bool even;
    };
    const Case cases[] = {
        { "none entered", {}, true },
        { "all even", { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, true },
        { "the newest swings", { 1, 1, 1, swung }, false },
        { "a swung pair still in the ring", { swung, 1, 1, 1, 1, 1, 1, 1 }, false },
        { "a swung pair fallen out of the ring", { swung, 1, 1, 1, 1, 1, 1, 1, 1 }, true },
        { "two swung, one fallen out", { swung, swung, 1, 1, 1, 1, 1, 1, 1 }, false },
        { "two swung, both fallen out", { swung, swung, 1, 1, 1, 1, 1, 1, 1, 1 }, true },
        { "a swung pair after a full even ring", { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, swung }, false },
        { "not a number plays even", { std::numeric_limits<double>::quiet_NaN() }, true },
    };
    for (const auto& c : cases)
    {
        ScriptedDepths source;
        source.depths = c.depths;
        SwingPairs pairs;
        pairs.setSource (&source);
        for (size_t k = 0; k < c.depths.size(); ++k)
            pairs.enter ((juce::int64) k, 0);
        EXPECT_EQ (pairs.even(), c.even) << c.what;
    }
}

// Forgetting the pairs or renumbering them keeps even() in step with what is kept.
TEST (SwingPairs, EvenAfterRestartAndRenumber)
{
    ScriptedDepths source;
    source.depths = { 1.3, 1.0, 1.0, 1.0, 1.2 };
    SwingPairs pairs;
    pairs.setSource (&source);
    pairs.enter (0, 0); // swings
    pairs.enter (1, 0);
    pairs.renumber (5); // only the newest (even) pair is kept
    EXPECT_TRUE (pairs.even());
    pairs.enter (6, 0);
    pairs.restart();
    EXPECT_TRUE (pairs.even());
    pairs.enter (0, 0);
    pairs.enter (1, 0); // swings
    pairs.renumber (3); // the newest swings
    EXPECT_FALSE (pairs.even());
    pairs.setSource (&source); // a new source forgets the pairs
    EXPECT_TRUE (pairs.even());
}
