/*
 * Drives a modulation handler that fills twelve channels per block with values from 0 to 1: units
 * on channels 0 to 3, macros on 4 to 11. Settings enter through the data models' isContain(),
 * which stores a value and returns true if the model owns the id; results come back in the buffer,
 * in the models' published values and in sigState. The first tests check one handler through
 * processBlock(). The later ones run handlers side by side and compare channels bit for bit, one
 * rendering every block, another using beginBlock(), optional reads and finishBlock(). Such a
 * comparison holds only if both sides get the same settings, seeds, tempo changes and song
 * positions in the same order.
 */
#include "ModTestRig.h"
#include "core/ParamProfile.h"
#include <set>
#include <functional>
#include <cstring>

namespace
{
using modtest::Rig;

// Fixture with one prepared handler. Rig is a base class, so the handler and its models exist
// before the constructor body calls prepare(). The buffer holds 8192 samples per channel, which is
// the upper limit for n in run().
struct ModHandler : ::testing::Test, Rig
{
    ModHandler() : buffer (12, 8192) { prepare (64); }

    // Puts the handler into a known state: prepared for the block size and rate, reset, then given
    // a tempo. Tests call it again to change the block size or the sample rate.
    void prepare (int block, double sr = modtest::sampleRate)
    {
        handler->prepare (modtest::spec (block, sr));
        handler->reset();
        handler->setBpm (120.0f);
    }
    // Stores a setting by its id. isContain() is query and store in one, so the search has to stop
    // at the first model that returns true. FAIL() marks the test as failed but returns only from
    // this helper; the calling test goes on.
    void set (const juce::String& id, float v)
    {
        // Offered to the models in the processor's order; the first owner stores it.
        for (int k = 0; k < 4; ++k)
            if (lfo[k].isContain (id, v))
                return;
        for (int k = 0; k < 4; ++k)
            if (prob[k].isContain (id, v))
                return;
        for (int k = 0; k < 4; ++k)
            if (step[k].isContain (id, v))
                return;
        for (int k = 0; k < 4; ++k)
            if (mpe[k].isContain (id, v))
                return;
        for (int k = 0; k < 4; ++k)
            if (sah[k].isContain (id, v))
                return;
        if (macros.isContain (id, v) || global.isContain (id, v))
            return;
        FAIL() << "no model owns " << id;
    }
    // One block of n samples; the block is filled with a marker first so that untouched
    // samples show.
    // `loopStart`..`loopEnd`: a loop the host tells (none when they are equal).
    juce::dsp::AudioBlock<float> run (int n, double ppq = 0.0, bool playing = true, double loopStart = 0.0,
                                      double loopEnd = 0.0, double bpm = 120.0)
    {
        // Clearing the whole buffer and then marking only the first n samples leaves zeros behind
        // the block, so nothing of a longer earlier block remains.
        buffer.clear();
        for (int c = 0; c < 12; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.7f, n);
        juce::dsp::AudioBlock<float> block (buffer);
        // The handler gets a view cut to n samples and, apart from it, the count n and the song
        // times of the block. The tempo in those times comes from the bpm argument; the handler's
        // own tempo is set separately with setBpm().
        handler->processBlock (block.getSubBlock (0, (size_t) n), song.at (ppq, n, bpm, loopStart, loopEnd), playing, n);
        return juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) n);
    }
    // Returns the lowest and highest sample of a channel. The block must hold at least one sample,
    // since both results are dereferenced.
    static std::pair<float, float> range (const juce::dsp::AudioBlock<float>& b, int channel)
    {
        auto* p = b.getChannelPointer ((size_t) channel);
        const auto [lo, hi] = std::minmax_element (p, p + b.getNumSamples());
        return { *lo, *hi };
    }

    juce::AudioBuffer<float> buffer;
};

TEST_F (ModHandler, OnlyUnitOneIsOnByDefault)
{
    auto b = run (64);
    EXPECT_GT (range (b, 0).second, 0.0f);
    // Exact zeros over the whole range show that the handler overwrote the 0.7 marker in channels
    // it has nothing to play on, rather than leaving them alone.
    for (int c = 1; c < 12; ++c)
        EXPECT_EQ (range (b, c), std::make_pair (0.0f, 0.0f)) << "channel " << c;
}

TEST_F (ModHandler, UnitsSwitchedOffWriteZeros)
{
    set ("mod_unit1_onoff", 0.0f);
    auto b = run (64);
    for (int c = 0; c < 12; ++c)
        EXPECT_EQ (range (b, c), std::make_pair (0.0f, 0.0f)) << "channel " << c;
    // The display levels of silent units may be a tiny positive number instead of exactly 0, hence
    // a bound of 1e-7. The lower bound of 0 also rules out a negative level.
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_GE (sigState.get (k), 0.0f);
        EXPECT_LT (sigState.get (k), 1e-7f);
    }

    // Unknown types also leave their channel at 0.
    set ("mod_unit2_onoff", 1.0f);
    // Written straight into the model's field, so that a type outside the known 0 to 4 reaches the
    // handler whatever rule the model applies to values that arrive by id.
    global.unitType[1].store (7);
    b = run (64);
    EXPECT_EQ (range (b, 1), std::make_pair (0.0f, 0.0f));
}

TEST_F (ModHandler, EveryTypeFillsItsChannelAndMacrosFillTheirs)
{
    // A straight ramp from 0 to 1 as the envelope shape. It goes to the model of unit 4, the unit
    // that plays type 3 here.
    std::vector<float> table (1024);
    for (int i = 0; i < 1024; ++i)
        table[(size_t) i] = i / 1023.0f;
    mpe[3].setNewTable (table.data(), 1024);

    for (int unit = 1; unit <= 4; ++unit)
        set ("mod_unit" + juce::String (unit) + "_onoff", 1.0f);
    // Units 1 to 4 play the LFO, the step LFO, sample and hold, and the envelope. Type 1, the
    // probability LFO, has no unit left here; the test with bad tempi below runs it along with the
    // others.
    const int types[] = { 0, 2, 4, 3 };
    for (int k = 0; k < 4; ++k)
        set ("mod_unit" + juce::String (k + 1) + "_type", (float) types[k]);
    // Step 1 gets the full value and wave 12, the one the flat step cases further down use, so the
    // step LFO has something to show within the short run.
    set ("mod2_slfo_vl1", 1.0f);
    set ("mod2_slfo_w1", 12.0f);
    set ("mod3_sah_srcwave", 4.0f);
    set ("mod3_sah_dstrate", 1.0f);
    set ("mod4_mpenv_frate", 1.0f);
    set ("mod_macro2", 1.0f);
    set ("mod_macro6", 1.0f);

    // Peaks are gathered over 100 blocks of 64 samples, 6400 in all, or about 0.13 s at 48 kHz. A
    // single block would be too short for slow units to rise and for the knob's ramp to end.
    float peaks[12] = {};
    double ppq = 0.0;
    for (int blockIndex = 0; blockIndex < 100; ++blockIndex)
    {
        auto b = run (64, ppq);
        ppq += modtest::quarters (64, 120.0);
        for (int c = 0; c < 12; ++c)
        {
            const auto [lo, hi] = range (b, c);
            ASSERT_GE (lo, 0.0f);
            ASSERT_LE (hi, 1.0f);
            peaks[c] = std::max (peaks[c], hi);
        }
    }
    for (int c : { 0, 1, 2, 3 })
        EXPECT_GT (peaks[c], 0.05f) << "unit " << c + 1;
    // Macro m plays on channel 3 + m: macro 2 on channel 5, macro 6 on channel 9. Macro 1 was not
    // touched, so channel 4 must stay at exactly 0.
    EXPECT_FLOAT_EQ (peaks[5], 1.0f); // macro knob 2 after its ramp
    EXPECT_FLOAT_EQ (peaks[9], 1.0f); // macro button 2
    EXPECT_EQ (peaks[4], 0.0f);
}

TEST_F (ModHandler, DisplayIntervalFollowsTheSampleRate)
{
    struct Case
    {
        double sr;
        int interval;
    };
    // Each expected interval is one sample less than a 25th of a second: 48000 / 25 is 1920, which
    // gives 1919, and 44100 / 25 is 1764, which gives 1763.
    for (const auto& c : { Case { 44100, 1763 }, Case { 48000, 1919 }, Case { 96000, 3839 } })
    {
        prepare (64, c.sr);
        EXPECT_EQ (handler->getDisplayInterval(), c.interval) << c.sr;
    }
}

TEST_F (ModHandler, DisplayLevelsPublishOnTheFirstBlockThenEveryThirtiethOfSixtyFour)
{
    std::vector<int> published;
    for (int blockIndex = 0; blockIndex < 95; ++blockIndex)
    {
        // -1 lies below any level the handler publishes, so a value of 0 or more after the block
        // proves that this block wrote it. It is set again before each block to tell the blocks
        // apart.
        for (int k = 0; k < 4; ++k)
            sigState[k].store (-1.0f);
        run (64);
        if (sigState.get (0) >= 0.0f)
        {
            published.push_back (blockIndex);
            // The four levels are published together, those of the units that are off included.
            for (int k = 0; k < 4; ++k)
                EXPECT_GE (sigState.get (k), 0.0f);
        }
    }
    // After 30 blocks 30 * 64 = 1920 samples have gone by, the first multiple of 64 past the
    // interval of 1919; 29 blocks give only 1856. Hence a distance of 30 blocks between updates.
    EXPECT_EQ (published, (std::vector<int> { 0, 30, 60, 90 }));

    // A block longer than the interval still publishes once, with the block's peak.
    prepare (4096);
    for (int k = 0; k < 4; ++k)
        sigState[k].store (-1.0f);
    // 4096 samples span more than two intervals of 1919. The level must still be the highest
    // sample of the whole block, not of the part up to an interval's end.
    auto b = run (4096);
    EXPECT_NEAR (sigState.get (0), range (b, 0).second, 1e-6f);
}

TEST_F (ModHandler, TempoReachesUnitsThatAreOff)
{
    set ("mod2_lfo_sync", 1.0f);
    // The value is 14.5 / 26.9999, about 0.537. Scaled by 26.9999 it lands at 14.5, halfway
    // between two indices, so that rounding errors in the float can't tip it into a neighbour.
    set ("mod2_lfo_rate", 0.5f / 26.9999f * 29.0f); // index 14: 1/4
    handler->setBpm (60.0f);
    // Unit 2 is still off, so no block could have passed the tempo on to its engine. The engine is
    // asked directly for the rate it would play.
    auto& lfo2 = dynamic_cast<VykMod_LfoEngine<float>&> (handler->getUnit (1).getEngine (0));
    // At 60 bpm a quarter note lasts one second, which makes the rate about 1 Hz.
    EXPECT_NEAR (lfo2.computeRate(), 1.0001, 1e-4);

    // A missing or broken tempo keeps the last good one; very slow tempi count as 10 bpm.
    for (float bad : { 0.0f, -90.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        handler->setBpm (bad);
        EXPECT_NEAR (lfo2.computeRate(), 1.0001, 1e-4) << bad;
    }
    handler->setBpm (5.0f);
    // 10 bpm is a sixth of 60 bpm, and so is the rate. Taken as it is, 5 bpm would give a twelfth.
    EXPECT_NEAR (lfo2.computeRate(), 1.0001 / 6.0, 1e-5);
}

TEST_F (ModHandler, ResetRestartsOnlyTheStepLfo)
{
    set ("mod_unit1_type", 2.0f);
    set ("mod1_slfo_size", 4.0f);
    double ppq = 0.0;
    // The song is played in small steps up to position 17.5 instead of jumping there. At 120 bpm a
    // block of 64 samples is 64 / 24000, about 0.0027 quarter notes, so this takes some 6560
    // blocks.
    while (ppq < 17.5f)
    {
        run (64, ppq);
        ppq += modtest::quarters (64, 120.0);
    }
    // A size of 4 means five steps, 0 to 4, and 17 mod 5 is 2.
    EXPECT_EQ (step[0].curStepValue.load(), 2); // position 17 in a window of 5

    set ("mod_unit1_type", 0.0f);
    // One block as an LFO publishes a phase to compare with later. It must come before reset(),
    // which is the call under test.
    run (64, ppq);
    const float lfoPhase = lfo[0].phaseValue.load();
    handler->reset();
    set ("mod_unit1_type", 2.0f);
    // The first block after reset() lies a little further on in the same song step, 17. That
    // separates the two things checked next: the start of the running step is new, while its
    // number still follows from the song position.
    run (64, 17.6f);
    auto& stepLfo = dynamic_cast<VykMod_StepLfoEngine<float>&> (handler->getUnit (0).getEngine (2));
    EXPECT_EQ (stepLfo.getLastStepStart(), 0); // the running step starts anew
    EXPECT_EQ (step[0].curStepValue.load(), 2); // the window still counts from the song's start
    set ("mod_unit1_type", 0.0f);
    // The host is stopped for this block, and the LFO's phase must move on all the same.
    run (64, 17.7f, false);
    EXPECT_GT (lfo[0].phaseValue.load(), lfoPhase); // the LFO went on from where it was
}

// A unit that is off keeps its phase, and on being switched on it goes on from there, with no
// catching up for the time it was off.
TEST_F (ModHandler, SwitchedOffUnitsStandStill)
{
    run (64);
    const float phase = lfo[0].phaseValue.load();
    set ("mod_unit1_onoff", 0.0f);
    for (int i = 0; i < 50; ++i)
        run (64);
    EXPECT_EQ (lfo[0].phaseValue.load(), phase);
    set ("mod_unit1_onoff", 1.0f);
    run (64);
    // One block moves the phase by 64 * 0.4472136 / 48000, about 0.0006 of a cycle. Had the 50
    // blocks played while off counted too, the phase would be about 0.03 further on, far outside
    // the tolerance.
    EXPECT_NEAR (lfo[0].phaseValue.load(), phase + 64 * 0.4472136 / 48000.0, 1e-6);
}

// Feeds tempi and song positions that are NaN, infinite, zero, negative or huge to each unit type,
// and asks for finite samples from 0 to 1 on all channels.
TEST_F (ModHandler, BadTempoAndPositionNeverLeaveZeroToOne)
{
    std::vector<float> table (1024, 0.5f);
    for (int k = 0; k < 4; ++k)
        mpe[k].setNewTable (table.data(), 1024);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // A told loop from a quarter note before the position that wraps `wrap` quarter notes after it.
    struct Case
    {
        float bpm, ppq;
        double wrap = -1.0; // none when below 0
    };
    // At 120 bpm and 48 kHz a sample lasts 1/24000 quarter note, so a wrap of 2.0e-5 falls inside
    // the first sample. 1.0 + 1.0e-30 rounds back to 1.0, which puts the loop's end right on the
    // block's start. At a position of 1e30 adding or taking 1 changes nothing, so start and end
    // are equal and no loop is told. With a NaN position both loop ends are NaN too.
    const Case cases[] = { { nan, 0.0f }, { inf, 4.0f }, { 0.0f, 1.0f }, { -120.0f, 2.0f, 0.001 }, { 1e30f, 3.0f }, { 120.0f, nan, 0.001 }, { 120.0f, inf, 0.0 }, { 120.0f, -inf }, { 120.0f, 1e30f, 1.0 }, { 120.0f, -3.5f }, { 1e-30f, 1e9f }, { 120.0f, 1.0f, 1.0e-30 }, { 120.0f, 1.0f, inf }, { 120.0f, 1.0f, 2.0e-5 } };

    for (int type = 0; type < 5; ++type)
    {
        for (int unit = 1; unit <= 4; ++unit)
        {
            const auto u = "mod" + juce::String (unit);
            set ("mod_unit" + juce::String (unit) + "_onoff", 1.0f);
            set ("mod_unit" + juce::String (unit) + "_type", (float) type);
            // Even units follow the song and odd ones run free, so each block takes both timing
            // paths of the type under test. Ids of the other types are stored as well; they do no
            // harm while those types aren't playing.
            for (auto* id : { "_lfo_sync", "_plfo_sync", "_mpenv_sync", "_sah_srcsync", "_sah_dstsync" })
                set (u + id, unit % 2 == 0 ? 1.0f : 0.0f);
            // Full jitter and a full first step push the signal towards the limits of its range.
            set (u + "_lfo_jit", 1.0f);
            set (u + "_slfo_vl1", 1.0f);
        }
        for (const auto& c : cases)
        {
            SCOPED_TRACE ("type " + juce::String (type) + " bpm " + juce::String (c.bpm) + " ppq " + juce::String (c.ppq));
            handler->setBpm (c.bpm);
            // The same block is played three times, so that a bad value left in an engine's state
            // by one block would show in the next.
            for (int i = 0; i < 3; ++i)
            {
                // The loop runs from one quarter note before the position to c.wrap after it. Two
                // equal ends, 0.0 and 0.0, stand for no loop.
                auto b = c.wrap >= 0.0 ? run (64, c.ppq, true, (double) c.ppq - 1.0, (double) c.ppq + c.wrap, c.bpm)
                                       : run (64, c.ppq, true, 0.0, 0.0, c.bpm);
                for (int ch = 0; ch < 12; ++ch)
                    for (int s = 0; s < 64; ++s)
                    {
                        const float v = b.getSample (ch, s);
                        // Written as two comparisons because both are false for NaN, so a NaN
                        // sample fails here as well. ASSERT ends the test at the first bad sample
                        // instead of reporting thousands.
                        ASSERT_TRUE (v >= 0.0f && v <= 1.0f) << "channel " << ch << " sample " << s << " = " << v;
                    }
            }
        }
        // Brings back a usable tempo, so the next type doesn't start on the tempo of the last
        // case.
        handler->setBpm (120.0f);
    }
}

// Blocks that don't fit what the handler was prepared for: too long, empty, with a count larger
// than the block, and with too few channels.
TEST_F (ModHandler, OddBlockShapesAreSafe)
{
    prepare (256); // engines hold 4096 samples
    juce::AudioBuffer<float> big (12, 6000);
    juce::dsp::AudioBlock<float> block (big);
    // A loop that wraps at sample 5000, past what the engines hold.
    handler->processBlock (block, song.at (0.0, 6000, 120.0, 0.0, modtest::quarters (5000, 120.0)), true, 6000);
    // Beyond the 4096 samples that the engines can hold, the channel must repeat its last rendered
    // value, sample 4095, up to the block's end.
    for (int s = 4096; s < 6000; ++s)
        ASSERT_EQ (big.getSample (0, s), big.getSample (0, 4095));

    // From here on there is no value to compare; the calls pass if they return without touching
    // memory outside their blocks. In the second one the count is 99999 although the block holds
    // 6000 samples, so the handler has to go by the smaller of the two.
    handler->processBlock (block, song.at (0.0, 0), true, 0); // empty block
    handler->processBlock (block, song.at (0.0, 99999), true, 99999); // more than the block holds

    juce::AudioBuffer<float> narrow (3, 64); // fewer channels than 12
    juce::dsp::AudioBlock<float> narrowBlock (narrow);
    handler->processBlock (narrowBlock, song.at (0.0, 64), true, 64);
    SUCCEED();
}

TEST (ModHandlerUnprepared, ProcessingBeforePrepareWritesZeros)
{
    // A bare Rig instead of the fixture, whose constructor would already have called prepare().
    Rig rig;
    juce::AudioBuffer<float> buf (12, 64);
    for (int c = 0; c < 12; ++c)
        juce::FloatVectorOperations::fill (buf.getWritePointer (c), 0.7f, 64);
    juce::dsp::AudioBlock<float> block (buf);
    rig.handler->processBlock (block, rig.song.at (0.0, 64), true, 64);
    // The marker of 0.7 must be gone from the unit channels even though unit 1 is on by default:
    // without prepare() the handler can only write silence.
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ (buf.getSample (c, 10), 0.0f);
}

//==============================================================================
// Every ID a modulation data model lists must be a host parameter.
TEST (ModParamIds, EveryModelIdIsAHostParameter)
{
    VykMidiFX_ParamProfile profile;
    Rig rig;

    // What one model's id list must look like: its length, and the first and last host index its
    // ids may have. A negative lo skips the index check.
    struct Expect
    {
        const char* family;
        const vykdata::ParamIdList* ids;
        int size;
        int lo, hi;
    };
    // The global ids get no index range because they don't sit together: those of unit 1 are at
    // 183 and 184, just before its LFO ids, away from those of the other units. The eight macros
    // fill 328 to 335 exactly.
    std::vector<Expect> lists = {
        { "global", &rig.global.paramIDs, 8, -1, -1 },
        { "macros", &rig.macros.paramIDs, 8, 328, 335 },
    };
    for (int k = 0; k < 4; ++k)
    {
        // Unit 1 has its own closed ranges, for example 185 to 195 for the 11 LFO ids. The step
        // range, 217 to 317, holds 101 indices for 85 ids, so some indices in it belong to no
        // model. Units 2 to 4 need only lie at 392 or above; 100000 serves as an open end.
        const bool first = k == 0;
        lists.push_back ({ "lfo", &rig.lfo[k].paramIDs, 11, first ? 185 : 392, first ? 195 : 100000 });
        lists.push_back ({ "prob", &rig.prob[k].paramIDs, 20, first ? 196 : 392, first ? 215 : 100000 });
        lists.push_back ({ "step", &rig.step[k].paramIDs, 85, first ? 217 : 392, first ? 317 : 100000 });
        lists.push_back ({ "mpe", &rig.mpe[k].paramIDs, 3, first ? 318 : 392, first ? 320 : 100000 });
        lists.push_back ({ "sah", &rig.sah[k].paramIDs, 7, first ? 321 : 392, first ? 327 : 100000 });
    }

    // One set for all lists, so an id shared by two models shows up too. A setting goes to the
    // first model that takes it, so the second owner of a shared id would never get its value.
    std::set<juce::String> seen;
    for (const auto& l : lists)
    {
        EXPECT_EQ (l.ids->size(), l.size) << l.family;
        for (int i = 0; i < l.ids->size(); ++i)
        {
            const auto& id = (*l.ids)[i];
            // indexOf() gives a negative number for an id the host doesn't know. EXPECT rather
            // than ASSERT lets the loop go on, so one run names all ids that are wrong.
            const int index = profile.indexOf (id);
            EXPECT_GE (index, 0) << id << " is not a host parameter";
            if (l.lo >= 0)
            {
                EXPECT_GE (index, l.lo) << id;
                EXPECT_LE (index, l.hi) << id;
            }
            EXPECT_TRUE (seen.insert (id).second) << id << " listed twice";
            // The editor-only step parameters are no model's.
            EXPECT_FALSE (id.contains ("_slfo_wave") || id.contains ("_slfo_lk")) << id;
        }
    }
    // The per-step wave palette and locks stay host parameters that no model stores.
    for (int unit = 1; unit <= 4; ++unit)
    {
        const auto u = "mod" + juce::String (unit);
        EXPECT_GE (profile.indexOf (u + "_slfo_wave"), 0);
        EXPECT_GE (profile.indexOf (u + "_slfo_lk16"), 0);
        // The model has to refuse the lock ids. If it returned true, the search for an owner would
        // end there.
        EXPECT_FALSE (rig.step[unit - 1].isContain (u + "_slfo_lk1", 1.0f));
    }
    EXPECT_EQ (profile.indexOf ("mod_unit1_onoff"), 183);
    EXPECT_EQ (profile.indexOf ("mod_unit1_type"), 184);
}

TEST (ModParamIds, ModelsStoreByTheirOwnRules)
{
    Rig rig;
    // An id, the value offered for it, and a check on the field where the model should have put
    // the result.
    struct Case
    {
        const char* id;
        float value;
        std::function<bool (Rig&)> check;
    };
    // Examples of the rules: a type is cut to a whole number, 3.9 to 3. A unit is on only above
    // 0.5, so 0.5 itself is off. LFO sync is on at 0.1, while probability LFO sync is still off at
    // 0.4. The step multiplier has two straight halves, 0.1 to 1 below 0.5 and 1 to 20 above it,
    // so 0.75 gives 1 + 0.5 * 19 = 10.5. A NaN rate must leave 0.5 in the field.
    const Case cases[] = {
        { "mod_unit3_type", 3.9f, [] (Rig& r)
          { return r.global.getType (2) == 3; } },
        { "mod_unit4_onoff", 0.6f, [] (Rig& r)
          { return r.global.isOn (3); } },
        { "mod_unit1_onoff", 0.5f, [] (Rig& r)
          { return ! r.global.isOn (0); } },
        { "mod2_lfo_offst", 0.75f, [] (Rig& r)
          { return r.lfo[1].offset.load() == 0.5f; } },
        { "mod2_lfo_sync", 0.1f, [] (Rig& r)
          { return r.lfo[1].sync.load(); } }, // above 0
        { "mod3_plfo_sync", 0.4f, [] (Rig& r)
          { return ! r.prob[2].sync.load(); } }, // above 0.5
        { "mod1_slfo_m2_r3", 1.0f, [] (Rig& r)
          { return r.step[0].mode2Multiplier[2].load() == 20.0f; } },
        { "mod1_slfo_m2_r3", 0.0f, [] (Rig& r)
          { return std::abs (r.step[0].mode2Multiplier[2].load() - 0.1f) < 1e-6f; } },
        { "mod1_slfo_m2_r3", 0.75f, [] (Rig& r)
          { return r.step[0].mode2Multiplier[2].load() == 10.5f; } },
        { "mod1_slfo_m2_r3", 0.5f, [] (Rig& r)
          { return r.step[0].mode2Multiplier[2].load() == 1.0f; } },
        { "mod4_slfo_on16", 0.0f, [] (Rig& r)
          { return r.step[3].stepOn[15].load() == 0.0f; } },
        { "mod4_mpenv_srate", 26.0f, [] (Rig& r)
          { return r.mpe[3].syncedRate.load() == 26.0f; } },
        { "mod2_sah_srcwave", 4.0f, [] (Rig& r)
          { return r.sah[1].sourceWave.load() == 4; } },
        { "mod2_lfo_rate", std::numeric_limits<float>::quiet_NaN(), [] (Rig& r)
          { return r.lfo[1].rate.load() == 0.5f; } },
    };
    // The cases share one rig, and some store the same id again. Each check therefore runs right
    // after its own store.
    for (const auto& c : cases)
    {
        const juce::String id (c.id);
        bool owned = rig.global.isContain (id, c.value);
        // The loop and the chain of || stop at the first owner, as the id must be stored once
        // only. The macros aren't asked, since no case uses one of their ids.
        for (int k = 0; k < 4 && ! owned; ++k)
            owned = rig.lfo[k].isContain (id, c.value) || rig.prob[k].isContain (id, c.value)
                    || rig.step[k].isContain (id, c.value) || rig.mpe[k].isContain (id, c.value)
                    || rig.sah[k].isContain (id, c.value);
        EXPECT_TRUE (owned) << c.id;
        EXPECT_TRUE (c.check (rig)) << c.id << " = " << c.value;
    }
    // Flags raised by the stores that need the engine's attention.
    rig.step[0].speedChanged.store (false);
    // The flag was cleared just before, so it can be true afterwards only through this store. The
    // same goes for the weights below.
    rig.step[0].isContain ("mod1_slfo_spd", 3.0f);
    EXPECT_TRUE (rig.step[0].speedChanged.load());
    rig.prob[0].weightsChanged.store (false);
    rig.prob[0].isContain ("mod1_plfo_wp4", 0.2f);
    EXPECT_TRUE (rig.prob[0].weightsChanged.load());
}
} // namespace

namespace
{
// Unit 2 of a rig switched on with a type and settings, an envelope table and fixed random
// seeds, prepared for blocks of up to maxBlock samples at 120 bpm.
void setUpUnit2 (Rig& rig, int type, const std::vector<std::pair<const char*, float>>& settings,
                 const std::vector<float>& table, int maxBlock)
{
    rig.global.isContain ("mod_unit2_onoff", 1.0f);
    rig.global.isContain ("mod_unit2_type", (float) type);
    // The expectation does the work as well: evaluating it stores the setting, and a misspelt id
    // that no model takes is reported by name.
    for (const auto& [id, v] : settings)
        EXPECT_TRUE (rig.lfo[1].isContain (id, v) || rig.prob[1].isContain (id, v) || rig.step[1].isContain (id, v)
                     || rig.mpe[1].isContain (id, v) || rig.sah[1].isContain (id, v))
            << id;
    rig.mpe[1].setNewTable (table.data(), (int) table.size());
    // Rigs set up by this function draw the same random numbers, which is what makes their outputs
    // comparable bit for bit. The LFO engine has a second generator for its jitter, which needs a
    // seed of its own.
    for (int k = 0; k < 5; ++k)
        rig.handler->getUnit (1).getEngine (k).setRandomSeed (42 + k);
    dynamic_cast<VykMod_LfoEngine<float>&> (rig.handler->getUnit (1).getEngine (0)).jitterGen.setRandomSeed (41);
    rig.handler->prepare (modtest::spec (maxBlock));
    rig.handler->reset();
    rig.handler->setBpm (120.0f);
}

// A setting a case changes before one of its blocks.
struct Change
{
    // Index of the block before which the value is stored.
    int block;
    const char* id;
    float value;
};
} // namespace

// A unit that nobody reads is moved on through its blocks without rendering its signal.
// When it is read again its channel must be bit for bit what a handler that rendered
// every block gives, whatever the unit type and settings (random draws, host stops,
// glides, steps and wraps on the skipped blocks included, and settings changed while
// nobody reads it).
TEST (ModHandlerUnread, UnreadUnitsPlayOnAsIfRendered)
{
    // One unit type with its settings; cases without changes leave the last member out and get an
    // empty list.
    struct Case
    {
        const char* name;
        int type;
        std::vector<std::pair<const char*, float>> settings;
        std::vector<Change> changes {};
    };
    // The block numbers of the changes all lie below 150, where reading starts, so each change
    // happens while nobody reads the unit. Those from 60 to 90 also fall into the host's stop.
    const Case cases[] = {
        { "lfo free", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_rate", 0.83f }, { "mod2_lfo_wave", 3 }, { "mod2_lfo_ph", 0.3f } } },
        { "lfo synced", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_sync", 1 }, { "mod2_lfo_rate", 0.6f }, { "mod2_lfo_inv", 1 } } },
        { "lfo jitter and smoothing", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_jit", 0.4f }, { "mod2_lfo_smth", 0.3f } } },
        { "probability lfo", 1, { { "mod2_plfo_rate", 0.9f }, { "mod2_plfo_raterngonoff", 1 }, { "mod2_plfo_phrngonoff", 1 } } },
        { "probability lfo synced", 1, { { "mod2_plfo_sync", 1 }, { "mod2_plfo_rate", 0.8f } } },
        { "probability lfo synced, drawing rates", 1, { { "mod2_plfo_sync", 1 }, { "mod2_plfo_raterngonoff", 1 }, { "mod2_plfo_raterngmin", 0.4f }, { "mod2_plfo_raterngmax", 0.9f } } },
        { "step lfo", 2, { { "mod2_slfo_spd", 14 }, { "mod2_slfo_swg", 0.7f }, { "mod2_slfo_size", 9 }, { "mod2_slfo_vl1", 0.9f }, { "mod2_slfo_w1", 2 }, { "mod2_slfo_vl2", 0.3f }, { "mod2_slfo_w2", 12 }, { "mod2_slfo_vl3", 0.7f }, { "mod2_slfo_w3", 5 }, { "mod2_slfo_vl6", 0.5f }, { "mod2_slfo_w6", 12 } } },
        { "envelope free", 3, { { "mod2_mpenv_frate", 0.9f } } },
        { "envelope synced", 3, { { "mod2_mpenv_sync", 1 }, { "mod2_mpenv_srate", 20 } } },
        { "sample and hold, random", 4, { { "mod2_sah_dstrate", 0.6f } } },
        { "sample and hold, wave", 4, { { "mod2_sah_srcwave", 1 }, { "mod2_sah_srcrate", 0.7f }, { "mod2_sah_dstrate", 0.55f } } },
        { "sample and hold, smoothed", 4, { { "mod2_sah_srcwave", 2 }, { "mod2_sah_smth", 0.3f } } },
        { "lfo free, rate and phase changed unread", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_rate", 0.7f }, { "mod2_lfo_wave", 2 } }, { { 20, "mod2_lfo_rate", 0.9f }, { 45, "mod2_lfo_ph", 0.4f }, { 70, "mod2_lfo_rate", 0.55f }, { 130, "mod2_lfo_rate", 0.8f } } },
        { "lfo synced, rate changed unread", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_sync", 1 }, { "mod2_lfo_rate", 0.6f } }, { { 75, "mod2_lfo_rate", 0.7f }, { 95, "mod2_lfo_rate", 0.5f } } },
        { "probability lfo, rate changed unread", 1, { { "mod2_plfo_rate", 0.7f } }, { { 30, "mod2_plfo_rate", 0.9f }, { 77, "mod2_plfo_rate", 0.6f } } },
        { "probability lfo synced, rate and ranges changed unread", 1, { { "mod2_plfo_sync", 1 }, { "mod2_plfo_rate", 0.7f } }, { { 30, "mod2_plfo_rate", 0.9f }, { 50, "mod2_plfo_raterngonoff", 1 }, { 95, "mod2_plfo_raterngmin", 0.6f }, { 120, "mod2_plfo_raterngonoff", 0 } } },
        { "step lfo, speed changed unread", 2, { { "mod2_slfo_spd", 10 }, { "mod2_slfo_m1_r2", 5 }, { "mod2_slfo_vl1", 0.9f }, { "mod2_slfo_w1", 2 }, { "mod2_slfo_vl2", 0.4f }, { "mod2_slfo_w2", 4 } }, { { 66, "mod2_slfo_spd", 14 }, { 80, "mod2_slfo_m1_r2", 9 } } },
        { "envelope free, rate changed unread", 3, { { "mod2_mpenv_frate", 0.8f } }, { { 40, "mod2_mpenv_frate", 0.95f }, { 75, "mod2_mpenv_frate", 0.6f } } },
    };
    // Seven sizes against a reading pattern of five blocks: as 7 and 5 share no factor, 35 blocks
    // bring each size together with each place in the pattern, the block of a single sample
    // included.
    const int blockSizes[] = { 64, 7, 333, 512, 1, 130, 255 };

    for (const auto& c : cases)
    {
        // `every` renders each block through processBlock(). `lazy` gets the same blocks but
        // renders channel 1 only when it is read.
        Rig every, lazy;
        modtest::Song song;
        std::vector<float> table (1024);
        for (int i = 0; i < 1024; ++i)
            table[(size_t) i] = 0.5f + 0.5f * std::sin ((float) i * 0.0123f);
        for (auto* rig : { &every, &lazy })
            setUpUnit2 (*rig, c.type, c.settings, table, 512);

        juce::AudioBuffer<float> a (12, 512), b (12, 512);
        double ppq = 0.0;
        int compared = 0;
        float lo = 1.0f, hi = 0.0f;
        for (int blockIndex = 0; blockIndex < 400; ++blockIndex)
        {
            const int n = blockSizes[blockIndex % 7];
            // Stopped for a while, and a tempo change, on blocks nobody reads.
            const bool playing = blockIndex < 60 || blockIndex > 90;
            if (blockIndex == 100)
                for (auto* rig : { &every, &lazy })
                    rig->handler->setBpm (97.0f);
            for (const auto& ch : c.changes)
            {
                if (ch.block != blockIndex)
                    continue;
                for (auto* rig : { &every, &lazy })
                {
                    ASSERT_TRUE (rig->lfo[1].isContain (ch.id, ch.value) || rig->prob[1].isContain (ch.id, ch.value)
                                 || rig->step[1].isContain (ch.id, ch.value) || rig->mpe[1].isContain (ch.id, ch.value))
                        << ch.id;
                }
            }
            // Unread for the first 150 blocks, then read in two blocks of every five.
            const bool read = blockIndex >= 150 && blockIndex % 5 < 2;

            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            const auto& time = song.at (ppq, n);
            every.handler->processBlock (blockA.getSubBlock (0, (size_t) n), time, playing, n);
            lazy.handler->beginBlock (blockB.getSubBlock (0, (size_t) n), time, playing, n);
            // Channel 1 belongs to unit 2, the unit under test. It may be rendered only between
            // beginBlock() and finishBlock(), which is called for unread blocks too.
            if (read)
                lazy.handler->renderChannel (1);
            lazy.handler->finishBlock();
            if (read)
            {
                ++compared;
                // Comparing the bytes is stricter than comparing floats: 0.0 and -0.0 would count
                // as different here. Just the n samples of this block are compared, as the rest of
                // the buffers is left over from other blocks.
                ASSERT_EQ (0, std::memcmp (a.getReadPointer (1), b.getReadPointer (1), sizeof (float) * (size_t) n))
                    << c.name << ", block " << blockIndex;
                const auto range = juce::FloatVectorOperations::findMinAndMax (b.getReadPointer (1), n);
                lo = std::min (lo, range.getStart());
                hi = std::max (hi, range.getEnd());
            }
            // While the host is stopped the song position stands still, though blocks go on
            // coming. From block 100 on it advances at the new tempo of 97 bpm.
            if (playing)
                ppq += modtest::quarters (n, blockIndex >= 100 ? 97.0 : 120.0);
        }
        // Guards against a hollow pass: two signals that stand still would match even if the
        // skipped blocks had not moved the unit on. The span is taken from the read blocks only.
        EXPECT_GT (hi - lo, 0.2f) << c.name << ": the unit must move to show a difference";
    }
}

// The units of a handler render with one scratch, one after another. Every unit must
// play bit for bit as it does with the others switched off, whatever the others' types
// write into the scratch between its blocks, with each type in each unit.
TEST (ModHandlerScratch, UnitsPlayAsAloneWhileTheOthersRender)
{
    // Settings that use the most scratch each type has: jitter, swing, a wave source.
    const std::vector<std::pair<const char*, float>> settings[] = {
        { { "_lfo_rate", 0.8f }, { "_lfo_wave", 3 }, { "_lfo_jit", 0.4f }, { "_lfo_smth", 0.2f } },
        { { "_plfo_rate", 0.9f }, { "_plfo_raterngonoff", 1 }, { "_plfo_phrngonoff", 1 } },
        { { "_slfo_spd", 14 }, { "_slfo_swg", 0.7f }, { "_slfo_vl1", 0.9f }, { "_slfo_w1", 2 }, { "_slfo_vl2", 0.3f }, { "_slfo_w2", 12 } },
        { { "_mpenv_frate", 0.9f } },
        { { "_sah_srcwave", 2 }, { "_sah_srcrate", 0.7f }, { "_sah_dstrate", 0.55f }, { "_sah_smth", 0.3f } },
    };
    std::vector<float> table (1024);
    for (int i = 0; i < 1024; ++i)
        table[(size_t) i] = 0.5f + 0.5f * std::sin ((float) i * 0.0123f);

    // Unit k of `rig` on with type `type`, seeded by unit and type.
    auto setUp = [&] (Rig& rig, int k, int type)
    {
        // Settings are kept as suffixes, so one list serves all units: for k = 1, "_lfo_rate"
        // becomes "mod2_lfo_rate".
        const auto unit = juce::String (k + 1);
        rig.global.isContain ("mod_unit" + unit + "_onoff", 1.0f);
        rig.global.isContain ("mod_unit" + unit + "_type", (float) type);
        for (const auto& [suffix, v] : settings[type])
        {
            const auto id = "mod" + unit + suffix;
            EXPECT_TRUE (rig.lfo[(size_t) k].isContain (id, v) || rig.prob[(size_t) k].isContain (id, v)
                         || rig.step[(size_t) k].isContain (id, v) || rig.mpe[(size_t) k].isContain (id, v)
                         || rig.sah[(size_t) k].isContain (id, v))
                << id;
        }
        rig.mpe[(size_t) k].setNewTable (table.data(), (int) table.size());
        // The seeds depend on unit and engine, so unit 3 (k = 2) gets 20 to 24. `all` and the
        // matching `alone` rig are set up with the same k and so draw alike, while units of one
        // handler draw differently and can't pass by mistake for one another.
        for (int e = 0; e < 5; ++e)
            rig.handler->getUnit (k).getEngine (e).setRandomSeed (10 * k + e);
        dynamic_cast<VykMod_LfoEngine<float>&> (rig.handler->getUnit (k).getEngine (0)).jitterGen.setRandomSeed (7 + k);
    };

    // Five shifts of four units give all 20 pairs of unit and type. With shift 3, for example, the
    // units play types 3, 4, 0 and 1.
    for (int shift = 0; shift < 5; ++shift)
    {
        // Unit k plays type (k + shift) % 5: over the shifts every type in every unit.
        auto typeOf = [shift] (int k)
        { return (k + shift) % 5; };
        Rig all;
        modtest::Song song;
        std::array<Rig, 4> alone;
        for (int k = 0; k < 4; ++k)
        {
            // Unit 1 is on by default, so it has to be switched off in the rigs that are to play
            // another unit alone.
            if (k > 0)
                alone[(size_t) k].global.isContain ("mod_unit1_onoff", 0.0f);
            setUp (all, k, typeOf (k));
            setUp (alone[(size_t) k], k, typeOf (k));
        }
        // All five handlers are prepared, reset and given the tempo only after their settings and
        // seeds are in place, in the same order.
        for (auto* rig : { &all, &alone[0], &alone[1], &alone[2], &alone[3] })
        {
            rig->handler->prepare (modtest::spec (512));
            rig->handler->reset();
            rig->handler->setBpm (120.0f);
        }

        juce::AudioBuffer<float> a (12, 512), b (12, 512);
        const int blockSizes[] = { 512, 7, 333, 64, 1, 130 };
        double ppq = 0.0;
        for (int blockIndex = 0; blockIndex < 120; ++blockIndex)
        {
            const int n = blockSizes[blockIndex % 6];
            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            const auto& time = song.at (ppq, n);
            all.handler->processBlock (blockA.getSubBlock (0, (size_t) n), time, true, n);
            for (int k = 0; k < 4; ++k)
            {
                alone[(size_t) k].handler->processBlock (blockB.getSubBlock (0, (size_t) n), time, true, n);
                // The four single handlers write into the same buffer b, one after another.
                // Channel k must be compared before the next handler overwrites it.
                ASSERT_EQ (0, std::memcmp (a.getReadPointer (k), b.getReadPointer (k), sizeof (float) * (size_t) n))
                    << "unit " << k + 1 << ", type " << typeOf (k) << ", block " << blockIndex;
            }
            ppq += modtest::quarters (n, 120.0);
        }
    }
}

// While an editor shows the units they are all rendered in beginBlock(), and the display
// levels follow; unread units leave the levels alone while none does.
TEST (ModHandlerUnread, UnitsRenderWhileShownAndOnlyReadOnesOtherwise)
{
    Rig rig;
    rig.global.isContain ("mod_unit1_onoff", 1.0f);
    rig.global.isContain ("mod_unit2_onoff", 1.0f);
    rig.lfo[0].isContain ("mod1_lfo_rate", 0.9f);
    rig.handler->prepare (modtest::spec (64));
    rig.handler->setBpm (120.0f);
    juce::AudioBuffer<float> buffer (12, 64);
    juce::dsp::AudioBlock<float> block (buffer);

    // Hidden first, then shown, on the same rig: the levels must stay untouched during the first
    // pass and be published in the second.
    for (const bool shown : { false, true })
    {
        rig.sigState.shown.store (shown);
        for (int k = 0; k < 4; ++k)
            rig.sigState[k].store (-1.0f);
        // 40 blocks of 64 samples are 2560, more than the interval of 1919 at 48 kHz, so a handler
        // that published while hidden would be caught.
        for (int i = 0; i < 40; ++i) // more than one display interval
        {
            buffer.clear();
            // beginBlock() returns a mask with a bit set for each channel it has not rendered.
            // Bits 0 to 3 are the units and bits 4 to 11 the macros: 0xff0 leaves just the macros,
            // 0xfff all twelve channels, units that are off among them.
            const auto unrendered = rig.handler->beginBlock (block, rig.song.at (0.0, 64), true, 64);
            EXPECT_EQ (unrendered, shown ? 0xff0u : 0xfffu); // the macros wait for a reader
            rig.handler->finishBlock();
        }
        EXPECT_EQ (rig.sigState.get (0) >= 0.0f, shown);
    }
}

// Channels left for their readers must read as a handler that renders every block gives
// them: macros written only when read (at rest they keep an earlier block's values) or
// while a knob ramps, whether the ramp ends on a read block or an unread one; a unit that
// stood off, not even moved on, and is switched on between reads; readers that come only
// every few blocks.
TEST (ModHandlerUnread, LateReadersSeeWhatRenderingEveryBlockGives)
{
    struct Case
    {
        const char* name;
        int readEvery; // blocks
        std::vector<Change> changes;
    };
    // Most changes fall between two reads. Unit 2, read at every sixth block, goes on before block
    // 11 and is first read at 12; it goes off at 50, is read silent at 54, goes on at 57 and is
    // read again at 60. Unit 3 gets its type at 8 while still off, and goes on at 21 ahead of the
    // read at 24.
    const Case cases[] = {
        { "knob ramps between reads", 5, { { 3, "mod_macro1", 0.8f }, { 40, "mod_macro1", 0.1f } } },
        { "knob moved again mid-ramp, read each block", 1, { { 2, "mod_macro3", 1.0f }, { 4, "mod_macro3", 0.25f } } },
        { "buttons and knobs at rest", 7, { { 1, "mod_macro5", 1.0f }, { 9, "mod_macro8", 1.0f }, { 15, "mod_macro4", 0.6f }, { 30, "mod_macro5", 0.0f } } },
        { "unit 2 switched on between reads", 6, { { 11, "mod_unit2_onoff", 1.0f }, { 11, "mod_unit2_type", 0.0f }, { 50, "mod_unit2_onoff", 0.0f }, { 57, "mod_unit2_onoff", 1.0f } } },
        { "unit 3 switched on as a step LFO", 4, { { 8, "mod_unit3_type", 2.0f }, { 21, "mod_unit3_onoff", 1.0f } } },
    };
    const int blockSizes[] = { 64, 129, 7, 512, 33 };

    for (const auto& c : cases)
    {
        Rig every, lazy;
        modtest::Song song;
        for (auto* rig : { &every, &lazy })
        {
            // Settings for units 2 and 3 are stored while both are still off; they take effect
            // once a case switches the unit on.
            rig->lfo[1].isContain ("mod2_lfo_wid", 1.0f);
            rig->lfo[1].isContain ("mod2_lfo_rate", 0.8f);
            rig->step[2].isContain ("mod3_slfo_vl1", 0.9f);
            rig->step[2].isContain ("mod3_slfo_vl2", 0.2f);
            rig->handler->prepare (modtest::spec (512));
            rig->handler->setBpm (120.0f);
        }
        juce::AudioBuffer<float> a (12, 512), b (12, 512);
        // Both buffers are cleared once, before the first block, and not inside the loop. A macro
        // at rest relies on the values an earlier block left in its channel, and clearing b for
        // each block would wipe them.
        a.clear();
        b.clear();
        double ppq = 0.0;
        for (int blockIndex = 0; blockIndex < 80; ++blockIndex)
        {
            // Both rigs get the change before the same block. Asking the global and macro models
            // is enough, as the changes of these cases use no other ids.
            for (const auto& ch : c.changes)
                if (ch.block == blockIndex)
                {
                    for (auto* rig : { &every, &lazy })
                        ASSERT_TRUE (rig->global.isContain (ch.id, ch.value) || rig->macros.isContain (ch.id, ch.value)) << ch.id;
                }

            const int n = blockSizes[blockIndex % 5];
            const bool playing = blockIndex < 25 || blockIndex > 35; // the host stops a while
            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            const auto& time = song.at (ppq, n);
            every.handler->processBlock (blockA.getSubBlock (0, (size_t) n), time, playing, n);
            lazy.handler->beginBlock (blockB.getSubBlock (0, (size_t) n), time, playing, n);
            const bool read = blockIndex % c.readEvery == 0;
            if (read)
                for (int ch = 11; ch >= 0; --ch) // a macro first: all eight come with it
                    lazy.handler->renderChannel (ch);
            lazy.handler->finishBlock();
            if (read)
            {
                // All twelve channels are compared, not just those a case changes, so a late
                // render of one channel that disturbed another would show.
                for (int ch = 0; ch < 12; ++ch)
                    ASSERT_EQ (0, std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) n))
                        << c.name << ", block " << blockIndex << ", channel " << ch;
            }
            if (playing)
                ppq += modtest::quarters (n, 120.0);
        }
    }
}

// A unit read without rendering (a value at a sample, the block's maximum) must give bit
// for bit what the rendered channel holds, and then play on as if rendered, whatever the
// shape, stages, rate, phase, block size, tempo and transport. Settings whose signal
// cannot be read that way (jitter, smoothing, a wrap of the probability LFO) render, and
// must match too.
TEST (ModHandlerReads, ReadsWithoutRenderingMatchRendering)
{
    struct Case
    {
        const char* name;
        int type;
        std::vector<std::pair<const char*, float>> settings;
        // How the reads go without rendering: 'p' values and maxima in most blocks, 'v' values
        // in most blocks and maxima never, 's' some blocks, 'r' none.
        char reads;
    };
    // Jitter, smoothing and swing away from 0.5 put a case under 'r'. The step LFO shows the
    // border: with swing 0.5 and flat steps it reads without rendering in most blocks, with one
    // shaped step in some, and with swing 0.7 in none. The saturated LFO with wave 7 is the one
    // case where values can be read that way but maxima can't.
    const Case cases[] = {
        { "lfo bell", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_rate", 0.55f } }, 'p' },
        { "lfo fast saw, phase", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_rate", 0.97f }, { "mod2_lfo_wave", 2 }, { "mod2_lfo_ph", 0.63f } }, 'p' },
        { "lfo slow s-curve, width", 0, { { "mod2_lfo_rate", 0.5f }, { "mod2_lfo_wave", 3 }, { "mod2_lfo_wid", 0.6f } }, 'p' },
        { "lfo synced triangle, invert", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_sync", 1 }, { "mod2_lfo_rate", 0.7f }, { "mod2_lfo_wave", 1 }, { "mod2_lfo_inv", 1 } }, 'p' },
        { "lfo square stage, offset", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_rate", 0.8f }, { "mod2_lfo_wave", 4 }, { "mod2_lfo_squ", 1 }, { "mod2_lfo_offst", 0.3f } }, 'p' },
        { "lfo pulse, offset up", 0, { { "mod2_lfo_wid", 0.8f }, { "mod2_lfo_rate", 0.75f }, { "mod2_lfo_wave", 5 }, { "mod2_lfo_offst", 0.7f }, { "mod2_lfo_inv", 1 } }, 'p' },
        { "lfo fast sine", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_rate", 0.95f } }, 'p' },
        { "lfo slow saw, phase past its wrap", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_rate", 0.3f }, { "mod2_lfo_wave", 2 }, { "mod2_lfo_ph", 0.9f } }, 'p' },
        { "lfo narrow triangle, phase, invert, offset down", 0, { { "mod2_lfo_wid", 0.35f }, { "mod2_lfo_rate", 0.9f }, { "mod2_lfo_wave", 1 }, { "mod2_lfo_ph", 0.4f }, { "mod2_lfo_inv", 1 }, { "mod2_lfo_offst", 0.35f } }, 'p' },
        { "lfo steps, saturate", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_rate", 0.85f }, { "mod2_lfo_wave", 7 }, { "mod2_lfo_sat", 1 } }, 'v' },
        { "lfo jitter", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_jit", 0.5f } }, 'r' },
        { "lfo smoothing", 0, { { "mod2_lfo_wid", 1 }, { "mod2_lfo_rate", 0.9f }, { "mod2_lfo_smth", 0.2f } }, 'r' },
        { "probability lfo", 1, { { "mod2_plfo_rate", 0.6f }, { "mod2_plfo_phinv", 1 } }, 'p' },
        { "probability lfo, ranges", 1, { { "mod2_plfo_rate", 0.9f }, { "mod2_plfo_raterngonoff", 1 }, { "mod2_plfo_raterngmax", 0.15f }, { "mod2_plfo_phrngonoff", 1 }, { "mod2_plfo_sat", 1 } }, 's' },
        { "probability lfo synced", 1, { { "mod2_plfo_sync", 1 }, { "mod2_plfo_rate", 0.8f }, { "mod2_plfo_squ", 1 } }, 's' },
        { "envelope free", 3, { { "mod2_mpenv_frate", 0.6f } }, 'p' },
        { "envelope fast", 3, { { "mod2_mpenv_frate", 0.95f } }, 's' },
        { "envelope synced", 3, { { "mod2_mpenv_sync", 1 }, { "mod2_mpenv_srate", 17 } }, 'p' },
        { "step lfo, flat steps", 2, { { "mod2_slfo_w1", 12 }, { "mod2_slfo_w2", 12 }, { "mod2_slfo_w3", 12 }, { "mod2_slfo_w4", 12 }, { "mod2_slfo_w5", 12 }, { "mod2_slfo_w6", 12 }, { "mod2_slfo_w7", 12 }, { "mod2_slfo_w8", 12 }, { "mod2_slfo_w9", 12 }, { "mod2_slfo_w10", 12 }, { "mod2_slfo_w11", 12 }, { "mod2_slfo_w12", 12 }, { "mod2_slfo_w13", 12 }, { "mod2_slfo_w14", 12 }, { "mod2_slfo_w15", 12 }, { "mod2_slfo_w16", 12 }, { "mod2_slfo_swg", 0.5f }, { "mod2_slfo_spd", 3 }, { "mod2_slfo_vl1", 0.9f }, { "mod2_slfo_vl2", 0.3f }, { "mod2_slfo_vl4", 0.6f }, { "mod2_slfo_on3", 0 }, { "mod2_slfo_size", 6 }, { "mod2_slfo_start", 1 } }, 'p' },
        { "step lfo, a shaped step", 2, { { "mod2_slfo_w2", 12 }, { "mod2_slfo_w3", 12 }, { "mod2_slfo_w4", 12 }, { "mod2_slfo_w5", 12 }, { "mod2_slfo_w6", 12 }, { "mod2_slfo_w7", 12 }, { "mod2_slfo_w8", 12 }, { "mod2_slfo_w9", 12 }, { "mod2_slfo_w10", 12 }, { "mod2_slfo_w11", 12 }, { "mod2_slfo_w12", 12 }, { "mod2_slfo_w13", 12 }, { "mod2_slfo_w14", 12 }, { "mod2_slfo_w15", 12 }, { "mod2_slfo_w16", 12 }, { "mod2_slfo_swg", 0.5f }, { "mod2_slfo_spd", 6 }, { "mod2_slfo_vl1", 0.9f }, { "mod2_slfo_w1", 2 }, { "mod2_slfo_vl2", 0.3f } }, 's' },
        { "step lfo, swing", 2, { { "mod2_slfo_spd", 3 }, { "mod2_slfo_swg", 0.7f }, { "mod2_slfo_vl1", 0.9f }, { "mod2_slfo_vl3", 0.4f } }, 'r' },
        { "sample and hold, random", 4, { { "mod2_sah_dstrate", 0.6f } }, 'p' },
        { "sample and hold, wave", 4, { { "mod2_sah_srcwave", 1 }, { "mod2_sah_srcrate", 0.7f }, { "mod2_sah_dstrate", 0.55f } }, 'p' },
        { "sample and hold, synced", 4, { { "mod2_sah_srcwave", 2 }, { "mod2_sah_srcsync", 1 }, { "mod2_sah_dstsync", 1 }, { "mod2_sah_dstrate", 0.8f } }, 'p' },
        { "sample and hold, smoothed", 4, { { "mod2_sah_srcwave", 0 }, { "mod2_sah_smth", 0.3f } }, 'r' },
    };
    const int blockSizes[] = { 64, 7, 512, 1, 4096, 333, 64, 512 };
    // Outside the 0 to 1 range of a unit's signal, so a sample that still holds it can't have been
    // rendered.
    constexpr float marker = 7.0f;
    // The bit pattern of a float, for comparisons as strict as memcmp() on whole channels. Copying
    // the bytes is the defined way to get it; a pointer cast would break the aliasing rules.
    const auto bits = [] (float v)
    {
        juce::uint32 u;
        std::memcpy (&u, &v, sizeof (u));
        return u;
    };

    for (const auto& c : cases)
    {
        Rig every, lazy;
        modtest::Song song;
        std::vector<float> table (1024);
        for (int i = 0; i < 1024; ++i) // rises, falls, and holds flat stretches
            table[(size_t) i] = juce::jlimit (0.0f, 1.0f, 0.5f + 0.7f * std::sin ((float) i * 0.0123f) * std::cos ((float) i * 0.002f));
        for (auto* rig : { &every, &lazy })
            setUpUnit2 (*rig, c.type, c.settings, table, 4096);

        juce::AudioBuffer<float> a (12, 4096), b (12, 4096);
        // A fixed seed makes the random read positions the same in each run, so a failure can be
        // repeated.
        juce::Random positions (7);
        double ppq = 0.0;
        int readBlocks = 0, valuesUnrendered = 0, peaksUnrendered = 0;
        float lo = 1.0f, hi = 0.0f;
        for (int blockIndex = 0; blockIndex < 240; ++blockIndex)
        {
            const int n = blockSizes[blockIndex % 8];
            const bool playing = blockIndex < 50 || blockIndex > 70; // stopped for a while
            if (blockIndex == 90)
                for (auto* rig : { &every, &lazy })
                    rig->handler->setBpm (83.0f);
            // Most blocks read; some only read values, some render after reading, some are not read.
            const int what = blockIndex % 6;

            // Now and then the host loops back eight quarter notes in the middle of a block.
            const double bpm = blockIndex >= 90 ? 83.0 : 120.0;
            double loopStart = 0.0, loopEnd = 0.0;
            // A block of one sample is left out, because n / 2 would be 0 and the loop would end
            // right at the block's start.
            if (blockIndex % 37 == 36 && n > 1)
            {
                loopEnd = ppq + (n / 2) * modtest::quarters (1, bpm);
                // At block 36 the position is about 0.956 and n is 4096, so the loop ends 2048
                // samples or 0.085 quarter notes later, at 1.041. Eight quarter notes before that
                // would be negative, so the start is held at 0.
                loopStart = std::max (0.0, loopEnd - 8.0);
            }

            juce::dsp::AudioBlock<float> blockA (a), blockB (b);
            auto viewA = blockA.getSubBlock (0, (size_t) n), viewB = blockB.getSubBlock (0, (size_t) n);
            const auto& time = song.at (ppq, n, bpm, loopStart, loopEnd);
            every.handler->processBlock (viewA, time, playing, n);
            // The marker has to be in place before beginBlock(), which may already render the
            // channel; filling later would wipe a rendered signal.
            juce::FloatVectorOperations::fill (b.getWritePointer (1), marker, n);
            ModBlockPeaks peaks;
            // The reader gets the mask that beginBlock() returned, which tells it which channels
            // are not rendered yet, and the handler to get them from.
            peaks.setBlock (viewB, lazy.handler.get(), lazy.handler->beginBlock (viewB, time, playing, n));
            const float* rendered = a.getReadPointer (1);
            if (what != 5)
            {
                ++readBlocks;
                // Both ends, the middle and two random samples. In a block of one sample they all
                // are sample 0.
                const int at[] = { 0, n - 1, n / 2, positions.nextInt (n), positions.nextInt (n) };
                for (int pos : at)
                    ASSERT_EQ (bits (rendered[pos]), bits (peaks.value (viewB, 1, pos)))
                        << c.name << ", block " << blockIndex << ", sample " << pos;
                // Counted before the maximum is asked for, since that call may render the channel
                // and wipe the marker. A marker still in sample 0 means that all five values came
                // without rendering.
                valuesUnrendered += b.getReadPointer (1)[0] == marker ? 1 : 0;
                if (what != 4)
                {
                    ASSERT_EQ (bits (*std::max_element (rendered, rendered + n)), bits (peaks.peak (viewB, 1)))
                        << c.name << ", block " << blockIndex;
                    peaksUnrendered += b.getReadPointer (1)[0] == marker ? 1 : 0;
                }
                if (what == 3)
                {
                    // Asks for the rendered channel after values and the maximum have been read.
                    // Those reads must not have moved the unit, or the signal would start at the
                    // wrong place.
                    peaks.channel (viewB, 1);
                    ASSERT_EQ (0, std::memcmp (rendered, b.getReadPointer (1), sizeof (float) * (size_t) n))
                        << c.name << ", block " << blockIndex;
                }
                // Taken from the handler that renders every block, because the other buffer may
                // hold nothing but markers.
                const auto range = juce::FloatVectorOperations::findMinAndMax (rendered, n);
                lo = std::min (lo, range.getStart());
                hi = std::max (hi, range.getEnd());
            }
            // The reader closes its block before the handler does, and both happen on unread
            // blocks too.
            peaks.endBlock();
            lazy.handler->finishBlock();
            if (playing)
                ppq += modtest::quarters (n, bpm);
            // Carries the overshoot past the loop's end over to its start. In block 36 the
            // position goes from 0.956 to 1.126, which is 0.085 past the end at 1.041, so the next
            // block starts at 0.085.
            if (playing && loopEnd > loopStart && ppq >= loopEnd)
                ppq = loopStart + (ppq - loopEnd);
        }
        EXPECT_GT (hi - lo, 0.2f) << c.name << ": the unit must move to show a difference";
        // Of the 240 blocks 200 are read, and one in five of these asks for no maximum, which
        // leaves 160. A 'p' case must get more than 120 of those without rendering; a 'v' case
        // needs more than 150 of the 200 for its values.
        const int peakBlocks = readBlocks * 4 / 5;
        switch (c.reads)
        {
            case 'p':
                EXPECT_GT (peaksUnrendered, peakBlocks * 3 / 4) << c.name;
                break;
            case 'v':
                EXPECT_GT (valuesUnrendered, readBlocks * 3 / 4) << c.name;
                EXPECT_EQ (peaksUnrendered, 0) << c.name;
                break;
            case 's':
                EXPECT_GT (peaksUnrendered, 0) << c.name;
                break;
            default:
                // An 'r' case must render on the first value it is asked for, so no marker may
                // survive. A count above 0 would mean that the handler computed values for a
                // signal it can't read that way.
                EXPECT_EQ (valuesUnrendered, 0) << c.name;
        }
    }
}
