/*
 * Keeps the M5816 mode's stored values and moves them between three forms: atomics in a unit,
 * properties of a ValueTree, and flat parameter positions. getStateForVt and loadStateFromVt are
 * one pair and must agree on the property names, which both derive from the same P positions.
 * storeOwn and loadOwn are the other pair and must agree on the order of the position ranges. The
 * note rows go through inherited helpers such as initRows, copyRowsFrom and loadProps, so the code
 * here handles just the rows this mode adds.
 */
#include "engines/sequencer/M5816SeqData.h"
#include "core/SnapshotTree.h"

namespace
{
using P = vykparams::M5816;

// The switches lie step after step in one run of positions: with four to a step, switch 1 of step
// 2 is 2 * 4 + 1 = 9 places past P::subOnOff. storeOwn and loadOwn undo this with / and %.
const juce::String& subOnOffId (int s, int k) { return vykparams::idOf<P> (P::subOnOff + s * P::numSubSteps + k); }
const juce::String& subConnectId (int s, int k)
{
    // Same layout with three connections to a step: connection 1 of step 2 is 2 * 3 + 1 = 7 places
    // past P::subConnect.
    return vykparams::idOf<P> (P::subConnect + s * P::numConnections + k);
}

// Step s (from 0) of the per-step row that starts at a position.
juce::Identifier key (int row, int s) { return vykparams::stepId (vykparams::rowOf<P> (row), s + 1); }

// The property names a step is read from, made once in the process: making an
// identifier from text looks it up in the process's pool.
struct StepKeys
{
    juce::Identifier sld, skip, on, prob, scount;
    std::array<juce::Identifier, P::numSubSteps> subOnOff;
    std::array<juce::Identifier, P::numConnections> subConnect;
};

// Returns a reference to a function-local static, which C++ builds once, on the first call, even
// if several threads arrive together.
const std::array<StepKeys, P::numSteps>& stepKeys()
{
    static const auto keys = []
    {
        std::array<StepKeys, P::numSteps> k;
        for (int s = 0; s < P::numSteps; ++s)
        {
            auto& step = k[(size_t) s];
            step.sld = key (P::sld, s);
            step.skip = key (P::skip, s);
            step.on = key (P::on, s);
            step.prob = key (P::prob, s);
            step.scount = key (P::scount, s);
            for (int i = 0; i < P::numSubSteps; ++i)
                step.subOnOff[(size_t) i] = subOnOffId (s, i);
            for (int i = 0; i < P::numConnections; ++i)
                step.subConnect[(size_t) i] = subConnectId (s, i);
        }
        return k;
    }();
    return keys;
}
} // namespace

//==============================================================================
M5816DataUnit::M5816DataUnit (int unitIndex) : index (unitIndex)
{
    init();
}

// Sets the neutral step: count x1, all four sub-steps on, nothing connected, slide and skip at 0,
// on and probability at 1. The fallbacks in loadStateFromVt repeat these values, so change both
// together.
void M5816DataUnit::init() noexcept
{
    initRows();
    for (int s = 0; s < numSteps; ++s)
    {
        scount[s].store (plainCount);
        for (auto& b : subOnOff[s])
            b.store (true);
        for (auto& b : subConnect[s])
            b.store (false);
        sld[s].store (0.0f);
        skip[s].store (0.0f);
        on[s].store (1.0f);
        prob[s].store (1.0f);
    }
}

// Values are loaded and stored one by one: each is atomic, but the copy as a whole is not a single
// step.
void M5816DataUnit::copyFrom (const M5816DataUnit& o) noexcept
{
    if (&o == this)
        return;
    copyRowsFrom (o);
    for (int s = 0; s < numSteps; ++s)
    {
        scount[s].store (o.scount[s].load());
        for (int k = 0; k < 4; ++k)
            subOnOff[s][k].store (o.subOnOff[s][k].load());
        for (int k = 0; k < 3; ++k)
            subConnect[s][k].store (o.subConnect[s][k].load());
        sld[s].store (o.sld[s].load());
        skip[s].store (o.skip[s].load());
        on[s].store (o.on[s].load());
        prob[s].store (o.prob[s].load());
    }
}

// A row added here needs its counterpart in loadStateFromVt, init, copyFrom, storeOwn and loadOwn.
// The nullptr given to setProperty is the undo manager, so these writes leave no undo entry.
void M5816DataUnit::getStateForVt (juce::ValueTree& t) const
{
    const auto& p = P::declare();
    for (int s = 0; s < numSteps; ++s)
    {
        writeValueProps (t, s, p);
        t.setProperty (key (P::sld, s), (double) sld[s].load(), nullptr);
        t.setProperty (key (P::skip, s), (double) skip[s].load(), nullptr);
        t.setProperty (key (P::on, s), (double) on[s].load(), nullptr);
        t.setProperty (key (P::prob, s), (double) prob[s].load(), nullptr);
        writeSlotProps (t, s, p);
        t.setProperty (key (P::scount, s), scount[s].load(), nullptr);
        // The sub-step switches and connections, under their parameter IDs.
        for (int k = 0; k < 4; ++k)
            t.setProperty (subOnOffId (s, k), subOnOff[s][k].load() ? 1.0 : 0.0, nullptr);
        for (int k = 0; k < 3; ++k)
            t.setProperty (subConnectId (s, k), subConnect[s][k].load() ? 1.0 : 0.0, nullptr);
    }
}

// The fields declared in this unit are stored for all 16 steps even where a property is absent, so
// none of them keeps a value from the state before.
void M5816DataUnit::loadStateFromVt (const juce::ValueTree& t)
{
    using namespace vykdata;
    const vykdata::PropertyCursor props (t);
    const auto& p = P::declare();
    for (int s = 0; s < numSteps; ++s)
    {
        loadProps (props, s, p);
        const auto& keys = stepKeys()[(size_t) s];
        sld[s].store (readFloatInRange (props, keys.sld, 0.0f, 0.0f, 1.0f));
        skip[s].store (readFloatInRange (props, keys.skip, 0.0f, 0.0f, 1.0f));
        on[s].store (readFloatInRange (props, keys.on, 1.0f, 0.0f, 1.0f));
        prob[s].store (readFloatInRange (props, keys.prob, 1.0f, 0.0f, 1.0f));
        // The upper limit is numCounts - 1 = 6, the last count ("x4"); the fallback 3 is "x1".
        scount[s].store (readInt (props, keys.scount, plainCount, 0, numCounts - 1));
        // A switch missing from the tree (a state written before they were saved) keeps
        // its default: sub-step on, not connected.
        for (int k = 0; k < 4; ++k)
        {
            // Absence has to give true here, so presence is tested before readSwitch; subConnect
            // below needs no such test because its default is off.
            const auto& id = keys.subOnOff[(size_t) k];
            subOnOff[s][k].store (props.contains (id) ? readSwitch (props, id) : true);
        }
        for (int k = 0; k < 3; ++k)
            subConnect[s][k].store (readSwitch (props, keys.subConnect[(size_t) k]));
    }
}

//==============================================================================
M5816SeqData::M5816SeqData() : StepNoteModel ("M5816_Snapshot") {}

void M5816SeqData::createParamMap()
{
    paramIDs.assign (P::declare());
}

// Finds the field by testing the upper end of each range in turn, so the branches must stay in the
// order of the P positions: scount, subOnOff, subConnect, sld, skip, on, prob. The caller must
// pass a position of at least P::scount. Position P::subOnOff + 9, with four switches to a step,
// goes to step 9 / 4 = 2, switch 9 % 4 = 1. A position at or past P::count stores nothing.
void M5816SeqData::storeOwn (M5816DataUnit& u, int pos, double value) noexcept
{
    using namespace vykdata;
    if (pos < P::subOnOff)
        u.scount[pos - P::scount].store (toInt (value));
    else if (pos < P::subConnect)
        u.subOnOff[(pos - P::subOnOff) / P::numSubSteps][(pos - P::subOnOff) % P::numSubSteps].store (toSwitch (value));
    else if (pos < P::sld)
        u.subConnect[(pos - P::subConnect) / P::numConnections][(pos - P::subConnect) % P::numConnections].store (toSwitch (value));
    else if (pos < P::skip)
        u.sld[pos - P::sld].store ((float) value);
    else if (pos < P::on)
        u.skip[pos - P::skip].store ((float) value);
    else if (pos < P::prob)
        u.on[pos - P::on].store ((float) value);
    else if (pos < P::count)
        u.prob[pos - P::prob].store ((float) value);
}

// Mirror of storeOwn with the same chain of ranges; switches read back as 1.0 or 0.0. For a
// position at or past P::count it returns false and leaves value untouched.
bool M5816SeqData::loadOwn (const M5816DataUnit& u, int pos, double& value) noexcept
{
    if (pos < P::subOnOff)
        value = u.scount[pos - P::scount].load();
    else if (pos < P::subConnect)
        value = u.subOnOff[(pos - P::subOnOff) / P::numSubSteps][(pos - P::subOnOff) % P::numSubSteps].load() ? 1.0 : 0.0;
    else if (pos < P::sld)
        value = u.subConnect[(pos - P::subConnect) / P::numConnections][(pos - P::subConnect) % P::numConnections].load() ? 1.0 : 0.0;
    else if (pos < P::skip)
        value = u.sld[pos - P::sld].load();
    else if (pos < P::on)
        value = u.skip[pos - P::skip].load();
    else if (pos < P::prob)
        value = u.on[pos - P::on].load();
    else if (pos < P::count)
        value = u.prob[pos - P::prob].load();
    else
        return false;
    return true;
}
