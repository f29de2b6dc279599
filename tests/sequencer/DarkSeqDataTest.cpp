/*
 * Checks the Dark sequencer's data model: its ID list, the conversion of stored values, and what
 * survives copying, resetting and an XML round trip. Besides the values reached by ID, a unit
 * carries two derived things, a modulation flag for each step and a summary of the flow buttons.
 * Both have to follow the values whether these change by a single store, a copy, an init or a
 * load, so the tests compare them separately. The set helper writes to unit 0 unless it is given
 * another.
 */
#include <gtest/gtest.h>
#include "engines/sequencer/DarkSeqData.h"

namespace
{
class DarkSeqDataTest : public ::testing::Test
{
protected:
    DarkSeqDataTest() { data.createParamMap(); }

    void set (const juce::String& id, double v, int unit = 0) { ASSERT_TRUE (data.isContain (id, v, unit)) << id; }

    // The order is number of Jumps, first Jump, last Jump, Stop position, with -1 for none. An
    // array lets one comparison cover all four.
    static std::array<int, 4> summary (const DarkDataUnit& u)
    {
        return { u.numbjumps.load(), u.firstjump.load(), u.lastjumps.load(), u.stoppos.load() };
    }

    static void expectUnitsEqual (const DarkSeqData& a, int ua, const DarkSeqData& b, int ub)
    {
        for (int i = 0; i < a.paramIDs.size(); ++i)
        {
            double va = 0, vb = 0;
            a.getParamVal (a.paramIDs[i], ua, va);
            b.getParamVal (a.paramIDs[i], ub, vb);
            EXPECT_EQ (va, vb) << a.paramIDs[i];
        }
        // Flags and summary are not in the ID list, so the loop above cannot see them.
        for (size_t s = 0; s < 16; ++s)
            EXPECT_EQ (a.units[(size_t) ua].steps[s].modActiveState.load(), b.units[(size_t) ub].steps[s].modActiveState.load());
        EXPECT_EQ (summary (a.units[(size_t) ua]), summary (b.units[(size_t) ub]));
    }

    DarkSeqData data;
};

using Summary = std::array<int, 4>;
} // namespace

TEST_F (DarkSeqDataTest, IdListAndDefaults)
{
    // 16 pitches, 32 sources, 32 depths and 16 of each button make 112.
    ASSERT_EQ (data.paramIDs.size(), 112);
    EXPECT_EQ (data.paramIDs[0], "darkseq_pitch1");
    EXPECT_EQ (data.paramIDs[16], "darkseq_pitch1_modsrc1");
    EXPECT_EQ (data.paramIDs[17], "darkseq_pitch1_modsrc2");
    EXPECT_EQ (data.paramIDs[48], "darkseq_pitch1_moddep1");
    EXPECT_EQ (data.paramIDs[79], "darkseq_pitch16_moddep2");
    EXPECT_EQ (data.paramIDs[80], "darkseq_buttona1");
    EXPECT_EQ (data.paramIDs[111], "darkseq_buttonb16");
    data.createParamMap();
    EXPECT_EQ (data.paramIDs.size(), 112);

    for (int u = 0; u < 12; ++u)
    {
        const auto& unit = data.units[(size_t) u];
        EXPECT_EQ (unit.index, u);
        EXPECT_EQ (summary (unit), (Summary { 0, -1, -1, -1 }));
        for (const auto& s : unit.steps)
        {
            EXPECT_EQ (s.pitch.load(), 0.0f);
            EXPECT_EQ (s.buttona.load(), 0);
            EXPECT_EQ (s.buttonb.load(), 0);
            EXPECT_FALSE (s.modActiveState.load());
        }
    }
    double v = 0;
    EXPECT_FALSE (data.isContain ("darkseq_dir1", 1, 0)); // a control-unit value
    EXPECT_FALSE (data.getParamVal ("seq_pitch1", 0, v));
}

TEST_F (DarkSeqDataTest, JumpSummaryFollowsTheFlowButtons)
{
    struct Step
    {
        const char* id;
        double value;
        Summary expected;
    };
    // The rows build on one another. With a single Jump at index 5 the last position stays -1; it
    // is filled from the second Jump on. The third one, at 8, lies between 5 and 11 and raises the
    // count alone. Clearing the Stop at 13 must bring back the one at 3. In the seventh row 2.7
    // becomes 2 and turns the Jump at 5 into a Stop, so two Jumps remain and the first is now at
    // 8.
    const Step steps[] = {
        { "darkseq_buttonb6", 1, { 1, 5, -1, -1 } },
        { "darkseq_buttonb12", 1, { 2, 5, 11, -1 } },
        { "darkseq_buttonb9", 1, { 3, 5, 11, -1 } },
        { "darkseq_buttonb4", 2, { 3, 5, 11, 3 } },
        { "darkseq_buttonb14", 2, { 3, 5, 11, 13 } },
        { "darkseq_buttonb14", 0, { 3, 5, 11, 3 } },
        { "darkseq_buttonb6", 2.7, { 2, 8, 11, 5 } },
        { "darkseq_buttonb12", 0, { 1, 8, -1, 5 } },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.id);
        set (s.id, s.value);
        EXPECT_EQ (summary (data.units[0]), s.expected);
    }
    EXPECT_EQ (summary (data.units[1]), (Summary { 0, -1, -1, -1 }));
}

TEST_F (DarkSeqDataTest, ValuesAndSlots)
{
    // A depth without a source leaves the flag down; the source that follows completes the slot.
    set ("darkseq_pitch3_moddep2", -0.25);
    EXPECT_FALSE (data.units[0].steps[2].modActiveState.load());
    set ("darkseq_pitch3_modsrc2", 7);
    EXPECT_TRUE (data.units[0].steps[2].modActiveState.load());
    EXPECT_EQ (data.units[0].steps[2].modDep[1].load(), -0.25);
    // 0.3 has no exact binary form, so a detour through float would change it, which -0.25 above
    // would not reveal.
    set ("darkseq_pitch3_moddep1", 0.3);
    EXPECT_EQ (data.units[0].steps[2].modDep[0].load(), 0.3); // kept at double precision

    set ("darkseq_buttona7", 1.9);
    EXPECT_EQ (data.units[0].steps[6].buttona.load(), 1);
    set ("darkseq_pitch16", 0.75, 11);
    EXPECT_EQ (data.units[11].steps[15].pitch.load(), 0.75f);
}

TEST_F (DarkSeqDataTest, InitAndCopy)
{
    set ("darkseq_buttonb3", 1, 2);
    set ("darkseq_buttonb8", 1, 2);
    set ("darkseq_buttonb10", 2, 2);
    set ("darkseq_buttona1", 2, 2);
    set ("darkseq_pitch2", 0.4, 2);
    set ("darkseq_pitch2_modsrc1", 3, 2);
    set ("darkseq_pitch2_moddep1", 0.6, 2);

    data.copyUnit (2, 5);
    EXPECT_EQ (data.units[5].index, 5);
    expectUnitsEqual (data, 2, data, 5);
    // Buttons 3 and 8 are Jumps at 2 and 7, and button 10 is a Stop at 9.
    EXPECT_EQ (summary (data.units[5]), (Summary { 2, 2, 7, 9 }));

    data.init();
    DarkSeqData fresh;
    fresh.createParamMap();
    for (int u = 0; u < 12; ++u)
    {
        EXPECT_EQ (data.units[(size_t) u].index, u);
        expectUnitsEqual (data, u, fresh, u);
    }
}

TEST_F (DarkSeqDataTest, SnapshotTreeRoundTripThroughXml)
{
    data.updateSnapVt();
    EXPECT_EQ (data.snapshotTree.getType().toString(), "Dark_Snapshot");
    EXPECT_EQ (data.snapshotTree.getNumChildren(), 0);

    set ("darkseq_pitch1", 0.3, 4);
    set ("darkseq_pitch9_modsrc2", 12, 4);
    set ("darkseq_pitch9_moddep2", -0.3, 4);
    set ("darkseq_buttona2", 2, 4);
    set ("darkseq_buttonb3", 1, 4);
    set ("darkseq_buttonb12", 1, 4);
    set ("darkseq_buttonb15", 2, 4);
    data.updateSnapVt();
    ASSERT_EQ (data.snapshotTree.getNumChildren(), 1);
    EXPECT_EQ (data.snapshotTree.getChild (0).getType().toString(), "snap5");
    // The summary is saved beside the buttons; button 3 gives position 2.
    EXPECT_EQ ((int) data.snapshotTree.getChild (0)["firstjump"], 2);

    const auto xml = data.snapshotTree.createXml();
    ASSERT_NE (xml, nullptr);
    DarkSeqData loaded;
    loaded.createParamMap();
    loaded.isContain ("darkseq_buttonb1", 1, 0); // reset by the load: unit 0 has no child
    loaded.loadSnapshotStateFromVt (juce::ValueTree::fromXml (*xml));
    for (int u = 0; u < 12; ++u)
        expectUnitsEqual (data, u, loaded, u);
    // The exact comparison shows that the depth keeps its double precision through the XML text.
    EXPECT_EQ (loaded.units[4].steps[8].modDep[1].load(), -0.3);

    loaded.updateSnapVt();
    EXPECT_TRUE (loaded.snapshotTree.isEquivalentTo (data.snapshotTree));
}

TEST_F (DarkSeqDataTest, JumpSummaryIsRebuiltAfterLoad)
{
    // Stored summary keys that disagree with the buttons, and damaged values.
    juce::ValueTree root ("Dark_Snapshot");
    // Child snap2 is unit 1. Its buttons give Jumps at 3 and 10 and a Stop at 12, and these win
    // over the stored keys, which claim no Jump at all. The text abc reads as 0, so the slot with
    // source 2 has no depth and stays inactive. The stored modactivestate is not taken over
    // either.
    juce::ValueTree snap ("snap2");
    snap.setProperty ("darkseq_buttonb4", "1", nullptr);
    snap.setProperty ("darkseq_buttonb11", 1.0, nullptr);
    snap.setProperty ("darkseq_buttonb13", 7.0, nullptr); // limited to Stop
    snap.setProperty ("darkseq_buttona5", -3, nullptr); // limited to On
    snap.setProperty ("darkseq_pitch6", 5.0, nullptr);
    snap.setProperty ("darkseq_pitch6_modsrc1", "2.7", nullptr);
    snap.setProperty ("darkseq_pitch6_moddep1", "abc", nullptr);
    snap.setProperty ("darkseq_pitch7_modactivestate", 1.0, nullptr);
    snap.setProperty ("numbjumps", 0, nullptr);
    snap.setProperty ("firstjump", 44, nullptr);
    snap.setProperty ("lastjumps", -1, nullptr);
    snap.setProperty ("stoppos", -1, nullptr);
    root.appendChild (snap, nullptr);

    data.loadSnapshotStateFromVt (root);
    const auto& u = data.units[1];
    EXPECT_EQ (summary (u), (Summary { 2, 3, 10, 12 }));
    EXPECT_EQ (u.steps[12].buttonb.load(), 2);
    EXPECT_EQ (u.steps[4].buttona.load(), 0);
    EXPECT_EQ (u.steps[5].pitch.load(), 1.0f);
    EXPECT_EQ (u.steps[5].modSrc[0].load(), 2);
    EXPECT_EQ (u.steps[5].modDep[0].load(), 0.0);
    EXPECT_FALSE (u.steps[5].modActiveState.load());
    EXPECT_FALSE (u.steps[6].modActiveState.load());
    EXPECT_EQ (summary (data.units[0]), (Summary { 0, -1, -1, -1 }));
}
