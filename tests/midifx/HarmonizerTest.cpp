/*
 * Tests the harmonizer on its own, then in the rack together with the note echo. Alone, the engine
 * reads a data model and a modulation buffer and adds generated notes to a harmony list, which is
 * compared with worked values. In the rack, the order text decides whether echoes reach the
 * harmonizer, and generated notes must end after their sources do.
 */
#include "FxTestRig.h"

using fxtest::note;
using fxtest::Rig;

namespace
{
struct HarmRun
{
    MidiFxHarmonizerData data;
    VykMidiFX_HarmonizerEngine engine { data };
    juce::AudioBuffer<float> mod { 12, 256 };
    std::vector<FxNoteEvent> harmony, echoes;

    HarmRun()
    {
        mod.clear();
        harmony.reserve (64);
        echoes.reserve (64);
    }

    // Voices count from 1 here, as in the IDs, while engine.voices counts from 0. A voice needs a
    // nonzero interval and a ratio above 0 to sound.
    void voice (int v, float interval, float ratio)
    {
        data.setParamVal ("fx_harm_pshift" + juce::String (v), interval);
        data.setParamVal ("fx_harm_vel" + juce::String (v), ratio);
    }

    // Plays the events in one block of 256 samples, the length of mod. The harmony list is not
    // cleared here, so each test starts from a fresh HarmRun.
    void run (std::vector<NoteEvent>& events)
    {
        juce::MidiBuffer out;
        std::vector<KeyTriggerEvent> keys;
        juce::dsp::AudioBlock<float> block (mod);
        engine.processMidiFx (out, events, harmony, echoes, block, keys, 24000.0, 1, 256);
    }
};
} // namespace

TEST (Harmonizer, VoicesOffAddNothing)
{
    HarmRun h;
    h.voice (1, 0.0f, 1.0f); // interval 0
    h.voice (2, 7.0f, 0.0f); // ratio 0
    std::vector<NoteEvent> ev { note (60, 0.8f, 10, 4) };
    h.run (ev);
    EXPECT_TRUE (h.harmony.empty());
    EXPECT_EQ (ev[0].note, 60);
    EXPECT_EQ (ev[0].velocity, 0.8f);
}

TEST (Harmonizer, VoiceIntervalAndVelocityRatio)
{
    HarmRun h;
    h.voice (3, 7.0f, 0.5f);
    // Only the first note gets a harmony: 60 + 7 = 67 at 0.8 * 0.5 = 0.4. The second has pitch -1
    // and the third offset -1, and both are skipped.
    std::vector<NoteEvent> ev { note (60, 0.8f, 10, 4), note (-1, 0.5f, 20, 5), note (50, 0.5f, -1, 6) };
    h.run (ev);
    ASSERT_EQ (h.harmony.size(), 1u);
    EXPECT_EQ (h.harmony[0].note, 67);
    EXPECT_FLOAT_EQ (h.harmony[0].velocity, 0.4f);
    EXPECT_EQ (h.harmony[0].position, 10);
    EXPECT_EQ (h.harmony[0].key, 4);
}

TEST (Harmonizer, LimitsOfPitchAndVelocity)
{
    struct Case
    {
        float interval;
        float ratio;
        int note;
        float velocity;
        int outNote;
        float outVelocity;
    };
    // Limits apply to the result as well as the settings: 120 + 36 = 156 becomes 127, 10 - 36
    // becomes 0, 0.8 * 2 = 1.6 becomes 1, and 0.05 * 0.01 = 0.0005 rises to 0.001.
    const Case cases[] = {
        { 36, 1.0f, 120, 0.5f, 127, 0.5f },
        { -36, 1.0f, 10, 0.5f, 0, 0.5f },
        { 50, 1.0f, 60, 0.5f, 96, 0.5f }, // setting beyond the range is limited to 36
        { 12, 0.01f, 60, 0.05f, 72, 0.001f }, // never silent
        { 12, 2.0f, 60, 0.8f, 72, 1.0f },
        { 12, 5.0f, 60, 0.3f, 72, 0.6f }, // ratio limited to 2
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.interval << " " << c.ratio);
        HarmRun h;
        h.voice (6, c.interval, c.ratio);
        std::vector<NoteEvent> ev { note (c.note, c.velocity, 0, 1) };
        h.run (ev);
        ASSERT_EQ (h.harmony.size(), 1u);
        EXPECT_EQ (h.harmony[0].note, c.outNote);
        EXPECT_FLOAT_EQ (h.harmony[0].velocity, c.outVelocity);
    }
}

TEST (Harmonizer, ModulatedIntervalAndRatio)
{
    struct Case
    {
        float interval;
        float ivReading;
        float ratio;
        float ratioReading;
        int outInterval;
        float outRatio;
        bool voice;
    };
    // A reading of 0.5 adds 18 to the interval, so 30 becomes 48 and is limited to 36. The ratio
    // takes the reading as it is: 1.8 + 0.9 = 2.7 is limited to 2, and 0.5 - 0.7 to 0.
    const Case cases[] = {
        { 0, 0.5f, 1.0f, 0.0f, 18, 1.0f, true }, // round (18)
        { 30, 0.5f, 1.0f, 0.0f, 36, 1.0f, true }, // limited
        { 0, 0.0f, 1.0f, 0.0f, 0, 1.0f, false }, // active but reading 0: interval 0 stays off
        { 5, 0.0f, 1.0f, -0.5f, 5, 0.5f, true },
        { 5, 0.0f, 0.5f, -0.7f, 5, 0.0f, false }, // ratio limited to 0: voice off
        { 5, 0.0f, 1.8f, 0.9f, 5, 2.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.interval << " " << c.ivReading << " " << c.ratio << " " << c.ratioReading);
        HarmRun h;
        h.voice (1, c.interval, c.ratio);
        // Interval slot 2 on channel 1, ratio slot 1 on channel 2 (depth -1 for negative readings).
        h.data.setParamVal ("fx_harm_pshift1_modsrc2", 1.0f);
        h.data.setParamVal ("fx_harm_pshift1_moddep2", 1.0f);
        h.data.setParamVal ("fx_harm_vel1_modsrc1", 2.0f);
        h.data.setParamVal ("fx_harm_vel1_moddep1", c.ratioReading < 0 ? -1.0f : 1.0f);
        juce::FloatVectorOperations::fill (h.mod.getWritePointer (0), c.ivReading, 256);
        juce::FloatVectorOperations::fill (h.mod.getWritePointer (1), std::abs (c.ratioReading), 256);
        juce::dsp::AudioBlock<float> block (h.mod);
        // Position -1 reads the block maximum, here the fill value. Only voice 1 is set, so the
        // result tells whether that voice sounds.
        EXPECT_EQ (h.engine.prepareHarmPitchVel (block, -1), c.voice);
        if (c.voice)
        {
            EXPECT_EQ (h.engine.voices[0].interval, c.outInterval);
            EXPECT_NEAR (h.engine.voices[0].ratio, c.outRatio, 1.0e-5f);
        }
    }
}

TEST (Harmonizer, DataModelListsVoicesWithAlternatingSlots)
{
    MidiFxHarmonizerData d;
    // One switch plus six voices of ten IDs: the interval, its two source and depth pairs, then
    // the same five for the ratio.
    ASSERT_EQ (d.paramIDs.size(), 61);
    EXPECT_EQ (d.paramIDs[0], "fx_harm_onoff");
    EXPECT_EQ (d.paramIDs[1], "fx_harm_pshift1");
    EXPECT_EQ (d.paramIDs[2], "fx_harm_pshift1_modsrc1");
    EXPECT_EQ (d.paramIDs[3], "fx_harm_pshift1_moddep1");
    EXPECT_EQ (d.paramIDs[6], "fx_harm_vel1");
    EXPECT_EQ (d.paramIDs[60], "fx_harm_vel6_moddep2");

    // Voice 4, slot 2 lands at indices 3 and 1, and 7.2 is cut to 7. A source alone does not
    // activate the modulation.
    d.setParamVal ("fx_harm_vel4_modsrc2", 7.2f);
    EXPECT_EQ (d.velRatio[3].modSrc[1].load(), 7);
    EXPECT_FALSE (d.velRatio[3].modActiveState.load());
    d.setParamVal ("fx_harm_vel4_moddep2", 0.4f);
    EXPECT_TRUE (d.velRatio[3].modActiveState.load());
    EXPECT_FALSE (d.interval[3].modActiveState.load());
    EXPECT_EQ (d.velRatio[0].value.load(), 1.0f);
}

//==============================================================================
// The harmonizer harmonizes this block's echoes only when it runs after the echo.
TEST (Harmonizer, BeforeAndAfterTheEcho)
{
    for (bool harmAfterEcho : { false, true })
    {
        SCOPED_TRACE (harmAfterEcho);
        Rig rig (harmAfterEcho ? "MIDIFX:70 30" : "MIDIFX:30 70");
        rig.echo.setParamVal ("fx_necho_delay_stime", 0.0f); // a sixteenth: 6000 samples
        rig.notes = { note (60, 0.8f, 100, 1) };
        rig.block (512);
        rig.notes.clear();
        // Eleven blocks end at sample 5632, so the echo due at 100 + 6000 = 6100 falls in the next
        // one.
        for (int b = 1; b < 11; ++b)
            rig.block (512);

        // The voice comes on just before the echo's block, which also has a note.
        rig.harm.setParamVal ("fx_harm_pshift1", 7.0f);
        rig.notes = { note (40, 0.8f, 0, 2) };
        rig.block (512);

        std::multiset<int> ons;
        // Note 40 itself is absent, as the note handler sends sequencer notes. 47 is its harmony,
        // 60 the echo, and 67 the echo's harmony, which needs the harmonizer to come second.
        for (auto& m : rig.ons())
            ons.insert (m.note);
        if (harmAfterEcho)
            EXPECT_EQ (ons, (std::multiset<int> { 47, 60, 67 }));
        else
            EXPECT_EQ (ons, (std::multiset<int> { 47, 60 }));

        // The source ended long ago; every generated note still ends.
        rig.notes.clear();
        rig.offs = { { 1, 10, 60 }, { 2, 10, 40 } };
        rig.block (512);
        rig.offs.clear();
        // These blocks span 20480 samples, time for the echo of note 40, due 6000 samples after
        // it, to sound and end.
        for (int b = 0; b < 40; ++b)
            rig.block (512);
        EXPECT_EQ (rig.rack.getNumHeldHarmonyNotes(), 0);
        EXPECT_EQ (rig.rack.getNumHeldEchoNotes(), 0);
    }
}

// An echo is harmonized whether or not a sequencer note (or rest) shares its block: a
// block without sequencer events harmonizes the echoes made in it.
TEST (Harmonizer, EchoesInABlockWithoutNotesAreHarmonized)
{
    Rig rig ("MIDIFX:70 30");
    rig.echo.setParamVal ("fx_necho_delay_stime", 0.0f);
    rig.notes = { note (60, 0.8f, 100, 1) };
    rig.block (512);
    rig.notes.clear();
    rig.harm.setParamVal ("fx_harm_pshift1", 7.0f);
    std::vector<int> echoed;
    // Blocks 1 to 11 cover samples 512 to 6143 and so include the echo at 6100. The voice came on
    // after the source's own block, so 67 can come only from the echo.
    for (int b = 1; b < 12; ++b)
    {
        rig.block (512);
        for (auto& m : rig.ons())
            echoed.push_back (m.note);
    }
    EXPECT_EQ (echoed, (std::vector<int> { 60, 67 }));
}
