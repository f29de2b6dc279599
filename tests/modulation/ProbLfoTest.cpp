/*
 * Checks an LFO that draws its waveform, rate and phase offset at random within the limits its
 * parameters set. The draws are tested by calling the drawing methods directly, many times over,
 * and comparing counts or bounds. The remaining tests render blocks and look at the samples, at
 * the phasor against the song position, or at the published level.
 */
#include "ModTestRig.h"
#include <map>

namespace
{
// The fixed seed makes the sequence of draws repeatable, so the statistical limits below do not
// pass on one run and fail on the next.
struct ProbLfoEngine : ::testing::Test
{
    ProbLfoEngine()
    {
        data.createParamMap (0);
        engine.setRandomSeed (11);
        engine.prepare (modtest::spec (480));
    }
    void set (const juce::String& suffix, float v) { ASSERT_TRUE (data.isContain ("mod1" + suffix, v)); }
    // Ids count from 1 and the array from 0: w[3] is "_plfo_wp4" and the wave that probWaveform()
    // returns as 3.
    void setWeights (const std::array<float, 8>& w)
    {
        for (int k = 0; k < 8; ++k)
            set ("_plfo_wp" + juce::String (k + 1), w[(size_t) k]);
    }
    // Counts how often each wave is drawn. An index outside 0..7 fails the expectation, and the
    // clamp then keeps it from writing outside the histogram. EXPECT is needed, as a gtest ASSERT
    // cannot be used in a function that returns a value.
    std::array<int, 8> draw (int count)
    {
        std::array<int, 8> hist {};
        for (int i = 0; i < count; ++i)
        {
            const int w = engine.probWaveform();
            EXPECT_TRUE (w >= 0 && w < 8);
            ++hist[(size_t) juce::jlimit (0, 7, w)];
        }
        return hist;
    }

    ProbLfoData<float> data;
    VykMod_ProbLfoEngine<float> engine { data, 0 };
};

TEST_F (ProbLfoEngine, WeightsDecideTheWave)
{
    struct Case
    {
        const char* what;
        std::array<float, 8> weights;
        std::array<double, 8> share;
    };
    // A wave's share is its weight over the sum of the weights: 1 and 0.5 give 1 / 1.5 = 2/3 and
    // 1/3.
    const Case cases[] = {
        { "only the S-curve", { 0, 0, 0, 1, 0, 0, 0, 0 }, { 0, 0, 0, 1, 0, 0, 0, 0 } },
        { "below 0.01 counts as 0", { 0.009f, 0, 0, 0, 0, 0.5f, 0, 0 }, { 0, 0, 0, 0, 0, 1, 0, 0 } },
        { "two to one", { 1, 0.5f, 0, 0, 0, 0, 0, 0 }, { 2.0 / 3, 1.0 / 3, 0, 0, 0, 0, 0, 0 } },
        { "all zero: all equally likely", { 0, 0, 0, 0, 0, 0, 0, 0 }, { .125, .125, .125, .125, .125, .125, .125, .125 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setWeights (c.weights);
        const int n = 8000;
        const auto hist = draw (n);
        for (size_t k = 0; k < 8; ++k)
        {
            // Shares of 0 and 1 are exact, so a single stray draw fails. The others may be off by
            // 0.03, over five standard deviations at 8000 draws.
            if (c.share[k] == 0.0 || c.share[k] == 1.0)
                EXPECT_EQ (hist[k], (int) (c.share[k] * n)) << "wave " << k;
            else
                EXPECT_NEAR (hist[k] / (double) n, c.share[k], 0.03) << "wave " << k;
        }
    }
}

TEST_F (ProbLfoEngine, RateRangeDrawsWithinItsBounds)
{
    struct Case
    {
        float lo, hi;
        bool sync;
        double minHz, maxHz;
    };
    // Free rates are r * 19.99 + 0.01 Hz, so 0.2..0.4 spans 4.008 to 8.006 Hz. Synced at 0.5, a
    // half-note triplet lasts 4/3 quarters, and 2 quarters per second over 4/3 is 1.5 Hz.
    const Case cases[] = {
        { 0.2f, 0.4f, false, 0.2 * 19.99 + 0.01, 0.4 * 19.99 + 0.01 },
        { 0.6f, 0.4f, false, 0.4 * 19.99 + 0.01, 0.6 * 19.99 + 0.01 }, // minimum above maximum
        { 0.5f, 0.5f, true, 1.5, 1.5 }, // 1/2T at 120 bpm
        { -0.5f, -0.1f, false, 0.01, 0.01 }, // negative draws raise to 0
    };
    set ("_plfo_raterngonoff", 1.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.lo) + ".." + juce::String (c.hi));
        set ("_plfo_raterngmin", c.lo);
        set ("_plfo_raterngmax", c.hi);
        set ("_plfo_sync", c.sync ? 1.0f : 0.0f);
        for (int i = 0; i < 200; ++i)
        {
            engine.probRate();
            // probRate() sets the phasor's target itself, so the draw can be read without
            // rendering a block.
            const double hz = engine.phasor.getTargetRate();
            ASSERT_GE (hz, c.minHz - 1e-4);
            ASSERT_LE (hz, c.maxHz + 1e-4);
        }
    }
}

TEST_F (ProbLfoEngine, PhaseRangeDrawsTheCycleOffset)
{
    set ("_plfo_phrngonoff", 1.0f);
    set ("_plfo_phrngmin", 0.25f);
    set ("_plfo_phrngmax", 0.5f);
    double lo = 1, hi = 0;
    for (int i = 0; i < 500; ++i)
    {
        engine.probProcessMain();
        lo = std::min (lo, engine.getPhaseOffset());
        hi = std::max (hi, engine.getPhaseOffset());
    }
    EXPECT_GE (lo, 0.25);
    EXPECT_LE (hi, 0.5);
    // Bounds alone would accept an offset stuck at 0.3; the draws must also cover most of the 0.25
    // wide range.
    EXPECT_GT (hi - lo, 0.2);

    set ("_plfo_phrngonoff", 0.0f);
    // 0.75 lies outside the range used before, so a leftover draw cannot be mistaken for the knob.
    set ("_plfo_ph", 0.75f);
    engine.probProcessMain();
    EXPECT_DOUBLE_EQ (engine.getPhaseOffset(), 0.75);
}

TEST_F (ProbLfoEngine, RandomWaveHoldsOneLevelPerCycle)
{
    setWeights ({ 0, 0, 0, 0, 0, 0, 0, 1 });
    set ("_plfo_rate", 1.0f); // 20 Hz: a cycle every 2400 samples
    const auto out = modtest::render (engine, 48000, 480, 120.0, 0.0, false);
    // Exact floats serve as keys, because a held level repeats bit for bit. Many distinct keys
    // show that the levels are drawn anew, not picked from a few.
    std::map<float, int> levels;
    int changes = 0;
    for (size_t i = 1; i < out.size(); ++i)
        if (out[i] != out[i - 1])
            ++changes;
    for (float v : out)
        ++levels[v];
    EXPECT_NEAR (changes, 20, 2); // one new level per cycle
    EXPECT_GE (levels.size(), 15u);
    for (float v : out)
    {
        ASSERT_GE (v, 0.0f);
        ASSERT_LE (v, 1.0f);
    }
}

TEST_F (ProbLfoEngine, ShapingSwitchesSquareThenSaturate)
{
    setWeights ({ 0, 0, 1, 0, 0, 0, 0, 0 }); // ramp up
    set ("_plfo_rate", 0.0f);
    set ("_plfo_ph", 0.5f);
    struct Case
    {
        bool inv, sat, squ;
        float expected;
    };
    // At 0.01 Hz the ramp stays practically at its offset of 0.5 for 64 samples. "_plfo_sat" gives
    // the square, 0.25, and "_plfo_squ" gives tanh (2 * 0.5). With both, the square comes first:
    // tanh (2 * 0.25) = 0.462, where the other order would give 0.580.
    const Case cases[] = { { false, false, false, 0.5f }, { true, false, false, 0.5f }, { false, true, false, 0.25f }, { false, false, true, std::tanh (1.0f) }, { false, true, true, std::tanh (0.5f) } };
    for (const auto& c : cases)
    {
        set ("_plfo_phinv", c.inv);
        set ("_plfo_sat", c.sat);
        set ("_plfo_squ", c.squ);
        engine.reset();
        const auto out = modtest::render (engine, 64, 64, 120.0, 0.0, false);
        EXPECT_NEAR (out[10], c.expected, 0.01f);
    }
}

// Synced, the phase is where the note length has it at the song position (the knob's
// note lengths a hair fast), at the end of every block: through tempo changes (the song
// moves on at the new tempo), a new note length on the knob and a jump.
TEST_F (ProbLfoEngine, SyncedPhaseStaysOnTheSongPosition)
{
    // perQuarter is the number of cycles in a quarter note; a negative jumpTo means the song
    // simply runs on.
    struct Stretch
    {
        const char* what;
        float bpm, rate;
        double perQuarter;
        double jumpTo = -1.0;
    };
    const Stretch stretches[] = {
        { "sixteenths at 120 bpm", 120.0f, 0.75f, 4.0 },
        { "the tempo drops to 97 bpm", 97.0f, 0.75f, 4.0 },
        { "quarter triplets", 97.0f, 0.6f, 1.5 },
        { "quarters at 140 bpm", 140.0f, 0.55f, 1.0 },
        { "a jump back to the third beat", 140.0f, 0.55f, 1.0, 2.0 },
        { "sixteenths again at 133 bpm", 133.0f, 0.75f, 4.0 },
    };
    set ("_plfo_sync", 1.0f);
    const int n = 333;
    juce::HeapBlock<float> buffer ((size_t) n);
    float* channels[] = { buffer.get() };
    double ppq = 5.0;
    float rate = -1.0f;
    for (const auto& st : stretches)
    {
        SCOPED_TRACE (st.what);
        engine.setBpm (st.bpm);
        if (st.rate != rate) // a tempo change alone tells the engine nothing else
            set ("_plfo_rate", rate = st.rate);
        if (st.jumpTo >= 0.0)
            ppq = st.jumpTo;
        for (int b = 0; b < 30; ++b)
        {
            juce::dsp::AudioBlock<float> block (channels, 1, (size_t) n);
            // The song's time tells the engine where the host jumped.
            VykModLoop loop;
            loop.relocated = b == 0 && st.jumpTo >= 0.0;
            engine.processBlock (block, ppq, true, loop, n);
            ppq += modtest::quarters (n, st.bpm);
            // After the first block the song is at 5.013875, and 4 * 1.0001 * 5.013875 = 20.0575
            // makes 0.0575 due. Leaving out the factor would miss by 0.002, twenty times the
            // tolerance.
            const double due = vyk::vykdsp::wrap01 (st.perQuarter * 1.0001 * ppq);
            const double off = std::abs (engine.phasor.getPhase() - due);
            // Measures the distance around the circle: 0.99998 against 0.00001 is 0.00003 apart,
            // not 0.99997.
            ASSERT_LT (std::min (off, 1.0 - off), 1.0e-4) << "block " << b << " ends at " << ppq;
        }
    }
}

TEST_F (ProbLfoEngine, PublishesTheBlockPeak)
{
    setWeights ({ 0, 0, 0, 0, 0, 0, 0, 1 });
    // The render is a single block, so the largest sample in out is the peak of the block that
    // published.
    const auto out = modtest::render (engine, 480, 480, 120.0, 0.0, false);
    EXPECT_NEAR (data.levelValue.load(), *std::max_element (out.begin(), out.end()), 1.1e-6f);
}
} // namespace
