#include "ModTestRig.h"

namespace
{
constexpr int quarter = 24000; // samples per quarter note at 120 bpm, 48 kHz
constexpr int blockSize = 512;

struct StepLfoEngine : ::testing::Test
{
    StepLfoEngine()
    {
        data.createParamMap (0);
        rebuild();
    }
    // A fresh engine on the same data (no rate glide left over from an earlier case).
    void rebuild()
    {
        enginePtr = std::make_unique<VykMod_StepLfoEngine<float>> (data, 0);
        enginePtr->setBpm (120.0f);
        enginePtr->prepare (modtest::spec (blockSize));
        enginePtr->reset();
    }
    void set (const juce::String& suffix, float v) { ASSERT_TRUE (data.isContain ("mod1" + suffix, v)); }
    void setStep (int step, int wave, float value)
    {
        set ("_slfo_w" + juce::String (step + 1), (float) wave);
        set ("_slfo_vl" + juce::String (step + 1), value);
    }

    // Renders from song position 0; records the running step in the middle of each quarter.
    std::vector<float> play (int total, std::vector<int>* stepsPerQuarter = nullptr)
    {
        std::vector<float> out ((size_t) total);
        std::vector<float> buf (blockSize);
        for (int pos = 0; pos < total; pos += blockSize)
        {
            const int n = std::min (blockSize, total - pos);
            float* ch[] = { buf.data() };
            juce::dsp::AudioBlock<float> block (ch, 1, (size_t) n);
            engine().processBlock (block, modtest::quarters (pos, 120.0), true, {}, n);
            std::copy (buf.begin(), buf.begin() + n, out.begin() + pos);
            const int mid = (pos / quarter) * quarter + quarter / 2;
            if (stepsPerQuarter != nullptr && pos < mid && pos + n >= mid)
                stepsPerQuarter->push_back (data.curStepValue.load());
        }
        return out;
    }

    int firstSampleAtLeast (const std::vector<float>& v, float level, int from = 0) const
    {
        for (int i = from; i < (int) v.size(); ++i)
            if (v[(size_t) i] >= level)
                return i;
        return -1;
    }

    StepLfoData<float> data;
    std::unique_ptr<VykMod_StepLfoEngine<float>> enginePtr;
    VykMod_StepLfoEngine<float>& engine() { return *enginePtr; }
};

TEST_F (StepLfoEngine, DefaultsAreSilentAndOneStepPlaysOncePerFourBars)
{
    auto out = play (quarter * 4);
    EXPECT_EQ (*std::max_element (out.begin(), out.end()), 0.0f);

    engine().reset();
    setStep (0, 12, 1.0f);
    out = play (quarter * 18);
    EXPECT_FLOAT_EQ (out[(size_t) quarter / 2], 1.0f);
    EXPECT_FLOAT_EQ (out[(size_t) quarter * 3 / 2], 0.0f);
    EXPECT_FLOAT_EQ (out[(size_t) quarter * 8], 0.0f);
    EXPECT_FLOAT_EQ (out[(size_t) (quarter * 16 + quarter / 2)], 1.0f);
}

TEST_F (StepLfoEngine, StepOrderFollowsStartAndSize)
{
    struct Case
    {
        int start, size;
        std::vector<int> expected;
    };
    const Case cases[] = {
        { 0, 15, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1 } },
        { 14, 3, { 14, 15, 0, 1, 14, 15, 0, 1, 14, 15, 0, 1, 14, 15, 0, 1, 14, 15 } },
        // Five steps continue across the 16-step pattern wrap: position 16 plays window position 1.
        { 0, 4, { 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2, 3, 4, 0, 1, 2 } },
        { 5, 2, { 5, 6, 7, 5, 6, 7, 5, 6, 7, 5, 6, 7, 5, 6, 7, 5, 6, 7 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("start " + juce::String (c.start) + " size " + juce::String (c.size));
        set ("_slfo_start", (float) c.start);
        set ("_slfo_size", (float) c.size);
        engine().reset();
        std::vector<int> steps;
        play (quarter * 18, &steps);
        EXPECT_EQ (steps, c.expected);
    }
}

TEST_F (StepLfoEngine, StepChangesThirtySamplesEarlyAndSwingMovesIt)
{
    struct Case
    {
        float swing;
        int expectedStart;
        int tolerance;
    };
    const Case cases[] = {
        { 0.5f, quarter - 29, 0 }, // the raw step turns just after the boundary
        { 0.7f, (int) (1.35 * quarter) - 30, 60 }, // depth 1.35: the first step of a pair lasts 0.675 of it
        { 0.3f, (int) (0.75 * quarter) - 30, 60 }, // depth 0.75
        { 0.49f, (int) (1.035 * quarter) - 30, 60 }, // already shifted
    };
    setStep (1, 12, 1.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.swing);
        set ("_slfo_swg", c.swing);
        engine().reset();
        const auto out = play (quarter * 2);
        EXPECT_NEAR (firstSampleAtLeast (out, 1.0f), c.expectedStart, c.tolerance);
    }
}

// A step's start is a song position: every block size plays the same signal, each step
// from thirty samples before its boundary, also where that lies in the block before, and
// every step that starts within one long block.
TEST_F (StepLfoEngine, StepsStartAtTheirOwnSampleInEveryBlockSize)
{
    set ("_slfo_spd", 3); // sixteenths: 3000 samples a step, several in a long block
    for (int k = 0; k < 16; ++k)
        setStep (k, 12, (float) (k + 1) / 16.0f);
    const int total = quarter * 5;
    auto renderIn = [this, total] (int size)
    {
        VykMod_StepLfoEngine<float> e (data, 0);
        e.setBpm (120.0f);
        e.prepare (modtest::spec (8192));
        e.reset();
        std::vector<float> out ((size_t) total), buf (8192);
        for (int pos = 0; pos < total; pos += size)
        {
            const int n = std::min (size, total - pos);
            float* ch[] = { buf.data() };
            juce::dsp::AudioBlock<float> block (ch, 1, (size_t) n);
            e.processBlock (block, modtest::quarters (pos, 120.0), true, {}, n);
            std::copy (buf.begin(), buf.begin() + n, out.begin() + pos);
        }
        return out;
    };
    const auto reference = renderIn (512);
    for (const int step : { 1, 2, 3 })
        EXPECT_NEAR (firstSampleAtLeast (reference, (float) (step + 1) / 16.0f), step * quarter / 4 - 30, 1) << step;
    for (const int size : { 1, 7, 2999, 8192 })
    {
        const auto out = renderIn (size);
        const auto at = std::mismatch (out.begin(), out.end(), reference.begin()).first - out.begin();
        EXPECT_EQ (at, total) << "blocks of " << size;
    }
}

TEST_F (StepLfoEngine, PerStepRates)
{
    struct Case
    {
        const char* what;
        int mode;
        int mode1Rate;
        float mode2Param;
        int wraps;
        float peak;
    };
    const Case cases[] = {
        { "pattern rate", 0, 0, 0.5f, 0, 1.0f },
        // n cycles in the step: n - 1 wraps inside it, the last one at the next step start.
        { "mode 0, 1/32: 16 Hz", 0, 4, 0.5f, 7, 1.0f },
        { "mode 0, 1/64: 32 Hz", 0, 1, 0.5f, 15, 1.0f },
        { "mode 1, multiplier 20", 1, 0, 1.0f, 19, 1.0f },
        { "mode 1, multiplier 0.1", 1, 0, 0.0f, 0, 0.1f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set ("_slfo_stepratemode", (float) c.mode);
        set ("_slfo_m1_r1", (float) c.mode1Rate);
        set ("_slfo_m2_r1", c.mode2Param);
        setStep (0, 4, 1.0f); // ramp up
        rebuild();
        const auto out = play (quarter);
        EXPECT_EQ (modtest::countDrops (out, 100, quarter - 100), c.wraps);
        EXPECT_NEAR (*std::max_element (out.begin(), out.begin() + quarter - 100), c.peak, 0.02f);
    }
}

TEST_F (StepLfoEngine, OffStepIsSilent)
{
    setStep (0, 12, 1.0f);
    set ("_slfo_on1", 0.0f);
    const auto out = play (quarter);
    EXPECT_EQ (*std::max_element (out.begin(), out.end()), 0.0f);
}

TEST_F (StepLfoEngine, HostLoopWrapRestartsTheWindow)
{
    set ("_slfo_size", 4.0f);
    std::vector<int> steps;
    play (quarter * 18, &steps); // position 17: window position 2
    ASSERT_EQ (steps.back(), 2);

    // The host loops back to the song start at the next block's first sample.
    std::vector<float> buf (blockSize);
    float* ch[] = { buf.data() };
    juce::dsp::AudioBlock<float> block (ch, 1, blockSize);
    VykModLoop wrapped;
    wrapped.wrapped = true;
    engine().processBlock (block, 0.0, true, wrapped, blockSize);
    EXPECT_EQ (data.curStepValue.load(), 0);
    EXPECT_EQ (engine().getCycleCounter(), 0);
    EXPECT_EQ (engine().getLastStepStart(), 0);
}

// A step starts a lead before its boundary, but not from a boundary past the host loop's
// end: the song never plays there.
TEST_F (StepLfoEngine, NoStepStartsEarlyFromPastTheLoopEnd)
{
    const int from = quarter * 2 - 10 - blockSize; // the block ends 10 samples before a step boundary
    for (const bool looping : { false, true })
    {
        rebuild();
        play (from);
        const int before = data.curStepValue.load();
        std::vector<float> buf (blockSize);
        float* ch[] = { buf.data() };
        juce::dsp::AudioBlock<float> block (ch, 1, blockSize);
        VykModLoop loop;
        if (looping)
            loop.endSample = blockSize + 10; // the loop ends on the boundary
        engine().processBlock (block, modtest::quarters (from, 120.0), true, loop, blockSize);
        EXPECT_EQ (data.curStepValue.load(), looping ? before : before + 1) << (looping ? "looping" : "not looping");
    }
}

// The window counts the pattern's steps from the song's start: a position plays the same
// step whether playback ran through it, started at it, or jumped back to it (as a loop
// looks to a host that does not tell its loops).
TEST_F (StepLfoEngine, TheWindowFollowsTheSongPosition)
{
    set ("_slfo_size", 4.0f); // a window of five of the pattern's sixteen steps
    const auto stepAt = [this] (double ppq)
    {
        std::vector<float> buf (blockSize);
        float* ch[] = { buf.data() };
        juce::dsp::AudioBlock<float> block (ch, 1, blockSize);
        engine().processBlock (block, ppq, true, {}, blockSize);
        return data.curStepValue.load();
    };
    std::vector<int> through;
    play (quarter * 40, &through); // the step in the middle of each quarter
    for (const int q : { 17, 22, 39 })
    {
        rebuild();
        EXPECT_EQ (stepAt (q + 0.5), through[(size_t) q]) << "a start at quarter " << q;
        stepAt (q + 3.5);
        EXPECT_EQ (stepAt (q + 0.5), through[(size_t) q]) << "a jump back to quarter " << q;
    }
}

// Blocks that go on from the last need not search again for a boundary known to lie far
// ahead; a jump, or a new rate, searches again at once.
TEST_F (StepLfoEngine, AJumpOrANewRateFindsTheStepAtOnce)
{
    std::vector<float> buf (blockSize);
    float* ch[] = { buf.data() };
    juce::dsp::AudioBlock<float> block (ch, 1, blockSize);
    const auto run = [&] (double ppq)
    {
        engine().processBlock (block, ppq, true, {}, blockSize);
        return data.curStepValue.load();
    };
    const double perBlock = modtest::quarters (blockSize, 120.0);
    run (2.1);
    EXPECT_EQ (run (2.1 + perBlock), 2); // a quarter-note step, far from its end
    EXPECT_EQ (run (5.3), 5) << "a jump";

    run (5.3 + perBlock);
    set ("_slfo_spd", 6.0f); // eighth-note steps: position 5.3 + 2 blocks is step 10
    EXPECT_EQ (run (5.3 + 2 * perBlock), 10) << "a new rate";
}

TEST_F (StepLfoEngine, SpeedTableEntries)
{
    struct Case
    {
        int speed;
        double hz;
    }; // pattern step rate at 120 bpm
    for (const auto& c : { Case { 0, 16.0 }, Case { 1, 12.0 }, Case { 2, 10.72 }, Case { 9, 2.0 }, Case { 11, 1.34 },
                           Case { 15, 0.5 }, Case { 24, 0.015625 } })
    {
        set ("_slfo_spd", (float) c.speed);
        play (blockSize);
        EXPECT_NEAR (engine().getPatternStepRate(), c.hz, c.hz * 1e-4) << "speed " << c.speed;
    }
}

// The pattern is locked to the song position at every block: after a block from any
// position, far into the song too, the pattern's phase is the position's, to well within
// a sample (at bar 500 a single-precision position is a quarter of a millisecond off).
TEST_F (StepLfoEngine, PatternPhaseFollowsTheSongPositionFarIntoTheSong)
{
    set ("_slfo_spd", 0); // the fastest pattern: 16 steps a second
    rebuild();
    std::vector<float> buf (blockSize);
    for (const double ppq : { 1.0 / 3.0, 64.0 + 0.1, 2000.0 + 1.0 / 3.0, 20000.0 + 0.7 })
    {
        float* ch[] = { buf.data() };
        juce::dsp::AudioBlock<float> block (ch, 1, (size_t) blockSize);
        engine().processBlock (block, ppq, true, {}, blockSize);
        const auto& phasor = engine().patternPhasor;
        // Cycles from the song's start to the block's end, at the pattern's rate.
        const double cycles = phasor.getTargetRate() * (ppq * 60.0 / 120.0 + blockSize / 48000.0);
        const double expected = cycles - std::floor (cycles);
        EXPECT_NEAR (phasor.getPhase(), expected, 1.0e-9) << "from " << ppq;
    }
}
} // namespace
