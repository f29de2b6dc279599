/*
 * Checks the Hexa sequencer's data model on its own, with no engine attached. Values go in by
 * string ID through isContain, which picks the unit of the given snapshot, and are read back from
 * that unit's fields or, for whole units, as XML text. The fixture calls createParamMap in its
 * constructor, so the IDs are ready before a test body starts. The later tests move state from the
 * units into snapshotTree with updateSnapVt and back with loadSnapshotStateFromVt, then cover
 * copying, resetting and snapshot numbers out of range.
 */
#include <gtest/gtest.h>
#include "engines/sequencer/HexaSeqData.h"
#include "core/ParamProfile.h"

namespace
{
struct HexaModel : public ::testing::Test
{
    HexaModel() { data.createParamMap(); }
    // The assertion leaves only this helper when an ID is refused; the calling test is marked as
    // failed but runs on.
    void set (const juce::String& id, float v, int snapshot = 0) { ASSERT_TRUE (data.isContain (id, v, snapshot)) << id; }
    HexaSeqData data;
};

// Every stored field of a unit, as text, for whole-unit comparisons.
juce::String dump (const HexaDataUnit& u)
{
    // A unit's index is not part of this text: CopyAndInit gets equal dumps from units 2 and 7, so
    // tests that care about the index check it separately.
    juce::ValueTree t ("u");
    u.getStateForVt (t);
    return t.toXmlString();
}
} // namespace

TEST_F (HexaModel, IdListIsTheHostParameterSet)
{
    // The order is values, then sources, then depths within each group. Seven pitches with two
    // slots take 7 + 14 + 14 = 35 entries, which puts stepact1 at 35; five one-slot weights take
    // 15, seven centre weights 21 and five octave weights 15, and the three probabilities five
    // each: 101 in all.
    ASSERT_EQ (data.paramIDs.size(), 101);
    EXPECT_EQ (data.paramIDs[0], "hexa_pitch1");
    EXPECT_EQ (data.paramIDs[7], "hexa_pitch1_modsrc1");
    EXPECT_EQ (data.paramIDs[21], "hexa_pitch1_moddep1");
    EXPECT_EQ (data.paramIDs[35], "hexa_stepact1");
    EXPECT_EQ (data.paramIDs[50], "hexa_centerstepact1");
    EXPECT_EQ (data.paramIDs[71], "hexa_stepoct1");
    EXPECT_EQ (data.paramIDs[88], "hexa_trigprob_modsrc2");
    EXPECT_EQ (data.paramIDs[100], "hexa_accprob_moddep2");

    VykMidiFX_ParamProfile profile;
    for (int i = 0; i < data.paramIDs.size(); ++i)
        EXPECT_GE (profile.indexOf (data.paramIDs[i]), 0) << data.paramIDs[i];
    // An ID the model does not own is reported by a false return.
    EXPECT_FALSE (data.isContain ("seq_velo", 0.3f, 0));
}

TEST_F (HexaModel, DefaultsOfAUnit)
{
    const auto& u = data.units[3];
    EXPECT_EQ (u.index, 3);
    EXPECT_EQ (u.stepAct[0].value.load(), 1.0f);
    EXPECT_EQ (u.stepAct[1].value.load(), 0.0f);
    EXPECT_EQ (u.centerStepAct[1].value.load(), 1.0f);
    EXPECT_EQ (u.centerStepAct[0].value.load(), 0.0f);
    EXPECT_EQ (u.stepOct[2].value.load(), 1.0f);
    EXPECT_EQ (u.trigProb.value.load(), 1.0f);
    EXPECT_EQ (u.slurProb.value.load(), 0.0f);
    // The tree holds 30 properties more than the 101 IDs, which fits 27 activity flags, one for
    // each parameter, plus the three group flags.
    EXPECT_EQ (data.defaultTree.getNumProperties(), 131);
}

TEST_F (HexaModel, OneSlotFlagsFollowSourceAndDepth)
{
    const auto& u = data.units[0];
    // A depth without a source leaves the flag off; it takes both to be non-zero, and a negative
    // depth counts. The group flag stays on as long as one weight in the group is modulated, so
    // clearing weight 2 must not switch it off while weight 4 is active.
    set ("hexa_stepact2_moddep1", 0.5f);
    EXPECT_FALSE (u.stepAct[1].modActiveState.load());
    EXPECT_FALSE (u.isStepActModActive.load());
    set ("hexa_stepact2_modsrc1", 3.0f);
    EXPECT_TRUE (u.stepAct[1].modActiveState.load());
    EXPECT_TRUE (u.isStepActModActive.load());
    set ("hexa_stepact4_modsrc1", 1.0f);
    set ("hexa_stepact4_moddep1", -0.2f);
    set ("hexa_stepact2_moddep1", 0.0f);
    EXPECT_FALSE (u.stepAct[1].modActiveState.load());
    EXPECT_TRUE (u.isStepActModActive.load()); // weight 4 is still modulated
    set ("hexa_stepact4_moddep1", 0.0f);
    EXPECT_FALSE (u.isStepActModActive.load());

    set ("hexa_centerstepact7_modsrc1", 12.0f);
    set ("hexa_centerstepact7_moddep1", 1.0f);
    EXPECT_TRUE (u.isCenterStepModActive.load());
    EXPECT_FALSE (u.isStepOctModActive.load());
    EXPECT_FALSE (data.units[1].isCenterStepModActive.load()); // only the given snapshot
}

TEST_F (HexaModel, TwoSlotValuesAndConversions)
{
    // Sources are whole numbers and the fraction is cut off, not rounded: 2.9 is stored as 2.
    set ("hexa_pitch4_modsrc2", 2.9f, 5);
    const auto& p = data.units[5].pitch[3];
    EXPECT_EQ (p.modSrc[1].load(), 2);
    EXPECT_FALSE (p.modActiveState.load());
    set ("hexa_pitch4_moddep2", -0.25f, 5);
    EXPECT_EQ (p.modDep[1].load(), -0.25f);
    EXPECT_TRUE (p.modActiveState.load());

    set ("hexa_trigprob", 0.3f);
    set ("hexa_slurprob_modsrc1", 4.0f);
    set ("hexa_slurprob_moddep1", 0.7f);
    set ("hexa_accprob_moddep2", 0.1f);
    EXPECT_FLOAT_EQ (data.units[0].trigProb.value.load(), 0.3f);
    EXPECT_TRUE (data.units[0].slurProb.modActiveState.load());
    EXPECT_FALSE (data.units[0].accProb.modActiveState.load());

    // Tree children are named from 1 while units count from 0, so snapshot 5 is found under
    // "snap6".
    data.updateSnapVt();
    const auto snap6 = data.snapshotTree.getChildWithName ("snap6");
    ASSERT_TRUE (snap6.isValid());
    EXPECT_EQ ((double) snap6["hexa_pitch4_moddep2"], -0.25);
    EXPECT_TRUE ((bool) snap6["hexa_pitch_modactivestate4"]);
}

TEST_F (HexaModel, SnapshotTreeRoundTrip)
{
    // Units that still hold their defaults get no child, which keeps an untouched model's tree
    // empty.
    data.updateSnapVt();
    EXPECT_EQ (data.snapshotTree.getNumChildren(), 0);

    set ("hexa_pitch3", 7.0f, 4);
    set ("hexa_centerstepact5_modsrc1", 6.0f, 4);
    set ("hexa_centerstepact5_moddep1", 0.75f, 4);
    set ("hexa_trigprob_moddep2", 0.5f, 9); // only a modulation slot differs
    data.updateSnapVt();
    ASSERT_EQ (data.snapshotTree.getNumChildren(), 2);
    EXPECT_EQ (data.snapshotTree.getChild (0).getType().toString(), "snap5");
    EXPECT_EQ (data.snapshotTree.getChild (1).getType().toString(), "snap10");

    // Through XML, as a saved state would go.
    const auto xml = data.snapshotTree.createXml();
    HexaSeqData loaded;
    loaded.createParamMap();
    loaded.units[0].pitch[0].value = 9.0f; // a unit without a child returns to the defaults
    loaded.loadSnapshotStateFromVt (juce::ValueTree::fromXml (*xml));
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (dump (loaded.units[(size_t) i]), dump (data.units[(size_t) i])) << i;
    // The dumps above could agree if both sides had lost a value, so the modulated field is also
    // checked against the numbers that were set.
    EXPECT_EQ (loaded.units[4].centerStepAct[4].modSrc.load(), 6);
    EXPECT_FLOAT_EQ (loaded.units[4].centerStepAct[4].modDep.load(), 0.75f);
    EXPECT_EQ (loaded.units[4].index, 4);
}

TEST_F (HexaModel, BrokenTreeValuesFallBackSafely)
{
    juce::ValueTree root ("Hexa_Snapshot"), snap ("snap1");
    // Each property is broken in its own way. Text that is no number gives the default 0, 99 is
    // held at 12, the string "3.0" still reads as source 3, -5 is held at 0, and neither "nan" nor
    // a huge source may reach the fields as it stands.
    snap.setProperty ("hexa_pitch1", "abc", nullptr);
    snap.setProperty ("hexa_pitch2", 99.0, nullptr);
    snap.setProperty ("hexa_pitch3_modsrc1", "3.0", nullptr);
    snap.setProperty ("hexa_pitch3_moddep1", "nan", nullptr);
    snap.setProperty ("hexa_stepact1", -5.0, nullptr);
    snap.setProperty ("hexa_trigprob_modsrc2", 1.0e9, nullptr);
    root.appendChild (snap, nullptr);
    data.loadSnapshotStateFromVt (root);
    const auto& u = data.units[0];
    EXPECT_EQ (u.pitch[0].value.load(), 0.0f);
    EXPECT_EQ (u.pitch[1].value.load(), 12.0f);
    EXPECT_EQ (u.pitch[2].modSrc[0].load(), 3);
    EXPECT_TRUE (std::isfinite (u.pitch[2].modDep[0].load()));
    EXPECT_EQ (u.stepAct[0].value.load(), 0.0f);
    EXPECT_LE (u.trigProb.modSrc[1].load(), 12);
    EXPECT_EQ (u.stepOct[2].value.load(), 1.0f); // missing key: the default

    data.loadSnapshotStateFromVt (juce::ValueTree()); // an invalid tree changes nothing
    EXPECT_EQ (u.pitch[1].value.load(), 12.0f);
}

TEST_F (HexaModel, CopyAndInit)
{
    set ("hexa_pitch2", 4.0f, 2);
    set ("hexa_stepoct1_modsrc1", 2.0f, 2);
    set ("hexa_stepoct1_moddep1", 0.5f, 2);
    set ("hexa_accprob", 0.6f, 2);
    // Assignment copies the musical content and the activity flags but leaves the target's index
    // alone, as that number tells which snapshot the unit is.
    data.units[7] = data.units[2];
    EXPECT_EQ (data.units[7].index, 7);
    EXPECT_EQ (dump (data.units[7]), dump (data.units[2]));
    EXPECT_TRUE (data.units[7].isStepOctModActive.load());
    // Assigning a unit to itself must leave its content as it was.
    data.units[7] = data.units[7];
    EXPECT_EQ (dump (data.units[7]), dump (data.units[2]));

    // Resetting restores each unit to the content of a newly built one, while unit 7 keeps its
    // place number.
    data.init();
    const HexaDataUnit fresh;
    for (auto& u : data.units)
        EXPECT_EQ (dump (u), dump (fresh));
    EXPECT_EQ (data.units[7].index, 7);
}

TEST_F (HexaModel, SnapshotOutsideTheTwelveIsHeldInside)
{
    // Snapshot numbers are clamped, not refused: 40 lands in unit 11 and -2 in unit 0, and both
    // calls still return true.
    set ("hexa_pitch1", 3.0f, 40);
    set ("hexa_pitch1", 5.0f, -2);
    EXPECT_EQ (data.units[11].pitch[0].value.load(), 3.0f);
    EXPECT_EQ (data.units[0].pitch[0].value.load(), 5.0f);
}
