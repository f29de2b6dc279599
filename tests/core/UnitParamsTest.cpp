#include <gtest/gtest.h>
#include "core/ParamProfile.h"
#include "core/UnitParams.h"
#include <set>

namespace
{
using namespace vykparams;

struct Unit
{
    juce::String name;
    DeclList list;
    int count;
};

// Every declaration, per-unit ones for all four modulation units.
std::vector<Unit> allDeclarations()
{
    std::vector<Unit> units {
        { "SeqCtrl", SeqCtrl::declare(), SeqCtrl::count },
        { "SnapChainer", SnapChainer::declare(), SnapChainer::count },
        { "MidiTrig", MidiTrig::declare(), MidiTrig::count },
        { "Recorder", Recorder::declare(), Recorder::count },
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
        EXPECT_TRUE (u.list.isConsistent());
        EXPECT_EQ (u.list.size(), u.count);
    }
}

// The host table is assembled from the declarations: every declared parameter appears in
// it once, as declared, and apart from the randomise buttons nothing else does.
TEST (UnitParams, EveryDeclaredParameterIsInTheHostTableOnce)
{
    const VykMidiFX_ParamProfile table;
    std::set<juce::String> seen;
    for (const auto& u : allDeclarations())
        for (const auto& e : u.list)
        {
            SCOPED_TRACE (e.id);
            EXPECT_TRUE (seen.insert (e.id).second) << "declared twice";
            const int index = table.indexOf (e.id);
            ASSERT_GE (index, 0);
            EXPECT_EQ (table.getParamName (index), e.name);
            EXPECT_EQ (table.getValRange (index).start, e.start);
            EXPECT_EQ (table.getValRange (index).end, e.end);
            EXPECT_EQ (table.getValRange (index).interval, e.whole ? 1.0f : 0.0f);
            EXPECT_EQ (table.getDefVal (index), e.def);
        }

    int undeclared = 0;
    for (int i = 0; i < table.size(); ++i)
        if (seen.count (table.getParamID (i)) == 0)
        {
            EXPECT_TRUE (table.getParamID (i).startsWith ("rnd_button")) << table.getParamID (i);
            ++undeclared;
        }
    EXPECT_EQ (undeclared, 10);
    EXPECT_EQ ((int) seen.size() + undeclared, table.size());
}

// A declaration that misses one of its offsets reports it (the table and the decoder would
// otherwise disagree about positions without a sound).
TEST (UnitParams, AMisplacedOffsetIsReported)
{
    DeclList d;
    d.add ("a", "A", 0, 1, false, 0);
    d.expect (1);
    EXPECT_TRUE (d.isConsistent());
    d.addGroup ("b", "B", 0, 1, false, 0);
    d.expect (5); // the group took five positions: 6 is next
    EXPECT_FALSE (d.isConsistent());
}
