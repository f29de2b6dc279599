#include <gtest/gtest.h>
#include "ExactTime.h"
#include "HostModel.h"
#include "core/DspHelpers.h"
#include "engines/pipeline/MasterClock.h"
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/pipeline/StepSegments.h"
#include <random>
#include <string>
#include <vector>

namespace
{
using Ticks = songtime::Ticks;
using Segment = StepSegments::Segment;

struct Start
{
    juce::int64 sample;
    int step;
    bool operator== (const Start& o) const { return sample == o.sample && step == o.step; }
};

std::ostream& operator<< (std::ostream& os, const Start& s) { return os << "step " << s.step << " at " << s.sample; }

bool same (const Segment& a, const Segment& b)
{
    return a.start == b.start && a.length == b.length && a.trig == b.trig && a.offset == b.offset && a.step == b.step
           && a.wrap == b.wrap && a.relocated == b.relocated && a.key == b.key && a.wraps == b.wraps;
}

std::string describe (const Segment& s)
{
    return ::testing::PrintToString (std::vector<juce::int64> { s.start, s.length, s.trig, s.offset, s.step, s.wrap, s.relocated, s.key, s.wraps });
}

// The segments of every block twice: with the shortcuts (quiet blocks told from what was
// kept) and without them (exactOnly). Each has its own swing pairs; both must hand out the
// same segments.
struct TwoWays
{
    StepSegments fast, exact;
    SwingPairs fastPairs, exactPairs;
    int quietBlocks = 0;

    TwoWays()
    {
        exact.exactOnly = true;
        fast.setSwing (&fastPairs);
        exact.setSwing (&exactPairs);
        reset();
    }
    void reset()
    {
        fast.reset();
        exact.reset();
    }
    void setUniform (double amount)
    {
        fastPairs.setUniform (amount);
        exactPairs.setUniform (amount);
    }
    void setSource (SwingPairs::Source* s)
    {
        fastPairs.setSource (s);
        exactPairs.setSource (s);
    }
    // Begins the block on both and hands out its segments; fails the test where they differ
    // or do not cover the block.
    std::vector<Segment> segments (const SongTime& song, const StepGrid& grid, bool swung)
    {
        fast.begin (song, grid, swung);
        exact.begin (song, grid, swung);
        quietBlocks += fast.quietBlock() ? 1 : 0;
        EXPECT_FALSE (exact.quietBlock());
        std::vector<Segment> out;
        Segment a, b;
        int covered = 0;
        while (fast.next (a))
        {
            const bool more = exact.next (b);
            EXPECT_TRUE (more && same (a, b)) << "with shortcuts " << describe (a) << ", without " << (more ? describe (b) : "none");
            EXPECT_EQ (a.start, covered);
            covered += a.length;
            out.push_back (a);
        }
        EXPECT_FALSE (exact.next (b)) << "without shortcuts, one more: " << describe (b);
        EXPECT_EQ (covered, song.length());
        EXPECT_EQ (fast.lastPlayed(), exact.lastPlayed());
        return out;
    }
};

// Where step `key` starts with every pair swung by `amount` (0.5: even): the first step of
// a pair on the exact grid, the second the pair's turning point through it, to the nearest
// tick.
Ticks swungStart (const exacttime::Fraction& cycle, juce::int64 key, bool swung, double amount)
{
    if (! swung || amount == 0.5 || (key & 1) == 0)
        return exacttime::stepStart (cycle, key);
    const Ticks from = exacttime::stepStart (cycle, key - 1), to = exacttime::stepStart (cycle, key + 1);
    const long double turn = juce::jlimit (0.01L, 0.99L, (long double) (amount * 1.5 + 0.3) / 2.0L);
    return from + (Ticks) std::llround (turn * (long double) (to - from));
}
} // namespace

// While the host plays on (no jump, no loop, exact positions), a step plays in the sample in
// which it starts, once: the sample that holds its tick, with the samples counted exactly
// from the first position the host told (sample j starts j x ticks per sample after it).
// Where a swing that changed since puts a step before the block, it plays at the block's
// first sample; where two steps start in one sample, the later plays. The segments must
// name exactly those samples and steps, with the shortcuts and without them, over tempos,
// clock values and types, sample rates, swing amounts that change from block to block,
// block sizes from 1 to 8192, empty blocks and song positions up to a million quarter
// notes. The seed is printed on failure; VYK_SEGMENT_SEED=<seed> runs another set.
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
    const double factors[] = { 1.0, 1.5, 0.666667 };
    const int blockSizes[] = { 1, 7, 64, 100, 333, 512, 1024, 4096, 8192 };
    int starts = 0, quiet = 0;
    for (int config = 0; config < 300; ++config)
    {
        SeqCtrlData data;
        data.clockIndex = pick (0, MasterClock::numClockValues - 1);
        data.clockType = pick (0, 2);
        MasterClock clock (data);
        clock.processBlock (0);
        const auto cycle = exacttime::cycleTicks (MasterClock::rateTable[data.clockIndex.load()] * 4.0, factors[data.clockType.load()]);
        HostModel host;
        host.sampleRate = sampleRates[pick (0, 3)];
        host.bpm = pick (0, 3) == 0 ? 120.0 : uniform (20.0, 999.0);
        host.locate (pick (0, 4) == 0 ? uniform (0.0, 1.0e6) : uniform (0.0, 64.0));
        SongTime song;
        song.prepare (host.sampleRate);
        const auto r = exacttime::ticksPerSample (host.bpm, host.sampleRate);
        const Ticks first = songtime::toTicks (host.told (host.ppq));
        const bool swung = pick (0, 2) > 0, varies = pick (0, 1) == 1;
        double amount = uniform (0.0, 1.0);
        const int fixedSize = blockSizes[pick (0, 8)];
        SCOPED_TRACE (::testing::Message() << "config " << config << ": " << host.sampleRate << " Hz, " << host.bpm << " bpm, clock "
                                           << data.clockIndex.load() << "/" << data.clockType.load() << ", swing "
                                           << (swung ? amount : -1.0) << (varies ? " varying" : "") << ", start " << host.ppq);

        TwoWays segments;
        std::vector<Start> played, expected;
        juce::int64 lastKey = -1;
        for (int block = 0; host.played < 300000 && block < 1500; ++block)
        {
            // Empty blocks too (not the first: it starts the sequence).
            const int n = pick (0, 9) == 0 ? pick (block == 0 ? 1 : 0, 3) : pick (0, 3) == 0 ? pick (1, 3000)
                                                                                             : fixedSize;
            if (varies && pick (0, 3) == 0)
                amount = juce::jlimit (0.0, 1.0, amount + uniform (-0.1, 0.1));
            segments.setUniform (amount);
            const juce::int64 at = host.played;
            song.begin (host.next (n));
            ASSERT_FALSE (block > 0 && song.relocated()) << "block " << block;
            for (const auto& s : segments.segments (song, clock.grid(), swung))
                if (s.trig && block > 0)
                    played.push_back ({ at + s.start + s.offset, s.step });
            if (::testing::Test::HasFailure())
                FAIL() << "block " << block;

            // The first block starts the sequence; after it, each step after the last played
            // plays in the sample that holds its start (or the block's first).
            if (block == 0)
                lastKey = segments.fast.lastPlayed();
            else
                for (auto key = lastKey + 1;; ++key)
                {
                    const auto sample = std::max (at, exacttime::sampleHolding (swungStart (cycle, key, swung, amount) - first, r));
                    if (sample >= at + n)
                        break;
                    if (! expected.empty() && expected.back().sample == sample)
                        expected.pop_back(); // the later of two steps in one sample plays
                    expected.push_back ({ sample, (int) (key & 15) });
                    lastKey = key;
                }
            ASSERT_EQ (segments.fast.lastPlayed(), lastKey) << "block " << block;
        }
        ASSERT_EQ (played, expected);
        starts += (int) expected.size();
        quiet += segments.quietBlocks;
    }
    // Most configurations start many steps, and most blocks are quiet.
    EXPECT_GT (starts, 20000);
    EXPECT_GT (quiet, 100000);
}

// Each pair of steps swings by the depth it takes where its first step plays, or where
// the host wraps into it: a swing that changes on the way (as a modulated one does) moves
// the pair's second step by the depth at the pair's start, never by the depth at the
// block that finds the step. Over block sizes from 1 to 8192 and a loop that wraps
// mid-pair, every step plays at the same sample, with the shortcuts and without them, and
// the second steps sit where the depth at their pair's start puts them.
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
    constexpr juce::int64 length = 4 * 48000;
    auto play = [&] (int blockSize)
    {
        SeqCtrlData data;
        data.clockIndex = 8; // 1/32: a step of 3000 samples
        MasterClock clock (data);
        clock.processBlock (0);
        HostModel host;
        host.setLoop (0.3, 3.1);
        SongTime song;
        song.prepare (host.sampleRate);
        Changing source;
        TwoWays segments;
        segments.setSource (&source);
        Play p;
        juce::int64 pairStart = -1;
        while (host.played < length)
        {
            const auto at = host.played;
            source.blockStart = at;
            song.begin (host.next (blockSize));
            for (const auto& s : segments.segments (song, clock.grid(), true))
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
        }
        return p;
    };
    const auto reference = play (512);
    ASSERT_GT (reference.secondSteps.size(), 15u);
    // The second step lies depth / 2 of the pair (6000 samples) after the first.
    for (size_t k = 0; k < reference.secondSteps.size(); ++k)
    {
        const double depth = vyk::vykdsp::VykSwinger::depthFor (reference.depthsAtPairStart[k]);
        EXPECT_NEAR ((double) reference.secondSteps[k], depth * 0.5 * 6000.0, 1.0 + 1.0e-9) << "pair " << k;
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

// The shortcuts change no segment whatever the host does: random host stories with loops
// (down to a few samples, far into the song too), jumps, stops, tempo changes, hosts that
// round their positions, tell a float beat in the bar or end their blocks at the loop end,
// swing even, uniform or changing, clock changes, and blocks from empty to 8192 samples.
TEST (StepSegments, ShortcutsChangeNoSegmentInAnyHostStory)
{
    struct Changing : SwingPairs::Source
    {
        juce::int64 blockStart = 0;
        double depthAt (int sample) noexcept override { return 0.7 + 0.1 * (double) (((blockStart + sample) / 900) % 7); }
    };
    std::mt19937 rng (19);
    auto uniform = [&rng] (double lo, double hi)
    { return std::uniform_real_distribution<double> (lo, hi) (rng); };
    auto pick = [&rng] (int lo, int hi)
    { return std::uniform_int_distribution<int> (lo, hi) (rng); };
    int quiet = 0, trigs = 0, wraps = 0;
    for (int story = 0; story < 200; ++story)
    {
        SeqCtrlData data;
        data.clockIndex = pick (4, MasterClock::numClockValues - 1);
        data.clockType = pick (0, 2);
        MasterClock clock (data);
        HostModel host;
        host.sampleRate = pick (0, 1) == 0 ? 44100.0 : 48000.0;
        host.bpm = pick (0, 2) == 0 ? 120.0 : uniform (40.0, 300.0);
        const int kind = pick (0, 3); // exact, rounds, float beat, cuts at the loop end
        host.gridTicks = kind > 0 ? 1920.0 : 0.0;
        host.floatBeat = kind == 2;
        host.cutsAtLoopEnd = kind == 3;
        const double far = pick (0, 3) == 0 ? std::floor (uniform (0.0, 999000.0)) : 0.0;
        host.locate (far + uniform (0.0, 8.0));
        if (pick (0, 3) > 0)
        {
            const double from = far + uniform (0.0, 6.0);
            const double loopLength = pick (0, 4) == 0 ? uniform (1.0e-4, 0.01) : uniform (0.1, 4.0);
            host.setLoop (from, from + loopLength);
        }
        SongTime song;
        song.prepare (host.sampleRate);
        Changing source;
        TwoWays segments;
        const int swing = pick (0, 2); // even, uniform, changing
        if (swing == 2)
            segments.setSource (&source);
        else
            segments.setUniform (swing == 1 ? uniform (0.0, 1.0) : 0.5);
        const int fixedSize = pick (0, 1) == 0 ? pick (1, 8192) : 512;
        SCOPED_TRACE (::testing::Message() << "story " << story << ": " << host.sampleRate << " Hz, " << host.bpm << " bpm, host " << kind
                                           << ", clock " << data.clockIndex.load() << "/" << data.clockType.load() << ", start " << host.ppq
                                           << ", loop " << (host.looping ? host.loopStart : -1.0) << ".." << host.loopEnd << ", swing " << swing);
        for (int block = 0; block < 400; ++block)
        {
            if (pick (0, 60) == 0)
                host.locate (far + uniform (0.0, 8.0));
            if (pick (0, 80) == 0)
                host.setTempo (uniform (40.0, 300.0));
            if (pick (0, 100) == 0)
            {
                song.reset();
                segments.reset();
            }
            if (pick (0, 100) == 0)
                data.clockIndex = pick (4, MasterClock::numClockValues - 1);
            clock.processBlock (0);
            const int n = pick (0, 9) == 0 ? pick (0, 3) : pick (0, 4) == 0 ? pick (1, 8192)
                                                                            : fixedSize;
            source.blockStart = host.played;
            song.begin (host.next (n));
            for (const auto& s : segments.segments (song, clock.grid(), swing > 0))
            {
                trigs += s.trig ? 1 : 0;
                wraps += s.wrap ? 1 : 0;
            }
            if (::testing::Test::HasFailure())
                FAIL() << "block " << block;
        }
        quiet += segments.quietBlocks;
    }
    // The stories start steps, wrap loops and take the shortcuts.
    EXPECT_GT (trigs, 10000);
    EXPECT_GT (wraps, 1000);
    EXPECT_GT (quiet, 10000);
}

// A relocation plays the step under the new position at once, and a step that starts
// within the first sample played, or within the relocation's slack (half a 1920th of a
// quarter, where the position lies on that grid and may have been rounded there), is the
// one under it: a start on a swung step plays that step, not a sliver of the pair's first.
// 48 kHz, 120 BPM, 1/16 (steps of 6,000 samples), swing 0.77: step 5 (the second of the
// pair from quarter 1) starts 0.36375 quarters after it (8,730 samples).
TEST (StepSegments, ARelocationOntoAStepPlaysThatStepNotASliverOfTheOneBefore)
{
    struct Case
    {
        const char* what;
        double told; // the position the host starts at, in quarters
        std::vector<Start> starts; // the first steps the block plays
        double loopEnd = 0.0; // a loop from quarter 1 to here (0: none)
    };
    const double swung = 1.36375, sample = 1.0 / 24000.0;
    const Case cases[] = {
        { "on the step", swung, { { 0, 5 } } },
        { "less than a sample before it", swung - 0.3 * sample, { { 0, 5 } } },
        { "a sample and a half before it", swung - 1.5 * sample, { { 0, 4 }, { 1, 5 } } },
        { "rounded onto the grid five samples before it", 2618.0 / 1920.0, { { 0, 5 } } },
        { "on the grid more than half a grid tick before it", 2617.0 / 1920.0, { { 0, 4 }, { 17, 5 } } },
        { "half a sample past it", swung + 0.5 * sample, { { 0, 5 } } },
        // The first sample reaches past the loop's end: the step there lies after the pass.
        { "less than a sample before the loop's end, on a step", 2.0 - 0.3 * sample, { { 0, 7 }, { 1, 4 } }, 2.0 },
    };
    for (const auto& c : cases)
    {
        SeqCtrlData data;
        data.clockIndex = 7;
        MasterClock clock (data);
        clock.processBlock (0);
        SongTime song;
        song.prepare (48000.0);
        TwoWays segments;
        segments.setUniform (0.77);
        song.begin ({ 8192, c.told, 120.0, c.loopEnd > 0.0, 1.0, c.loopEnd });
        std::vector<Start> starts;
        for (const auto& s : segments.segments (song, clock.grid(), true))
            if (s.trig)
                starts.push_back ({ s.start + s.offset, s.step });
        starts.resize (std::min (starts.size(), c.starts.size()));
        EXPECT_EQ (starts, c.starts) << c.what;
    }
}
