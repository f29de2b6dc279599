/*
 * Holds the fixed parameter table against the data models that use its IDs. Three tests walk
 * freshly built units and look their IDs up in the table: to compare positions, to offer the
 * defaults, and to store one changed value at a time and see where it lands. A fourth spells out
 * ranges, names and defaults for a selection of entries and checks that no name is used twice.
 */
#include "FxTestRig.h"
#include "core/ParamProfile.h"

namespace
{
// Each call builds new units that the caller owns, so a test may change them freely. The order
// matters: the registration test expects each unit's IDs to start after the previous unit's last
// one.
std::vector<std::unique_ptr<MidiFxDataModelBase>> laterUnits()
{
    // The six units whose parameters follow the fixed table, in effect type order.
    std::vector<std::unique_ptr<MidiFxDataModelBase>> units;
    units.push_back (std::make_unique<MidiFxHarmonizerData>());
    units.push_back (std::make_unique<MidiFxVeloData>());
    units.push_back (std::make_unique<MidiFxNoteChanceData>());
    units.push_back (std::make_unique<MidiFxNoteEchoData>());
    units.push_back (std::make_unique<MidiFxMidiCtrlData>());
    units.push_back (std::make_unique<MidiFxCcData>());
    return units;
}
} // namespace

TEST (FxParamTable, EveryUnitIdIsRegisteredInListOrder)
{
    VykMidiFX_ParamProfile table;
    // Starting at the last core index makes the first unit begin at numCoreParams or later. Gaps
    // between units pass, overlaps do not.
    int previousEnd = VykMidiFX_ParamProfile::numCoreParams - 1;
    for (auto& unit : laterUnits())
    {
        const auto& ids = unit->paramIDs;
        SCOPED_TRACE (ids[0]);
        const int first = table.indexOf (ids[0]);
        ASSERT_GT (first, previousEnd);
        for (int i = 0; i < ids.size(); ++i)
            EXPECT_EQ (table.getParamID (first + i), ids[i]);
        // On/off switch first, default on.
        EXPECT_TRUE (ids[0].endsWith ("_onoff"));
        EXPECT_EQ (table.getDefVal (first), 1.0f);
        EXPECT_EQ (table.getValRange (first).interval, 1.0f);
        // With the harmonizer's 61 IDs this is first + 60, so the next unit must start at first +
        // 61 or later.
        previousEnd = first + ids.size() - 1;
    }
}

// The table's defaults are the values the data models are built with: offering every
// default to a fresh model changes nothing.
TEST (FxParamTable, DefaultsMatchTheDataModels)
{
    VykMidiFX_ParamProfile table;
    for (auto& unit : laterUnits())
    {
        SCOPED_TRACE (unit->paramIDs[0]);
        const auto before = unit->getVtForSaveingPreset();
        for (int i = 0; i < unit->paramIDs.size(); ++i)
        {
            const int index = table.indexOf (unit->paramIDs[i]);
            ASSERT_GE (index, 0);
            // isContain also stores the value it is given, so this call is what offers the default
            // to the model.
            EXPECT_TRUE (unit->isContain (unit->paramIDs[i], table.getDefVal (index)));
        }
        // The on/off switch is not part of the preset tree and needs its own check.
        EXPECT_TRUE (unit->onoff.load());
        EXPECT_TRUE (unit->getVtForSaveingPreset().isEquivalentTo (before));
    }
}

TEST (FxParamTable, RangesAndNames)
{
    struct Entry
    {
        const char* id;
        const char* name;
        float start, end, interval, def;
    };
    // A name cannot be derived from its ID, so both are spelled out: fx_necho_delayt_modsrc1, for
    // instance, is named FX NEcho Delay ModS1. Switches, sources and whole-number settings have
    // interval 1, the rest 0.
    const Entry entries[] = {
        { "fx_harm_onoff", "FX Harm OnOff", 0, 1, 1, 1 },
        { "fx_harm_pshift1", "FX Harm PShift1", -36, 36, 1, 0 },
        { "fx_harm_pshift1_moddep1", "FX Harm PShift1 ModD1", -1, 1, 0, 0 },
        { "fx_harm_vel6", "FX Harm Vel6", 0, 2, 0, 1 },
        { "fx_harm_vel6_modsrc2", "FX Harm Vel6 ModS2", 0, 12, 1, 0 },
        { "fx_vel_rnd", "FX Vel Rnd", 0, 1, 0, 0 },
        { "fx_vel_rnghi", "FX Vel Rng Hi", 0, 1, 0, 1 },
        { "fx_vel_rnglo_moddep2", "FX Vel Rng Lo ModD2", -1, 1, 0, 0 },
        { "fx_chance_ch", "FX Chance", 0, 1, 0, 1 },
        { "fx_chance_tarhi", "FX Chance Tar Hi", 0, 1, 0, 1 },
        { "fx_chance_tarkey12", "FX Chance Tar Key12", 0, 1, 1, 1 },
        { "fx_necho_delay_stime", "FX NEcho Delay STime", 0, 15, 1, 0 },
        { "fx_necho_delayt_modsrc1", "FX NEcho Delay ModS1", 0, 12, 1, 0 },
        { "fx_necho_repeat", "FX NEcho Repeat", 0, 7, 1, 3 },
        { "fx_necho_pitch", "FX NEcho Pitch", -12, 12, 1, 0 },
        { "fx_necho_stepvel3", "FX NEcho Step Vel3", 0, 1, 0, 1 },
        { "fx_necho_steponoff8", "FX NEcho Step OnOff8", 0, 1, 1, 1 },
        { "fx_necho_delay_ftime", "FX NEcho Delay FTime", 0, 1, 0, 0 },
        { "fx_necho_delay_sync", "FX NEcho Delay Sync", 0, 1, 1, 1 },
        { "fx_midictrl_mwmax", "FX MidiCtrl MW Max", 0, 1, 0, 1 },
        { "fx_midictrl_pb", "FX MidiCtrl PB", -1, 1, 0, 0 },
        { "fx_midictrl_pbmax", "FX MidiCtrl PB Max", 0, 1, 0, 1 },
        { "fx_ccctrl_target8", "FX CC Target8", 0, 128, 1, 0 },
        { "fx_ccctrl_val8max", "FX CC Val8 Max", 0, 1, 0, 1 },
        { "fx_ccctrl_val1_modsrc1", "FX CC Val1 ModS1", 0, 12, 1, 0 },
    };
    VykMidiFX_ParamProfile table;
    for (const auto& e : entries)
    {
        SCOPED_TRACE (e.id);
        const int i = table.indexOf (e.id);
        // Stops the test before an index below the unit parameters is used.
        ASSERT_GE (i, VykMidiFX_ParamProfile::numCoreParams);
        EXPECT_EQ (table.getParamName (i), e.name);
        const auto r = table.getValRange (i);
        EXPECT_EQ (r.start, e.start);
        EXPECT_EQ (r.end, e.end);
        EXPECT_EQ (r.interval, e.interval);
        EXPECT_EQ (table.getDefVal (i), e.def);
    }

    std::set<juce::String> names;
    // insert reports false for a name already in the set; the loop spans the whole table, core
    // parameters included.
    for (int i = 0; i < table.size(); ++i)
        EXPECT_TRUE (names.insert (table.getParamName (i)).second) << table.getParamName (i);
}

// Every position of every unit's list is stored where the unit keeps that parameter, and
// nowhere else: a value set at one position shows in the unit's tree under that
// position's ID (the on/off switch in `onoff`) and changes no other entry. The
// transpose's MIDI control switch is the one parameter a unit keeps out of its tree.
TEST (FxParamTable, EveryPositionIsStoredUnderItsOwnId)
{
    VykMidiFX_ParamProfile table;
    std::vector<std::unique_ptr<MidiFxDataModelBase>> units;
    units.push_back (std::make_unique<MidiFxOctData>());
    units.push_back (std::make_unique<MidiFxTranspData>());
    units.push_back (std::make_unique<MidiFxScaleData>());
    for (auto& unit : laterUnits())
        units.push_back (std::move (unit));
    const auto notInTree = vykparams::idOf<vykparams::Transpose> (vykparams::Transpose::midiCtrl);

    for (auto& unit : units)
    {
        for (int pos = 0; pos < unit->paramIDs.size(); ++pos)
        {
            const auto& id = unit->paramIDs[pos];
            SCOPED_TRACE (id);
            const int index = table.indexOf (id);
            ASSERT_GE (index, 0);
            const auto range = table.getValRange (index);
            // Picks a value that differs from the default: the range's end, or its start when the
            // default is already the end. A harmonizer interval, 0 in -36..36, becomes 36; a step
            // velocity, 1 in 0..1, becomes 0.
            const float other = table.getDefVal (index) != range.end ? range.end : range.start;

            // Every position of the unit at its default, then this one at another value.
            for (int k = 0; k < unit->paramIDs.size(); ++k)
                unit->setParamAt (k, table.getDefVal (table.indexOf (unit->paramIDs[k])));
            // Taken after the reset, so values left by earlier positions cannot show up as
            // changes.
            const auto before = unit->getVtForSaveingPreset();
            const bool onBefore = unit->onoff.load();
            unit->setParamAt (pos, other);
            const auto after = unit->getVtForSaveingPreset();

            juce::StringArray changed;
            for (int p = 0; p < after.getNumProperties(); ++p)
            {
                const auto name = after.getPropertyName (p);
                if (! before.hasProperty (name) || before[name] != after[name])
                    changed.add (name.toString());
            }
            if (unit->onoff.load() != onBefore)
                changed.add (unit->paramIDs[0]);
            // The changed IDs are joined with spaces, so a second change makes the text differ
            // from the single expected ID. For the transpose's MIDI control switch the expected
            // text is empty.
            EXPECT_EQ (changed.joinIntoString (" "), id == notInTree ? juce::String() : id);
        }
    }
}
