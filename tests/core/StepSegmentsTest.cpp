#include <gtest/gtest.h>
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/pipeline/StepSegments.h"
#include <random>
#include <string>
#include <vector>

namespace
{
using vyk::vykdsp::VykSwinger;

struct Start
{
    juce::int64 sample;
    int step;
    bool operator== (const Start& o) const { return sample == o.sample && step == o.step; }
};

std::ostream& operator<< (std::ostream& os, const Start& s) { return os << "step " << s.step << " at " << s.sample; }
} // namespace

// While the host plays on (no jump, no loop, exact positions), a step starts in the first
// sample whose step count on the block's ramp (swung as the block says) passes the last
// one played. The segments must name exactly those samples and steps, whatever shortcut
// found them: over tempos, clock values and types, sample rates, swing amounts that change
// from block to block (with and without the swing's table), block sizes from 1 to 8192,
// empty blocks and song positions up to a million quarter notes. The seed is printed on
// failure; VYK_SEGMENT_SEED=<seed> runs another set.
TEST (StepSegments, ContinuingBlocksStartEveryStepInTheSampleItStartsIn)
{
    unsigned seed = 3;
    if (const char* s = std::getenv ("VYK_SEGMENT_SEED"))
        seed = (unsigned) std::strtoul (s, nullptr, 10);
    SCOPED_TRACE ("VYK_SEGMENT_SEED=" + std::to_string (seed));
    std::mt19937 rng (seed);
    auto uniform = [&rng] (double lo, double hi)
    { return std::uniform_real_distribution<double> (lo, hi) (rng); };
    auto pick = [&rng] (int lo, int hi)
    { return std::uniform_int_distribution<int> (lo, hi) (rng); };

    const double sampleRates[] = { 44100.0, 48000.0, 96000.0, 22050.0 };
    const int blockSizes[] = { 1, 7, 64, 100, 333, 512, 1024, 4096, 8192 };
    int starts = 0;
    for (int config = 0; config < 300; ++config)
    {
        SeqCtrlData data;
        data.clockIndex = pick (0, MasterClock::numClockValues - 1);
        data.clockType = pick (0, 2);
        MasterClock clock (data);
        const double sampleRate = sampleRates[pick (0, 3)];
        const double bpm = pick (0, 3) == 0 ? 120.0 : uniform (20.0, 999.0);
        clock.prepare ({ sampleRate, 8192, 2 });
        clock.reset();
        clock.setBpm (bpm);
        const bool swung = pick (0, 2) > 0, varies = pick (0, 1) == 1, table = pick (0, 1) == 1;
        VykSwinger swinger;
        double amount = uniform (0.0, 1.0);
        const double d = bpm / 60.0 / sampleRate;
        double ppq = pick (0, 4) == 0 ? uniform (0.0, 1.0e6) : uniform (0.0, 64.0);
        const int fixedSize = blockSizes[pick (0, 8)];
        SCOPED_TRACE (::testing::Message() << "config " << config << ": " << sampleRate << " Hz, " << bpm << " bpm, clock "
                                           << data.clockIndex.load() << "/" << data.clockType.load() << ", swing "
                                           << (swung ? amount : -1.0) << (varies ? " varying" : "") << ", start " << ppq);

        StepSegments segments;
        segments.reset();
        std::vector<Start> played, expected;
        juce::int64 at = 0, lastKey = -1;
        for (int total = 0, block = 0; total < 300000 && block < 1500; ++block)
        {
            // Empty blocks too (not the first: it starts the sequence).
            const int n = pick (0, 9) == 0 ? pick (block == 0 ? 1 : 0, 3) : pick (0, 3) == 0 ? pick (1, 3000)
                                                                                             : fixedSize;
            if (varies && pick (0, 3) == 0)
                amount = juce::jlimit (0.0, 1.0, amount + uniform (-0.1, 0.1));
            swinger.setSwingDepth (amount);
            if (table)
                swinger.updateSwingTable();

            auto ramp = clock.processBlock (0, ppq, n);
            if (swung)
                ramp.swing = &swinger;
            auto& b = segments.nextBlock();
            b = {};
            b.n = n;
            b.ppq = ppq;
            b.ppqPerSample = d;
            segments.plan (clock.phaseInc);
            segments.begin (clock, ramp);
            StepSegments::Segment s;
            int covered = 0;
            while (segments.next (s))
            {
                ASSERT_EQ (s.start, covered) << "block " << block;
                covered += s.length;
                if (s.trig && block > 0)
                    played.push_back ({ at + s.start + s.offset, s.step });
            }
            ASSERT_EQ (covered, n) << "block " << block;

            // The first block starts the sequence; after it, each sample's step count.
            const auto base = (juce::int64) clock.cyclesBefore (ppq) * 16;
            if (block == 0)
                lastKey = segments.lastPlayed();
            else
                for (int i = 0; i < n; ++i)
                    if (const auto key = base + ramp.sampleKey (i); key > lastKey)
                    {
                        expected.push_back ({ at + i, (int) (key & 15) });
                        lastKey = key;
                    }
            ASSERT_EQ (segments.lastPlayed(), lastKey) << "block " << block;
            at += n;
            total += n;
            ppq += (double) n * d;
        }
        ASSERT_EQ (played, expected);
        starts += (int) expected.size();
    }
    // Most configurations start many steps.
    EXPECT_GT (starts, 20000);
}
