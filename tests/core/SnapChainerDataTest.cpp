/*
 * Checks the data behind the snapshot chainer and the MIDI trigger, first alone and then inside a
 * processor. Each isContain stores the ids it owns and returns false for the others tried here.
 * The processor test follows defaults and parameter changes into the models and shows how the
 * feature switches decide which key bases are reported.
 */
#include <gtest/gtest.h>
#include "engines/pipeline/SnapChainerData.h"
#include "plugin/PluginProcessor.h"

TEST (SnapChainerData, StoresByPosition)
{
    SnapChainerData d;
    d.createParamMap();
    ASSERT_EQ (d.paramIDs.size(), 20);
    struct Case
    {
        const char* id;
        double value;
    };
    for (auto c : { Case { "snapshot_chainer_onoff", 1.0 }, Case { "snapshot_chainer_size", 15.0 },
                    Case { "snapshot_chainer_stepinc", 4.0 }, Case { "snapshot_chainer_step7", 5.9 },
                    Case { "snapshot_chainer_step16", 11.0 }, Case { "snapshot_snapmidi", 0.5 } })
        EXPECT_TRUE (d.isContain (c.id, c.value)) << c.id;
    EXPECT_TRUE (d.chainerOn.load());
    EXPECT_EQ (d.chainerSize.load(), 15);
    EXPECT_EQ (d.chainerStepInc.load(), 4);
    // Step ids count from one and the array from zero, so step7 is entry 6, and 5.9 is cut to 5.
    EXPECT_EQ (d.chainerSteps[6].load(), 5);
    EXPECT_EQ (d.chainerSteps[15].load(), 11);
    EXPECT_FALSE (d.snapMidiOn.load()); // 0.5 is off

    EXPECT_FALSE (d.isContain ("miditrig_mode", 1.0));
    EXPECT_FALSE (d.isContain ("snapshot_snap", 1.0)); // the sequencer control data owns it
}

TEST (MidiTrigData, StoresByPosition)
{
    MidiTrigData d;
    d.createParamMap();
    EXPECT_TRUE (d.isContain ("miditrig_onoff", 0.7f));
    EXPECT_TRUE (d.isContain ("miditrig_mode", 2.2f));
    EXPECT_TRUE (d.trigOn.load());
    EXPECT_EQ (d.trigMode.load(), 2);
    EXPECT_FALSE (d.isContain ("snapshot_chainer_size", 1.0f));
    // No trigger key is assigned until one is set.
    EXPECT_EQ (d.trigNote.load(), SnapChainerData::noKey);
}

TEST (SnapChainerData, ProcessorRoutesDefaultsAndKeyBases)
{
    VykmarQuill2_freeAudioProcessor p;
    EXPECT_EQ (p.snapChainerData.chainerSize.load(), 3); // the host parameter's default
    EXPECT_EQ (p.snapChainerData.chainerStepInc.load(), 2);
    EXPECT_EQ (p.seqCtrlData.midiChannel.load(), 1);
    EXPECT_EQ (p.hexaSeqData.units[0].trigProb.value.load(), 1.0f);

    // Keys act only while their feature is on; 129 matches nothing.
    p.snapChainerData.snapKeyBase = 36;
    p.midiTrigData.trigNote = 48;
    EXPECT_EQ (p.keyCommands().getKeyBases().snapshot, 129);
    EXPECT_EQ (p.keyCommands().getKeyBases().trigger, 129);
    p.snapChainerData.snapMidiOn = true;
    p.midiTrigData.trigOn = true;
    EXPECT_EQ (p.keyCommands().getKeyBases().snapshot, 36);
    EXPECT_EQ (p.keyCommands().getKeyBases().trigger, 48);
    // The transpose switch was never turned on, so its base stays at 129, above MIDI's highest
    // note, 127.
    EXPECT_EQ (p.keyCommands().getKeyBases().transpose, 129);

    // Parameter changes reach the models of the current snapshot.
    p.settings().currentSnapshot = 2;
    // hexa_pitch3 is entry 2 of the pitches, and with snapshot 2 current the 9 goes to unit 2
    // while unit 0 keeps its 0.
    p.parameterChanged (p.params().paramProfile.indexOf ("hexa_pitch3"), 9.0f);
    p.parameterChanged (p.params().paramProfile.indexOf ("record_leng"), 12.0f);
    p.parameterChanged (p.params().paramProfile.indexOf ("miditrig_mode"), 1.0f);
    EXPECT_EQ (p.hexaSeqData.units[2].pitch[2].value.load(), 9.0f);
    EXPECT_EQ (p.hexaSeqData.units[0].pitch[2].value.load(), 0.0f);
    // Record length and trigger mode are held once, not per snapshot, so the current snapshot
    // plays no part in them.
    EXPECT_EQ (p.midiRecData.recordLength.load(), 12);
    EXPECT_EQ (p.midiTrigData.trigMode.load(), 1);
}
