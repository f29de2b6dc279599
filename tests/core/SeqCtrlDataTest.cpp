/*
 * Checks the sequencer's control data on its own, without a processor. isContain both recognises
 * an id and stores its value, in a global field or in the unit whose index is passed, and returns
 * false for an id it does not know. updateSnapVt writes the units to a value tree and
 * loadSnapshotStateFromVt reads them back. Each SeqCtrlData that receives values has
 * createParamMap called first, by the fixture or by the test itself.
 */
#include <gtest/gtest.h>
#include "engines/pipeline/SeqCtrlData.h"
#include "core/SnapshotTree.h"

namespace
{
// GoogleTest builds a new fixture for each test, so values stored in one do not reach another. The
// alias below gives the suite its name.
struct Fixture : ::testing::Test
{
    Fixture() { data.createParamMap(); }
    SeqCtrlData data;
};

using SeqCtrl = Fixture;
} // namespace

TEST_F (SeqCtrl, StoreConversions)
{
    struct Case
    {
        const char* id;
        double in;
        // Reads come back as double, so a float field is compared with a widened float such as
        // 0.3f; the double 0.3 would not match it.
        std::function<double (const SeqCtrlData&)> read;
        double expected;
    };
    // Whole-number fields drop the fraction, so 3.99 stores 3. The MIDI channel also adds one: 2.9
    // becomes 2, then channel 3. Switches turn on only above 0.5, so 0.5 itself is off.
    const Case cases[] = {
        { "seq_midich", 0.0, [] (auto& d)
          { return d.midiChannel.load(); },
          1 },
        { "seq_midich", 15.0, [] (auto& d)
          { return d.midiChannel.load(); },
          16 },
        { "seq_midich", 2.9, [] (auto& d)
          { return d.midiChannel.load(); },
          3 },
        { "seq_clock", 3.99, [] (auto& d)
          { return d.clockIndex.load(); },
          3 },
        { "seq_clktype", 2.0, [] (auto& d)
          { return d.clockType.load(); },
          2 },
        { "seq_mode", 4.7, [] (auto& d)
          { return d.seqMode.load(); },
          4 },
        { "snapshot_snap", 11.0, [] (auto& d)
          { return d.snapshotIndex.load(); },
          11 },
        { "seq_clkstrthostsync", 0.5, [] (auto& d)
          { return d.startHostSync.load() ? 1 : 0; },
          0 },
        { "seq_clkstrthostsync", 0.51, [] (auto& d)
          { return d.startHostSync.load() ? 1 : 0; },
          1 },
        { "seqctrl_velo_globalstep", 0.5, [] (auto& d)
          { return d.units[0].veloGlobalStep.load() ? 1 : 0; },
          0 },
        { "seqctrl_gate_globalstep", 0.9, [] (auto& d)
          { return d.units[0].gateGlobalStep.load() ? 1 : 0; },
          1 },
        { "seq_shuffle", 0.3, [] (auto& d)
          { return d.units[0].shuffle.value.load(); },
          0.3f },
        { "seq_dir_modsrc1", 2.7, [] (auto& d)
          { return d.units[0].dir.modSrc[0].load(); },
          2 },
        { "seq_size_moddep2", -0.3, [] (auto& d)
          { return d.units[0].size.modDep[1].load(); },
          -0.3f },
        { "seq_reset", 64.0, [] (auto& d)
          { return d.units[0].reset.value.load(); },
          64 },
        { "seq_pshift_moddep1", 0.25, [] (auto& d)
          { return d.units[0].pitchShift.modDep[0].load(); },
          0.25 },
    };
    for (const auto& c : cases)
    {
        // A new object for each case keeps an earlier store of the same id from satisfying a later
        // case.
        SeqCtrlData d;
        d.createParamMap();
        EXPECT_TRUE (d.isContain (c.id, c.in, 0)) << c.id;
        EXPECT_DOUBLE_EQ (c.read (d), c.expected) << c.id << " <- " << c.in;
    }
}

TEST_F (SeqCtrl, IdListOrderAndUnknownIds)
{
    ASSERT_EQ (data.paramIDs.size(), 85);
    EXPECT_EQ (data.paramIDs[0], "seq_dir");
    EXPECT_EQ (data.paramIDs[65], "seqctrl_velo_globalstep");
    EXPECT_EQ (data.paramIDs[67], "seq_reset");
    EXPECT_EQ (data.paramIDs[72], "seq_mode");
    EXPECT_EQ (data.paramIDs[76], "seq_pshift");
    EXPECT_EQ (data.paramIDs[84], "seq_resync");

    EXPECT_FALSE (data.isContain ("hexa_pitch1", 5.0, 0));
    // Ids match by case, and the refused value must leave the direction at 0.
    EXPECT_FALSE (data.isContain ("SEQ_DIR", 5.0, 0));
    EXPECT_EQ (data.units[0].dir.value.load(), 0.0f);
}

TEST_F (SeqCtrl, RequestsAndClockDirtyAreOneShotFlags)
{
    // Cleared by hand first, so that only the store below can have set it.
    data.clockDirty = false;
    data.isContain ("seq_clock", 7.0, 0); // same value still marks the clock
    EXPECT_TRUE (data.clockDirty.load());

    data.isContain ("seq_restart", 1.0, 0);
    // The parameter going back to 0 does not withdraw a request that is already pending.
    data.isContain ("seq_restart", 0.0, 0);
    EXPECT_TRUE (data.restartRequest.load());
    data.isContain ("seq_resync", 0.5, 0);
    EXPECT_FALSE (data.resyncRequest.load());
}

TEST_F (SeqCtrl, ModulationActiveState)
{
    struct Case
    {
        double src1, dep1, src2, dep2;
        bool active;
    };
    // A slot modulates when its source and its depth are both other than zero, and one such slot
    // is enough. A source of 3 with depth 0 is inactive, as is source 0 with depth 0.7, while a
    // negative depth such as -0.2 counts.
    const Case cases[] = {
        { 3, 0, 0, 0, false },
        { 0, 0.7, 0, 0, false },
        { 3, -0.2, 0, 0, true },
        { 0, 0, 5, 0.4, true },
        { 12, 1, 0, 0, true },
        { 0, 0, 0, 0, false },
    };
    for (const auto& c : cases)
    {
        SeqCtrlData d;
        d.createParamMap();
        d.isContain ("seq_velo_modsrc1", c.src1, 2);
        d.isContain ("seq_velo_moddep1", c.dep1, 2);
        d.isContain ("seq_velo_modsrc2", c.src2, 2);
        d.isContain ("seq_velo_moddep2", c.dep2, 2);
        EXPECT_EQ (d.units[2].velo.modActiveState.load(), c.active) << c.src1 << " " << c.dep1 << " " << c.src2 << " " << c.dep2;
        d.isContain ("seq_velo", 0.9, 2); // a value store leaves the state alone
        EXPECT_EQ (d.units[2].velo.modActiveState.load(), c.active);
    }
}

TEST_F (SeqCtrl, PerSnapshotStoresTouchOnlyTheirUnit)
{
    data.isContain ("seq_dir_moddep1", 0.3, 5);
    data.isContain ("seq_size", 7.0, 5);
    // The other eleven units must keep their defaults, 0 for the depth and 15 for the size.
    for (int u = 0; u < 12; ++u)
    {
        EXPECT_FLOAT_EQ (data.units[(size_t) u].dir.modDep[0].load(), u == 5 ? 0.3f : 0.0f);
        EXPECT_FLOAT_EQ (data.units[(size_t) u].size.value.load(), u == 5 ? 7.0f : 15.0f);
    }
}

TEST_F (SeqCtrl, CopyAndInit)
{
    data.isContain ("seq_acc", 0.9, 3);
    data.isContain ("seq_acc_modsrc1", 4, 3);
    data.isContain ("seq_acc_moddep1", 0.5, 3);
    data.isContain ("seqctrl_gate_globalstep", 1, 3);
    // Assignment copies the values, switches and modulation state, but the target keeps its own
    // index.
    data.units[7] = data.units[3];
    EXPECT_EQ (data.units[7].index, 7);
    EXPECT_FLOAT_EQ (data.units[7].acc.value.load(), 0.9f);
    EXPECT_TRUE (data.units[7].acc.modActiveState.load());
    EXPECT_TRUE (data.units[7].gateGlobalStep.load());

    // Assigning a unit to itself must not lose its values.
    data.units[3] = data.units[3];
    EXPECT_FLOAT_EQ (data.units[3].acc.value.load(), 0.9f);

    data.isContain ("seq_clock", 2, 0);
    // Resets the units and leaves global fields such as the clock alone.
    data.init();
    EXPECT_EQ (data.clockIndex.load(), 2); // globals stay
    juce::ValueTree fresh ("x"), reset ("x");
    SeqCtrlDataUnit().getStateForVt (fresh);
    // Unit 7 was changed by the copy above, so matching a newly built unit shows that it was
    // really reset.
    data.units[7].getStateForVt (reset);
    EXPECT_TRUE (vykdata::treesEquivalent (fresh, reset));
}

TEST_F (SeqCtrl, SnapshotTreeWriter)
{
    // Units still at their defaults are not written, so the tree stays empty.
    data.updateSnapVt();
    EXPECT_EQ (data.snapshotTree.getNumChildren(), 0);
    EXPECT_EQ (data.snapshotTree.getType().toString(), "SeqCtrl_Snapshot");

    data.isContain ("seq_gate", 0.8, 4);
    data.isContain ("seq_dir_modsrc1", 3, 0); // a source alone (depth 0) still differs
    data.updateSnapVt();
    ASSERT_EQ (data.snapshotTree.getNumChildren(), 2);
    // Child names count from one, so unit 0 is snap1 and unit 4 is snap5. They follow the order of
    // the units, although unit 4 was changed first.
    EXPECT_EQ (data.snapshotTree.getChild (0).getType().toString(), "snap1");
    EXPECT_EQ (data.snapshotTree.getChild (1).getType().toString(), "snap5");
    // A unit that is written carries its full set of properties, not just the changed one.
    EXPECT_EQ (data.snapshotTree.getChild (1).getNumProperties(), 92);

    // A ValueTree variable refers to shared data, so a real copy is needed to compare with the
    // second write, which must replace the children and not add to them.
    const auto first = data.snapshotTree.createCopy();
    data.updateSnapVt();
    EXPECT_TRUE (first.isEquivalentTo (data.snapshotTree));
}

TEST_F (SeqCtrl, SnapshotTreeRoundTripThroughXml)
{
    data.isContain ("seq_shuffle", 0.3, 1);
    data.isContain ("seq_pshift", -7, 11);
    data.isContain ("seq_pshift_modsrc2", 9, 11);
    data.isContain ("seq_pshift_moddep2", -0.61, 11);
    data.isContain ("seqctrl_velo_globalstep", 1, 6);
    data.updateSnapVt();

    // XML holds each property as text, so the load below has to parse numbers from strings.
    const auto xml = data.snapshotTree.createXml();
    SeqCtrlData other;
    other.createParamMap();
    other.isContain ("seq_acc", 0.1, 9); // overwritten by the defaults of the load
    other.loadSnapshotStateFromVt (juce::ValueTree::fromXml (*xml));
    // Writing the tree again from the loaded units lets number be compared with number.
    other.updateSnapVt();
    EXPECT_TRUE (other.snapshotTree.isEquivalentTo (data.snapshotTree));
    EXPECT_FLOAT_EQ (other.units[1].shuffle.value.load(), 0.3f);
    EXPECT_FLOAT_EQ (other.units[11].pitchShift.modDep[1].load(), -0.61f);
    EXPECT_TRUE (other.units[11].pitchShift.modActiveState.load());
    // Unit 9 has no child in the tree, which means default, so the load replaces its 0.1 with 0.5.
    EXPECT_FLOAT_EQ (other.units[9].acc.value.load(), 0.5f);
}

TEST_F (SeqCtrl, TolerantReader)
{
    // The root's type is not checked; the children are found by their own names.
    juce::ValueTree root ("Whatever");
    juce::ValueTree snap2 ("snap2");
    // Text is parsed like a number and the same threshold applies: 0.6 is above 0.5, so the state
    // is on.
    snap2.setProperty ("seq_acc_modactivestate", "0.6", nullptr);
    snap2.setProperty ("seq_dir_modsrc1", "2.7", nullptr);
    snap2.setProperty ("seq_velo", "abc", nullptr);
    snap2.setProperty ("seq_gate", "nan", nullptr);
    snap2.setProperty ("seq_size", "1e30", nullptr); // limited to its range
    snap2.setProperty ("seq_pshift_modsrc1", "-5", nullptr); // no such source
    snap2.setProperty ("seq_dir_moddep1", "inf", nullptr);
    root.appendChild (snap2, nullptr);
    juce::ValueTree snap3a ("snap3"), snap3b ("snap3");
    snap3a.setProperty ("seq_strt", 4.0, nullptr);
    snap3b.setProperty ("seq_strt", 9.0, nullptr);
    root.appendChild (snap3a, nullptr);
    root.appendChild (snap3b, nullptr);
    // Valid names run from snap1 to snap12. These lie just outside or have no number, and their 7
    // must not turn up in a unit.
    for (auto bogus : { "snap0", "snap13", "other" })
    {
        juce::ValueTree t (bogus);
        t.setProperty ("seq_strt", 7.0, nullptr);
        root.appendChild (t, nullptr);
    }
    // A child with no properties and an unknown child of its own must not upset the load.
    juce::ValueTree withChildren ("snap4");
    withChildren.appendChild (juce::ValueTree ("junk"), nullptr);
    root.appendChild (withChildren, nullptr);

    data.loadSnapshotStateFromVt (root);
    const auto& u1 = data.units[1];
    EXPECT_TRUE (u1.acc.modActiveState.load());
    EXPECT_EQ (u1.dir.modSrc[0].load(), 2);
    EXPECT_EQ (u1.velo.value.load(), 0.0f); // text that is not a number reads 0
    EXPECT_FLOAT_EQ (u1.clkMul.value.load(), 0.5f); // missing: default
    EXPECT_EQ (u1.size.value.load(), 15.0f);
    // A negative source falls back to 0, which means none.
    EXPECT_EQ (u1.pitchShift.modSrc[0].load(), 0);
    EXPECT_TRUE (std::isfinite (u1.gate.value.load()));
    EXPECT_TRUE (std::isfinite (u1.dir.modDep[0].load()));
    EXPECT_EQ (data.units[2].start.value.load(), 4.0f); // first of two children
    for (size_t u : { 0u, 5u, 11u })
        EXPECT_EQ (data.units[u].start.value.load(), 0.0f);

    juce::ValueTree activeFromTree ("SeqCtrl_Snapshot"), s1 ("snap1");
    // No source or depth is given, so a state worked out from them would be off.
    s1.setProperty ("seq_acc_modactivestate", 1.0, nullptr);
    activeFromTree.appendChild (s1, nullptr);
    data.loadSnapshotStateFromVt (activeFromTree);
    EXPECT_TRUE (data.units[0].acc.modActiveState.load()); // taken as stored

    data.isContain ("seq_acc", 0.8, 0);
    // An invalid tree is different from a valid one that lacks a unit: that unit would go back to
    // its default, while here the 0.8 stays.
    data.loadSnapshotStateFromVt (juce::ValueTree()); // invalid: nothing changes
    EXPECT_FLOAT_EQ (data.units[0].acc.value.load(), 0.8f);
}
