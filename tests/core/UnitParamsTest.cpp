/*
 * Checks that the units' parameter declarations agree with everything that reads them by position
 * or by ID. allDeclarations() gathers each unit's declared list together with the count the unit
 * states, and three of the tests walk that collection: against the named offsets, against the host
 * table in both directions, and along the per-step rows. The other two work on fixed input: a
 * small list built by hand to show that a wrong offset is noticed, and a table of IDs written out
 * in full.
 */
#include <gtest/gtest.h>
#include "core/ParamProfile.h"
#include "core/UnitParams.h"
#include <set>

namespace
{
using namespace vykparams;

// One declared list beside the count its unit states, so that a test can compare the two without
// knowing the unit's type.
struct Unit
{
    // Serves as the trace text of a failure; nothing is looked up by it.
    juce::String name;
    DeclList list;
    int count;
};

// Every declaration, per-unit ones for all four modulation units.
std::vector<Unit> allDeclarations()
{
    // These units declare themselves without a unit number. One that is in the host table but
    // missing here makes the host table test fail, since its IDs would be found declared nowhere.
    std::vector<Unit> units {
        { "SeqCtrl", SeqCtrl::declare(), SeqCtrl::count },
        { "SnapChainer", SnapChainer::declare(), SnapChainer::count },
        { "MidiTrig", MidiTrig::declare(), MidiTrig::count },
        { "Recorder", Recorder::declare(), Recorder::count },
        { "RandomButtons", RandomButtons::declare(), RandomButtons::count },
        { "Hexa", Hexa::declare(), Hexa::count },
        { "Acid", Acid::declare(), Acid::count },
        { "Dark", Dark::declare(), Dark::count },
        { "M5816", M5816::declare(), M5816::count },
        { "Step16", Step16::declare(), Step16::count },
        { "Euclid", Euclid::declare(), Euclid::count },
        { "ModGlobal", ModGlobal::declare(), ModGlobal::count },
        { "Macro", Macro::declare(), Macro::count },
        { "Octave", Octave::declare(), Octave::count },
        { "Transpose", Transpose::declare(), Transpose::count },
        { "Scale", Scale::declare(), Scale::count },
        { "Harmonizer", Harmonizer::declare(), Harmonizer::count },
        { "Velocity", Velocity::declare(), Velocity::count },
        { "NoteChance", NoteChance::declare(), NoteChance::count },
        { "NoteEcho", NoteEcho::declare(), NoteEcho::count },
        { "MidiCtrl", MidiCtrl::declare(), MidiCtrl::count },
        { "MidiCc", MidiCc::declare(), MidiCc::count },
    };
    // Unit numbers start at 1 because they become part of the IDs: Lfo::declare (3) gives
    // mod3_lfo_rate and its neighbours. The counts do not depend on the number.
    for (int unit = 1; unit <= 4; ++unit)
    {
        const auto u = juce::String (unit);
        units.push_back ({ "Lfo" + u, Lfo::declare (unit), Lfo::count });
        units.push_back ({ "ProbLfo" + u, ProbLfo::declare (unit), ProbLfo::count });
        units.push_back ({ "StepLfo" + u, StepLfo::declare (unit), StepLfo::count });
        units.push_back ({ "Mpe" + u, Mpe::declare (unit), Mpe::count });
        units.push_back ({ "Sah" + u, Sah::declare (unit), Sah::count });
    }
    return units;
}
} // namespace

// The decoders read list positions through the named offsets: each declaration must put
// its entries where its offsets say, and end at its count.
TEST (UnitParams, DeclarationsMatchTheirNamedOffsets)
{
    for (const auto& u : allDeclarations())
    {
        SCOPED_TRACE (u.name);
        // The two checks cover different mistakes: the first an entry that is not where a named
        // offset expects it, the second a list that ends too early or too late.
        EXPECT_TRUE (u.list.isConsistent());
        EXPECT_EQ (u.list.size(), u.count);
    }
}

// The host table is assembled from the declarations: every declared parameter appears in
// it once, as declared, and nothing else does.
TEST (UnitParams, EveryDeclaredParameterIsInTheHostTableOnce)
{
    const VykMidiFX_ParamProfile table;
    // One set for all units, so an ID used by two different units is caught as well as one
    // repeated within a unit.
    std::set<juce::String> seen;
    for (const auto& u : allDeclarations())
        for (const auto& e : u.list)
        {
            SCOPED_TRACE (e.id);
            EXPECT_TRUE (seen.insert (e.id).second) << "declared twice";
            const int index = table.indexOf (e.id);
            // The index is used for the lookups below, so a missing ID has to end the test here.
            ASSERT_GE (index, 0);
            EXPECT_EQ (table.getParamName (index), e.name);
            EXPECT_EQ (table.getValRange (index).start, e.start);
            EXPECT_EQ (table.getValRange (index).end, e.end);
            // Whole-number parameters move in steps of 1; an interval of 0 means a continuous
            // range.
            EXPECT_EQ (table.getValRange (index).interval, e.whole ? 1.0f : 0.0f);
            EXPECT_EQ (table.getDefVal (index), e.def);
        }

    // The other direction: the loop above would not notice a table entry that no unit declares.
    for (int i = 0; i < table.size(); ++i)
        EXPECT_EQ (seen.count (table.getParamID (i)), 1u) << table.getParamID (i) << " is declared nowhere";
    // With both directions checked, the sizes can still differ in one way: the table holding the
    // same ID twice, which the set counts once.
    EXPECT_EQ ((int) seen.size(), table.size());
}

// A declaration that misses one of its offsets reports it (the table and the decoder would
// otherwise disagree about positions without a sound).
TEST (UnitParams, AMisplacedOffsetIsReported)
{
    // The single entry takes position 0, so 1 is next and the first expectation holds. The group
    // then takes positions 1 to 5.
    DeclList d;
    d.add ("a", "A", 0, 1, false, 0);
    d.expect (1);
    EXPECT_TRUE (d.isConsistent());
    d.addGroup ("b", "B", 0, 1, false, 0);
    d.expect (5); // the group took five positions: 6 is next
    EXPECT_FALSE (d.isConsistent());
}

// The editor binds its controls through the named positions: each name must give the ID
// the host table holds for that control.
TEST (UnitParams, NamedPositionsGiveTheirIds)
{
    struct Case
    {
        juce::String got;
        const char* expected;
    };
    // Positions count from 0 and the IDs from 1: subOnOff + 2 * numSubSteps + 3 is the third
    // step's fourth sub-step, hence m5816_step3_subonoff4. rowOf gives a row's ID without a step
    // number, stepId appends the number, and sourceId and depthId append the modulation suffixes.
    const Case cases[] = {
        { idOf<SeqCtrl> (SeqCtrl::dir), "seq_dir" },
        { idOf<SeqCtrl> (SeqCtrl::clkMul), "seq_clkmul" },
        { idOf<SeqCtrl> (SeqCtrl::shuffle), "seq_shuffle" },
        { idOf<SeqCtrl> (SeqCtrl::start), "seq_strt" },
        { idOf<SeqCtrl> (SeqCtrl::size), "seq_size" },
        { idOf<SeqCtrl> (SeqCtrl::velo), "seq_velo" },
        { idOf<SeqCtrl> (SeqCtrl::gate), "seq_gate" },
        { idOf<SeqCtrl> (SeqCtrl::acc), "seq_acc" },
        { idOf<SeqCtrl> (SeqCtrl::darkDir1), "darkseq_dir1" },
        { idOf<SeqCtrl> (SeqCtrl::darkDir2), "darkseq_dir2" },
        { idOf<SeqCtrl> (SeqCtrl::darkOct1), "darkseq_oct1" },
        { idOf<SeqCtrl> (SeqCtrl::darkOct2), "darkseq_oct2" },
        { idOf<SeqCtrl> (SeqCtrl::darkKnobRng), "darkseq_knobrng" },
        { idOf<SeqCtrl> (SeqCtrl::snapshot), "snapshot_snap" },
        { idOf<Euclid> (Euclid::steps), "euclid_trk1_steps" },
        { idOf<Euclid> (Euclid::pulse), "euclid_trk1_pulse" },
        { idOf<Euclid> (Euclid::rot), "euclid_trk1_rot" },
        { idOf<Euclid> (Euclid::pitch), "euclid_trk1_pitch" },
        { idOf<Euclid> (Euclid::velo), "euclid_trk1_velo" },
        { idOf<Euclid> (Euclid::gate), "euclid_trk1_gate" },
        { idOf<Euclid> (Euclid::acc), "euclid_trk1_acc" },
        { idOf<Euclid> (3 * Euclid::trackSize + Euclid::pshift), "euclid_trk4_pshift" },
        { idOf<M5816> (M5816::subOnOff + 2 * M5816::numSubSteps + 3), "m5816_step3_subonoff4" },
        { idOf<M5816> (M5816::subConnect + 15 * M5816::numConnections + 2), "m5816_step16_subconnect3" },
        { idOf<MidiCc> (MidiCc::firstSlot + 7 * MidiCc::slotSize + MidiCc::minimum), "fx_ccctrl_val8min" },
        { idOf<Harmonizer> (Harmonizer::firstVoice + 5 * Harmonizer::voiceSize + Harmonizer::velRatio), "fx_harm_vel6" },
        { idOf<Lfo> (Lfo::rate, 3), "mod3_lfo_rate" },
        { idOf<StepLfo> (StepLfo::patternWave, 4), "mod4_slfo_wave" },
        { idOf<ModGlobal> (ModGlobal::onoff + 2), "mod_unit3_onoff" },
        { rowOf<Acid> (Acid::acc), "seq_acc" },
        { rowOf<Hexa> (Hexa::center), "hexa_centerstepact" },
        { rowOf<Step16> (NoteRows::velo), "step16_velo" },
        { rowOf<StepLfo> (StepLfo::lock, 2), "mod2_slfo_lk" },
        { stepId (rowOf<SnapChainer> (SnapChainer::steps), 16), "snapshot_chainer_step16" },
        { sourceId (stepId (rowOf<Dark> (Dark::pitch), 4), 2), "darkseq_pitch4_modsrc2" },
        { depthId (idOf<Octave> (Octave::octave), 1), "fx_oct_moddep1" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.got, c.expected);
}

// Every entry of a per-step row knows its row: its ID is the row's ID and its step
// number, and the row's steps are numbered from 1 in list order.
TEST (UnitParams, StepRowEntriesNameTheirRow)
{
    // Counts the rows by their first steps, so that the test cannot pass by finding no rows at
    // all.
    int rows = 0;
    for (const auto& u : allDeclarations())
        for (int i = 0; i < u.list.size(); ++i)
        {
            const auto& e = u.list[i];
            // An entry with an empty row is not a step of a per-step row.
            if (e.row.isEmpty())
                continue;
            SCOPED_TRACE (e.id);
            // Cut by length alone; the check that the ID really begins with the row's ID follows.
            const auto number = e.id.substring (e.row.length());
            ASSERT_TRUE (e.id.startsWith (e.row));
            // containsOnly is also true of an empty string, so an ID without any number needs the
            // second condition.
            ASSERT_TRUE (number.containsOnly ("0123456789") && number.isNotEmpty());
            const int n = number.getIntValue();
            EXPECT_EQ (e.id, stepId (e.row, n));
            // Each later step must directly follow its predecessor in the list. Step 4 needs step
            // 3 before it, that one step 2, and so on down to 1, which leaves no room for gaps or
            // a changed order.
            if (n > 1)
                EXPECT_EQ (u.list[i - 1].id, stepId (e.row, n - 1));
            else
                ++rows;
        }
    EXPECT_GT (rows, 0);
}
