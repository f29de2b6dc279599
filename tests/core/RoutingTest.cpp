/*
 * Runs a whole plugin processor without a real host. Parameter writes go in by string id through
 * set(), and the tests read back either the models or the parameters. A sequencer setting exists
 * once as a parameter and once in each snapshot's unit, so much of the code checks which side a
 * change reaches and when. Work left to the message thread needs the test to pump messages, so
 * checks before and after a pump can see different states. Each test builds its own processor and
 * shares nothing with the others.
 */
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"

namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

float param (Proc& p, const char* id)
{
    // If the read left v untouched, -999 would come back, a value none of the expectations here
    // accept.
    float v = -999.0f;
    p.getValueFromValueTree (v, p.paramProfile.indexOf (id));
    return v;
}

void set (Proc& p, const char* id, float v) { p.setValueToValueTree (p.paramProfile.indexOf (id), v); }

// Puts the notes on successive samples (0, 1, 2 and so on) of one 64-sample block, so their order
// is fixed, and runs that block on the calling thread. What the keys set off shows in the
// parameters only after messages are pumped.
void feedKeys (Proc& p, std::initializer_list<int> notes)
{
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    int pos = 0;
    for (int n : notes)
        midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), pos++);
    p.processBlock (audio, midi);
}
}

TEST (Routing, DefaultsReachTheModels)
{
    Proc p;
    EXPECT_EQ (p.seqCtrlData.clockIndex.load(), 7);
    // The channel is stored counting from one: the parameter's 0 is channel 1.
    EXPECT_EQ (p.seqCtrlData.midiChannel.load(), 1);
    for (const auto& u : p.seqCtrlData.units)
        EXPECT_FLOAT_EQ (u.size.value.load(), 15.0f);
    EXPECT_EQ (p.currentSnapshot, 0);
}

TEST (Routing, SnapshotSwitchPushesTheNewUnit)
{
    Proc p;
    set (p, "seq_shuffle", 0.8f);          // unit 0
    set (p, "seq_pshift_modsrc2", 4.0f);
    set (p, "snapshot_snap", 3.0f);
    EXPECT_EQ (p.currentSnapshot, 3);
    // Unit 3 has not been edited, so its defaults replace the 0.8 and 4 that the parameters showed
    // for unit 0.
    EXPECT_FLOAT_EQ (param (p, "seq_shuffle"), 0.5f);      // unit 3's own value
    EXPECT_FLOAT_EQ (param (p, "seq_pshift_modsrc2"), 0.0f);

    set (p, "seq_shuffle", 0.2f);           // unit 3
    set (p, "seq_pshift", -5.0f);
    set (p, "snapshot_snap", 0.0f);
    EXPECT_FLOAT_EQ (param (p, "seq_shuffle"), 0.8f);
    EXPECT_FLOAT_EQ (param (p, "seq_pshift_modsrc2"), 4.0f);
    // The -5 was set while unit 3 was current, so unit 0 still has its untouched 0.
    EXPECT_FLOAT_EQ (param (p, "seq_pshift"), 0.0f);
    // Pushing unit 0's values to the parameters must not write them back into the unit being left,
    // or unit 3 would now hold 0.8 and 0.
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[3].shuffle.value.load(), 0.2f);
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[3].pitchShift.value.load(), -5.0f);
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[0].shuffle.value.load(), 0.8f);
}

TEST (Routing, SnapshotCopyDoesNotPushTheHost)
{
    Proc p;
    set (p, "snapshot_snap", 2.0f);
    set (p, "seq_velo", 0.9f);
    set (p, "snapshot_snap", 5.0f);
    // Unit 5 is the current snapshot here, so its model and its parameter differ after the copy:
    // 0.9 in the unit, 0.5 in the parameter.
    p.processCopyAndPasteSnapshot (2, 5);
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[5].velo.value.load(), 0.9f);
    EXPECT_FLOAT_EQ (param (p, "seq_velo"), 0.5f);   // the host keeps the old value
    p.processCopyAndPasteSnapshot (-1, 5);            // out of range: ignored
    // There are twelve units, so 11 is the last index and 12 the first past the end. This call and
    // the one before it need only return.
    p.processCopyAndPasteSnapshot (2, 12);
}

TEST (Routing, SnapshotSwitchOffTheMessageThreadIsPushedByTheTimer)
{
    Proc p;
    set (p, "seq_gate", 0.9f);                        // unit 0
    std::thread audio ([&p] { set (p, "snapshot_snap", 1.0f); });
    // Joining first means the checks below read a finished switch and do not race with the thread.
    audio.join();
    EXPECT_EQ (p.currentSnapshot, 1);
    // The model has already moved to unit 1 while the parameter still shows unit 0's gate. The 0.5
    // after the pump is unit 1's default.
    EXPECT_FLOAT_EQ (param (p, "seq_gate"), 0.9f);    // not pushed on that thread
    vykhost::pumpMessages (150);
    EXPECT_FLOAT_EQ (param (p, "seq_gate"), 0.5f);    // pushed from the message thread
}

TEST (Routing, HostEditsOffTheMessageThreadLandInTheirOwnSnapshot)
{
    // A host thread switches snapshots and edits each one while the message thread's
    // timer pushes the newly selected units to the parameters. The push must never be
    // written back into a unit, and each edit belongs to the unit current when it came.
    Proc p;
    // The fixed seed repeats the same pauses in each run, though how the two threads interleave
    // can still vary.
    juce::Random r (11);
    // Waits by polling the clock, since a sleep could overshoot a wait of a few microseconds by
    // far more than its length.
    auto spin = [] (int micros) {
        const auto until = juce::Time::getHighResolutionTicks() + juce::Time::secondsToHighResolutionTicks (micros * 1.0e-6);
        while (juce::Time::getHighResolutionTicks() < until) {}
    };

    // A host takes its time over each parameter notification of the push (the shuffle
    // is pushed just before the velocity), which gives the host thread room to act.
    struct SlowHost : juce::AudioProcessorValueTreeState::Listener
    {
        std::function<void (int)> spin;
        void parameterChanged (const juce::String&, float) override
        {
            // Slows only notifications that arrive on the message thread, which are those of the
            // push; the host thread's own changes pass without delay.
            if (juce::MessageManager::existsAndIsCurrentThread())
                spin (500);
        }
    } slowHost;
    slowHost.spin = spin;
    // Counting down gives units 3, 2, 1 and 0 the shuffles 0.6, 0.4, 0.2 and 0, so that a push
    // between any two of them changes the parameter, and leaves unit 0 current for the first
    // round.
    for (int unit = 3; unit >= 0; --unit)
    {
        set (p, "snapshot_snap", (float) unit);
        set (p, "seq_shuffle", 0.2f * (float) unit);   // each push then notifies the host
    }
    p.valueTreeState.addParameterListener ("seq_shuffle", &slowHost);
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE (round);
        // Round 0 uses 0.05, 0.35 and 0.65, round 29 uses 0.34, 0.64 and 0.94, and round 30 starts
        // over. The values stay within 0 to 1 and 0.3 apart, so an edit that lands in a
        // neighbouring unit cannot pass the 1e-5 tolerance.
        const float v1 = 0.05f + 0.01f * (float) (round % 30), v2 = v1 + 0.3f, v3 = v1 + 0.6f;
        // Each edit follows its switch closely; the sequence spans the timer's period.
        int pauses[6];
        for (int i = 0; i < 6; ++i)
            pauses[i] = r.nextInt (i % 2 == 0 ? 100 : 1500);
        std::atomic<bool> done { false };
        std::thread host ([&] {
            const struct { int snapshot; float velo; } edits[] = { { 1, v1 }, { 2, v2 }, { 3, v3 } };
            for (size_t i = 0; i < 3; ++i)
            {
                vykhost::setParameter (p, "snapshot_snap", (float) edits[i].snapshot);
                spin (pauses[2 * i]);
                vykhost::setParameter (p, "seq_velo", edits[i].velo);
                spin (pauses[2 * i + 1]);
            }
            // Each round ends on unit 0, whose velocity the host thread never edits.
            vykhost::setParameter (p, "snapshot_snap", 0.0f);
            done = true;
        });
        // The message thread has to keep pumping while the host thread works, or no push would
        // overlap the edits.
        while (! done.load())
            vykhost::pumpMessages (1);
        host.join();
        // The last switch's push, however busy the machine.
        for (int wait = 0; wait < 200 && param (p, "seq_velo") != p.seqCtrlData.units[0].velo.value.load(); ++wait)
            vykhost::pumpMessages (5);

        EXPECT_NEAR (p.seqCtrlData.units[1].velo.value.load(), v1, 1.0e-5f);
        EXPECT_NEAR (p.seqCtrlData.units[2].velo.value.load(), v2, 1.0e-5f);
        EXPECT_NEAR (p.seqCtrlData.units[3].velo.value.load(), v3, 1.0e-5f);
        EXPECT_EQ (p.currentSnapshot, 0);
        EXPECT_FLOAT_EQ (param (p, "seq_velo"), p.seqCtrlData.units[0].velo.value.load());
        // Leaves the loop, not the test, so the listener is still removed below.
        if (HasFailure())
            break;
    }
    // slowHost is declared after the processor and so is destroyed before it; without this the
    // processor would keep a pointer to a dead listener.
    p.valueTreeState.removeParameterListener ("seq_shuffle", &slowHost);
}

TEST (Routing, TweakedPresetMarkerAfterChangesPause)
{
    Proc p;
    p.presetNameValue = "Preset";
    set (p, "seq_velo", 0.2f);
    vykhost::pumpMessages (200);
    EXPECT_EQ (p.presetNameValue.toString(), "Preset");
    set (p, "seq_velo", 0.3f);                         // restarts the 300 ms wait
    // This ends about 400 ms after the first change, past that change's own 300 ms, so a name
    // still without its star shows that the second change restarted the wait.
    vykhost::pumpMessages (200);
    EXPECT_EQ (p.presetNameValue.toString(), "Preset");
    for (int wait = 0; wait < 40 && p.presetNameValue.toString() == "Preset"; ++wait)
        vykhost::pumpMessages (50);   // due 300 ms after the second change; allow a busy machine
    EXPECT_EQ (p.presetNameValue.toString(), "Preset*");

    struct Case { const char* before; const char* after; };
    // A star anywhere in the name blocks another one, as in "My*Name", and an empty name becomes
    // "Preset*".
    const Case cases[] = { { "Preset*", "Preset*" }, { "", "Preset*" }, { "My*Name", "My*Name" }, { "Bass", "Bass*" } };
    for (const auto& c : cases)
    {
        p.presetNameValue = c.before;
        p.presetIsTweaked();
        EXPECT_EQ (p.presetNameValue.toString(), c.after);
    }
}

TEST (Routing, SnapshotAndTransposeKeysThroughTimer11)
{
    Proc p;
    set (p, "snapshot_snapmidi", 1.0f);
    set (p, "fx_tp_midictrl", 1.0f);

    // The snapshot is the note's distance from key 36: 40 selects 4, and below 47 selects 11
    // before 38 selects 2.
    feedKeys (p, { 40 });
    vykhost::pumpMessages (150);
    EXPECT_EQ (param (p, "snapshot_snap"), 4.0f);
    EXPECT_EQ (p.currentSnapshot, 4);

    feedKeys (p, { 47, 38 });   // several queued: all applied, the last wins
    vykhost::pumpMessages (150);
    EXPECT_EQ (param (p, "snapshot_snap"), 2.0f);

    struct Case { int note; float tp; };
    // Note 72 is the centre and each key is a semitone: 60 gives 60 - 72 = -12.
    for (auto c : { Case { 60, -12 }, Case { 72, 0 }, Case { 84, 12 } })
    {
        feedKeys (p, { c.note });
        vykhost::pumpMessages (150);
        EXPECT_EQ (param (p, "fx_tp"), c.tp) << c.note;
    }
}

TEST (Routing, KeyEventsFollowTheirSwitches)
{
    Proc p;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 1);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 2);
    p.processMidiInput (midi);
    EXPECT_TRUE (p.keyTriggerEvents.empty());        // all three features off

    set (p, "snapshot_snapmidi", 1.0f);
    set (p, "miditrig_onoff", 1.0f);
    set (p, "fx_tp_midictrl", 1.0f);
    // Empties the list so that the count below covers the next call alone.
    p.keyTriggerEvents.clear();
    // The buffer still holds the three note-ons from above, so the second call sees five messages.
    midi.addEvent (juce::MidiMessage::noteOff (1, 40), 3);          // snapshot key off: nothing
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 0), 4);   // trigger off
    p.processMidiInput (midi);
    // Five messages make four events, because releasing a snapshot key adds none.
    ASSERT_EQ (p.keyTriggerEvents.size(), 4u);
    EXPECT_EQ (p.keyTriggerEvents[0].kind, KeyTriggerEvent::snapshotKey);
    EXPECT_EQ (p.keyTriggerEvents[1].kind, KeyTriggerEvent::triggerNote);
    EXPECT_EQ (p.keyTriggerEvents[1].isNoteOn, 1);
    EXPECT_EQ (p.keyTriggerEvents[2].kind, KeyTriggerEvent::transposeKey);
    // By the MIDI convention a note-on with velocity 0 is a note-off, so it arrives as a trigger
    // release.
    EXPECT_EQ (p.keyTriggerEvents[3].kind, KeyTriggerEvent::triggerNote);
    EXPECT_EQ (p.keyTriggerEvents[3].isNoteOn, 0);
    EXPECT_EQ (p.keyTriggerEvents[3].sampleOffset, 4);
}

TEST (Routing, KeyQueueFloodIsBoundedAndDrained)
{
    Proc p;
    set (p, "snapshot_snapmidi", 1.0f);
    // Sends 40 x 500 = 20,000 snapshot keys with no message pumped in between, so nothing on the
    // message thread can empty the queue meanwhile.
    for (int b = 0; b < 40; ++b)
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < 500; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + (i % 12), (juce::uint8) 100), i);
        p.processBlock (audio, midi);
    }
    vykhost::pumpMessages (200);
    KeyTriggerEvent left[8];
    EXPECT_EQ (p.popKeyTriggerEvents (left, 8), 0);
    // Which key wins is left open; the parameter only has to hold a snapshot that is not negative.
    EXPECT_GE (param (p, "snapshot_snap"), 0.0f);
}

TEST (Routing, EffectOrderReachesTheRackValue)
{
    Proc p;
    p.midiFxTree.setProperty ("midifx_order", "MIDIFX:40 20", nullptr);
    vykhost::pumpMessages (200);
    EXPECT_EQ (p.midiFxOrderValue.toString(), "MIDIFX:40 20");
}

TEST (Routing, ResetAlsoResetsTheSnapshotUnits)
{
    Proc p;
    set (p, "snapshot_snap", 6.0f);
    // Lands in unit 6, the current one, so the reset has to reach a unit other than the first.
    set (p, "seq_acc", 0.1f);
    p.initializeAllParamValues();
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[6].acc.value.load(), 0.5f);
    EXPECT_EQ (p.currentSnapshot, 0);
}
