/*
 * Checks the Acid sequencer's parameter model by writing values through string IDs and reading
 * them back through the IDs or straight from the twelve units. The fixture's constructor builds
 * the ID list, and the comparison helper walks that list, so it has to exist first. IDs count
 * steps from 1 while the arrays count from 0, which makes seq_on5 index 4. Later tests copy units,
 * reset the model and pass it through a ValueTree and XML, then compare whole units.
 */
#include <gtest/gtest.h>
#include "engines/sequencer/AcidSeqData.h"

namespace
{
class AcidSeqDataTest : public ::testing::Test
{
protected:
    AcidSeqDataTest() { data.createParamMap(); }

    double get (const juce::String& id, int unit = 0) const
    {
        double v = -999.0;
        EXPECT_TRUE (data.getParamVal (id, unit, v)) << id;
        return v;
    }

    // Every listed ID of two units reads the same.
    void expectUnitsEqual (const AcidSeqData& a, int ua, const AcidSeqData& b, int ub) const
    {
        for (int i = 0; i < a.paramIDs.size(); ++i)
        {
            double va = 0, vb = 0;
            a.getParamVal (a.paramIDs[i], ua, va);
            b.getParamVal (a.paramIDs[i], ub, vb);
            EXPECT_EQ (va, vb) << a.paramIDs[i];
        }
        // modActiveState has no ID in the list, so a difference in this derived flag would slip
        // past the loop above.
        for (int s = 0; s < 16; ++s)
            EXPECT_EQ (a.units[(size_t) ua].oct[(size_t) s].modActiveState.load(),
                       b.units[(size_t) ub].oct[(size_t) s].modActiveState.load());
    }

    AcidSeqData data;
};
} // namespace

TEST_F (AcidSeqDataTest, IdListOrder)
{
    ASSERT_EQ (data.paramIDs.size(), 416);
    struct Pos
    {
        int index;
        const char* id;
    };
    // pitch, oct, acc, sld and on take 80 entries each: 16 values, 32 sources and 32 depths.
    // Sources run step by step, so the second source of step 16 is 16 + 15 * 2 + 1 = 47. Five such
    // blocks fill 0 to 399, and prob, which has no slots, ends the list at 415.
    const Pos positions[] = { { 0, "seq_pitch1" }, { 15, "seq_pitch16" }, { 16, "seq_pitch1_modsrc1" }, { 17, "seq_pitch1_modsrc2" }, { 47, "seq_pitch16_modsrc2" }, { 48, "seq_pitch1_moddep1" }, { 79, "seq_pitch16_moddep2" }, { 80, "seq_oct1" }, { 160, "seq_acc1" }, { 240, "seq_sld1" }, { 320, "seq_on1" }, { 336, "seq_on1_modsrc1" }, { 399, "seq_on16_moddep2" }, { 400, "seq_prob1" }, { 415, "seq_prob16" } };
    for (const auto& p : positions)
        EXPECT_EQ (data.paramIDs[p.index], p.id);

    data.createParamMap();
    EXPECT_EQ (data.paramIDs.size(), 416);
}

TEST_F (AcidSeqDataTest, FreshModelHoldsTheDefaults)
{
    for (int u = 0; u < 12; ++u)
    {
        EXPECT_EQ (data.units[(size_t) u].index, u);
        for (int n = 1; n <= 16; ++n)
        {
            const auto s = juce::String (n);
            EXPECT_EQ (get ("seq_pitch" + s, u), 0.0);
            EXPECT_EQ (get ("seq_oct" + s, u), 0.0);
            EXPECT_EQ (get ("seq_acc" + s, u), 0.0);
            EXPECT_EQ (get ("seq_sld" + s, u), 0.0);
            EXPECT_EQ (get ("seq_on" + s, u), 1.0);
            EXPECT_EQ (get ("seq_prob" + s, u), 1.0);
            EXPECT_EQ (get ("seq_acc" + s + "_modsrc2", u), 0.0);
            EXPECT_FALSE (data.units[(size_t) u].pitch[(size_t) n - 1].modActiveState.load());
        }
    }
}

TEST_F (AcidSeqDataTest, StoresIntoTheNamedFieldOfTheGivenUnit)
{
    EXPECT_TRUE (data.isContain ("seq_prob16", 0.25, 3));
    EXPECT_FLOAT_EQ (data.units[3].prob[15].load(), 0.25f);
    EXPECT_FLOAT_EQ (data.units[2].prob[15].load(), 1.0f);

    // Step 17 is past the last step, and darkseq_pitch1 ends in a valid ID, so matching has to
    // cover the whole string.
    EXPECT_FALSE (data.isContain ("seq_prob17", 0.5, 0));
    EXPECT_FALSE (data.isContain ("seq_acc", 0.5, 0)); // the control unit's accent level
    EXPECT_FALSE (data.isContain ("darkseq_pitch1", 0.5, 0));

    // The switch turns on above 0.5: exactly 0.5 reads as off, 0.51 as on.
    data.isContain ("seq_on5", 0.5, 0);
    EXPECT_FALSE (data.units[0].isOn (4));
    data.isContain ("seq_on5", 0.51, 0);
    EXPECT_TRUE (data.units[0].isOn (4));

    data.isContain ("seq_pitch4_modsrc2", 6.0, 1);
    EXPECT_EQ (data.units[1].pitch[3].modSrc[1].load(), 6);

    double v = 0;
    EXPECT_FALSE (data.getParamVal ("seq_size", 0, v));
}

TEST_F (AcidSeqDataTest, SlotWritesKeepTheActiveFlag)
{
    auto& flag = data.units[0].oct[1].modActiveState;
    // A source is cut to its whole part, 3.9 to 3, and without a depth it leaves the slot
    // inactive.
    data.isContain ("seq_oct2_modsrc1", 3.9, 0);
    EXPECT_EQ (data.units[0].oct[1].modSrc[0].load(), 3);
    EXPECT_FALSE (flag.load());
    data.isContain ("seq_oct2_moddep1", -0.2, 0);
    EXPECT_TRUE (flag.load());
    data.isContain ("seq_oct2_modsrc2", 5, 0);
    data.isContain ("seq_oct2_moddep2", 0.4, 0);
    data.isContain ("seq_oct2_modsrc1", 0, 0);
    EXPECT_TRUE (flag.load()); // slot 2 is still active
    // Depth 0.4 stays behind, but a slot with source 0 does not count, so the flag drops.
    data.isContain ("seq_oct2_modsrc2", 0, 0);
    EXPECT_FALSE (flag.load());
}

TEST_F (AcidSeqDataTest, CopyAndInit)
{
    data.isContain ("seq_pitch3", 7, 2);
    data.isContain ("seq_oct3_modsrc1", 4, 2);
    data.isContain ("seq_oct3_moddep1", 0.5, 2);
    data.isContain ("seq_on9", 0, 2);
    data.isContain ("seq_prob1", 0.1, 2);

    data.copyUnit (2, 7);
    EXPECT_EQ (data.units[7].index, 7);
    expectUnitsEqual (data, 2, data, 7);
    EXPECT_TRUE (data.units[7].oct[2].modActiveState.load());

    data.copyUnit (7, 7);
    expectUnitsEqual (data, 2, data, 7);
    // Units run from 0 to 11, so each call has one index just outside and must return without
    // touching the array.
    data.copyUnit (-1, 3);
    data.copyUnit (3, 12);

    data.init();
    for (int u = 0; u < 12; ++u)
    {
        EXPECT_EQ (data.units[(size_t) u].index, u);
        AcidSeqData freshWithIds;
        freshWithIds.createParamMap();
        expectUnitsEqual (data, u, freshWithIds, u);
    }
}

TEST_F (AcidSeqDataTest, SnapshotTreeRoundTripThroughXml)
{
    // A unit equal to the defaults gets no child, so a fresh model saves an empty root.
    data.updateSnapVt();
    EXPECT_EQ (data.snapshotTree.getType().toString(), "Acid_Snapshot");
    EXPECT_EQ (data.snapshotTree.getNumChildren(), 0);

    data.isContain ("seq_pitch5", 11, 4);
    data.isContain ("seq_oct16", -2, 4);
    data.isContain ("seq_on2", 0, 4);
    data.isContain ("seq_prob7", 0.3, 4);
    data.isContain ("seq_sld4_modsrc2", 12, 4);
    data.isContain ("seq_sld4_moddep2", -0.35, 4);
    data.isContain ("seq_acc1_modsrc1", 3, 9); // a source alone differs from the defaults
    data.updateSnapVt();

    // Units 4 and 9 were edited; child names count from 1, hence snap5 and snap10.
    ASSERT_EQ (data.snapshotTree.getNumChildren(), 2);
    EXPECT_EQ (data.snapshotTree.getChild (0).getType().toString(), "snap5");
    EXPECT_EQ (data.snapshotTree.getChild (1).getType().toString(), "snap10");

    const auto xml = data.snapshotTree.createXml();
    ASSERT_NE (xml, nullptr);
    AcidSeqData loaded;
    loaded.createParamMap();
    loaded.isContain ("seq_pitch1", 9, 0); // overwritten by the load (unit without child)
    loaded.loadSnapshotStateFromVt (juce::ValueTree::fromXml (*xml));

    for (int u = 0; u < 12; ++u)
        expectUnitsEqual (data, u, loaded, u);
    EXPECT_TRUE (loaded.units[4].sld[3].modActiveState.load());

    loaded.updateSnapVt();
    EXPECT_TRUE (loaded.snapshotTree.isEquivalentTo (data.snapshotTree));
}

TEST_F (AcidSeqDataTest, LoaderLimitsDamagedValues)
{
    juce::ValueTree root ("Acid_Snapshot");
    juce::ValueTree snap ("snap1");
    // Numbers and text are mixed because a tree read from XML holds its properties as text. The
    // limits show in the results: 12 for pitch, -2 at the low end of oct, 1 for prob and for a
    // depth. The text nan gives 0 for acc.
    snap.setProperty ("seq_pitch1", 40.0, nullptr);
    snap.setProperty ("seq_oct2", "-7", nullptr);
    snap.setProperty ("seq_acc3", "nan", nullptr);
    snap.setProperty ("seq_prob4", 3.5, nullptr);
    snap.setProperty ("seq_on5", "0", nullptr);
    snap.setProperty ("seq_pitch6_modsrc1", 99, nullptr);
    snap.setProperty ("seq_pitch6_moddep1", 4.0, nullptr);
    snap.setProperty ("seq_pitch7_modactivestate", 1.0, nullptr); // no slot behind it
    snap.setProperty ("seq_prob8", "1e999", nullptr); // not finite
    root.appendChild (snap, nullptr);
    // Child 13 would be unit 12, one past the last, and has to be passed over.
    root.appendChild (juce::ValueTree ("snap13"), nullptr);

    data.loadSnapshotStateFromVt (root);
    EXPECT_EQ (get ("seq_pitch1"), 12.0);
    EXPECT_EQ (get ("seq_oct2"), -2.0);
    EXPECT_EQ (get ("seq_acc3"), 0.0);
    EXPECT_EQ (get ("seq_prob4"), 1.0);
    EXPECT_EQ (get ("seq_on5"), 0.0);
    EXPECT_EQ (get ("seq_on6"), 1.0); // missing: default
    EXPECT_EQ (get ("seq_pitch6_modsrc1"), 12.0);
    EXPECT_EQ (get ("seq_pitch6_moddep1"), 1.0);
    EXPECT_TRUE (data.units[0].pitch[5].modActiveState.load());
    EXPECT_FALSE (data.units[0].pitch[6].modActiveState.load());
    EXPECT_EQ (get ("seq_prob8"), 1.0);

    // An invalid tree changes nothing.
    data.loadSnapshotStateFromVt ({});
    EXPECT_EQ (get ("seq_pitch1"), 12.0);
}
