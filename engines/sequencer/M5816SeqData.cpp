#include "engines/sequencer/M5816SeqData.h"
#include "core/SnapshotTree.h"

namespace
{
    // List positions after the shared note rows.
    enum : int
    {
        posScount = 224, posSubOnOff = 240, posSubConnect = 304, posSld = 352,
        posSkip = 368, posOn = 384, posProb = 400, posEnd = 416
    };

    juce::String n1 (int s) { return juce::String (s + 1); }
    juce::String subOnOffId (int s, int k) { return "m5816_step" + n1 (s) + "_subonoff" + juce::String (k + 1); }
    juce::String subConnectId (int s, int k) { return "m5816_step" + n1 (s) + "_subconnect" + juce::String (k + 1); }

    juce::Identifier key (const char* base, int s) { return juce::String ("m5816_") + base + n1 (s); }
}

//==============================================================================
M5816DataUnit::M5816DataUnit (int unitIndex) : index (unitIndex)
{
    init();
}

void M5816DataUnit::init() noexcept
{
    initRows();
    for (int s = 0; s < numSteps; ++s)
    {
        scount[s].store (plainCount);
        for (auto& b : subOnOff[s]) b.store (true);
        for (auto& b : subConnect[s]) b.store (false);
        sld[s].store (0.0f);
        skip[s].store (0.0f);
        on[s].store (1.0f);
        prob[s].store (1.0f);
    }
}

void M5816DataUnit::copyFrom (const M5816DataUnit& o) noexcept
{
    if (&o == this)
        return;
    copyRowsFrom (o);
    for (int s = 0; s < numSteps; ++s)
    {
        scount[s].store (o.scount[s].load());
        for (int k = 0; k < 4; ++k) subOnOff[s][k].store (o.subOnOff[s][k].load());
        for (int k = 0; k < 3; ++k) subConnect[s][k].store (o.subConnect[s][k].load());
        sld[s].store (o.sld[s].load());
        skip[s].store (o.skip[s].load());
        on[s].store (o.on[s].load());
        prob[s].store (o.prob[s].load());
    }
}

void M5816DataUnit::getStateForVt (juce::ValueTree& t) const
{
    const juce::String p (M5816SeqData::prefix);
    for (int s = 0; s < numSteps; ++s)
    {
        writeValueProps (t, s, p);
        t.setProperty (key ("sld", s), (double) sld[s].load(), nullptr);
        t.setProperty (key ("skip", s), (double) skip[s].load(), nullptr);
        t.setProperty (key ("on", s), (double) on[s].load(), nullptr);
        t.setProperty (key ("prob", s), (double) prob[s].load(), nullptr);
        writeSlotProps (t, s, p);
        t.setProperty (key ("scount", s), scount[s].load(), nullptr);
        // The sub-step switches and connections, under their parameter IDs.
        for (int k = 0; k < 4; ++k)
            t.setProperty (subOnOffId (s, k), subOnOff[s][k].load() ? 1.0 : 0.0, nullptr);
        for (int k = 0; k < 3; ++k)
            t.setProperty (subConnectId (s, k), subConnect[s][k].load() ? 1.0 : 0.0, nullptr);
    }
}

void M5816DataUnit::loadStateFromVt (const juce::ValueTree& t)
{
    using namespace vykdata;
    const juce::String p (M5816SeqData::prefix);
    for (int s = 0; s < numSteps; ++s)
    {
        loadProps (t, s, p);
        sld[s].store (readFloatInRange (t, key ("sld", s), 0.0f, 0.0f, 1.0f));
        skip[s].store (readFloatInRange (t, key ("skip", s), 0.0f, 0.0f, 1.0f));
        on[s].store (readFloatInRange (t, key ("on", s), 1.0f, 0.0f, 1.0f));
        prob[s].store (readFloatInRange (t, key ("prob", s), 1.0f, 0.0f, 1.0f));
        scount[s].store (readInt (t, key ("scount", s), plainCount, 0, numCounts - 1));
        // A switch missing from the tree (a state written before they were saved) keeps
        // its default: sub-step on, not connected.
        for (int k = 0; k < 4; ++k)
        {
            const juce::Identifier id (subOnOffId (s, k));
            subOnOff[s][k].store (t.hasProperty (id) ? readSwitch (t, id) : true);
        }
        for (int k = 0; k < 3; ++k)
            subConnect[s][k].store (readSwitch (t, subConnectId (s, k)));
    }
}

//==============================================================================
M5816SeqData::M5816SeqData()
{
    for (int i = 0; i < numUnits; ++i)
        units[(size_t) i].index = i;
    for (int i = 0; i < 32; ++i)
        stepOfModSlot[i] = i / 2;
    for (int s = 0; s < 16; ++s)
        firstModSlotOfStep[s] = 2 * s;
    init();
    M5816DataUnit fresh;
    fresh.getStateForVt (defaultTree);
}

void M5816SeqData::createParamMap()
{
    paramIDs.clear();
    StepNoteRows::appendIds (paramIDs, prefix);
    for (int s = 0; s < 16; ++s) paramIDs.add ("m5816_scount" + n1 (s));
    for (int s = 0; s < 16; ++s) for (int k = 0; k < 4; ++k) paramIDs.add (subOnOffId (s, k));
    for (int s = 0; s < 16; ++s) for (int k = 0; k < 3; ++k) paramIDs.add (subConnectId (s, k));
    for (const char* row : { "sld", "skip", "on", "prob" })
        for (int s = 0; s < 16; ++s)
            paramIDs.add (juce::String ("m5816_") + row + n1 (s));
    jassert (paramIDs.size() == numParamIds);
}

bool M5816SeqData::isContain (const juce::String& id, double value, int snapshot)
{
    if (paramIDs.indexOf (id) < 0)
        return false;
    setParamVal (id, value, snapshot);
    return true;
}

void M5816SeqData::setParamVal (const juce::String& id, double value, int snapshot)
{
    using namespace vykdata;
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return;
    auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    if (pos < posScount)         u.storeListValue (pos, value);
    else if (pos < posSubOnOff)  u.scount[pos - posScount].store (toInt (value));
    else if (pos < posSubConnect) u.subOnOff[(pos - posSubOnOff) / 4][(pos - posSubOnOff) % 4].store (toSwitch (value));
    else if (pos < posSld)       u.subConnect[(pos - posSubConnect) / 3][(pos - posSubConnect) % 3].store (toSwitch (value));
    else if (pos < posSkip)      u.sld[pos - posSld].store ((float) value);
    else if (pos < posOn)        u.skip[pos - posSkip].store ((float) value);
    else if (pos < posProb)      u.on[pos - posOn].store ((float) value);
    else if (pos < posEnd)       u.prob[pos - posProb].store ((float) value);
}

bool M5816SeqData::getParamVal (const juce::String& id, int snapshot, double& value) const
{
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return false;
    const auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    if (pos < posScount)          value = u.loadListValue (pos);
    else if (pos < posSubOnOff)   value = u.scount[pos - posScount].load();
    else if (pos < posSubConnect) value = u.subOnOff[(pos - posSubOnOff) / 4][(pos - posSubOnOff) % 4].load() ? 1.0 : 0.0;
    else if (pos < posSld)        value = u.subConnect[(pos - posSubConnect) / 3][(pos - posSubConnect) % 3].load() ? 1.0 : 0.0;
    else if (pos < posSkip)       value = u.sld[pos - posSld].load();
    else if (pos < posOn)         value = u.skip[pos - posSkip].load();
    else if (pos < posProb)       value = u.on[pos - posOn].load();
    else if (pos < posEnd)        value = u.prob[pos - posProb].load();
    else return false;
    return true;
}

void M5816SeqData::init()
{
    for (auto& u : units)
        u.init();
}

void M5816SeqData::copyUnit (int from, int to)
{
    if (from < 0 || from >= numUnits || to < 0 || to >= numUnits)
        return;
    units[(size_t) to].copyFrom (units[(size_t) from]);
}

void M5816SeqData::updateSnapVt()
{
    vykdata::writeUnits (snapshotTree, defaultTree, units);
}

void M5816SeqData::loadSnapshotStateFromVt (juce::ValueTree source)
{
    vykdata::readUnits (source, defaultTree, units);
}
