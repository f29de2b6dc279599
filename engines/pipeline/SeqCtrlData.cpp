/*
 * Holds the sequencer controls as groups of modulated values and moves them between parameter
 * positions, snapshot units and saved trees. The parameter declaration supplies each group's ID,
 * default and range, and the tables built from it drive reset, save and load alike. A write by
 * position lands either in one snapshot's unit or in a global setting, which ignores the snapshot.
 * Global settings that bear on the clock also raise a dirty flag. Fields are stored one by one, so
 * a concurrent reader can meet a unit that is only partly updated.
 */
#include "engines/pipeline/SeqCtrlData.h"
#include "core/SnapshotTree.h"
#include "core/UnitParams.h"

using P = vykparams::SeqCtrl;

namespace
{
// List position of each group in tree order: the leading groups, seq_reset, seq_pshift.
int groupPosition (int g) noexcept
{
    // Only the leading groups are evenly spaced in the parameter list. The last two have positions
    // of their own: group 13 gives P::reset and group 14 gives P::pitchShift.
    if (g < P::numLeadingGroups)
        return P::firstGroup + g * P::groupSize;
    return g == SeqCtrlDataUnit::numGroups - 1 ? P::pitchShift : P::reset;
}

// IDs, defaults and ranges of the groups, as declared (built on first use).
const std::array<SeqCtrlData::GroupInfo, SeqCtrlDataUnit::numGroups>& groups()
{
    static const auto info = []
    {
        std::array<SeqCtrlData::GroupInfo, SeqCtrlDataUnit::numGroups> i {};
        const auto& decl = P::declare();
        for (int g = 0; g < SeqCtrlDataUnit::numGroups; ++g)
        {
            const auto& e = decl[groupPosition (g)];
            // The ID is a raw pointer into the declaration's string, not a copy, so it is valid
            // only while the declared list keeps that string.
            i[(size_t) g] = { e.id.toRawUTF8(), e.def, e.start, e.end };
        }
        return i;
    }();
    return info;
}

// Saving treats this group apart: its value is written after the two global-step switches.
constexpr int pshiftGroup = SeqCtrlDataUnit::numGroups - 1;

juce::Identifier prop (const char* id, const char* suffix = "") { return juce::String (id) + suffix; }

// The property names a group is read from, made once in the process.
const std::array<vykdata::SlotKeys, SeqCtrlDataUnit::numGroups>& groupKeys()
{
    static const auto keys = []
    {
        std::array<vykdata::SlotKeys, SeqCtrlDataUnit::numGroups> k;
        for (int g = 0; g < SeqCtrlDataUnit::numGroups; ++g)
        {
            const juce::String id (groups()[(size_t) g].id);
            k[(size_t) g] = vykdata::SlotKeys (id, id + "_modactivestate");
        }
        return k;
    }();
    return keys;
}
} // namespace

const std::array<SeqCtrlData::GroupInfo, SeqCtrlDataUnit::numGroups>& SeqCtrlData::groupInfo() { return groups(); }

//==============================================================================
SeqCtrlDataUnit::SeqCtrlDataUnit (int unitIndex) : index (unitIndex) {}

vykdata::ModValue& SeqCtrlDataUnit::group (int g) noexcept
{
    // The order here must match groupPosition(), since a group's ID, default and range are looked
    // up by the same index. It is not the members' declaration order: reset is declared before
    // darkDir1 but comes second to last here. An index out of range is clamped, so -1 gives dir
    // and 99 gives pitchShift.
    vykdata::ModValue* all[] = { &dir, &clkMul, &shuffle, &start, &size, &velo, &gate, &acc,
                                 &darkDir1, &darkDir2, &darkOct1, &darkOct2, &darkKnobRng, &reset, &pitchShift };
    return *all[juce::jlimit (0, numGroups - 1, g)];
}

const vykdata::ModValue& SeqCtrlDataUnit::group (int g) const noexcept
{
    // Casting const away is harmless here: the other overload only picks a member and changes
    // nothing, and the result is const again.
    return const_cast<SeqCtrlDataUnit*> (this)->group (g);
}

// Copies the contents but not `index`, so a unit keeps its own number when another snapshot is
// copied over it.
SeqCtrlDataUnit& SeqCtrlDataUnit::operator= (const SeqCtrlDataUnit& source)
{
    if (&source == this)
        return *this;
    for (int g = 0; g < numGroups; ++g)
        group (g).copyFrom (source.group (g));
    veloGlobalStep.store (source.veloGlobalStep.load());
    gateGlobalStep.store (source.gateGlobalStep.load());
    return *this;
}

// Takes the defaults from the declaration rather than from the member initialisers in the header,
// and leaves `index` alone.
void SeqCtrlDataUnit::init()
{
    for (int g = 0; g < numGroups; ++g)
        group (g).reset (groups()[(size_t) g].def);
    veloGlobalStep.store (false);
    gateGlobalStep.store (false);
}

// Writes without an undo manager. New properties are appended to a tree, so the order of these
// steps sets their order in a fresh one: values and active states first, then modulation sources
// and depths.
void SeqCtrlDataUnit::getStateForVt (juce::ValueTree& t) const
{
    for (int g = 0; g < pshiftGroup; ++g)
    {
        const auto& v = group (g);
        t.setProperty (prop (groups()[(size_t) g].id), (double) v.value.load(), nullptr);
        t.setProperty (prop (groups()[(size_t) g].id, "_modactivestate"), v.modActiveState.load() ? 1.0 : 0.0, nullptr);
    }
    t.setProperty (vykparams::idOf<P> (P::veloGlobal), veloGlobalStep.load() ? 1.0 : 0.0, nullptr);
    t.setProperty (vykparams::idOf<P> (P::gateGlobal), gateGlobalStep.load() ? 1.0 : 0.0, nullptr);
    t.setProperty (prop (groups()[(size_t) pshiftGroup].id), (double) pitchShift.value.load(), nullptr);
    // Stored as a bool, whereas the other groups' active states are stored as the doubles 1.0 or
    // 0.0.
    t.setProperty (prop (groups()[(size_t) pshiftGroup].id, "_modactivestate"), pitchShift.modActiveState.load(), nullptr);

    for (int k = 0; k < 2; ++k)
        for (int g = 0; g < numGroups; ++g)
        {
            const auto& v = group (g);
            const juce::String id (groups()[(size_t) g].id);
            // Slots count from 0 in memory but from 1 in the IDs: modSrc[0] is saved under the ID
            // for source 1.
            t.setProperty (vykparams::sourceId (id, k + 1), v.modSrc[k].load(), nullptr);
            t.setProperty (vykparams::depthId (id, k + 1), (double) v.modDep[k].load(), nullptr);
        }
}

// Reads by name through keys made once, so the order of properties in the tree does not decide
// which field a value reaches.
void SeqCtrlDataUnit::loadStateFromVt (const juce::ValueTree& t)
{
    using namespace vykdata;
    const vykdata::PropertyCursor props (t);
    for (int g = 0; g < numGroups; ++g)
    {
        const auto& info = groups()[(size_t) g];
        const auto& keys = groupKeys()[(size_t) g];
        auto& v = group (g);
        v.value.store (readFloatInRange (props, keys.value, info.def, info.lo, info.hi));
        v.modActiveState.store (readSwitch (props, keys.active));
        for (size_t k = 0; k < 2; ++k)
        {
            // Sources are read with the range 0 to 12 and depths with -1 to 1, both with a default
            // of 0.
            v.modSrc[k].store (readInt (props, keys.source[k], 0, 0, 12));
            v.modDep[k].store (readFloatInRange (props, keys.depth[k], 0.0f, -1.0f, 1.0f));
        }
    }
    static const juce::Identifier veloGlobalKey (vykparams::idOf<P> (P::veloGlobal)), gateGlobalKey (vykparams::idOf<P> (P::gateGlobal));
    veloGlobalStep.store (readSwitch (props, veloGlobalKey));
    gateGlobalStep.store (readSwitch (props, gateGlobalKey));
}

//==============================================================================
SeqCtrlData::SeqCtrlData() : SnapshotModel ("SeqCtrl_Snapshot") {}

// The positions taken by setParamAt() and getParamAt() are indices into this list and are checked
// against its size.
void SeqCtrlData::createParamMap()
{
    paramIDs.assign (P::declare());
}

void SeqCtrlData::setParamAt (int pos, double value, int snapshot)
{
    using namespace vykdata;
    if (! juce::isPositiveAndBelow (pos, paramIDs.size()))
        return;
    auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    // Relies on the leading groups filling the list from position 0 up to veloGlobal without gaps.
    // Position groupSize + 1, for example, is field 1 of group 1, clkMul.
    if (pos < P::veloGlobal)
        return u.group (pos / P::groupSize).store (pos % P::groupSize, value);
    if (pos >= P::reset && pos < P::reset + P::groupSize)
        return u.reset.store (pos - P::reset, value);
    if (pos >= P::pitchShift && pos < P::pitchShift + P::groupSize)
        return u.pitchShift.store (pos - P::pitchShift, value);

    switch (pos)
    {
        case P::veloGlobal:
            u.veloGlobalStep.store (toSwitch (value));
            break;
        case P::gateGlobal:
            u.gateGlobalStep.store (toSwitch (value));
            break;
        case P::mode:
            seqMode.store (toInt (value));
            // Raised after the new value is stored, so a thread that sees the flag also sees the
            // value.
            clockDirty.store (true);
            break;
        case P::clock:
            clockIndex.store (toInt (value));
            clockDirty.store (true);
            break;
        case P::clockType:
            clockType.store (toInt (value));
            clockDirty.store (true);
            break;
        case P::snapshot:
            snapshotIndex.store (toInt (value));
            clockDirty.store (true);
            break;
        case P::hostSync:
            startHostSync.store (toSwitch (value));
            break;
        case P::midiCh:
            // The parameter counts channels from 0 and the field from 1: a value of 0 stores
            // channel 1.
            midiChannel.store (toInt (value + 1.0));
            break;
        case P::restart:
            // Only an "on" value does anything. "Off" does not withdraw a request that is still
            // pending. Resync works the same way.
            if (toSwitch (value))
                restartRequest.store (true);
            break;
        case P::resync:
            if (toSwitch (value))
                resyncRequest.store (true);
            break;
        default:
            break;
    }
}

// Returns false and leaves `value` untouched for global settings too, not just for positions
// outside the list, so callers must check the result.
bool SeqCtrlData::getParamAt (int pos, int snapshot, double& value) const
{
    if (! juce::isPositiveAndBelow (pos, paramIDs.size()))
        return false;
    const auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    auto inGroup = [pos] (int first)
    { return pos >= first && pos < first + P::groupSize; };

    if (pos < P::veloGlobal)
        value = u.group (pos / P::groupSize).load (pos % P::groupSize);
    else if (inGroup (P::reset))
        value = u.reset.load (pos - P::reset);
    else if (inGroup (P::pitchShift))
        value = u.pitchShift.load (pos - P::pitchShift);
    else if (pos == P::veloGlobal)
        value = u.veloGlobalStep.load() ? 1.0 : 0.0;
    else if (pos == P::gateGlobal)
        value = u.gateGlobalStep.load() ? 1.0 : 0.0;
    else
        return false; // global fields are not per-snapshot
    return true;
}
