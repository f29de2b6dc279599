#include <gtest/gtest.h>
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/pipeline/StepSegments.h"
#include <random>
#include <string>
#include <vector>

namespace
{
struct Start
{
    juce::int64 sample;
    int step;
    bool operator== (const Start& o) const { return sample == o.sample && step == o.step; }
};

std::ostream& operator<< (std::ostream& os, const Start& s) { return os << "step " << s.step << " at " << s.sample; }

// Tells the segments of the next block what the host says of it, plans it and begins it
// on the clock's ramp; the caller sets any loop on the returned block before planning.
template <typename Tell>
void beginBlock (StepSegments& segments, MasterClock& clock, const ClockRamp& ramp, int n, double ppq, double ppqPerSample, Tell&& tell)
{
    auto& b = segments.nextBlock();
    b = {};
    b.n = n;
    b.ppq = ppq;
    b.ppqPerSample = ppqPerSample;
    tell (b);
    segments.plan (clock.phaseInc);
    segments.begin (clock, ramp);
}
} // namespace

// While the host plays on (no jump, no loop, exact positions), a step starts in the first
// sample whose step count on the block's ramp (swung as the block says) passes the last
// one played. The segments must name exactly those samples and steps, whatever shortcut
// found them: over tempos, clock values and types, sample rates, swing amounts that change
// from block to block, block sizes from 1 to 8192,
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
        const bool swung = pick (0, 2) > 0, varies = pick (0, 1) == 1;
        SwingPairs swing; // every pair at the block's amount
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
            swing.setUniform (amount);

            auto ramp = clock.processBlock (0, ppq, n);
            if (swung)
                ramp.swing = &swing;
            beginBlock (segments, clock, ramp, n, ppq, d, [] (auto&) {});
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

// Each pair of steps swings by the depth it takes where its first step plays, or where
// the host wraps into it: a swing that changes on the way (as a modulated one does) moves
// the pair's second step by the depth at the pair's start, never by the depth at the
// block that finds the step. Over block sizes from 1 to 8192 and a loop that wraps
// mid-pair, every step plays at the same sample, and the second steps sit where the depth
// at their pair's start puts them.
TEST (StepSegments, EachPairSwingsByTheDepthWhereItStarts)
{
    // The depth changes every 700 samples: 0.3, 0.7, 0.45, ... (as amounts).
    struct Changing : SwingPairs::Source
    {
        juce::int64 blockStart = 0;
        static double amountAt (juce::int64 sample) { return 0.25 + 0.1 * (double) ((sample / 700) % 6); }
        double depthAt (int sample) noexcept override { return vyk::vykdsp::VykSwinger::depthFor (amountAt (blockStart + sample)); }
    };
    struct Play
    {
        std::vector<Start> starts;
        std::vector<juce::int64> secondSteps; // how long after its pair's first step each second step plays
        std::vector<double> depthsAtPairStart;
    };
    constexpr double sampleRate = 48000.0, bpm = 120.0, loopStart = 0.3, loopEnd = 3.1;
    constexpr juce::int64 length = 4 * 48000;
    const double d = bpm / 60.0 / sampleRate;
    auto play = [&] (int blockSize)
    {
        SeqCtrlData data;
        data.clockIndex = 8; // 1/32: a step of 3000 samples
        MasterClock clock (data);
        clock.prepare ({ sampleRate, 8192, 2 });
        clock.reset();
        clock.setBpm (bpm);
        Changing source;
        SwingPairs pairs;
        pairs.setSource (&source);
        StepSegments segments;
        segments.setSwing (&pairs);
        segments.reset();
        Play p;
        juce::int64 at = 0;
        double ppq = 0.0;
        juce::int64 pairStart = -1;
        for (; at < length; at += blockSize)
        {
            source.blockStart = at;
            auto ramp = clock.processBlock (0, ppq, blockSize);
            ramp.swing = &pairs;
            beginBlock (segments, clock, ramp, blockSize, ppq, d,
                        [&] (auto& b)
                        {
                            b.looping = true;
                            b.loopStart = loopStart;
                            b.loopEnd = loopEnd;
                        });
            StepSegments::Segment s;
            while (segments.next (s))
                if (s.trig && at + s.start + s.offset < length)
                {
                    const auto sample = at + s.start + s.offset;
                    p.starts.push_back ({ sample, s.step });
                    // A pair the loop wraps into starts there, off the grid: only pairs that
                    // start on their first step are measured.
                    if (s.relocated)
                        pairStart = -1;
                    else if ((s.step & 1) == 0)
                        pairStart = sample;
                    else if (pairStart >= 0)
                    {
                        p.secondSteps.push_back (sample - pairStart);
                        p.depthsAtPairStart.push_back (Changing::amountAt (pairStart));
                    }
                }
            // The host's position after the block, from its sample, wrapped as a looping host does.
            ppq = (double) (at + blockSize) * d;
            if (ppq >= loopEnd)
                ppq = loopStart + std::fmod (ppq - loopStart, loopEnd - loopStart);
        }
        return p;
    };
    const auto reference = play (512);
    ASSERT_GT (reference.secondSteps.size(), 15u);
    // The second step lies depth / 2 of the pair (6000 samples) after the first.
    for (size_t k = 0; k < reference.secondSteps.size(); ++k)
    {
        const double depth = vyk::vykdsp::VykSwinger::depthFor (reference.depthsAtPairStart[k]);
        EXPECT_NEAR ((double) reference.secondSteps[k], depth * 0.5 * 6000.0, 1.0) << "pair " << k;
    }
    // The amounts the pairs took vary, so the test sees the depth move.
    EXPECT_NE (*std::min_element (reference.depthsAtPairStart.begin(), reference.depthsAtPairStart.end()),
               *std::max_element (reference.depthsAtPairStart.begin(), reference.depthsAtPairStart.end()));
    for (int size : { 1, 7, 64, 333, 4096, 8192 })
    {
        const auto other = play (size);
        size_t k = 0;
        while (k < std::min (other.starts.size(), reference.starts.size()) && other.starts[k] == reference.starts[k])
            ++k;
        EXPECT_EQ (k, reference.starts.size()) << "blocks of " << size << ": " << (k < other.starts.size() ? ::testing::PrintToString (other.starts[k]) : "-") << " for " << (k < reference.starts.size() ? ::testing::PrintToString (reference.starts[k]) : "-");
        EXPECT_EQ (other.starts.size(), reference.starts.size()) << "blocks of " << size;
    }
}
