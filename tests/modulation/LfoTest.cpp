/*
 * Checks one LFO engine by itself, without the handler that normally drives it: its rate, phase,
 * shaping stages, jitter and smoothing. A test writes settings into the data object by parameter
 * id, prepares the engine where it has to render, and then compares rendered samples, or the rate
 * or phase the engine exposes, with numbers worked out by hand. Most of the rendering tests make
 * the wave predictable with a ramp, whose value is its phase, or with a stair that stays constant
 * at the slowest rate.
 */
#include "ModTestRig.h"

namespace
{
using modtest::render;

// An LFO of unit 1 with the registered defaults applied, prepared at 48 kHz.
struct LfoEngine : ::testing::Test
{
    LfoEngine()
    {
        data.createParamMap (0);
        // Full width and a centred offset (0.5 means no shift) leave the wave unscaled, so a
        // rendered ramp can be read directly as a phase.
        set ("_lfo_wid", 1.0f);
        set ("_lfo_offst", 0.5f);
    }
    // A failed ASSERT returns from this helper only: the calling test is marked failed but runs on
    // with the old setting.
    void set (const char* suffix, float v) { ASSERT_TRUE (data.isContain (juce::String ("mod1") + suffix, v)); }
    void prepare (int block = 480) { engine.prepare (modtest::spec (block)); }

    // Must stay declared before the engine, which is constructed from it; members are initialised
    // in declaration order.
    LfoData<float> data;
    VykMod_LfoEngine<float> engine { data, 0 };
};

TEST_F (LfoEngine, FreeAndSyncedRates)
{
    struct Case
    {
        float rate;
        bool sync;
        float bpm;
        double hz;
    };
    // Free rates run exponentially from 0.01 to 20 Hz, so the middle is the geometric mean,
    // sqrt(0.01 * 20) = 0.447. Synced rates scale with tempo: at 120 bpm a bar lasts 2 s, so 16
    // bars give 1/32 = 0.03125 Hz, and at 60 bpm three cycles in a 4 s bar give 0.75 Hz.
    const Case cases[] = {
        { 0.0f, false, 120, 0.01 },
        { 0.5f, false, 120, 0.4472136 },
        { 1.0f, false, 120, 20.0 },
        { 0.0f, true, 120, 0.03125 * 1.0001 },
        { 1.0f, true, 120, 32.0 * 1.0001 },
        { 0.5f, true, 60, 0.75 * 1.0001 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.rate) + (c.sync ? " synced" : " free"));
        set ("_lfo_rate", c.rate);
        set ("_lfo_sync", c.sync ? 1.0f : 0.0f);
        engine.setBpm (c.bpm);
        EXPECT_NEAR (engine.computeRate(), c.hz, c.hz * 1e-4);
    }
}

// The rate is worked out again only when one of its settings changed: every change of
// rate, sync and tempo must reach the phasor with the next block.
TEST_F (LfoEngine, EveryRateSettingReachesThePhasor)
{
    prepare();
    // The order matters: from one row to the next just one of rate, sync and tempo changes, so a
    // change that is missed cannot hide behind another. The tempo goes to 140 while sync is off,
    // and the last row needs that tempo once sync is on again.
    modtest::expectEveryRateStepApplies (engine, {
                                                     { "_lfo_rate", 0.3f, 120 },
                                                     { "_lfo_sync", 1, 120 },
                                                     { "_lfo_sync", 1, 97 },
                                                     { "_lfo_rate", 0.9f, 97 },
                                                     { "_lfo_sync", 0, 97 },
                                                     { "_lfo_sync", 0, 140 },
                                                     { "_lfo_rate", 0.3f, 140 },
                                                     { "_lfo_sync", 1, 140 },
                                                 },
                                         [this] (const char* suffix, float v)
                                         { set (suffix, v); });
}

// A rate above a quarter of the sample rate is limited; prepared again at a higher sample
// rate, with no setting changed, the phasor must run at the full rate.
TEST_F (LfoEngine, RateLimitFollowsTheSampleRate)
{
    set ("_lfo_sync", 1.0f);
    set ("_lfo_rate", 1.0f);
    engine.setBpm (1000.0f); // 32 cycles a bar: about 267 Hz
    // At a sample rate of 1000 Hz the limit is 250 Hz, below the 266.7 Hz asked for (32 Hz at 120
    // bpm, times 1000 / 120). At 48 kHz the limit is 12 kHz and no longer applies. The tempo
    // passed to render stays at 1000, so only the sample rate differs between the two halves.
    engine.prepare (modtest::spec (480, 1000.0));
    render (engine, 480, 480, 1000.0);
    EXPECT_EQ (engine.phasor.getTargetRate(), 250.0);
    engine.prepare (modtest::spec (480, 48000.0));
    render (engine, 480, 480, 1000.0);
    EXPECT_EQ (engine.phasor.getTargetRate(), engine.computeRate());
}

TEST_F (LfoEngine, RampAtTwentyHertzWrapsTwentyTimesASecond)
{
    set ("_lfo_wave", 2); // ramp up
    set ("_lfo_rate", 1.0f);
    prepare();
    // A cycle is 2400 samples, so the 20th wrap falls right at sample 48000. The extra 240 samples
    // take it in even if rounding delays it a little, and end well before the 21st at 50400.
    const auto out = render (engine, 48000 + 240, 480, 120.0, 0.0, false);
    EXPECT_EQ (modtest::countDrops (out, 0, out.size()), 20);
}

TEST_F (LfoEngine, SyncedPhaseFollowsTheSongPosition)
{
    set ("_lfo_wave", 2);
    set ("_lfo_rate", 0.0f); // 16/1: one cycle in a little under 32 s at 120 bpm
    set ("_lfo_sync", 1.0f);
    prepare();
    struct Case
    {
        double ppq, phase;
    };
    // A cycle spans 64 quarter notes, so position 16 is a quarter of the way and 48 three
    // quarters. At 64 the rate's small excess over the exact division puts the phase just past the
    // wrap, near 0 and not near 1. The engine is not reset between positions, so it has to follow
    // the jumps.
    for (const auto& c : { Case { 0.0, 0.0 }, Case { 16.0, 0.2500125 }, Case { 48.0, 0.7500375 }, Case { 64.0, 0.0001 } })
    {
        const auto out = render (engine, 64, 64, 120.0, c.ppq, true);
        EXPECT_NEAR (out[0], c.phase, 2e-3) << "at ppq " << c.ppq;
    }
}

// The stages after the wave, checked at a phase that stands still (slowest free rate).
TEST_F (LfoEngine, ShapingStages)
{
    struct Case
    {
        const char* what;
        int wave;
        float phase;
        bool inv, squ, sat;
        float width, offsetParam, expected;
    };
    // Saturation is tanh(2x), and squaring comes first: 0.5 becomes 0.25, then tanh(0.5) = 0.46,
    // where the other order would give 0.58. Width scales around the middle: 0.5 + 0.5 * (0.8 -
    // 0.5) = 0.65. The offset parameter maps to 2p - 1, so 0.25 shifts by -0.5, and the sum is
    // limited to 0..1.
    const Case cases[] = {
        { "plain ramp", 2, 0.3f, false, false, false, 1, 0.5f, 0.3f },
        { "invert", 2, 0.3f, true, false, false, 1, 0.5f, 0.7f },
        { "square", 2, 0.5f, false, true, false, 1, 0.5f, 0.25f },
        { "saturate", 2, 0.5f, false, false, true, 1, 0.5f, std::tanh (1.0f) },
        { "saturate of 1", 7, 0.9f, false, false, true, 1, 0.5f, std::tanh (2.0f) },
        { "square then saturate", 2, 0.5f, false, true, true, 1, 0.5f, std::tanh (0.5f) },
        { "triangle peak at phase 0.5", 1, 0.5f, false, false, false, 1, 0.5f, 1.0f },
        { "width 0.5", 2, 0.8f, false, false, false, 0.5f, 0.5f, 0.65f },
        { "width 0", 2, 0.8f, false, false, false, 0, 0.5f, 0.5f },
        { "offset +1 limited", 2, 0.3f, false, false, false, 1, 1.0f, 1.0f },
        { "offset -0.5", 2, 0.8f, false, false, false, 1, 0.25f, 0.3f },
        { "offset -1 limited", 2, 0.8f, false, false, false, 1, 0.0f, 0.0f },
    };
    set ("_lfo_rate", 0.0f);
    prepare (64);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        set ("_lfo_wave", (float) c.wave);
        set ("_lfo_ph", c.phase);
        set ("_lfo_inv", c.inv);
        set ("_lfo_squ", c.squ);
        set ("_lfo_sat", c.sat);
        set ("_lfo_wid", c.width);
        set ("_lfo_offst", c.offsetParam);
        // All settings a row names are written above, and the reset restarts the engine, so the
        // first sample depends on this row alone.
        engine.reset();
        const auto out = render (engine, 64, 64, 120.0, 0.0, false);
        EXPECT_NEAR (out[0], c.expected, 0.01f);
    }
}

TEST_F (LfoEngine, JitterStaysWithinItsAmplitude)
{
    RndSigGen<float> gen;
    gen.setRandomSeed (7);
    gen.prepare (modtest::spec (480), 4096);
    gen.phasor.setRate (100.0);
    gen.amplitude = 0.66666f;
    float lo = 0, hi = 0;
    std::vector<float> buf (480);
    // 960,000 samples are 20 s, or about 2000 cycles of the generator's phasor, enough for its
    // range to show; the fixed seed keeps the bounds below repeatable.
    for (int b = 0; b < 2000; ++b)
    {
        std::fill (buf.begin(), buf.end(), 0.0f);
        gen.processBlock (buf.data(), 480);
        for (float v : buf)
        {
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
    }
    EXPECT_GE (lo, -0.66666f);
    EXPECT_LE (hi, 0.66666f);
    EXPECT_LT (lo, -0.3f); // it does move
    EXPECT_GT (hi, 0.3f);

    // In the LFO, jitter on a constant 1/3 (four stairs) wanders but stays limited to 0..1.
    set ("_lfo_wave", 7);
    // The stair at 1/3 covers phases 0.25 to 0.5. One second at 0.01 Hz moves the phase only from
    // 0.4 to 0.41, so whatever movement the output shows comes from the jitter.
    set ("_lfo_ph", 0.4f);
    set ("_lfo_rate", 0.0f);
    set ("_lfo_jit", 1.0f);
    engine.jitterGen.setRandomSeed (3);
    prepare();
    const auto out = render (engine, 48000, 480);
    const auto [mn, mx] = std::minmax_element (out.begin(), out.end());
    EXPECT_GE (*mn, 0.0f);
    EXPECT_LE (*mx, 1.0f);
    EXPECT_GT (*mx - *mn, 0.1f);
}

TEST_F (LfoEngine, SmoothingTimeConstant)
{
    // The sample count is one time constant, after which a slide from 0 to 1 has reached 1 - 1/e =
    // 0.632: 28800 samples are 0.6 s at 48 kHz. With no smoothing the first sample is already 1.
    struct Case
    {
        float smooth;
        int samples;
        float expected;
    };
    // A constant 1 (four stairs at phase 0.9) through the slide from 0.
    const Case cases[] = { { 0.0f, 1, 1.0f }, { 1.0f, 28800, 0.632f }, { 0.5f, 3726, 0.632f } };
    set ("_lfo_wave", 7);
    set ("_lfo_ph", 0.9f);
    set ("_lfo_rate", 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.smooth);
        // Fresh data and a fresh engine for each case make the slide start from 0; a reused engine
        // would already be near 1. The fixture's width and offset do not reach this object, so
        // they are set again here.
        LfoData<float> d;
        d.createParamMap (0);
        for (auto [id, v] : { std::pair { "mod1_lfo_wave", 7.0f }, { "mod1_lfo_ph", 0.9f }, { "mod1_lfo_rate", 0.0f }, { "mod1_lfo_wid", 1.0f }, { "mod1_lfo_offst", 0.5f }, { "mod1_lfo_smth", c.smooth } })
            d.isContain (id, v);
        VykMod_LfoEngine<float> e (d, 0);
        e.prepare (modtest::spec (480));
        const auto out = render (e, c.samples, 480);
        EXPECT_NEAR (out.back(), c.expected, 0.01f);
    }
}

TEST_F (LfoEngine, PublishesThePhaseWithoutOffset)
{
    set ("_lfo_wave", 2);
    set ("_lfo_rate", 1.0f); // 20 Hz
    set ("_lfo_ph", 0.5f);
    prepare();
    render (engine, 480, 480, 120.0, 0.0, false); // 10 ms: a fifth of a cycle
    // With the 0.5 offset included the value would be 0.7.
    EXPECT_NEAR (data.phaseValue.load(), 0.2f, 1e-3f);
}
} // namespace
