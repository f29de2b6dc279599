/*
 * Exercises an engine that reads a table of 1024 floats in a loop, at a free or a tempo-synced
 * rate. Tables enter through the data object, as values or as a Base64 string; it keeps one copy
 * for saving and another carrying a new mark, which the engine takes over at a later block. The
 * rate and playback tests set parameters by id, render blocks and look at the phasor's target rate
 * or the samples. The string tests stay with the data object and render nothing.
 */
#include "ModTestRig.h"
#include <thread>

namespace
{
// Entry i is i / 1023, so the last one is exactly 1. A sample played from this table is therefore
// almost equal to the phase it was read at, which lets the tests compare output with elapsed
// cycles.
std::vector<float> rampTable()
{
    std::vector<float> t (1024);
    for (int i = 0; i < 1024; ++i)
        t[(size_t) i] = i / 1023.0f;
    return t;
}

// The table string of 1024 given values, encoded the way the state stores it.
juce::String encode (const std::vector<float>& values)
{
    juce::MemoryBlock block (values.data(), values.size() * sizeof (float));
    return block.toBase64Encoding();
}

// A fresh pair of data and engine for each test. The engine is built on a reference to data, so
// data has to stay declared before it. Index 0 belongs to the parameter ids that start with
// "mod1".
struct MpeEngine : ::testing::Test
{
    MpeEngine()
    {
        data.createParamMap (0);
        engine.prepare (modtest::spec (480));
    }
    // isContain stores the value and reports whether the id is known, so a mistyped suffix fails
    // here. The assertion leaves only this helper; the test itself runs on.
    void set (const char* suffix, float v) { ASSERT_TRUE (data.isContain (juce::String ("mod1") + suffix, v)); }

    MpeData<float> data;
    VykMod_MpeEngine<float> engine { data, 0 };
};

// As the LFO's: every change of rate, synced length, sync and tempo reaches the phasor
// with the next block.
TEST_F (MpeEngine, EveryRateSettingReachesThePhasor)
{
    // The fourth step repeats the value 20 and changes just the tempo, so a tempo change has to
    // get through without help from a parameter. Expected rates come from the engine's own
    // computeRate(); the hertz values are pinned in FreeAndSyncedRates.
    modtest::expectEveryRateStepApplies (engine, {
                                                     { "_mpenv_frate", 0.3f, 120 },
                                                     { "_mpenv_sync", 1, 120 },
                                                     { "_mpenv_srate", 20, 120 },
                                                     { "_mpenv_srate", 20, 90 },
                                                     { "_mpenv_sync", 0, 90 },
                                                     { "_mpenv_frate", 0.8f, 90 },
                                                     { "_mpenv_sync", 1, 90 },
                                                     { "_mpenv_srate", 3, 90 },
                                                 },
                                         [this] (const char* suffix, float v)
                                         { set (suffix, v); });
}

TEST_F (MpeEngine, WithoutATableTheOutputIsZero)
{
    // The rates are 0.01, about 0.316 and 10 Hz. At 10 Hz the 4800 samples cover one full cycle,
    // so the whole table is read.
    for (float rate : { 0.0f, 0.5f, 1.0f })
    {
        set ("_mpenv_frate", rate);
        const auto out = modtest::render (engine, 4800, 480);
        EXPECT_EQ (*std::max_element (out.begin(), out.end()), 0.0f);
    }
}

TEST_F (MpeEngine, FreeAndSyncedRates)
{
    struct Case
    {
        bool sync;
        float value;
        double hz;
    };
    // Free values follow 0.01 * 1000^v Hz: 0.5 gives 0.01 * 31.62 = 0.316. Synced values select a
    // note length, and the rate is the tempo in quarters per second over that length: at 120 bpm a
    // dotted eighth of 0.75 quarters gives 2 / 0.75 = 2.667 Hz, and 16/1 with its 64 quarters 2 /
    // 64 = 0.03125 Hz.
    const Case cases[] = {
        { false, 0.0f, 0.01 }, { false, 0.5f, 0.3162278 }, { false, 1.0f, 10.0 }, { true, 0.0f, 32.0 }, // 1/64
        { true, 12.0f, 2.0 }, // 1/4: one cycle per quarter note at 120 bpm
        { true, 11.0f, 2.666668 }, // 1/8D
        { true, 14.0f, 1.333334 }, // 1/4D
        { true, 26.0f, 0.03125 }, // 16/1
        { true, 27.0f, 0.015625 }, // 32/1, as the editor labels it
        { true, 99.0f, 0.015625 }, // beyond the range: the longest
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.value) + (c.sync ? " synced" : " free"));
        set ("_mpenv_sync", c.sync ? 1.0f : 0.0f);
        set (c.sync ? "_mpenv_srate" : "_mpenv_frate", c.value);
        modtest::render (engine, 480, 480);
        // The tolerance grows with the rate, since a fixed one that suits 32 Hz would let almost
        // anything pass at 0.0156 Hz.
        EXPECT_NEAR (engine.phasor.getTargetRate(), c.hz, c.hz * 1e-4);
    }
}

TEST_F (MpeEngine, PlaysTheTableLoopingAtItsRate)
{
    ASSERT_TRUE (data.setNewTable (rampTable().data(), 1024));
    // The quotient is ln 100 / ln 1000 = 2/3, and 0.01 * 1000^(2/3) = 1 Hz.
    set ("_mpenv_frate", 4.6051702f / 6.9077554f); // 1 Hz
    const auto out = modtest::render (engine, 48000 * 2, 480, 120.0, 0.0, false);
    for (int i : { 0, 12000, 24000, 47000, 60000 })
        EXPECT_NEAR (out[(size_t) i], std::fmod (i / 48000.0, 1.0), 2e-3) << "sample " << i;
    // Two seconds at 1 Hz hold a single jump, at sample 48000; the next would fall on sample
    // 96000, just past the end.
    EXPECT_EQ (modtest::countDrops (out, 0, out.size()), 1); // the jump back once per second

    // Synced at 120 bpm, step 12: a quarter note per cycle, aligned to the position.
    set ("_mpenv_sync", 1.0f);
    set ("_mpenv_srate", 12.0f);
    // One cycle per quarter makes the phase the fraction of the position, so 10.25 has to start at
    // 0.25 whatever phase the free run ended on.
    const auto synced = modtest::render (engine, 480, 480, 120.0, 10.25, true);
    EXPECT_NEAR (synced[0], 0.25f, 2e-3f);
}

TEST_F (MpeEngine, ConstantTableGivesAConstant)
{
    std::vector<float> ones (1024, 1.0f);
    ASSERT_TRUE (data.setNewTable (ones.data(), 1024));
    // Interpolating between equal values must give that value, also across the end of the table,
    // where a wrong guard value would show as a dip.
    const auto out = modtest::render (engine, 48000, 480);
    for (float v : out)
        ASSERT_FLOAT_EQ (v, 1.0f);
}

// Engines start on one zero table shared by all of them; each plays only the tables
// handed to it, the newest one after several hand-overs, and the zeros again once
// initialised.
TEST_F (MpeEngine, EachEnginePlaysItsOwnNewestTable)
{
    MpeData<float> otherData;
    otherData.createParamMap (0);
    VykMod_MpeEngine<float> other { otherData, 0 };
    other.prepare (modtest::spec (480));

    // The whole ramp, the guard between its last and first value included.
    ASSERT_TRUE (otherData.setNewTable (rampTable().data(), 1024));
    ASSERT_TRUE (otherData.isContain ("mod1_mpenv_frate", 4.6051702f / 6.9077554f)); // 1 Hz
    const auto ramp = modtest::render (other, 48000, 480, 120.0, 0.0, false);
    // Sample 47999 lies at phase 0.99998, where the ramp must still read close to 1. Blending the
    // last value towards the first there would drag it down to nearly 0.
    for (int i : { 0, 12000, 47999 })
        EXPECT_NEAR (ramp[(size_t) i], i / 48000.0, 2e-3) << "sample " << i;
    // The other engine has its ramp by now, so a write into the shared zero table would be heard
    // here.
    for (float v : modtest::render (engine, 960, 480))
        ASSERT_EQ (v, 0.0f);

    for (float level : { 0.25f, 0.5f, 1.0f, 0.75f })
    {
        SCOPED_TRACE (level);
        std::vector<float> constant (1024, level);
        ASSERT_TRUE (data.setNewTable (constant.data(), 1024));
        // The first sample is checked too: a pending table replaces the old one from the start of
        // the block, without a fade.
        for (float v : modtest::render (engine, 960, 480))
            ASSERT_FLOAT_EQ (v, level);
    }
    // The first 48000 samples were one whole cycle, so this run starts near phase 0 again and is a
    // quarter through at sample 12000. It still reads the ramp after four hand-overs to its
    // neighbour.
    const auto rampOn = modtest::render (other, 24000, 480, 120.0, 1.0, false); // one second on
    EXPECT_NEAR (rampOn[12000], 0.25, 2e-3);

    engine.initialize();
    for (float v : modtest::render (engine, 960, 480))
        ASSERT_EQ (v, 0.0f);
}

TEST_F (MpeEngine, TableStringRoundTrip)
{
    auto table = rampTable();
    // A value off the line, so the round trip cannot pass on a regenerated ramp.
    table[3] = 0.333f;
    ASSERT_TRUE (data.setNewTable (table.data(), 1024));
    const auto text = data.getMpEnvTabelStateAsString();
    // The prefix is the size in bytes, 1024 * 4. Base64 carries 6 bits per character, so 32768
    // bits take 5462 characters after it.
    EXPECT_TRUE (text.startsWith ("4096."));
    EXPECT_EQ (text.length(), 5 + 5462);

    MpeData<float> loaded;
    ASSERT_TRUE (loaded.setMpEnvTableStateFromString (text));
    // Loading a string marks the table as new just as setNewTable does, which is how a restored
    // state reaches the engine.
    EXPECT_TRUE (loaded.editTable.isNew());
    ASSERT_EQ (loaded.stateTable.size(), 1024);
    for (int i = 0; i < 1024; ++i)
        ASSERT_EQ (loaded.stateTable[i], table[(size_t) i]) << i;
    EXPECT_EQ (loaded.getMpEnvTabelStateAsString(), text);

    // Before any table arrived the string holds 1024 zeros.
    MpeData<float> fresh;
    EXPECT_EQ (fresh.getMpEnvTabelStateAsString(), encode (std::vector<float> (1024, 0.0f)));
}

TEST_F (MpeEngine, OutOfRangeAndNonFiniteValuesAreMendedAndTheRestKept)
{
    // One bad number must not cost the user the whole envelope.
    const auto ramp = rampTable();
    auto table = ramp;
    // Finite values are clamped to 0..1, while NaN and both infinities become 0; plus infinity
    // does not go to 1.
    const struct
    {
        size_t index;
        float stored, loaded;
    } cases[] = {
        { 0, 1.5f, 1.0f },
        { 1, -0.5f, 0.0f },
        { 7, std::numeric_limits<float>::quiet_NaN(), 0.0f },
        { 600, std::numeric_limits<float>::infinity(), 0.0f },
        { 1023, -std::numeric_limits<float>::infinity(), 0.0f },
    };
    for (const auto& c : cases)
        table[c.index] = c.stored;

    ASSERT_TRUE (data.setMpEnvTableStateFromString (encode (table)));
    EXPECT_TRUE (data.editTable.isNew());
    ASSERT_EQ (data.stateTable.size(), 1024);
    // Takes a copy of the table waiting for the engine, which must be mended like the saved one,
    // or the sound and the state would differ.
    const auto handedOver = data.editTable.access ([] (const std::vector<float>& t)
                                                   { return t; });
    ASSERT_EQ (handedOver.size(), 1024);
    auto expected = ramp;
    for (const auto& c : cases)
        expected[c.index] = c.loaded;
    for (int i = 0; i < 1024; ++i)
    {
        ASSERT_EQ (data.stateTable[i], expected[(size_t) i]) << i;
        ASSERT_EQ (handedOver[i], expected[(size_t) i]) << i;
    }
    // Saving again writes the mended values, so the bad numbers do not come back with the next
    // load.
    EXPECT_EQ (data.getMpEnvTabelStateAsString(), encode (expected));
}

TEST_F (MpeEngine, MalformedStringsChangeNothing)
{
    const auto table = rampTable();
    ASSERT_TRUE (data.setNewTable (table.data(), 1024));
    // Accepting the good table set the mark. It is cleared so that a mark seen below can only come
    // from a string that should have been refused.
    data.editTable.clearMark();
    const auto good = data.getMpEnvTabelStateAsString();

    // The 2048 entry is consistent in itself, as 2048 bytes take 2731 characters, but it holds
    // just 512 floats and is refused for its size.
    const juce::String cases[] = {
        {},
        "4096.",
        "4096",
        good.dropLastCharacters (1), // short
        good + "A", // long
        "2048." + good.fromFirstOccurrenceOf (".", false, false).substring (0, 2731),
        "999999999999." + good.fromFirstOccurrenceOf (".", false, false),
        good.replaceCharacter ('A', '*'), // foreign character
        good.replaceCharacter ('A', (juce::juce_wchar) 0xe9), // foreign character of two bytes
        juce::String::fromUTF8 ("40\xc3\xa9"
                                "96.")
            + good.fromFirstOccurrenceOf (".", false, false), // in the count
        juce::String::fromUTF8 ("\xe2\x80\x8b") + good, // before the count
        "garbage",
    };
    for (const auto& text : cases)
    {
        SCOPED_TRACE (text.substring (0, 20));
        EXPECT_FALSE (data.setMpEnvTableStateFromString (text));
        EXPECT_FALSE (data.editTable.isNew());
        EXPECT_EQ (data.getMpEnvTabelStateAsString(), good);
    }
    EXPECT_FALSE (data.setNewTable (table.data(), 1000)); // the editor must hand over a whole table
}

TEST_F (MpeEngine, BusyLockKeepsTheOldTableForABlock)
{
    std::vector<float> ones (1024, 1.0f);
    ASSERT_TRUE (data.setNewTable (ones.data(), 1024));

    std::atomic<bool> locked { false }, release { false };
    // Another thread has to hold the lock: a juce::CriticalSection is re-entrant, so the test's
    // own thread would walk straight through it.
    std::thread writer ([&]
                        {
        const juce::ScopedLock sl (data.editTable.getLock());
        locked = true;
        while (! release) std::this_thread::yield(); });
    while (! locked)
        std::this_thread::yield();

    // The lock is released only after this call returns, so an engine that waited for it would
    // hang the test.
    auto out = modtest::render (engine, 480, 480);
    EXPECT_EQ (out[0], 0.0f); // still the old (empty) table
    // The mark has to survive the missed attempt, as it is what makes the next block try again.
    EXPECT_TRUE (data.editTable.isNew());
    release = true;
    writer.join();

    out = modtest::render (engine, 480, 480);
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_FALSE (data.editTable.isNew());
}

TEST_F (MpeEngine, PublishesThePositionEveryThousandSamples)
{
    // A published phase is never negative, so -1 shows whether a block has written one.
    data.phaseValue.store (-1.0f);
    modtest::render (engine, 480, 480);
    EXPECT_GE (data.phaseValue.load(), 0.0f); // first block publishes
    data.phaseValue.store (-1.0f);
    modtest::render (engine, 480, 480); // countdown 520 left
    EXPECT_EQ (data.phaseValue.load(), -1.0f);
    modtest::render (engine, 480, 480); // 40 left
    EXPECT_EQ (data.phaseValue.load(), -1.0f);
    // The fourth block uses up the 40 samples left and publishes again.
    modtest::render (engine, 480, 480);
    EXPECT_GE (data.phaseValue.load(), 0.0f);
}
} // namespace
