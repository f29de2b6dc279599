/*
 * Exercises two step-sequencer models from both of their entrances: single values written by
 * parameter ID into a numbered unit, and whole units restored from a snapshot tree. Access by ID
 * needs createParamMap first, while loading a snapshot works on a model that never built its list.
 * The tests look behind the ID interface at the per-unit arrays, where step and slot numbers in an
 * ID become zero-based indices, and at the modulation flags that must follow every change of
 * source or depth. The two helpers at the top sweep a model's whole list, so an ID without working
 * storage fails by name.
 */
#include <gtest/gtest.h>
#include "engines/sequencer/M5816SeqData.h"
#include "engines/sequencer/Step16SeqData.h"

namespace
{
// Sets every ID of a model to a distinct value inside its host range and checks that
// the model reports it back as the host parameter shows it.
template <typename Model>
void checkEveryIdReadsBack (Model& m, const std::function<double (const juce::String&, int)>& valueFor)
{
    // Each ID is read straight after its own write, in unit 5. The assertions that stop the loop
    // leave only this helper; the calling test carries on after it.
    for (int i = 0; i < m.paramIDs.size(); ++i)
    {
        const auto& id = m.paramIDs[i];
        const double v = valueFor (id, i);
        // isContain does two jobs: it answers whether the ID belongs to the model and, when it
        // does, stores the value in the given unit. That is why no setParamVal call appears here.
        ASSERT_TRUE (m.isContain (id, v, 5)) << id;
        // A start value outside every host range, so a getParamVal that returns true without
        // writing the result still fails the comparison.
        double back = -1234.0;
        ASSERT_TRUE (m.getParamVal (id, 5, back)) << id;
        EXPECT_NEAR (back, v, 1e-6) << id;
    }
}

// A value each ID's host range can hold: whole numbers for sources, counts and switches.
double hostValueFor (const juce::String& id, int i)
{
    // The order of these tests matters because IDs contain one another's parts.
    // "m5816_pitch1_modsrc2" also contains "pitch", so the modulation suffixes have to be tried
    // before the row names. Sources run from 1 to 12 here.
    if (id.contains ("_modsrc"))
        return 1 + i % 12;
    // Gives -0.5 to 0.25 in eighths, which binary floating point holds exactly, so storing as
    // float loses nothing.
    if (id.contains ("_moddep"))
        return -0.5 + (i % 7) * 0.125;
    if (id.contains ("scount"))
        return i % 7;
    // "stepactdivmul" contains "stepact" and must be caught here, or it would get values up to 7
    // although it is a switch. The values alternate between 0 and 1.
    if (id.contains ("stepactdivmul") || id.contains ("_sub") || id.contains ("sld") || id.contains ("skip")
        || id.startsWith ("m5816_on"))
        return i % 2;
    if (id.contains ("stepact"))
        return i % 8;
    if (id.contains ("pitch"))
        return i % 13;
    // Shifts 0..4 down to -2..2, so negative values are covered as well.
    if (id.contains ("oct"))
        return (i % 5) - 2;
    // What is left are the continuous rows such as velocity, gate and probability, which get 0 to
    // 0.9. The tolerance in the read-back check absorbs the float rounding of these tenths.
    return (i % 10) * 0.1;
}
} // namespace

TEST (M5816Data, ListPositionsAndConversions)
{
    // Pins list positions as well as conversions, because the parameter table lays out its entries
    // in this same order; moving an ID inside the list shifts those after it.
    M5816SeqData m;
    EXPECT_FALSE (m.isContain ("m5816_pitch1", 3, 0)) << "no IDs before the list is built";
    m.createParamMap();
    ASSERT_EQ (m.paramIDs.size(), 416);
    // The two sources of a step are neighbours: 16 pitch values fill positions 0 to 15, then step
    // 1 has its sources at 16 and 17. Depths start at 48, after 16 values and 16 x 2 sources.
    EXPECT_EQ (m.paramIDs.indexOf ("m5816_pitch1_modsrc2"), 17);
    EXPECT_EQ (m.paramIDs.indexOf ("m5816_pitch1_moddep1"), 48);
    // With four switches per step, step 3 switch 4 lies 2 x 4 + 3 = 11 places into its group,
    // which puts the group's start at 240.
    EXPECT_EQ (m.paramIDs.indexOf ("m5816_step3_subonoff4"), 251);
    EXPECT_EQ (m.paramIDs.indexOf ("m5816_step16_subconnect3"), 351);
    EXPECT_EQ (m.paramIDs.indexOf ("m5816_prob16"), 415);
    // The ID of another model is refused, which lets a caller offer one ID to several models in
    // turn.
    EXPECT_FALSE (m.isContain ("step16_pitch1", 1, 0));

    auto& u = m.units[2];
    // Host values arrive as continuous numbers, so a switch needs a threshold between 0.4 and 0.6
    // instead of a test for non-zero.
    m.setParamVal ("m5816_step3_subonoff4", 0.4, 2);
    EXPECT_FALSE (u.subOnOff[2][3].load());
    m.setParamVal ("m5816_step3_subonoff4", 0.6, 2);
    EXPECT_TRUE (u.subOnOff[2][3].load());
    m.setParamVal ("m5816_step16_subconnect3", 1, 2);
    EXPECT_TRUE (u.subConnect[15][2].load());

    // Counts drop their fraction: 2.9 gives 2, not 3. A small negative such as -0.5 has to end at
    // 0, where rounding down alone would give -1.
    m.setParamVal ("m5816_scount1", 2.9, 2);
    EXPECT_EQ (u.scount[0].load(), 2);
    m.setParamVal ("m5816_scount1", -0.5, 2);
    EXPECT_EQ (u.scount[0].load(), 0);

    // A slot counts as active when both its source and its depth are non-zero. The flag is per
    // step and covers both slots, so each write to either slot has to evaluate the two of them
    // again.
    m.setParamVal ("m5816_pitch5_modsrc2", 3, 2);
    m.setParamVal ("m5816_pitch5_moddep2", 0, 2);
    EXPECT_FALSE (u.pitchModActiveState[4].load());
    m.setParamVal ("m5816_pitch5_moddep2", -0.2, 2);
    EXPECT_TRUE (u.pitchModActiveState[4].load());
    m.setParamVal ("m5816_pitch5_modsrc1", 1, 2);
    m.setParamVal ("m5816_pitch5_moddep1", 0.3, 2);
    // Switching slot 2 off must not clear the flag while slot 1 still has source 1 and depth 0.3.
    m.setParamVal ("m5816_pitch5_modsrc2", 0, 2);
    EXPECT_TRUE (u.pitchModActiveState[4].load()) << "slot 1 still active";
    m.setParamVal ("m5816_pitch5_modsrc1", 0, 2);
    EXPECT_FALSE (u.pitchModActiveState[4].load());

    // The write must reach one step of one unit; the neighbouring step and the neighbouring unit
    // keep the default of 0.5.
    m.setParamVal ("m5816_gate1", 0.9, 7);
    EXPECT_FLOAT_EQ (m.units[7].gate[0].load(), 0.9f);
    EXPECT_FLOAT_EQ (m.units[7].gate[1].load(), 0.5f);
    EXPECT_FLOAT_EQ (m.units[6].gate[0].load(), 0.5f);
}

TEST (M5816Data, EveryIdStoresAndReadsBack)
{
    M5816SeqData m;
    m.createParamMap();
    checkEveryIdReadsBack (m, hostValueFor);
    double v;
    // An ID outside the list gives false, so callers can tell a foreign ID from a stored value.
    EXPECT_FALSE (m.getParamVal ("seq_dir", 0, v));
}

TEST (M5816Data, CopyInitAndDefaults)
{
    M5816SeqData m;
    m.createParamMap();
    m.setParamVal ("m5816_oct4_modsrc1", 2, 3);
    m.setParamVal ("m5816_oct4_moddep1", 0.5, 3);
    m.setParamVal ("m5816_step4_subconnect2", 1, 3);
    m.setParamVal ("m5816_scount4", 6, 3);
    // Copying takes the values and the derived modulation flag along, but the target keeps its own
    // index: unit 9 stays 9 rather than becoming 3.
    m.copyUnit (3, 9);
    EXPECT_EQ (m.units[9].index, 9);
    EXPECT_TRUE (m.units[9].octModActiveState[3].load());
    EXPECT_TRUE (m.units[9].subConnect[3][1].load());
    EXPECT_EQ (m.units[9].scount[3].load(), 6);
    m.copyUnit (3, 12); // out of range: ignored
    m.copyUnit (-1, 0);

    // Restores every unit, including the copy made above, and clears the derived flags together
    // with the values. The index is identity, not a setting, so it survives.
    m.init();
    for (const auto& u : m.units)
    {
        EXPECT_FLOAT_EQ (u.velo[3].load(), 0.63f);
        EXPECT_EQ (u.scount[3].load(), 3);
        EXPECT_TRUE (u.subOnOff[3][1].load());
        EXPECT_FALSE (u.subConnect[3][1].load());
        EXPECT_FALSE (u.octModActiveState[3].load());
        EXPECT_FLOAT_EQ (u.on[0].load(), 1.0f);
    }
    EXPECT_EQ (m.units[9].index, 9);
}

TEST (M5816Data, SnapshotTreeKeepsSubStepSettings)
{
    M5816SeqData m;
    // A unit equal to the defaults gets no child in the tree, which keeps an untouched model's
    // snapshot empty.
    m.createParamMap();
    m.updateSnapVt();
    EXPECT_EQ (m.snapshotTree.getNumChildren(), 0) << "defaults write no unit";

    // Sub-step switches are on by default, so the value that must survive is off. Everything below
    // goes to unit 4, and the children are numbered from 1, hence "snap5".
    m.setParamVal ("m5816_step7_subonoff3", 0, 4);
    m.setParamVal ("m5816_step7_subconnect1", 1, 4);
    m.setParamVal ("m5816_scount7", 1, 4);
    m.setParamVal ("m5816_velo2", 0.3, 4);
    m.setParamVal ("m5816_velo2_modsrc1", 4, 4);
    m.setParamVal ("m5816_velo2_moddep1", -0.7, 4);
    m.updateSnapVt();
    ASSERT_EQ (m.snapshotTree.getNumChildren(), 1);
    EXPECT_EQ (m.snapshotTree.getChild (0).getType().toString(), "snap5");
    EXPECT_EQ (m.snapshotTree.getType().toString(), "M5816_Snapshot");

    // Through XML text, as the plug-in state stores it.
    const auto xml = m.snapshotTree.toXmlString();
    // No createParamMap for this model: the loader has to find its properties without the ID list.
    M5816SeqData other;
    other.setParamVal ("m5816_pitch1", 5, 0); // no list yet: ignored
    // Written straight into the array, since the ID route is closed without a list. The 5 must be
    // gone after loading because unit 0 has no child in the tree.
    other.units[0].pitch[0] = 5.0f;
    // Attributes read from XML arrive as text, so this load also covers converting strings back
    // into numbers and switches.
    other.loadSnapshotStateFromVt (juce::ValueTree::fromXml (xml));
    const auto& u = other.units[4];
    EXPECT_FALSE (u.subOnOff[6][2].load());
    EXPECT_TRUE (u.subOnOff[6][1].load());
    EXPECT_TRUE (u.subConnect[6][0].load());
    EXPECT_EQ (u.scount[6].load(), 1);
    EXPECT_FLOAT_EQ (u.velo[1].load(), 0.3f);
    EXPECT_EQ (u.veloModSrc[1].load(), 4);
    EXPECT_FLOAT_EQ (u.veloModDep[1].load(), -0.7f);
    // The flag has to be valid straight after a load, without a later parameter write to trigger
    // it.
    EXPECT_TRUE (u.veloModActiveState[1].load());
    EXPECT_FLOAT_EQ (other.units[0].pitch[0].load(), 0.0f) << "a unit without a child loads the defaults";

    // Rebuilding the tree from the loaded units and comparing it whole catches lost or altered
    // settings that the single checks above do not name.
    other.updateSnapVt();
    EXPECT_TRUE (other.snapshotTree.isEquivalentTo (m.snapshotTree));
}

TEST (M5816Data, LoadedValuesAreLimitedToTheirRanges)
{
    M5816SeqData m;
    // Mixes text and numbers on purpose, since a tree may come from XML or from memory. Values
    // outside a range go to its nearest end: 42 becomes 6 and -3 becomes 0.
    juce::ValueTree root ("M5816_Snapshot"), snap ("snap1");
    snap.setProperty ("m5816_scount1", "42", nullptr);
    snap.setProperty ("m5816_scount2", -3, nullptr);
    snap.setProperty ("m5816_scount3", "junk", nullptr);
    snap.setProperty ("m5816_pitch1", 99.0, nullptr);
    snap.setProperty ("m5816_oct1", "-7", nullptr);
    snap.setProperty ("m5816_velo1", "nan", nullptr);
    snap.setProperty ("m5816_pitch1_modsrc1", 40, nullptr);
    snap.setProperty ("m5816_gate1_moddep1", -3.0, nullptr);
    snap.setProperty ("m5816_prob1", "inf", nullptr);
    root.appendChild (snap, nullptr);
    m.loadSnapshotStateFromVt (root);

    const auto& u = m.units[0];
    EXPECT_EQ (u.scount[0].load(), 6);
    EXPECT_EQ (u.scount[1].load(), 0);
    // Unreadable text gives 0, not the default of 3; the default is for a property that is absent,
    // as the next check shows.
    EXPECT_EQ (u.scount[2].load(), 0);
    EXPECT_EQ (u.scount[3].load(), 3) << "missing: default";
    EXPECT_FLOAT_EQ (u.pitch[0].load(), 12.0f);
    EXPECT_FLOAT_EQ (u.oct[0].load(), -2.0f);
    EXPECT_FLOAT_EQ (u.velo[0].load(), 0.0f) << "text that is not a number reads 0";
    EXPECT_EQ (u.pitchModSrc[0].load(), 12);
    EXPECT_FLOAT_EQ (u.gateModDep[0].load(), -1.0f);
    EXPECT_TRUE (std::isfinite (u.prob[0].load()));
    EXPECT_TRUE (u.subOnOff[0][0].load()) << "switches missing from a state stay on";

    // An invalid tree differs from a valid one that lacks a unit: the latter resets that unit to
    // defaults, the former leaves the model as it was.
    m.loadSnapshotStateFromVt (juce::ValueTree()); // invalid: nothing changes
    EXPECT_EQ (m.units[0].scount[0].load(), 6);
}

TEST (Step16Data, ListPositionsConversionsAndDefaults)
{
    Step16SeqData m;
    EXPECT_FALSE (m.isContain ("step16_stepact1", 1, 0));
    m.createParamMap();
    ASSERT_EQ (m.paramIDs.size(), 272);
    // The last three groups end at 255 and 271: probability takes the final 16 of the 272
    // positions.
    EXPECT_EQ (m.paramIDs.indexOf ("step16_stepactdivmul16"), 255);
    EXPECT_EQ (m.paramIDs.indexOf ("step16_prob1"), 256);
    EXPECT_EQ (m.paramIDs.indexOf ("step16_gate16_moddep1"), 223);

    // Truncated, not rounded: 6.7 selects 6. Unit 2 is checked to show that the write went to unit
    // 3 alone.
    m.setParamVal ("step16_stepact5", 6.7, 3);
    EXPECT_EQ (m.units[3].stepact[4].load(), 6);
    EXPECT_EQ (m.units[2].stepact[4].load(), 0);

    m.setParamVal ("step16_velo3_modsrc1", 4, 1);
    m.setParamVal ("step16_velo3_moddep1", 0.3, 1);
    EXPECT_TRUE (m.units[1].veloModActiveState[2].load());
    m.setParamVal ("step16_velo3_moddep1", 0, 1);
    EXPECT_FALSE (m.units[1].veloModActiveState[2].load());

    // No call above wrote to unit 11, so it still shows the values a new unit starts with.
    const auto& fresh = m.units[11];
    EXPECT_FLOAT_EQ (fresh.velo[0].load(), 0.63f);
    EXPECT_FLOAT_EQ (fresh.gate[0].load(), 0.5f);
    EXPECT_FLOAT_EQ (fresh.prob[0].load(), 1.0f);
    EXPECT_EQ (fresh.stepact[0].load(), 0);

    checkEveryIdReadsBack (m, hostValueFor);

    // The sweep above filled unit 5, so the copy has values other than the defaults to carry over.
    m.copyUnit (5, 0);
    EXPECT_EQ (m.units[0].index, 0);
    EXPECT_EQ (m.units[0].stepact[4].load(), m.units[5].stepact[4].load());
    m.init();
    EXPECT_EQ (m.units[5].stepact[4].load(), 0);
    EXPECT_FLOAT_EQ (m.units[5].velo[0].load(), 0.63f);
}

TEST (Step16Data, SnapshotTreeRoundTripAndLimits)
{
    Step16SeqData m;
    m.createParamMap();
    m.setParamVal ("step16_stepact2", 3, 10);
    m.setParamVal ("step16_stepactdivmul2", 1, 10);
    m.setParamVal ("step16_pitch9_modsrc2", 12, 10);
    m.setParamVal ("step16_pitch9_moddep2", 0.25, 10);
    m.updateSnapVt();
    ASSERT_EQ (m.snapshotTree.getNumChildren(), 1);
    EXPECT_EQ (m.snapshotTree.getChild (0).getType().toString(), "snap11");

    Step16SeqData other;
    other.loadSnapshotStateFromVt (juce::ValueTree::fromXml (m.snapshotTree.toXmlString()));
    EXPECT_EQ (other.units[10].stepact[1].load(), 3);
    EXPECT_EQ (other.units[10].stepactdivmul[1].load(), 1);
    // The slots of a step lie side by side in one array: step 9 slot 2 is 8 x 2 + 1 = 17. The
    // active flag has one entry per step, so it is at 8.
    EXPECT_EQ (other.units[10].pitchModSrc[17].load(), 12);
    EXPECT_TRUE (other.units[10].pitchModActiveState[8].load());

    // A ValueTree is a handle to shared data, so editing this child also changes m.snapshotTree,
    // which is loaded again below.
    auto bad = m.snapshotTree.getChild (0);
    bad.setProperty ("step16_stepact3", 12, nullptr);
    bad.setProperty ("step16_stepact4", -1, nullptr);
    bad.setProperty ("step16_stepactdivmul3", 5, nullptr);
    other.loadSnapshotStateFromVt (m.snapshotTree);
    // The limits are 0 to 7 for the action and 0 to 1 for the switch, so 12 becomes 7, -1 becomes
    // 0 and 5 becomes 1.
    EXPECT_EQ (other.units[10].stepact[2].load(), 7);
    EXPECT_EQ (other.units[10].stepact[3].load(), 0);
    EXPECT_EQ (other.units[10].stepactdivmul[2].load(), 1);
}
