/*
 * Keeps the Step16 mode's stored values, an action, a divide/repeat choice and a probability per
 * step, beside the inherited note rows. A unit holds them as atomics; getStateForVt and
 * loadStateFromVt carry them to and from a ValueTree under shared property names. storeOwn and
 * loadOwn reach the same fields by flat parameter position and rely on the same order of ranges.
 */
#include "engines/sequencer/Step16SeqData.h"
#include "core/SnapshotTree.h"

namespace
{
using P = vykparams::Step16;

// Step s (from 0) of the per-step row that starts at a position.
juce::Identifier key (int row, int s) { return vykparams::stepId (vykparams::rowOf<P> (row), s + 1); }

// The property names a step is read from, made once in the process: making an
// identifier from text looks it up in the process's pool.
struct StepKeys
{
    juce::Identifier stepAct, divMul, prob;
};

const std::array<StepKeys, P::numSteps>& stepKeys()
{
    static const auto keys = []
    {
        std::array<StepKeys, P::numSteps> k;
        // The braces fill StepKeys by position, so this order must match its members: stepAct,
        // divMul, prob.
        for (int s = 0; s < P::numSteps; ++s)
            k[(size_t) s] = { key (P::stepAct, s), key (P::divMul, s), key (P::prob, s) };
        return k;
    }();
    return keys;
}
} // namespace

//==============================================================================
Step16DataUnit::Step16DataUnit (int unitIndex) : index (unitIndex)
{
    init();
}

// The neutral step is a plain action, divide, and probability 1. loadStateFromVt uses the same
// values as fallbacks, so keep the two in step.
void Step16DataUnit::init() noexcept
{
    initRows();
    for (int s = 0; s < numSteps; ++s)
    {
        stepact[s].store (plain);
        stepactdivmul[s].store (0);
        prob[s].store (1.0f);
    }
}

void Step16DataUnit::copyFrom (const Step16DataUnit& o) noexcept
{
    if (&o == this)
        return;
    copyRowsFrom (o);
    for (int s = 0; s < numSteps; ++s)
    {
        stepact[s].store (o.stepact[s].load());
        stepactdivmul[s].store (o.stepactdivmul[s].load());
        prob[s].store (o.prob[s].load());
    }
}

// Both integer rows are written as integers and probability as a double. No undo manager is
// passed, so saving leaves no undo entry.
void Step16DataUnit::getStateForVt (juce::ValueTree& t) const
{
    const auto& p = P::declare();
    for (int s = 0; s < numSteps; ++s)
    {
        writeValueProps (t, s, p);
        writeSlotProps (t, s, p);
        t.setProperty (key (P::stepAct, s), stepact[s].load(), nullptr);
        t.setProperty (key (P::divMul, s), stepactdivmul[s].load(), nullptr);
        t.setProperty (key (P::prob, s), (double) prob[s].load(), nullptr);
    }
}

void Step16DataUnit::loadStateFromVt (const juce::ValueTree& t)
{
    using namespace vykdata;
    const vykdata::PropertyCursor props (t);
    const auto& p = P::declare();
    for (int s = 0; s < numSteps; ++s)
    {
        loadProps (props, s, p);
        const auto& keys = stepKeys()[(size_t) s];
        // The limit numActions - 1 follows the action list, so a new action is accepted here once
        // it is counted there.
        stepact[s].store (readInt (props, keys.stepAct, plain, 0, numActions - 1));
        stepactdivmul[s].store (readInt (props, keys.divMul, 0, 0, 1));
        prob[s].store (readFloatInRange (props, keys.prob, 1.0f, 0.0f, 1.0f));
    }
}

//==============================================================================
Step16SeqData::Step16SeqData() : StepNoteModel ("Step16_Snapshot") {}

void Step16SeqData::createParamMap()
{
    paramIDs.assign (P::declare());
}

// The branches test the upper ends of the ranges, so they must follow the order stepAct, divMul,
// prob. Position P::divMul + 5 fails the first test and lands in stepactdivmul[5]. The caller must
// pass at least P::stepAct; from P::count on, nothing is stored.
void Step16SeqData::storeOwn (Step16DataUnit& u, int pos, double value) noexcept
{
    using vykdata::toInt;
    if (pos < P::divMul)
        u.stepact[pos - P::stepAct].store (toInt (value));
    else if (pos < P::prob)
        u.stepactdivmul[pos - P::divMul].store (toInt (value));
    else if (pos < P::count)
        u.prob[pos - P::prob].store ((float) value);
}

// Reads through the same ranges as storeOwn. A false return means the position lies at or past
// P::count, and value is then unchanged.
bool Step16SeqData::loadOwn (const Step16DataUnit& u, int pos, double& value) noexcept
{
    if (pos < P::divMul)
        value = u.stepact[pos - P::stepAct].load();
    else if (pos < P::prob)
        value = u.stepactdivmul[pos - P::divMul].load();
    else if (pos < P::count)
        value = u.prob[pos - P::prob].load();
    else
        return false;
    return true;
}
