#include <gtest/gtest.h>
#include <algorithm>
#include <limits>
#include "core/DspHelpers.h"
#include <vector>

using namespace vyk::vykdsp;

namespace
{
constexpr double qnan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

template <typename T>
struct Scratch
{
    Scratch (int channels, int len) : buffer (channels, len) { buffer.clear(); }
    juce::dsp::AudioBlock<T> block() { return juce::dsp::AudioBlock<T> (buffer); }
    juce::AudioBuffer<T> buffer;
};
} // namespace

TEST (VykPhasor, OneWrapPerCycle)
{
    VykPhasor<double> ph;
    ph.prepare ({ 48000.0, 512, 1 });
    ph.setRate (2.0);
    Scratch<double> s (2, 512);
    auto b = s.block();
    int wraps = 0, wrapBlock = -1;
    double last = 0.0;
    // 47 blocks of 512: just past one cycle of 24000 samples.
    for (int blk = 0; blk < 47; ++blk)
    {
        ph.process (b, 512);
        for (int i = 0; i < 512; ++i)
        {
            const double x = s.buffer.getSample (0, i);
            if (x < last)
            {
                ++wraps;
                wrapBlock = blk;
                EXPECT_EQ (blk * 512 + i, 24000);
            }
            last = x;
        }
        EXPECT_EQ (s.buffer.getSample (1, 7), s.buffer.getSample (0, 7)); // channels copied
    }
    EXPECT_EQ (wraps, 1);
    EXPECT_EQ (wrapBlock, 46); // the block 23552..24063 holds sample 24000
}

TEST (VykPhasor, GlideRaisesIncrementInEqualSteps)
{
    VykPhasor<double> ph;
    ph.prepare ({ 44100.0, 4096, 1 });
    ph.setRate (1.0);
    std::vector<double> x (1000);
    ph.process (x.data(), 10);
    ph.glideTo (2.0);
    EXPECT_EQ (ph.getTargetRate(), 2.0);
    ph.process (x.data(), 1000);
    for (int i = 1; i < 440; ++i)
    {
        const double inc = x[(size_t) i] - x[(size_t) i - 1];
        EXPECT_GT (inc, 1.0 / 44100.0 - 1e-12);
        EXPECT_NEAR (x[(size_t) i + 1] - x[(size_t) i] - inc, 1.0 / 44100.0 / 441.0, 1e-12);
    }
    EXPECT_NEAR (x[900] - x[899], 2.0 / 44100.0, 1e-12);
    EXPECT_EQ (ph.getCurrentRate(), 2.0);
}

TEST (VykPhasor, GlideInBlocksLongerThanFourThousandSamples)
{
    VykPhasor<float> ph;
    ph.prepare ({ 48000.0, 8192, 1 });
    ph.setRate (1.0);
    ph.glideTo (3.0);
    Scratch<float> s (1, 8192);
    auto b = s.block();
    ph.process (b, 8192);
    const float* x = s.buffer.getReadPointer (0);
    EXPECT_GT (x[8191], x[8000]);
    EXPECT_NEAR (x[8191] - x[8190], 3.0f / 48000.0f, 1e-6f);
}

// process() writes its phases in vectorised loops; phaseAt() reads them one by one from
// the anchor. Both must agree bit for bit at any rate, offset and block size, far from the
// anchor too (up to where the phasor moves it), and phaseAt()'s turns must order the
// block's samples: equal turns, rising phases.
template <typename T>
static void checkWrittenPhases()
{
    struct Case
    {
        double sampleRate, hz, offset;
    };
    const Case cases[] = {
        { 48000.0, 1.0, 0.0 },
        { 48000.0, 0.01, 0.37 },
        { 44100.0, 20.0, 0.0 },
        { 44100.0, 7.3, 0.9999 },
        { 48000.0, 12000.0, 0.5 },
        { 96000.0, 333.3, 0.0 },
        { 48000.0, 0.0, 0.25 },
    };
    const int blockSizes[] = { 1, 7, 64, 512, 4096, 3, 100 };
    std::vector<T> out (4096);
    for (const auto& c : cases)
    {
        VykPhasor<T> ph;
        ph.prepare ({ c.sampleRate, 4096, 1 });
        ph.setRate (c.hz);
        ph.setPhaseOffset ((float) c.offset);
        for (int b = 0; b < 40; ++b)
        {
            const int n = blockSizes[b % 7];
            std::vector<double> expected ((size_t) n);
            juce::int64 lastTurns = -1;
            double lastPhase = 0.0;
            for (int i = 0; i < n; ++i)
            {
                juce::int64 turns = 0;
                expected[(size_t) i] = ph.phaseAt (i, turns);
                ASSERT_EQ (expected[(size_t) i], ph.phaseAt (i));
                ASSERT_GE (turns, lastTurns);
                if (turns == lastTurns)
                {
                    ASSERT_GE (expected[(size_t) i], lastPhase);
                }
                lastTurns = turns;
                lastPhase = expected[(size_t) i];
            }
            const double after = ph.phaseAfter (n);
            ph.process (out.data(), n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ ((T) expected[(size_t) i], out[(size_t) i]) << c.hz << " Hz, block " << b << ", sample " << i;
            ASSERT_EQ (after, ph.getPhase());
            ph.advance (b % 3 == 0 ? 1 << 20 : 777); // far from the anchor, past where it moves
        }
    }
}

TEST (VykPhasor, WrittenPhasesAreTheAnchoredPhasesBitForBit)
{
    checkWrittenPhases<float>();
    checkWrittenPhases<double>();
}

// Runs that are only advanced leave their phase to be worked out later: it must be the
// phase of the rate each run had, also when the rate changes, glides or the host sets the
// position afterwards, and over runs long enough to move the anchor.
TEST (VykPhasor, PhaseOfUnreadRunsFollowsTheRateTheyRanAt)
{
    constexpr double rate = 48000.0;
    struct Step
    {
        char op; // 'a' advance, 'p' process, 'r' set rate, 'g' glide to, 's' host position
        double value; // Hz or quarters
        int samples;
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
        double expected; // cycles, before wrapping
    };
    const int glide = 480; // 10 ms
    const double glided = (glide * 2.0 + (5.0 - 2.0) * (glide + 1) / 2.0) / rate; // 2 Hz -> 5 Hz
    const Case cases[] = {
        { "new rate", { { 'a', 0, 1000 }, { 'r', 5.0, 0 }, { 'a', 0, 300 } }, (1000 * 2.0 + 300 * 5.0) / rate },
        { "new rate after a written block", { { 'p', 0, 64 }, { 'a', 0, 936 }, { 'r', 5.0, 0 }, { 'p', 0, 300 } }, (1000 * 2.0 + 300 * 5.0) / rate },
        { "glide", { { 'a', 0, 1000 }, { 'g', 5.0, 0 }, { 'a', 0, 2000 } }, 1000 * 2.0 / rate + glided + (2000 - glide) * 5.0 / rate },
        { "glide, written", { { 'a', 0, 1000 }, { 'g', 5.0, 0 }, { 'p', 0, 100 }, { 'a', 0, 1900 } }, 1000 * 2.0 / rate + glided + (2000 - glide) * 5.0 / rate },
        { "host position", { { 'a', 0, 1000 }, { 's', 3.3, 0 }, { 'a', 0, 100 } }, 2.0 * 60.0 / 120.0 * 3.3 + 100 * 2.0 / rate },
        { "past the anchor's move", { { 'a', 0, (1 << 22) - 100 }, { 'a', 0, 512 }, { 'a', 0, 512 }, { 'r', 5.0, 0 }, { 'a', 0, 7 } }, (((1 << 22) + 924) * 2.0 + 7 * 5.0) / rate },
    };
    std::vector<float> out (4096);
    for (const auto& c : cases)
    {
        VykPhasor<float> ph;
        ph.prepare ({ rate, 4096, 1 });
        ph.setSynced (true);
        ph.setRate (2.0);
        for (const auto& step : c.steps)
        {
            if (step.op == 'a')
                ph.advance (step.samples);
            else if (step.op == 'p')
                ph.process (out.data(), step.samples);
            else if (step.op == 'r')
                ph.setRate (step.value);
            else if (step.op == 'g')
                ph.glideTo (step.value);
            else
                ph.syncToHost (step.value);
        }
        const double expected = c.expected - std::floor (c.expected);
        EXPECT_NEAR (ph.getPhase(), expected, 1e-9) << c.name;
    }
}

TEST (VykPhasor, OffsetAndHostSync)
{
    VykPhasor<float> ph;
    ph.prepare ({ 48000.0, 512, 1 });
    float out = -1.0f;
    ph.setPhaseOffset (1.5f);
    ph.process (&out, 1);
    EXPECT_FLOAT_EQ (out, 0.9999f);
    ph.setPhaseOffset (-0.2f);
    ph.setPhase (0.0);
    ph.process (&out, 1);
    EXPECT_FLOAT_EQ (out, 0.0f);

    VykPhasor<double> sync;
    sync.prepare ({ 48000.0, 512, 1 });
    sync.setRate (1.0);
    sync.setBpm (120.0f);
    sync.syncToHost (3.0);
    EXPECT_EQ (sync.getPhase(), 0.0); // not synced: unchanged
    sync.setSyncedState (1.0f);
    sync.syncToHost (3.0);
    EXPECT_NEAR (sync.getPhase(), 0.5, 1e-9);
    sync.syncToHost (qnan); // a non-finite position leaves the phase alone
    EXPECT_NEAR (sync.getPhase(), 0.5, 1e-9);
}

TEST (VykPhasor, BadTempoAndRatesKeepTheOutputFinite)
{
    // A missing, zero, negative or non-finite tempo keeps the last good one; slower
    // than 10 bpm counts as 10.
    struct TempoCase
    {
        float bpm, expected;
    };
    const TempoCase tempos[] = { { 90.0f, 90.0f }, { 0.0f, 90.0f }, { -30.0f, 90.0f }, { (float) qnan, 90.0f }, { (float) inf, 90.0f }, { 3.0f, 10.0f }, { 200.0f, 200.0f } };
    VykPhasor<double> ph;
    for (const auto& c : tempos)
    {
        ph.setBpm (c.bpm);
        EXPECT_EQ (ph.getBpm(), c.expected) << c.bpm;
    }

    // Rates: non-finite gives 0, negative is taken by magnitude, at most a quarter of the rate.
    struct RateCase
    {
        double hz, expected;
    };
    const RateCase rates[] = { { qnan, 0.0 }, { inf, 0.0 }, { -4.0, 4.0 }, { 1.0e9, 12000.0 } };
    ph.prepare ({ 48000.0, 64, 1 });
    for (const auto& c : rates)
    {
        ph.setRate (c.hz);
        EXPECT_EQ (ph.getTargetRate(), c.expected) << c.hz;
        double x[64];
        ph.process (x, 64);
        for (double v : x)
            ASSERT_TRUE (v >= 0.0 && v < 1.0) << c.hz;
    }
    EXPECT_EQ (wrap01 (qnan), 0.0);
    EXPECT_DOUBLE_EQ (wrap01 (-0.25), 0.75);
}

TEST (VykSlide, ShortTimesActAsTenSamplesAndStatePersists)
{
    VykSlide slide;
    slide.prepare ({ 48000.0, 64, 2 });
    slide.setSlideUp (0.0);
    slide.setSlideDown (1.0);
    float x[4] = { 1.0f, 1.0f, 1.0f, 1.0f };
    slide.process (x, 2);
    EXPECT_NEAR (x[0], 0.1f, 1e-6f);
    EXPECT_NEAR (x[1], 0.19f, 1e-6f);
    slide.process (x + 2, 2); // the next block goes on from where this one ended
    EXPECT_NEAR (x[2], 0.271f, 1e-6f);

    float down = 0.0f;
    slide.process (&down, 1); // one second down: 1 / 48000 of the way per sample
    EXPECT_NEAR (down, x[3] - x[3] / 48000.0f, 1e-6f);

    slide.setState (std::numeric_limits<float>::quiet_NaN());
    float y = 0.5f;
    slide.process (&y, 1);
    EXPECT_TRUE (std::isfinite (y));
}

// Guard entry and interpolation: tests/modulation (CyclicTable), where the envelope reads it.
TEST (VykLookupTable, StorageIsFixedOnceInitialised)
{
    VykLookupTable<float> t;
    t.initialise (4);
    // More values than prepared for are cut, never stored by growing the table (tables
    // are handed over on the audio thread).
    const float more[] = { 1, 2, 3, 4, 5, 6, 7 };
    t.setTableFromArray (more, 7);
    EXPECT_EQ (t.size(), 5);
    EXPECT_FLOAT_EQ (t[3], 4.0f);
    EXPECT_FLOAT_EQ (t[4], 1.0f);
    EXPECT_FLOAT_EQ (t.get (std::numeric_limits<float>::quiet_NaN()), 1.0f); // read at the start
}

// The even table is shared by every swinger in the process, and a swinger keeps its own
// only for another depth: building one, or going back to even, must leave every swinger's
// table the exact map of its own depth.
TEST (VykSwinger, EveryTableStaysTheExactMapOfItsSwingersDepth)
{
    VykSwinger fresh, back, other;
    back.setSwingDepth (0.77);
    back.updateSwingTable();
    back.setSwingDepth (0.5);
    back.updateSwingTable();
    other.setSwingDepth (0.23);
    other.updateSwingTable();
    VykSwinger later; // made after another depth was built elsewhere

    const std::pair<const VykSwinger*, double> cases[] = { { &fresh, 1.0 }, { &back, 1.0 }, { &later, 1.0 }, { &other, VykSwinger::depthFor (0.23) } };
    for (const auto& [swinger, depth] : cases)
        for (int i = 0; i < VykSwinger::tableSize; ++i)
        {
            const double x = (double) i / (VykSwinger::tableSize - 1);
            ASSERT_EQ (swinger->map (x), VykSwinger::swingMap (x, depth)) << "depth " << depth << ", point " << i;
        }
}

TEST (VykSwinger, DepthMapsSecondStepOfPair)
{
    VykSwinger sw;
    sw.setSwingDepth (0.5);
    EXPECT_EQ (sw.getDepth(), 1.0);
    sw.setSwingDepth (0.51);
    EXPECT_NEAR (sw.getDepth(), 1.065, 1e-12);

    sw.setSwingDepth (0.77); // depth 1.455
    sw.updateSwingTable();
    EXPECT_NEAR (sw.map (1.0 / 16.0), 0.0430, 1.0e-3);
    EXPECT_NEAR (sw.map (2.0 / 16.0), 2.0 / 16.0, 1.0e-3);
    EXPECT_NEAR (sw.map (0.0), 0.0, 1.0e-12);
    EXPECT_EQ (sw.map (-1.0), 0.0);
    EXPECT_EQ (sw.map (qnan), 0.0);
    EXPECT_NEAR (sw.map (1.0), 1.0, 1.0e-12);
    for (int i = 0; i < VykSwinger::tableSize; ++i) // the table holds the exact map
    {
        const double x = (double) i / (VykSwinger::tableSize - 1);
        ASSERT_EQ (sw.map (x), VykSwinger::swingMap (x, 1.455)) << i;
    }

    sw.setSwingDepth (0.23); // depth 0.645: the second step comes early
    sw.updateSwingTable();
    EXPECT_GT (sw.map (1.0 / 16.0), 1.0 / 16.0);

    // The mapped ramp stays monotonic, so steps keep their order.
    std::vector<double> ramp (1000);
    for (int i = 0; i < 1000; ++i)
        ramp[(size_t) i] = i / 1000.0;
    sw.process (ramp.data(), 1000);
    for (size_t i = 1; i < ramp.size(); ++i)
        EXPECT_GE (ramp[i], ramp[i - 1]);

    // A non-finite amount plays even.
    sw.setSwingDepth (qnan);
    sw.updateSwingTable();
    EXPECT_EQ (sw.getDepth(), 1.0);
    EXPECT_NEAR (sw.map (0.3), 0.3, 1.0e-12);
}

// The swing map never falls within a cycle (a swung phase moves on as the phase does): for
// the exact map and a built table, at the doubles around every point where two table
// segments meet and through each segment, each value is at least the one before.
TEST (VykSwinger, MapNeverFallsWithinACycle)
{
    std::vector<double> xs;
    for (int i = 0; i < VykSwinger::tableSize; ++i)
    {
        double edge = (double) i / (VykSwinger::tableSize - 1);
        for (int k = 0; k < 3; ++k)
            edge = std::nextafter (edge, 0.0);
        for (int k = 0; k < 7; ++k, edge = std::nextafter (edge, 2.0))
            xs.push_back (edge);
        for (int j = 1; j < 16; ++j)
            xs.push_back ((i + j / 16.0) / (VykSwinger::tableSize - 1));
    }
    std::sort (xs.begin(), xs.end());

    for (const double amount : { 0.23, 0.4, 0.5, 0.61, 0.77 })
        for (const bool table : { false, true })
        {
            VykSwinger swinger;
            swinger.setSwingDepth (amount);
            if (table)
                swinger.updateSwingTable();
            double previous = -1.0;
            for (const double x : xs)
            {
                if (x < 0.0 || x >= 1.0)
                    continue;
                const double y = swinger.map (x);
                ASSERT_GE (y, previous) << "swing " << amount << (table ? " (table)" : "") << " at " << x;
                previous = y;
            }
        }
}
