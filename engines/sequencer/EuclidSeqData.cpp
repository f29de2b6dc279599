/*
 * Holds the values of the Euclid snapshots and moves them between parameter positions, atomic
 * fields and tree properties. A position splits into a track and an offset within it, and most
 * offsets into a group and a part of that group, so the declared parameter list fixes the layout
 * for reading and writing alike. Writes to the step or pulse group, and changes to whole units,
 * raise per-track flags that ask for new patterns. The rotated patterns then reach the display
 * through `published`.
 */
#include "engines/sequencer/EuclidSeqData.h"
#include "core/SnapshotTree.h"

namespace
{
using P = vykparams::Euclid;

// The order must match both the declared groups and the table in EuclidTrackData::group(), because
// the number is a multiplier in groupDecl() and an index there.
enum Group
{
    gSteps,
    gPulse,
    gRot,
    gPitch,
    gVelo,
    gGate,
    gAcc,
    gPshift
};

// The declared entry of a track's group value.
const vykparams::Decl& groupDecl (int track, int g)
{
    // Groups lie at a fixed stride: group 2 of track 1 is at trackSize + firstGroup + 2 *
    // groupSize. Neither argument is checked, so callers must keep both in range.
    return P::declare()[track * P::trackSize + P::firstGroup + g * P::groupSize];
}

// The per-track defaults, as declared (built on first use).
const std::array<EuclidSeqData::TrackDefaults, EuclidSeqData::numTracks>& defaults()
{
    // C++ makes the first initialisation of a local static thread-safe, so several threads may
    // make the first call; later calls just read the array.
    static const auto d = []
    {
        std::array<EuclidSeqData::TrackDefaults, EuclidSeqData::numTracks> t {};
        for (int n = 0; n < EuclidSeqData::numTracks; ++n)
            t[(size_t) n] = { groupDecl (n, gSteps).def, groupDecl (n, gPulse).def, groupDecl (n, gRot).def,
                              groupDecl (n, gPitch).def };
        return t;
    }();
    return d;
}

// The ID of a track's entry at a position within the track.
const juce::String& trackId (int track, int position) { return vykparams::idOf<P> (track * P::trackSize + position); }

// The first four groups take their default from the declaration, since it can differ from track to
// track. gVelo and gGate use the class constants, and the remaining groups start at 0.
float groupDefault (int track, int g) noexcept
{
    const auto& d = defaults()[(size_t) track];
    switch (g)
    {
        case gSteps:
            return d.steps;
        case gPulse:
            return d.pulse;
        case gRot:
            return d.rot;
        case gPitch:
            return d.pitch;
        case gVelo:
            return EuclidSeqData::defaultVelo;
        case gGate:
            return EuclidSeqData::defaultGate;
        default:
            return 0.0f;
    }
}

// Looks for the property first, so that a missing one gives `def`. This matters for onoff, which
// has to come up as true.
bool readSwitchOr (const vykdata::PropertyCursor& t, const juce::Identifier& name, bool def)
{
    return t.contains (name) ? vykdata::readSwitch (t, name) : def;
}

// The property names a track is read from, made once in the process: making an
// identifier from text looks it up in the process's pool.
struct TrackKeys
{
    juce::Identifier onoff, pmodrng, prelmode;
    std::array<vykdata::SlotKeys, EuclidTrackData::numGroups> groups;
};

// The names depend on the track and not on the snapshot, so all units are read through this one
// table.
const std::array<TrackKeys, EuclidDataUnit::numTracks>& trackKeys()
{
    static const auto keys = []
    {
        std::array<TrackKeys, EuclidDataUnit::numTracks> k;
        for (int n = 0; n < EuclidDataUnit::numTracks; ++n)
        {
            auto& track = k[(size_t) n];
            track.onoff = trackId (n, P::onoff);
            track.pmodrng = trackId (n, P::pmodrng);
            track.prelmode = trackId (n, P::prelmode);
            for (int g = 0; g < EuclidTrackData::numGroups; ++g)
                track.groups[(size_t) g] = vykdata::SlotKeys (groupDecl (n, g).id);
        }
        return k;
    }();
    return keys;
}
} // namespace

//==============================================================================
vykdata::ModValue& EuclidTrackData::group (int g) noexcept
{
    // Callers pass Group numbers, so this order has to follow that enum.
    vykdata::ModValue* all[] = { &steps, &pulse, &rot, &pitch, &velo, &gate, &acc, &pshift };
    // A number outside the table is clamped: -1 gives steps, and one past the end gives the last
    // group.
    return *all[juce::jlimit (0, numGroups - 1, g)];
}

const vykdata::ModValue& EuclidTrackData::group (int g) const noexcept
{
    // The cast only shares the lookup. The other overload changes nothing, and the result is const
    // again for the caller.
    return const_cast<EuclidTrackData*> (this)->group (g);
}

//==============================================================================
EuclidDataUnit::EuclidDataUnit (int unitIndex) : index (unitIndex)
{
    init();
}

// Leaves `index` alone, so a unit keeps its number when it is reset.
void EuclidDataUnit::init()
{
    for (int t = 0; t < numTracks; ++t)
    {
        auto& tr = trk[(size_t) t];
        tr.onoff.store (true);
        tr.pmodrng.store (0.0f);
        tr.prelmode.store (false);
        for (int g = 0; g < EuclidTrackData::numGroups; ++g)
            tr.group (g).reset (groupDefault (t, g));
    }
}

void EuclidDataUnit::copyFrom (const EuclidDataUnit& source)
{
    if (&source == this)
        return;
    // Atomics cannot be copied as a whole, so each field goes through its own load and store. The
    // copy is atomic field by field, not for the unit.
    for (int t = 0; t < numTracks; ++t)
    {
        auto& to = trk[(size_t) t];
        const auto& from = source.trk[(size_t) t];
        to.onoff.store (from.onoff.load());
        to.pmodrng.store (from.pmodrng.load());
        to.prelmode.store (from.prelmode.load());
        for (int g = 0; g < EuclidTrackData::numGroups; ++g)
            to.group (g).copyFrom (from.group (g));
    }
}

// Switches are written as 1.0 or 0.0, the form getParamAt() also gives. The null undo manager
// keeps these writes out of any undo history.
void EuclidDataUnit::getStateForVt (juce::ValueTree& t) const
{
    for (int n = 0; n < numTracks; ++n)
    {
        const auto& tr = trk[(size_t) n];
        t.setProperty (trackId (n, P::onoff), tr.onoff.load() ? 1.0 : 0.0, nullptr);
        t.setProperty (trackId (n, P::pmodrng), (double) tr.pmodrng.load(), nullptr);
        t.setProperty (trackId (n, P::prelmode), tr.prelmode.load() ? 1.0 : 0.0, nullptr);
        for (int g = 0; g < EuclidTrackData::numGroups; ++g)
            t.setProperty (groupDecl (n, g).id, (double) tr.group (g).value.load(), nullptr);

        // Slots count from 0 in the fields but from 1 in the property names, so modSrc[0] is saved
        // under source number 1.
        for (int k = 0; k < 2; ++k)
            for (int g = 0; g < EuclidTrackData::numGroups; ++g)
            {
                const auto& base = groupDecl (n, g).id;
                t.setProperty (vykparams::sourceId (base, k + 1), tr.group (g).modSrc[k].load(), nullptr);
                t.setProperty (vykparams::depthId (base, k + 1), (double) tr.group (g).modDep[k].load(), nullptr);
            }
    }
}

// Stores every field but `index` whatever the tree holds, so nothing of the unit's earlier state
// survives a load.
void EuclidDataUnit::loadStateFromVt (const juce::ValueTree& t)
{
    using namespace vykdata;
    const vykdata::PropertyCursor props (t);
    for (int n = 0; n < numTracks; ++n)
    {
        auto& tr = trk[(size_t) n];
        const auto& keys = trackKeys()[(size_t) n];
        tr.onoff.store (readSwitchOr (props, keys.onoff, true));
        tr.pmodrng.store (readFloatInRange (props, keys.pmodrng, 0.0f, 0.0f, EuclidSeqData::pmodrngMax));
        tr.prelmode.store (readSwitchOr (props, keys.prelmode, false));

        for (int g = 0; g < EuclidTrackData::numGroups; ++g)
        {
            // The range is shared by all tracks, while the default passed below is the track's
            // own.
            float lo, hi;
            EuclidSeqData::groupRange (g, lo, hi);
            const auto& groupKeys = keys.groups[(size_t) g];
            auto& v = tr.group (g);
            v.value.store (readFloatInRange (props, groupKeys.value, groupDefault (n, g), lo, hi));
            for (size_t k = 0; k < 2; ++k)
            {
                v.modSrc[k].store (readInt (props, groupKeys.source[k], 0, 0, 12));
                v.modDep[k].store (readFloatInRange (props, groupKeys.depth[k], 0.0f, -1.0f, 1.0f));
            }
            v.updateActive(); // the tree carries no active flags: derive them
        }
    }
}

//==============================================================================
void EuclidSeqData::groupRange (int g, float& lo, float& hi) noexcept
{
    // The first track's declaration stands for all tracks. The clamp means lo and hi are set for
    // any g.
    const auto& e = groupDecl (0, juce::jlimit (0, EuclidTrackData::numGroups - 1, g));
    lo = e.start;
    hi = e.end;
}

EuclidSeqData::EuclidSeqData() : SnapshotModel ("Euclid_Snapshot"), depthCurve (Scurve<float>::acquire())
{
    // The rebuild flags have no initialiser in the class; this call gives them their first value,
    // true.
    init();
}

void EuclidSeqData::createParamMap()
{
    // The `pos` taken by setParamAt() and getParamAt() is an index into this list, so their
    // arithmetic depends on the declared order.
    paramIDs.assign (P::declare());
}

// Gives null for a number out of range, so that callers can ignore it instead of touching another
// unit.
EuclidDataUnit* EuclidSeqData::unitFor (int snapshot) noexcept
{
    return juce::isPositiveAndBelow (snapshot, numUnits) ? &units[(size_t) snapshot] : nullptr;
}

void EuclidSeqData::setParamAt (int pos, double value, int snapshot)
{
    auto* unit = unitFor (snapshot);
    // A bad position, a bad snapshot number, NaN or infinity is dropped, and the stored value
    // stays as it was.
    if (! juce::isPositiveAndBelow (pos, paramIDs.size()) || unit == nullptr || ! std::isfinite (value))
        return;

    // For example, pos = 2 * trackSize + 5 gives track 2 and offset 5.
    const int track = pos / P::trackSize, k = pos % P::trackSize;
    auto& tr = unit->trk[(size_t) track];
    switch (k)
    {
        case P::onoff:
            tr.onoff.store (vykdata::toSwitch (value));
            return;
        case P::pmodrng:
            tr.pmodrng.store ((float) value);
            return;
        case P::prelmode:
            tr.prelmode.store (value != 0.0);
            return;
        case P::prob:
            return; // owned, but it drives nothing
        default:
            break;
    }

    // The offsets left over belong to groups. Offset firstGroup + groupSize + 1 gives quotient 1,
    // which is gPulse, and remainder 1, the part within it.
    const int g = (k - P::firstGroup) / P::groupSize;
    tr.group (g).store ((k - P::firstGroup) % P::groupSize, value);
    // A change of rot needs no new pattern, because rotation is applied at publication. The flag
    // is raised after the value is stored, so a thread that sees the flag also finds the new
    // value.
    if (g == gSteps || g == gPulse)
        trkPatternDirty[(size_t) track].store (true);
}

// Splits the position as setParamAt() does. When it returns false, `value` is left untouched.
bool EuclidSeqData::getParamAt (int pos, int snapshot, double& value) const
{
    if (! juce::isPositiveAndBelow (pos, paramIDs.size()) || ! juce::isPositiveAndBelow (snapshot, numUnits))
        return false;

    const auto& tr = units[(size_t) snapshot].trk[(size_t) (pos / P::trackSize)];
    const int k = pos % P::trackSize;
    switch (k)
    {
        case P::onoff:
            value = tr.onoff.load() ? 1.0 : 0.0;
            return true;
        case P::pmodrng:
            value = tr.pmodrng.load();
            return true;
        case P::prelmode:
            value = tr.prelmode.load() ? 1.0 : 0.0;
            return true;
        case P::prob:
            return false;
        default:
            value = tr.group ((k - P::firstGroup) / P::groupSize).load ((k - P::firstGroup) % P::groupSize);
            return true;
    }
}

void EuclidSeqData::init()
{
    // The base version is named in full because this method hides it. The flags go up afterwards,
    // so a rebuild finds the defaults in place.
    SnapshotModel::init();
    markAllDirty();
}

void EuclidSeqData::copyUnit (int from, int to)
{
    auto* src = unitFor (from);
    auto* dst = unitFor (to);
    // A number out of range, or the same unit twice, changes nothing and asks for no rebuild.
    if (src == nullptr || dst == nullptr || src == dst)
        return;
    dst->copyFrom (*src);
    // The flags belong to tracks and not to snapshots, so all of them are raised whichever unit
    // was the target.
    markAllDirty();
}

void EuclidSeqData::markAllDirty() noexcept
{
    for (auto& f : trkPatternDirty)
        f.store (true);
}

void EuclidSeqData::loadSnapshotStateFromVt (juce::ValueTree source)
{
    // An invalid tree leaves both the units and the flags as they were.
    if (! source.isValid())
        return;
    vykdata::readUnits (source, defaultTree, units, holdsDefaults());
    markAllDirty();
}

//==============================================================================
bool EuclidSeqData::setTrkPatterns (const EuclidPatternSet& patterns, const std::array<int, numTracks>& rotations)
{
    return published.tryPost ([&] (EuclidPatternSet& outs)
                              {
        for (size_t i = 0; i < patterns.size(); ++i)
        {
            const auto& in = patterns[i];
            auto& out = outs[i];
            // The clamp keeps every index below within the fixed arrays; a length of 0 publishes
            // an empty pattern.
            const int n = juce::jlimit (0, EuclidPattern::maxSteps, in.length);
            out.length = n;
            // takePatterns() swaps tables, so this one may hold an old pattern; clearing it
            // removes entries beyond the new length.
            out.steps.fill (0);
            // Testing n first avoids a remainder by 0. A rotation of 9 on 8 steps becomes 1.
            const int r = n > 0 ? rotations[i] % n : 0; // a negative rotation leaves it unrotated
            // Entries move later and wrap round: with n = 4 and r = 1, the pattern 1 0 0 0 becomes
            // 0 1 0 0, and the last entry goes to the front.
            for (int j = 0; j < n; ++j)
                out.steps[(size_t) (r >= 1 ? (j + r) % n : j)] = in.steps[(size_t) j];
        } });
}

bool EuclidSeqData::takePatterns (EuclidPatternSet& displayPatterns)
{
    // The caller's previous patterns go into the hand-over in exchange, where the next publication
    // overwrites them.
    return published.take ([&displayPatterns] (EuclidPatternSet& p)
                           { std::swap (displayPatterns, p); });
}
