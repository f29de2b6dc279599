/*
 * Keeps the pitch, octave, velocity and gate of a pattern's steps in separate atomics and moves
 * them between the fields, a flat list of parameter positions and snapshot-tree properties. The
 * list functions map a position to its field; the property functions write or read one step at a
 * time. Each step value also has a flag for active modulation: storing a source or depth by
 * position recomputes it, while copying and tree loading take it over as it was stored. The
 * property names for loading are built once per declaration list and shared under a mutex.
 */
#include "engines/sequencer/StepNoteRows.h"
#include "core/SnapshotTree.h"
#include <array>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
using P = vykparams::NoteRows;
constexpr int numSteps = StepNoteRows::numSteps;

// Source 0 means no source, and a negative depth counts as modulation, so source 3 at -0.2 is
// active while source 3 at 0 is not.
bool slotActive (int src, float dep) noexcept { return src >= 1 && dep != 0.0f; }

// Keys of step s (from 0) of the row that starts at `row`: its value, under the value's
// parameter ID, and its active state "<row ID>_modactivestate<n>".
const juce::String& valueKey (const vykparams::DeclList& d, int row, int s) { return d[row + s].id; }
// Steps count from 0 in the code but from 1 in the keys, so s = 0 asks for number 1.
juce::String activeKey (const vykparams::DeclList& d, int row, int s)
{
    return vykparams::stepId (d[row].row + "_modactivestate", s + 1);
}

// Positions of a modulation slot's source and depth: slot k (from 0) of the pitch of
// step s, or the one slot of an octave, velocity or gate step.
struct Slot
{
    int source, depth;
};
// Pitch has two slots per step, stored side by side: slot 1 of step 3 is entry 2 * 3 + 1 = 7 of
// the source block and of the depth block.
Slot pitchSlot (int s, int k) { return { P::pitchSrc + 2 * s + k, P::pitchDep + 2 * s + k }; }
Slot rowSlot (int row, int s) { return { row + P::sources + s, row + P::depths + s }; }

// The property names steps are read from, for one declaration list, made once in the
// process: a unit has hundreds, and making a name's identifier looks it up in the
// process's pool. The lists are the units' declarations, which live as long as the
// process; a list at a known address is still checked for its size and end entries.
struct RowKeys
{
    std::vector<juce::Identifier> ids; // of the list's entries
    std::array<std::array<juce::Identifier, StepNoteRows::numSteps>, 4> active; // pitch, oct, velo, gate
};

// Whatever is not pitch, oct or velo lands on 3, so pass only the four row starts.
int rowIndex (int row) { return row == P::pitch ? 0 : row == P::oct ? 1
                                                  : row == P::velo  ? 2
                                                                    : 3; }

const RowKeys& rowKeys (const vykparams::DeclList& d)
{
    // Held for the search and the insertion together, so two threads asking for the same new list
    // cannot both add it.
    static std::mutex lock;
    // The keys sit behind unique_ptr so that a returned reference stays valid when the vector
    // grows. Entries are only added, which is why callers may go on reading after the lock is
    // released.
    static std::vector<std::pair<const vykparams::DeclList*, std::unique_ptr<const RowKeys>>> made;
    const std::lock_guard<std::mutex> held (lock);
    for (const auto& [list, keys] : made)
        if (list == &d && keys->ids.size() == (size_t) d.size()
            && (d.size() == 0 || (keys->ids.front().toString() == d[0].id && keys->ids.back().toString() == d[d.size() - 1].id)))
            return *keys;
    auto keys = std::make_unique<RowKeys>();
    // Kept in list order, so a list position such as row + s indexes ids directly.
    for (const auto& e : d)
        keys->ids.emplace_back (e.id);
    for (int row : { P::pitch, P::oct, P::velo, P::gate })
        for (int s = 0; s < StepNoteRows::numSteps; ++s)
            keys->active[(size_t) rowIndex (row)][(size_t) s] = activeKey (d, row, s);
    made.emplace_back (&d, std::move (keys));
    return *made.back().second;
}
} // namespace

// With every source and depth at 0 no slot is active, so the flags start false and agree with
// slotActive.
void StepNoteRows::initRows() noexcept
{
    for (int s = 0; s < numSteps; ++s)
    {
        pitch[s].store (defPitch);
        pitchModActiveState[s].store (false);
        for (int k = 0; k < 2; ++k)
        {
            pitchModDep[2 * s + k].store (0.0f);
            pitchModSrc[2 * s + k].store (0);
        }
        oct[s].store (defOct);
        octModDep[s].store (0.0f);
        octModSrc[s].store (0);
        octModActiveState[s].store (false);
        velo[s].store (defVelo);
        veloModDep[s].store (0.0f);
        veloModSrc[s].store (0);
        veloModActiveState[s].store (false);
        gate[s].store (defGate);
        gateModDep[s].store (0.0f);
        gateModSrc[s].store (0);
        gateModActiveState[s].store (false);
    }
}

// Atomics cannot be assigned from one another, so each field is loaded and stored by itself. A
// field added to the struct must be added here and in initRows too.
void StepNoteRows::copyRowsFrom (const StepNoteRows& o) noexcept
{
    if (&o == this)
        return;
    for (int s = 0; s < numSteps; ++s)
    {
        // The flag is copied, not recomputed, so a flag that was loaded from a tree survives the
        // copy.
        pitch[s].store (o.pitch[s].load());
        pitchModActiveState[s].store (o.pitchModActiveState[s].load());
        for (int k = 0; k < 2; ++k)
        {
            pitchModDep[2 * s + k].store (o.pitchModDep[2 * s + k].load());
            pitchModSrc[2 * s + k].store (o.pitchModSrc[2 * s + k].load());
        }
        oct[s].store (o.oct[s].load());
        octModDep[s].store (o.octModDep[s].load());
        octModSrc[s].store (o.octModSrc[s].load());
        octModActiveState[s].store (o.octModActiveState[s].load());
        velo[s].store (o.velo[s].load());
        veloModDep[s].store (o.veloModDep[s].load());
        veloModSrc[s].store (o.veloModSrc[s].load());
        veloModActiveState[s].store (o.veloModActiveState[s].load());
        gate[s].store (o.gate[s].load());
        gateModDep[s].store (o.gateModDep[s].load());
        gateModSrc[s].store (o.gateModSrc[s].load());
        gateModActiveState[s].store (o.gateModActiveState[s].load());
    }
}

// The two pitch slots share one flag, so both are looked at even when just one has changed;
// clearing one slot leaves the flag set while the other still modulates.
void StepNoteRows::refreshPitchActive (int s) noexcept
{
    const int a = 2 * s, b = a + 1;
    pitchModActiveState[s].store (slotActive (pitchModSrc[a].load(), pitchModDep[a].load())
                                  || slotActive (pitchModSrc[b].load(), pitchModDep[b].load()));
}

// The tests go up through the blocks in list order: pitch values, pitch sources, pitch depths,
// then the three equal rows. Each test relies on the earlier ones having returned. Active flags
// have no position of their own and follow from the sources and depths stored here.
void StepNoteRows::storeListValue (int pos, double v) noexcept
{
    if (pos < 0 || pos >= numListIds)
        return;
    if (pos < P::pitchSrc)
    {
        pitch[pos - P::pitch].store ((float) v);
        return;
    }
    if (pos < P::pitchDep)
    {
        pitchModSrc[pos - P::pitchSrc].store (vykdata::toSource (v));
        // Runs after the store because it reads the slot back. Two entries belong to a step, so
        // entry 7 refreshes step 3.
        refreshPitchActive ((pos - P::pitchSrc) / 2);
        return;
    }
    if (pos < P::oct)
    {
        pitchModDep[pos - P::pitchDep].store ((float) v);
        refreshPitchActive ((pos - P::pitchDep) / 2);
        return;
    }

    // Octave, velocity, gate: values, sources, depths, one slot per step.
    struct Row
    {
        std::atomic<float>* value;
        std::atomic<float>* dep;
        std::atomic<vykdata::SourceNumber>* src;
        std::atomic<bool>* active;
    };
    const Row rows[] = { { oct, octModDep, octModSrc, octModActiveState },
                         { velo, veloModDep, veloModSrc, veloModActiveState },
                         { gate, gateModDep, gateModSrc, gateModActiveState } };
    // Rows have 16 values, 16 sources and 16 depths, 48 positions in all. An offset of 70 from
    // P::oct gives row 70 / 48 = 1, velocity, and part 22, which lies in the sources and is step
    // 22 % 16 = 6.
    const auto& r = rows[(pos - P::oct) / P::rowSize];
    const int part = (pos - P::oct) % P::rowSize, s = part % numSteps;
    if (part < P::sources)
    {
        r.value[s].store ((float) v);
        return;
    }
    if (part < P::depths)
        r.src[s].store (vykdata::toSource (v));
    else
        r.dep[s].store ((float) v);
    // Reached after a source or depth store only; a plain value returns earlier since it cannot
    // change the flag.
    r.active[s].store (slotActive (r.src[s].load(), r.dep[s].load()));
}

// Mirrors storeListValue and must keep the same block order, or a value would be read from another
// field than it was written to.
double StepNoteRows::loadListValue (int pos) const noexcept
{
    if (pos < 0 || pos >= numListIds)
        return 0.0;
    if (pos < P::pitchSrc)
        return pitch[pos - P::pitch].load();
    if (pos < P::pitchDep)
        return pitchModSrc[pos - P::pitchSrc].load();
    if (pos < P::oct)
        return pitchModDep[pos - P::pitchDep].load();

    struct Row
    {
        const std::atomic<float>* value;
        const std::atomic<float>* dep;
        const std::atomic<vykdata::SourceNumber>* src;
    };
    const Row rows[] = { { oct, octModDep, octModSrc }, { velo, veloModDep, veloModSrc }, { gate, gateModDep, gateModSrc } };
    const auto& r = rows[(pos - P::oct) / P::rowSize];
    const int part = (pos - P::oct) % P::rowSize, s = part % numSteps;
    if (part < P::sources)
        return r.value[s].load();
    if (part < P::depths)
        return r.src[s].load();
    return r.dep[s].load();
}

// The flags are written as 1.0 or 0.0 beside the values. No undo manager is passed, so these
// writes cannot be undone through one.
void StepNoteRows::writeValueProps (juce::ValueTree& t, int s, const vykparams::DeclList& d) const
{
    auto put = [&] (int row, float value, bool active)
    {
        t.setProperty (valueKey (d, row, s), (double) value, nullptr);
        t.setProperty (activeKey (d, row, s), active ? 1.0 : 0.0, nullptr);
    };
    put (P::pitch, pitch[s].load(), pitchModActiveState[s].load());
    put (P::oct, oct[s].load(), octModActiveState[s].load());
    put (P::velo, velo[s].load(), veloModActiveState[s].load());
    put (P::gate, gate[s].load(), gateModActiveState[s].load());
}

// Sources are written as whole numbers and depths as doubles, under the same IDs that loadProps
// looks up.
void StepNoteRows::writeSlotProps (juce::ValueTree& t, int s, const vykparams::DeclList& d) const
{
    auto put = [&] (const Slot& slot, int source, float depth)
    {
        t.setProperty (d[slot.source].id, source, nullptr);
        t.setProperty (d[slot.depth].id, (double) depth, nullptr);
    };
    for (int k = 0; k < 2; ++k)
        put (pitchSlot (s, k), pitchModSrc[2 * s + k].load(), pitchModDep[2 * s + k].load());
    put (rowSlot (P::oct, s), octModSrc[s].load(), octModDep[s].load());
    put (rowSlot (P::velo, s), veloModSrc[s].load(), veloModDep[s].load());
    put (rowSlot (P::gate, s), gateModSrc[s].load(), gateModDep[s].load());
}

// Handles a single step, so a caller restores a pattern by calling it for each s below numSteps.
void StepNoteRows::loadProps (const vykdata::PropertyCursor& t, int s, const vykparams::DeclList& d)
{
    using namespace vykdata;
    const auto& keys = rowKeys (d);
    auto value = [&] (int row, float def, float lo, float hi)
    { return readFloatInRange (t, keys.ids[(size_t) (row + s)], def, lo, hi); };
    // The flag comes from its own property and is not derived from the slots read below.
    auto active = [&] (int row)
    { return readSwitch (t, keys.active[(size_t) rowIndex (row)][(size_t) s]); };
    // Sources run from 0, none, to 12.
    auto src = [&] (const Slot& slot)
    { return readInt (t, keys.ids[(size_t) slot.source], 0, 0, 12); };
    auto dep = [&] (const Slot& slot)
    { return readFloatInRange (t, keys.ids[(size_t) slot.depth], 0.0f, -1.0f, 1.0f); };

    pitch[s].store (value (P::pitch, defPitch, 0.0f, 12.0f));
    pitchModActiveState[s].store (active (P::pitch));
    for (int k = 0; k < 2; ++k)
    {
        pitchModSrc[2 * s + k].store (src (pitchSlot (s, k)));
        pitchModDep[2 * s + k].store (dep (pitchSlot (s, k)));
    }

    // The three rows differ in default, range and fields only, so one table drives the same four
    // reads for each; pitch stays outside it because of its second slot.
    struct Row
    {
        int row;
        std::atomic<float>* value;
        float def, lo, hi;
        std::atomic<bool>* active;
        std::atomic<vykdata::SourceNumber>* src;
        std::atomic<float>* dep;
    };
    const Row rows[] = { { P::oct, oct, defOct, -2.0f, 2.0f, octModActiveState, octModSrc, octModDep },
                         { P::velo, velo, defVelo, 0.0f, 1.0f, veloModActiveState, veloModSrc, veloModDep },
                         { P::gate, gate, defGate, 0.0f, 1.0f, gateModActiveState, gateModSrc, gateModDep } };
    for (const auto& r : rows)
    {
        r.value[s].store (value (r.row, r.def, r.lo, r.hi));
        r.active[s].store (active (r.row));
        r.src[s].store (src (rowSlot (r.row, s)));
        r.dep[s].store (dep (rowSlot (r.row, s)));
    }
}
