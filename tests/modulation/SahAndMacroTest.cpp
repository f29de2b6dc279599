#include "ModTestRig.h"
#include <set>

namespace
{
struct SahEngine : ::testing::Test
{
    SahEngine()
    {
        data.createParamMap (0);
        engine.setRandomSeed (5);
    }
    void set (const char* suffix, float v) { ASSERT_TRUE (data.isContain (juce::String ("mod1") + suffix, v)); }
    void prepare (int block = 480) { engine.prepare (modtest::spec (block)); }

    // Lengths of the flat runs of a signal.
    static std::vector<int> runs (const std::vector<float>& v, size_t from)
    {
        std::vector<int> r;
        size_t start = from;
        for (size_t i = from + 1; i < v.size(); ++i)
            if (v[i] != v[i - 1])
            {
                r.push_back ((int) (i - start));
                start = i;
            }
        return r;
    }

    SahData<float> data;
    VykMod_SahEngine<float> engine { data, 0 };
};

// Rate parameter values for given frequencies.
float sourceParamFor (double hz) { return (float) ((std::log (hz) + 4.6051702) / 7.6009026); }
float samplingParamFor (double hz) { return (float) ((std::log (hz) + 4.6051702) / 10.305614); }

TEST_F (SahEngine, RampSampledFourTimesPerCycleMakesAStaircase)
{
    set ("_sah_srcwave", 2); // ramp up
    set ("_sah_srcrate", sourceParamFor (1.0));
    set ("_sah_dstrate", samplingParamFor (4.0));
    prepare();
    const auto out = modtest::render (engine, 48000 * 3, 480, 120.0, 0.0, false);

    // After the first tick: steps of a quarter second, rising by a quarter each.
    const auto lengths = runs (out, 12100);
    ASSERT_GE (lengths.size(), 8u);
    for (size_t k = 1; k + 1 < lengths.size(); ++k)
        EXPECT_NEAR (lengths[k], 12000, 2) << "step " << k;
    std::set<int> quarterLevels;
    for (size_t i = 12000; i < out.size(); i += 12000)
        quarterLevels.insert ((int) std::lround (out[i + 6000] * 4.0f) % 4);
    EXPECT_EQ (quarterLevels.size(), 4u);
    for (size_t i = 12001; i < out.size(); ++i)
        if (out[i] != out[i - 1])
        {
            EXPECT_NEAR (std::fmod (out[i] - out[i - 1] + 1.0f, 1.0f), 0.25f, 1e-3f) << "sample " << i;
        }
}

TEST_F (SahEngine, RandomSourceAtTheDefaultRate)
{
    set ("_sah_srcwave", 4);
    set ("_sah_dstrate", 0.5f); // 1.73 Hz: a new level about every 0.58 s
    prepare();
    const auto out = modtest::render (engine, 48000 * 5, 480, 120.0, 0.0, false);
    const auto lengths = runs (out, 0);
    ASSERT_GE (lengths.size(), 6u);
    for (size_t k = 1; k + 1 < lengths.size(); ++k)
        EXPECT_NEAR (lengths[k] / 48000.0, 1.0 / 1.7294, 0.01);
    for (float v : out)
    {
        ASSERT_GE (v, 0.0f);
        ASSERT_LE (v, 1.0f);
    }
}

TEST_F (SahEngine, SyncedSamplingTicksOnTheSongGrid)
{
    set ("_sah_srcwave", 4);
    set ("_sah_dstsync", 1.0f);
    set ("_sah_dstrate", 0.5f); // 1/2T: 1.5 Hz at 120 bpm
    prepare (500);
    const auto out = modtest::render (engine, 48000 * 4, 500, 120.0, 0.0, true);
    const auto lengths = runs (out, 0);
    ASSERT_GE (lengths.size(), 4u);
    // Ticks land on block starts within a block of the 1.5 Hz grid.
    for (size_t k = 1; k + 1 < lengths.size(); ++k)
        EXPECT_NEAR (lengths[k], 32000, 500);
}

// A source synced to the tempo takes its phase from the song position at every block: a
// new source rate applies at once, so the values it gives the ticks after the change are
// the same wherever blocks start.
TEST (SahSyncedClocks, ANewSourceRateAppliesAtOnceInEveryBlockSize)
{
    constexpr int total = 32768, change = 16384; // the change at a block start in every size
    const auto renderIn = [] (int blockSize)
    {
        SahData<float> data;
        data.createParamMap (0);
        VykMod_SahEngine<float> engine { data, 0 };
        const auto set = [&data] (const char* suffix, float v)
        { EXPECT_TRUE (data.isContain (juce::String ("mod1") + suffix, v)) << suffix; };
        set ("_sah_srcwave", 2);
        set ("_sah_srcsync", 1.0f);
        set ("_sah_srcrate", 0.5f);
        set ("_sah_dstrate", 1.0f); // 299 Hz: several ticks in the first 10 ms of a new rate
        engine.prepare (modtest::spec (blockSize));
        std::vector<float> out ((size_t) total), buffer ((size_t) blockSize);
        for (int pos = 0; pos < total; pos += blockSize)
        {
            if (pos == change)
                set ("_sah_srcrate", 0.9f);
            float* channels[] = { buffer.data() };
            juce::dsp::AudioBlock<float> block (channels, 1, (size_t) blockSize);
            engine.processBlock (block, 1.0 + modtest::quarters (pos, 120.0), true, {}, blockSize);
            std::copy (buffer.begin(), buffer.end(), out.begin() + pos);
        }
        return out;
    };
    const auto reference = renderIn (512);
    for (int size : { 1, 64, 8192 })
    {
        const auto other = renderIn (size);
        for (size_t i = change; i < (size_t) total; ++i)
            ASSERT_NEAR (other[i], reference[i], 1.0e-5f) << "blocks of " << size << ", sample " << i;
    }
}

// A new tempo takes both clocks synced to it along: after the change the unit ticks and
// holds what one that played at the new tempo all along holds, from the first tick on.
TEST (SahSyncedClocks, FollowANewTempo)
{
    constexpr int blockSize = 512, total = 94 * blockSize, change = 32 * blockSize;
    constexpr double changePpq = change / modtest::sampleRate * 2.0; // 120 bpm before it
    const auto renderFrom = [] (float firstBpm, double startPpq, int from)
    {
        SahData<float> data;
        data.createParamMap (0);
        VykMod_SahEngine<float> engine { data, 0 };
        const std::pair<const char*, float> settings[] = {
            { "_sah_srcwave", 2.0f }, { "_sah_srcsync", 1.0f }, { "_sah_srcrate", 0.6f }, { "_sah_dstsync", 1.0f }, { "_sah_dstrate", 0.8f }
        };
        for (const auto& [suffix, v] : settings)
            EXPECT_TRUE (data.isContain (juce::String ("mod1") + suffix, v)) << suffix;
        engine.prepare (modtest::spec (blockSize));
        engine.setBpm (firstBpm);
        std::vector<float> out ((size_t) total, 0.0f), buffer ((size_t) blockSize);
        double ppq = startPpq;
        for (int pos = from; pos < total; pos += blockSize)
        {
            if (pos == change)
                engine.setBpm (150.0f);
            float* channels[] = { buffer.data() };
            juce::dsp::AudioBlock<float> block (channels, 1, (size_t) blockSize);
            engine.processBlock (block, ppq, true, {}, blockSize);
            std::copy (buffer.begin(), buffer.end(), out.begin() + pos);
            ppq += modtest::quarters (blockSize, pos < change ? 120.0 : 150.0);
        }
        return out;
    };
    const auto changed = renderFrom (120.0f, 0.0, 0);
    const auto atNewTempo = renderFrom (150.0f, changePpq, change);
    size_t firstTick = change + 1;
    while (firstTick < (size_t) total && atNewTempo[firstTick] == atNewTempo[firstTick - 1])
        ++firstTick;
    ASSERT_LT (firstTick + 10000, (size_t) total);
    for (size_t i = firstTick; i < (size_t) total; ++i)
        ASSERT_NEAR (changed[i], atNewTempo[i], 1.0e-5f) << "sample " << i;
}

TEST_F (SahEngine, SmoothingGlidesTheSteps)
{
    set ("_sah_srcwave", 2);
    set ("_sah_srcrate", sourceParamFor (1.0));
    set ("_sah_dstrate", samplingParamFor (4.0));
    set ("_sah_smth", 1.0f); // 0.6 s time constant
    prepare();
    const auto out = modtest::render (engine, 48000 * 2, 480, 120.0, 0.0, false);
    int bigJumps = 0;
    for (size_t i = 1; i < out.size(); ++i)
        if (std::abs (out[i] - out[i - 1]) > 0.01f)
            ++bigJumps;
    EXPECT_EQ (bigJumps, 0);
    // First tick at 0.25 s takes 0.25; 0.6 s later the glide has covered about 63 % of it
    // (with further ticks stacking on top, so only a lower bound is exact).
    EXPECT_GT (out[12000 + 28800], 0.25f * 0.6f);
}

TEST_F (SahEngine, DisplaySamplesEvery256)
{
    set ("_sah_srcwave", 2);
    set ("_sah_srcrate", 1.0f);
    set ("_sah_dstrate", 1.0f); // 299 Hz: changes within a block
    prepare (512);
    std::vector<float> buf (512);
    float* ch[] = { buf.data() };
    juce::dsp::AudioBlock<float> block (ch, 1, 512);
    for (int b = 0; b < 3; ++b)
    {
        engine.processBlock (block, 0.0f, false, {}, 512);
        EXPECT_EQ (data.dispValueA.load(), buf[0]);
        EXPECT_EQ (data.dispValueB.load(), buf[256]);
    }
}

//==============================================================================
struct MacroEngine : ::testing::Test
{
    MacroEngine()
    {
        data.createParamMap();
        engine.prepare (modtest::spec (64));
    }

    std::vector<std::vector<float>> play (int total)
    {
        std::vector<std::vector<float>> out (8, std::vector<float> ((size_t) total));
        juce::AudioBuffer<float> buf (8, 64);
        for (int pos = 0; pos < total; pos += 64)
        {
            juce::dsp::AudioBlock<float> block (buf);
            engine.processBlock (block, 0.0f, true, {}, 64);
            for (int c = 0; c < 8; ++c)
                std::copy (buf.getReadPointer (c), buf.getReadPointer (c) + 64, out[(size_t) c].begin() + pos);
        }
        return out;
    }

    MacroData<float> data;
    VykMod_MacroEngine<float> engine { data };
};

TEST_F (MacroEngine, RampLengthFollowsTheSampleRate)
{
    struct Case
    {
        double sr;
        int samples;
    };
    for (const auto& c : { Case { 44100, 440 }, Case { 48000, 479 }, Case { 96000, 959 } })
    {
        engine.prepare (modtest::spec (64, c.sr));
        EXPECT_EQ (engine.getRampLength(), c.samples) << c.sr;
    }
}

TEST_F (MacroEngine, KnobRampsLinearlyAcrossBlocks)
{
    ASSERT_TRUE (data.isContain ("mod_macro1", 1.0f));
    const auto out = play (640);
    for (int i : { 0, 100, 239, 400, 478 })
        EXPECT_NEAR (out[0][(size_t) i], (i + 1) / 479.0f, 1e-4f) << "sample " << i;
    EXPECT_FLOAT_EQ (out[0][479], 1.0f);
    EXPECT_FLOAT_EQ (out[0][639], 1.0f);
    EXPECT_FLOAT_EQ (out[1][300], 0.0f); // other knobs untouched
}

TEST_F (MacroEngine, KnobMovedAgainWhileRampingStartsFromWhereItIs)
{
    ASSERT_TRUE (data.isContain ("mod_macro2", 1.0f));
    auto out = play (192);
    const float reached = out[1][191];
    ASSERT_NEAR (reached, 192 / 479.0f, 1e-4f);
    ASSERT_TRUE (data.isContain ("mod_macro2", 0.0f));
    out = play (640);
    EXPECT_NEAR (out[1][0], reached - reached / 479.0f, 1e-4f);
    EXPECT_FLOAT_EQ (out[1][478], 0.0f);
}

// The knobs' targets are taken only when a value was stored since the last block: every
// store must still reach its channel, whenever it comes (the same value again, a store
// between two prepares, values set before the engine was built).
TEST_F (MacroEngine, EveryStoredKnobValueReachesItsChannel)
{
    struct Step
    {
        const char* id;
        float value;
        bool prepareFirst;
        int channel;
    };
    const Step steps[] = {
        { "mod_macro1", 0.7f, false, 0 },
        { "mod_macro1", 0.7f, false, 0 },
        { "mod_macro4", 0.2f, false, 3 },
        { "mod_macro1", 0.1f, true, 0 },
        { "mod_macro3", 0.9f, true, 2 },
    };
    for (const auto& st : steps)
    {
        if (st.prepareFirst)
            engine.prepare (modtest::spec (64, 44100.0));
        ASSERT_TRUE (data.isContain (st.id, st.value));
        const auto out = play (640); // past the ramp
        EXPECT_FLOAT_EQ (out[(size_t) st.channel][639], st.value) << st.id << " " << st.value;
    }

    // A second engine on the same values (the first took the changed flag) starts from them.
    VykMod_MacroEngine<float> other { data };
    other.prepare (modtest::spec (64));
    juce::AudioBuffer<float> buf (8, 640);
    juce::dsp::AudioBlock<float> block (buf);
    other.processBlock (block, 0.0f, true, {}, 640);
    for (int k = 0; k < 4; ++k)
        EXPECT_FLOAT_EQ (buf.getSample (k, 639), data.get (k)) << "knob " << k + 1;
}

TEST_F (MacroEngine, ButtonsPassThrough)
{
    struct Case
    {
        const char* id;
        int channel;
        float value;
    };
    for (const auto& c : { Case { "mod_macro5", 4, 1.0f }, Case { "mod_macro8", 7, 1.0f }, Case { "mod_macro6", 5, 0.0f } })
    {
        ASSERT_TRUE (data.isContain (c.id, c.value));
        const auto out = play (64);
        EXPECT_EQ (out[(size_t) c.channel][0], c.value) << c.id;
        EXPECT_EQ (out[(size_t) c.channel][63], c.value) << c.id;
    }
    // Values outside the registered range or not finite never leave 0..1.
    EXPECT_TRUE (data.isContain ("mod_macro7", 3.0f));
    EXPECT_TRUE (data.isContain ("mod_macro7", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ (play (64)[6][0], 1.0f);
    EXPECT_FALSE (data.isContain ("mod_macro9", 1.0f));
}
} // namespace
