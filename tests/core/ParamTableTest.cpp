/*
 * Checks the parameter table from three sides: a hand-written sample of rows, rules that hold for
 * each row, and the layout of modulation slots around the values they modulate. The tests build
 * their own table and read it by index through its getters, then go back from ID to index with
 * indexOf. The sample catches a row that was changed or shifted, while the walks over the whole
 * table also cover rows that the sample leaves out.
 */
#include <gtest/gtest.h>
#include "core/ParamProfile.h"

namespace
{
// One expected row, written out as literals so that the check doesn't lean on the table's own
// naming or numbering. If a row is inserted in the middle of the table, the samples after it fail.
struct Entry
{
    // The position in the table, used both to read the row and as the answer indexOf must give for
    // the ID.
    int index;
    const char* id;
    const char* name;
    float start, end, interval, def;
};

// Samples across every block of the table, including the irregular names.
const Entry entries[] = {
    { 0, "seq_mode", "SEQ Mode", 0, 5, 1, 0 },
    { 1, "seq_clock", "SEQ Clock", 0, 9, 1, 7 },
    { 4, "seq_midich", "Midi CH", 0, 15, 1, 0 },
    { 5, "seq_dir", "SEQ Dir", 0, 5, 1, 0 },
    { 6, "seq_dir_modsrc1", "SEQ Dir ModS1", 0, 12, 1, 0 },
    { 9, "seq_dir_moddep2", "SEQ Dir ModD2", -1, 1, 0, 0 },
    { 15, "seq_shuffle", "SEQ Shuffle", 0, 1, 0, 0.5f },
    { 25, "seq_size", "SEQ Size", 0, 15, 1, 15 },
    { 45, "seq_reset", "SEQ Reset", 0, 1024, 1, 0 },
    { 50, "darkseq_dir1", "DarkSEQ Dir1", 0, 2, 1, 0 },
    { 51, "darkseq_dir1_modsrc1", "DarkSeq Dir1 ModS1", 0, 12, 1, 0 },
    { 60, "darkseq_oct1", "DarkSEQ Oct1", 0, 2, 1, 1 },
    { 75, "seqctrl_velo_globalstep", "Velo Global/Step", 0, 1, 1, 0 },
    { 77, "seq_pshift", "Pitch Shift", -24, 24, 1, 0 },
    { 81, "seq_pshift_moddep2", "Pitch Shift ModD2", -1, 1, 0, 0 },
    { 82, "hexa_pitch1", "Hexa Pitch0", 0, 12, 1, 0 },
    { 88, "hexa_pitch7", "Hexa Pitch6", 0, 12, 1, 0 },
    { 89, "hexa_pitch1_modsrc1", "Hexa Pitch0 ModS1", 0, 12, 1, 0 },
    { 100, "hexa_pitch3_moddep2", "Hexa Pitch2 ModD2", -1, 1, 0, 0 },
    { 117, "hexa_stepact1", "Hexa Step Act1", 0, 1, 0, 1 },
    { 118, "hexa_stepact2", "Hexa Step Act2", 0, 1, 0, 0 },
    { 123, "hexa_stepact1_moddep1", "Hexa Step Act1 ModD1", -1, 1, 0, 0 },
    { 133, "hexa_centerstepact2", "Hexa Center Step Act2", 0, 1, 0, 1 },
    { 152, "hexa_centerstepact7_moddep1", "Hexa Center Step Act7 ModD1", -1, 1, 0, 0 },
    { 155, "hexa_stepoct3", "Hexa Step Oct3", 0, 1, 0, 1 },
    { 168, "hexa_trigprob", "Hexa Trig Prob", 0, 1, 0, 1 },
    { 182, "hexa_accprob_moddep2", "Hexa Acc Prob ModD2", -1, 1, 0, 0 },
    { 183, "mod_unit1_onoff", "Mod Unit1 OnOff", 0, 1, 1, 1 },
    { 185, "mod1_lfo_wave", "Mod1 LFO Wave", 0, 7, 1, 0 },
    { 194, "mod1_lfo_wid", "Mod1 LFO Width", 0, 1, 0, 1 },
    { 214, "mod1_plfo_sat", "Mod1 PLFO Saturation", 0, 1, 1, 0 },
    { 216, "mod1_slfo_wave", "Mod1 SLFO Wave", 0, 13, 1, 13 },
    { 222, "mod1_slfo_w1", "Mod1 SLFO Wave1", 0, 12, 1, 12 },
    { 253, "mod1_slfo_vl16", "Mod1 SLFO Val16", 0, 1, 0, 0 },
    { 254, "mod1_slfo_lk1", "Mod1 SLFO Lock1", 0, 1, 1, 0 },
    { 270, "mod1_slfo_on1", "Mod1 SLFO OnOff1", 0, 1, 1, 1 },
    { 301, "mod1_slfo_m1_r16", "Mod1 SLFO Mode1 Rate16", 0, 25, 1, 0 },
    { 317, "mod1_slfo_m2_r16", "Mod1 SLFO Mode2 Rate16", 0, 1, 0, 0.5f },
    { 319, "mod1_mpenv_srate", "Mod1 MPEnv SyncRate", 0, 27, 1, 12 },
    { 321, "mod1_sah_srcwave", "Mod1 S&H Wave", 0, 4, 1, 4 },
    { 328, "mod_macro1", "Macro1", 0, 1, 0, 0 },
    { 335, "mod_macro8", "Macro8", 0, 1, 1, 0 },
    { 336, "snapshot_snap", "Snapshot", 0, 11, 1, 0 },
    { 339, "snapshot_chainer_size", "Snapshot Chainer Size", 0, 15, 1, 3 },
    { 340, "snapshot_chainer_stepinc", "Snapshot Chainer StepInc", 0, 4, 1, 2 },
    { 356, "snapshot_chainer_step16", "Snapshot Chainer Step16", 0, 15, 1, 0 },
    { 358, "miditrig_mode", "Midi Trigger Mode", 0, 2, 1, 0 },
    { 359, "fx_oct_onoff", "FX Oct OnOff", 0, 1, 1, 1 },
    { 360, "fx_oct", "FX Oct", -2, 2, 1, 0 },
    { 367, "fx_tp", "FX TP", -12, 12, 1, 0 },
    { 378, "fx_scale_rootshft", "FX Scale Root Shift", 0, 1, 1, 0 },
    { 379, "rnd_button1", "Randomize Button1", 0, 1, 1, 0 },
    { 389, "record_leng", "Record Leng", 0, 128, 1, 0 },
    { 391, "seq_resync", "SEQ Clock ReSync", 0, 1, 1, 0 },
};
} // namespace

// Looks each sample up in both directions: index to ID, name, range and default, then ID back to
// index.
TEST (ParamTable, EntriesMatchTheTable)
{
    VykMidiFX_ParamProfile table;
    for (const auto& e : entries)
    {
        // The expectations below don't stop at a failure, so the trace tells which row each
        // message belongs to.
        SCOPED_TRACE (e.index);
        EXPECT_EQ (table.getParamID (e.index), e.id);
        EXPECT_EQ (table.getParamName (e.index), e.name);
        EXPECT_EQ (table.getParamLabel (e.index), e.name);
        const auto r = table.getValRange (e.index);
        EXPECT_FLOAT_EQ (r.start, e.start);
        EXPECT_FLOAT_EQ (r.end, e.end);
        EXPECT_FLOAT_EQ (r.interval, e.interval);
        // A skew of 1 keeps the mapping between normalised and real values linear. No sample row
        // has a field for it because the same value is expected of them all.
        EXPECT_FLOAT_EQ (r.skew, 1.0f);
        EXPECT_FLOAT_EQ (table.getDefVal (e.index), e.def);
        EXPECT_EQ (table.indexOf (e.id), e.index);
    }
}

// Rules for the whole table, so a newly added row is checked here without being added to the
// samples.
TEST (ParamTable, InvariantsHoldForEveryEntry)
{
    VykMidiFX_ParamProfile table;
    // The table may grow past the core block, so this is a lower bound and not an exact size.
    ASSERT_GE (table.size(), VykMidiFX_ParamProfile::numCoreParams);
    EXPECT_TRUE (table.nonAutomatableIndices.isEmpty());

    std::set<juce::String> ids, names;
    for (int i = 0; i < table.size(); ++i)
    {
        SCOPED_TRACE (table.getParamID (i));
        // insert().second is false when the ID is already in the set. With two equal IDs, indexOf
        // could lead to only one of the rows.
        EXPECT_TRUE (ids.insert (table.getParamID (i)).second) << "duplicate ID";
        EXPECT_TRUE (names.insert (table.getParamName (i)).second) << "duplicate name";
        const auto r = table.getValRange (i);
        const auto d = table.getDefVal (i);
        // Strictly less: normalising a value divides by the width of the range, so start and end
        // must differ.
        EXPECT_LT (r.start, r.end);
        EXPECT_GE (d, r.start);
        EXPECT_LE (d, r.end);
        // Only two kinds of parameter exist here: interval 0 is continuous and interval 1 moves in
        // whole steps.
        EXPECT_TRUE (r.interval == 0.0f || r.interval == 1.0f);
        if (r.interval == 1.0f)
        {
            // A default of 0.5 suits a continuous row such as seq_shuffle, but in a whole-step row
            // it would lie between two selectable values.
            EXPECT_EQ (d, std::round (d)) << "whole parameter with a fractional default";
        }
        EXPECT_EQ (table.getParamID (i), table.getParamID (i).toLowerCase());
    }
    // An unknown ID must give -1 and not 0, since 0 is the index of a real row, seq_mode.
    EXPECT_EQ (table.indexOf ("no_such_param"), -1);
}

// Derives the value's ID from each slot's ID and checks where the value stands relative to the
// slot.
TEST (ParamTable, ModulationGroupsFollowTheirValue)
{
    VykMidiFX_ParamProfile table;
    // In the original block every "_modsrc1" of a five-entry group sits right after its
    // value, the other three slots following in order; per-step families (Hexa) list
    // their values first. Entries added later follow their data model's list order, so
    // there each slot only needs its value somewhere in the table.
    for (int i = 0; i < table.size(); ++i)
    {
        const auto id = table.getParamID (i);
        if (! id.contains ("_modsrc") && ! id.contains ("_moddep"))
            continue;
        // "seq_dir_modsrc1" becomes "seq_dir". Cutting at the last "_mod" leaves an earlier one in
        // the base name.
        auto base = id.upToLastOccurrenceOf ("_mod", false, false);
        // The note echo's delay slot serves both the synced and the free delay.
        if (base == "fx_necho_delayt" || base == "fx_necho_delay")
            base = "fx_necho_delay_stime";
        SCOPED_TRACE (id);
        // Needed beside the next check: a missing value gives -1, which is less than i and would
        // pass there.
        EXPECT_GE (table.indexOf (base), 0) << "a slot without its value";
        EXPECT_LT (table.indexOf (base), i) << "a slot before its value";

        if (i >= VykMidiFX_ParamProfile::numCoreParams || ! id.endsWith ("_modsrc1") || id.startsWith ("hexa_"))
            continue;
        // For seq_pshift at 77 the slots are modsrc1 at 78, modsrc2 at 79, moddep1 at 80 and
        // moddep2 at 81. A group is checked once, from its modsrc1, which is why the other slots
        // were skipped above.
        EXPECT_EQ (table.getParamID (i - 1), base);
        EXPECT_EQ (table.getParamID (i + 1), base + "_modsrc2");
        EXPECT_EQ (table.getParamID (i + 2), base + "_moddep1");
        EXPECT_EQ (table.getParamID (i + 3), base + "_moddep2");
    }
}
