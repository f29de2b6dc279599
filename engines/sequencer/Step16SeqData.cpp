#include "engines/sequencer/Step16SeqData.h"
#include "core/SnapshotTree.h"

namespace
{
    enum : int { posStepAct = 224, posDivMul = 240, posProb = 256, posEnd = 272 };

    juce::Identifier key (const char* base, int s) { return juce::String ("step16_") + base + juce::String (s + 1); }
}

//==============================================================================
Step16DataUnit::Step16DataUnit (int unitIndex) : index (unitIndex)
{
    init();
}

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

void Step16DataUnit::getStateForVt (juce::ValueTree& t) const
{
    const juce::String p (Step16SeqData::prefix);
    for (int s = 0; s < numSteps; ++s)
    {
        writeValueProps (t, s, p);
        writeSlotProps (t, s, p);
        t.setProperty (key ("stepact", s), stepact[s].load(), nullptr);
        t.setProperty (key ("stepactdivmul", s), stepactdivmul[s].load(), nullptr);
        t.setProperty (key ("prob", s), (double) prob[s].load(), nullptr);
    }
}

void Step16DataUnit::loadStateFromVt (const juce::ValueTree& t)
{
    using namespace vykdata;
    const juce::String p (Step16SeqData::prefix);
    for (int s = 0; s < numSteps; ++s)
    {
        loadProps (t, s, p);
        stepact[s].store (readInt (t, key ("stepact", s), plain, 0, numActions - 1));
        stepactdivmul[s].store (readInt (t, key ("stepactdivmul", s), 0, 0, 1));
        prob[s].store (readFloatInRange (t, key ("prob", s), 1.0f, 0.0f, 1.0f));
    }
}

//==============================================================================
Step16SeqData::Step16SeqData()
{
    for (int i = 0; i < numUnits; ++i)
        units[(size_t) i].index = i;
    for (int i = 0; i < 32; ++i)
        stepOfModSlot[i] = i / 2;
    for (int s = 0; s < 16; ++s)
        firstModSlotOfStep[s] = 2 * s;
    init();
    Step16DataUnit fresh;
    fresh.getStateForVt (defaultTree);
}

void Step16SeqData::createParamMap()
{
    paramIDs.clear();
    StepNoteRows::appendIds (paramIDs, prefix);
    for (const char* row : { "stepact", "stepactdivmul", "prob" })
        for (int s = 0; s < 16; ++s)
            paramIDs.add (juce::String ("step16_") + row + juce::String (s + 1));
    jassert (paramIDs.size() == numParamIds);
}

bool Step16SeqData::isContain (const juce::String& id, double value, int snapshot)
{
    if (paramIDs.indexOf (id) < 0)
        return false;
    setParamVal (id, value, snapshot);
    return true;
}

void Step16SeqData::setParamVal (const juce::String& id, double value, int snapshot)
{
    using vykdata::toInt;
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return;
    auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    if (pos < posStepAct)     u.storeListValue (pos, value);
    else if (pos < posDivMul) u.stepact[pos - posStepAct].store (toInt (value));
    else if (pos < posProb)   u.stepactdivmul[pos - posDivMul].store (toInt (value));
    else if (pos < posEnd)    u.prob[pos - posProb].store ((float) value);
}

bool Step16SeqData::getParamVal (const juce::String& id, int snapshot, double& value) const
{
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return false;
    const auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    if (pos < posStepAct)     value = u.loadListValue (pos);
    else if (pos < posDivMul) value = u.stepact[pos - posStepAct].load();
    else if (pos < posProb)   value = u.stepactdivmul[pos - posDivMul].load();
    else if (pos < posEnd)    value = u.prob[pos - posProb].load();
    else return false;
    return true;
}

void Step16SeqData::init()
{
    for (auto& u : units)
        u.init();
}

void Step16SeqData::copyUnit (int from, int to)
{
    if (from < 0 || from >= numUnits || to < 0 || to >= numUnits)
        return;
    units[(size_t) to].copyFrom (units[(size_t) from]);
}

void Step16SeqData::updateSnapVt()
{
    vykdata::writeUnits (snapshotTree, defaultTree, units);
}

void Step16SeqData::loadSnapshotStateFromVt (juce::ValueTree source)
{
    vykdata::readUnits (source, defaultTree, units);
}
