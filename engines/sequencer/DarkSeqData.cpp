/*
 * Holds the Dark pattern as atomics and moves it between numbered parameter positions, snapshot
 * units and a value tree. A write arrives through setParamAt or loadStateFromVt, lands in one
 * field of a step, and is followed by a refresh of whatever is derived from that field. The
 * derived values are the step's modulation flag, and the unit's jump summary and stop position.
 * Anything that changes a slot or a flow button has to run the matching update, or readers of the
 * derived values act on the previous pattern.
 */
#include "engines/sequencer/DarkSeqData.h"
#include "core/SnapshotTree.h"

namespace
{
// List positions: pitches, sources (step by step, slot 1 then 2), depths, trigger
// buttons, flow buttons.
using P = vykparams::Dark;

// Step n's entry of the row holding a position; the pitch's switch key is a tree property.
juce::String key (int position, int n) { return vykparams::stepId (vykparams::rowOf<P> (position), n); }
juce::String activeKey (int n) { return vykparams::stepId (vykparams::rowOf<P> (P::pitch) + "_modactivestate", n); }

// A depth read through the text form at double precision, limited to -1..1.
double readDepth (const vykdata::PropertyCursor& t, const juce::Identifier& name)
{
    // A missing property counts as no modulation, the same as a depth of 0.0.
    const auto* value = t.find (name);
    if (value == nullptr)
        return 0.0;
    const auto& v = *value;
    double d = 0.0;
    if (v.isInt() || v.isInt64() || v.isDouble() || v.isBool())
        d = (double) v;
    else
    {
        // Text has to begin like a number before it is parsed, so words such as nan or inf give
        // 0.0.
        const auto text = v.toString().trimStart();
        const auto c = text[0];
        if (! (juce::CharacterFunctions::isDigit (c) || c == '-' || c == '+' || c == '.'))
            return 0.0;
        d = vykdata::numberFromText (text.toRawUTF8());
    }
    // A numeric property can still hold a non-finite value, which jlimit would not sort out for
    // NaN; finite values are limited, so 1.5 becomes 1.0.
    return std::isfinite (d) ? juce::jlimit (-1.0, 1.0, d) : 0.0;
}

// The property names a step is read from, made once in the process: making an
// identifier from text looks it up in the process's pool.
struct StepKeys
{
    vykdata::SlotKeys pitch;
    juce::Identifier trigger, flow;
};

const std::array<StepKeys, DarkDataUnit::numSteps>& stepKeys()
{
    // Built on the first call, and C++ guarantees that a function-local static is initialised once
    // even if threads race for it.
    static const auto keys = []
    {
        std::array<StepKeys, DarkDataUnit::numSteps> k;
        for (int n = 1; n <= DarkDataUnit::numSteps; ++n)
        {
            // Property names count steps from 1, the array from 0.
            auto& step = k[(size_t) n - 1];
            step.pitch = vykdata::SlotKeys (key (P::pitch, n));
            step.trigger = key (P::trigger, n);
            step.flow = key (P::flow, n);
        }
        return k;
    }();
    return keys;
}
} // namespace

//==============================================================================
void DarkStep::updateActive() noexcept
{
    // A slot counts only with both a source and a non-zero depth: source 3 at depth 0.0 leaves the
    // flag false. One active slot is enough.
    modActiveState.store ((modSrc[0].load() >= 1 && modDep[0].load() != 0.0)
                          || (modSrc[1].load() >= 1 && modDep[1].load() != 0.0));
}

void DarkStep::reset() noexcept
{
    pitch.store (0.0f);
    for (int k = 0; k < 2; ++k)
    {
        modDep[k].store (0.0);
        modSrc[k].store (0);
    }
    modActiveState.store (false);
    buttona.store (on);
    buttonb.store (cont);
}

// Atomics cannot be copied as a whole, so each field is loaded and stored singly. The flag is
// copied along with the slots it was derived from, so no recomputation is needed.
void DarkStep::copyFrom (const DarkStep& o) noexcept
{
    pitch.store (o.pitch.load());
    for (int k = 0; k < 2; ++k)
    {
        modDep[k].store (o.modDep[k].load());
        modSrc[k].store (o.modSrc[k].load());
    }
    modActiveState.store (o.modActiveState.load());
    buttona.store (o.buttona.load());
    buttonb.store (o.buttonb.load());
}

//==============================================================================
DarkDataUnit::DarkDataUnit (int unitIndex) : index (unitIndex) {}

void DarkDataUnit::init() noexcept
{
    for (auto& s : steps)
        s.reset();
    // After the resets every flow button is cont, so these are the values a scan would give.
    numbjumps.store (0);
    firstjump.store (-1);
    lastjumps.store (-1);
    stoppos.store (-1);
}

// The unit's index is left out on purpose of the copy: it numbers the destination, not the
// pattern.
void DarkDataUnit::copyFrom (const DarkDataUnit& o) noexcept
{
    if (&o == this)
        return;
    for (size_t s = 0; s < (size_t) numSteps; ++s)
        steps[s].copyFrom (o.steps[s]);
    // The summary is derived from the buttons just copied.
    updateJumpState();
    updateStopPos();
}

// Counts in locals and stores at the end, so a concurrent reader never sees a half-finished count.
// Jumps on indices 2, 5 and 9 give 3, 2 and 9; a single jump on 5 gives 1, 5 and -1, because
// lastjumps is filled only from two jumps on.
void DarkDataUnit::updateJumpState() noexcept
{
    int count = 0, first = -1, last = -1;
    for (int s = 0; s < numSteps; ++s)
        if (steps[(size_t) s].buttonb.load() == DarkStep::jump)
        {
            ++count;
            if (first < 0)
                first = s;
            last = s;
        }
    numbjumps.store (count);
    firstjump.store (first);
    lastjumps.store (count >= 2 ? last : -1);
}

// The scan runs to the end, so the highest stop wins: stops on indices 3 and 11 give 11. Without a
// stop the result is -1.
void DarkDataUnit::updateStopPos() noexcept
{
    int stop = -1;
    for (int s = 0; s < numSteps; ++s)
        if (steps[(size_t) s].buttonb.load() == DarkStep::stop)
            stop = s;
    stoppos.store (stop);
}

void DarkDataUnit::getStateForVt (juce::ValueTree& t) const
{
    for (int n = 1; n <= numSteps; ++n)
    {
        const auto& s = steps[(size_t) (n - 1)];
        t.setProperty (key (P::pitch, n), (double) s.pitch.load(), nullptr);
        // Written for completeness of the tree; loading derives the flag again from the slots.
        t.setProperty (activeKey (n), s.modActiveState.load() ? 1.0 : 0.0, nullptr);
        t.setProperty (key (P::trigger, n), (double) s.buttona.load(), nullptr);
        t.setProperty (key (P::flow, n), (double) s.buttonb.load(), nullptr);
        for (int k = 1; k <= 2; ++k)
        {
            t.setProperty (vykparams::sourceId (key (P::pitch, n), k), s.modSrc[k - 1].load(), nullptr);
            t.setProperty (vykparams::depthId (key (P::pitch, n), k), s.modDep[k - 1].load(), nullptr);
        }
    }
    t.setProperty ("numbjumps", numbjumps.load(), nullptr);
    t.setProperty ("firstjump", firstjump.load(), nullptr);
    t.setProperty ("lastjumps", lastjumps.load(), nullptr);
    t.setProperty ("stoppos", stoppos.load(), nullptr);
}

void DarkDataUnit::loadStateFromVt (const juce::ValueTree& t)
{
    using namespace vykdata;
    const vykdata::PropertyCursor props (t);
    for (int n = 1; n <= numSteps; ++n)
    {
        auto& s = steps[(size_t) (n - 1)];
        const auto& keys = stepKeys()[(size_t) (n - 1)];
        s.pitch.store (readFloatInRange (props, keys.pitch.value, 0.0f, 0.0f, 1.0f));
        s.buttona.store (readInt (props, keys.trigger, DarkStep::on, 0, 2));
        s.buttonb.store (readInt (props, keys.flow, DarkStep::cont, 0, 2));
        for (size_t k = 0; k < 2; ++k)
        {
            // Source 0 means an unused slot, as updateActive tests for 1 or more.
            s.modSrc[k].store (readInt (props, keys.pitch.source[k], 0, 0, 12));
            s.modDep[k].store (readDepth (props, keys.pitch.depth[k]));
        }
        // Has to follow both slots, since the flag depends on their sources and depths together.
        s.updateActive();
    }
    // The stored summary keys are not trusted: the summary is rebuilt from the buttons.
    updateJumpState();
    updateStopPos();
}

//==============================================================================
DarkSeqData::DarkSeqData() : SnapshotModel ("Dark_Snapshot") {}

void DarkSeqData::createParamMap()
{
    // The order of this list defines the positions that setParamAt and getParamAt take, and its
    // size is their upper bound.
    paramIDs.assign (P::declare());
}

void DarkSeqData::setParamAt (int pos, double value, int snapshot)
{
    using vykdata::toInt;
    if (! juce::isPositiveAndBelow (pos, paramIDs.size()))
        return;
    auto& u = unit (snapshot);

    // The chain relies on the rows starting in the order pitch, sources, depths, triggers, flow.
    // Each test only checks the upper end of its row, so a row moved in the list must move here
    // and in getParamAt too.
    if (pos < P::pitchSrc)
    {
        u.steps[(size_t) (pos - P::pitch)].pitch.store ((float) value);
    }
    else if (pos < P::pitchDep)
    {
        // Slots lie in pairs per step: offset 5 gives step index 5 / 2 = 2 and slot index 5 % 2 =
        // 1, the second slot of the third step.
        auto& s = u.steps[(size_t) ((pos - P::pitchSrc) / 2)];
        s.modSrc[(pos - P::pitchSrc) % 2].store (vykdata::toSource (value));
        s.updateActive();
    }
    else if (pos < P::trigger)
    {
        auto& s = u.steps[(size_t) ((pos - P::pitchDep) / 2)];
        s.modDep[(pos - P::pitchDep) % 2].store (value);
        s.updateActive();
    }
    else if (pos < P::flow)
    {
        // Trigger buttons do not enter the jump summary, so nothing is recomputed.
        u.steps[(size_t) (pos - P::trigger)].buttona.store (toInt (value));
    }
    else
    {
        // The button is stored first because both updates scan the stored buttons. Both run, since
        // one change can remove a jump and add a stop.
        u.steps[(size_t) (pos - P::flow)].buttonb.store (toInt (value));
        u.updateJumpState();
        u.updateStopPos();
    }
}

// Returns false for a position outside the list and then leaves value untouched. The arithmetic
// mirrors setParamAt and must stay in step with it.
bool DarkSeqData::getParamAt (int pos, int snapshot, double& value) const
{
    if (! juce::isPositiveAndBelow (pos, paramIDs.size()))
        return false;
    const auto& u = unit (snapshot);

    if (pos < P::pitchSrc)
        value = u.steps[(size_t) (pos - P::pitch)].pitch.load();
    else if (pos < P::pitchDep)
        value = u.steps[(size_t) ((pos - P::pitchSrc) / 2)].modSrc[(pos - P::pitchSrc) % 2].load();
    else if (pos < P::trigger)
        value = u.steps[(size_t) ((pos - P::pitchDep) / 2)].modDep[(pos - P::pitchDep) % 2].load();
    else if (pos < P::flow)
        value = u.steps[(size_t) (pos - P::trigger)].buttona.load();
    else
        value = u.steps[(size_t) (pos - P::flow)].buttonb.load();
    return true;
}
