#include "engines/pipeline/SeqCtrlData.h"
#include "core/SnapshotTree.h"

namespace
{
    // Groups in tree order (seq_reset after the Dark groups, seq_pshift last).
    const std::array<SeqCtrlData::GroupInfo, SeqCtrlDataUnit::numGroups> groups { {
        { "seq_dir", 0.0f, 0.0f, 5.0f },
        { "seq_clkmul", 0.5f, 0.0f, 1.0f },
        { "seq_shuffle", 0.5f, 0.0f, 1.0f },
        { "seq_strt", 0.0f, 0.0f, 15.0f },
        { "seq_size", 15.0f, 0.0f, 15.0f },
        { "seq_velo", 0.5f, 0.0f, 1.0f },
        { "seq_gate", 0.5f, 0.0f, 1.0f },
        { "seq_acc", 0.5f, 0.0f, 1.0f },
        { "darkseq_dir1", 0.0f, 0.0f, 2.0f },
        { "darkseq_dir2", 0.0f, 0.0f, 2.0f },
        { "darkseq_oct1", 1.0f, 0.0f, 2.0f },
        { "darkseq_oct2", 1.0f, 0.0f, 2.0f },
        { "darkseq_knobrng", 0.0f, 0.0f, 4.0f },
        { "seq_reset", 0.0f, 0.0f, 1024.0f },
        { "seq_pshift", 0.0f, -24.0f, 24.0f },
    } };

    constexpr int resetGroup = 13, pshiftGroup = 14;

    // Position in the ID list -> group index, for the 15 groups (the list keeps
    // seq_reset after the Dark groups and the two switches).
    constexpr int listGroupOrder[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };

    enum ListPos
    {
        posVeloGlobal = 65, posGateGlobal = 66, posResetGroup = 67, posMode = 72, posClock = 73,
        posClockType = 74, posSnapshot = 75, posPshiftGroup = 76, posHostSync = 81, posMidiCh = 82,
        posRestart = 83, posResync = 84
    };

    juce::Identifier prop (const char* id, const char* suffix = "") { return juce::String (id) + suffix; }
}

const std::array<SeqCtrlData::GroupInfo, SeqCtrlDataUnit::numGroups>& SeqCtrlData::groupInfo() { return groups; }

//==============================================================================
SeqCtrlDataUnit::SeqCtrlDataUnit (int unitIndex) : index (unitIndex) {}

vykdata::ModValue& SeqCtrlDataUnit::group (int g) noexcept
{
    vykdata::ModValue* all[] = { &dir, &clkMul, &shuffle, &start, &size, &velo, &gate, &acc,
                                 &darkDir1, &darkDir2, &darkOct1, &darkOct2, &darkKnobRng, &reset, &pitchShift };
    return *all[juce::jlimit (0, numGroups - 1, g)];
}

const vykdata::ModValue& SeqCtrlDataUnit::group (int g) const noexcept
{
    return const_cast<SeqCtrlDataUnit*> (this)->group (g);
}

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

void SeqCtrlDataUnit::init()
{
    for (int g = 0; g < numGroups; ++g)
        group (g).reset (groups[(size_t) g].def);
    veloGlobalStep.store (false);
    gateGlobalStep.store (false);
}

void SeqCtrlDataUnit::getStateForVt (juce::ValueTree& t) const
{
    for (int g = 0; g < pshiftGroup; ++g)
    {
        const auto& v = group (g);
        t.setProperty (prop (groups[(size_t) g].id), (double) v.value.load(), nullptr);
        t.setProperty (prop (groups[(size_t) g].id, "_modactivestate"), v.modActiveState.load() ? 1.0 : 0.0, nullptr);
    }
    t.setProperty ("seqctrl_velo_globalstep", veloGlobalStep.load() ? 1.0 : 0.0, nullptr);
    t.setProperty ("seqctrl_gate_globalstep", gateGlobalStep.load() ? 1.0 : 0.0, nullptr);
    t.setProperty ("seq_pshift", (double) pitchShift.value.load(), nullptr);
    t.setProperty ("seq_pshift_modactivestate", pitchShift.modActiveState.load(), nullptr);

    for (int k = 0; k < 2; ++k)
        for (int g = 0; g < numGroups; ++g)
        {
            const auto& v = group (g);
            const auto slot = juce::String (k + 1);
            t.setProperty (juce::String (groups[(size_t) g].id) + "_modsrc" + slot, v.modSrc[k].load(), nullptr);
            t.setProperty (juce::String (groups[(size_t) g].id) + "_moddep" + slot, (double) v.modDep[k].load(), nullptr);
        }
}

void SeqCtrlDataUnit::loadStateFromVt (const juce::ValueTree& t)
{
    using namespace vykdata;
    for (int g = 0; g < numGroups; ++g)
    {
        const auto& info = groups[(size_t) g];
        auto& v = group (g);
        v.value.store (readFloatInRange (t, prop (info.id), info.def, info.lo, info.hi));
        v.modActiveState.store (readSwitch (t, prop (info.id, "_modactivestate")));
        for (int k = 0; k < 2; ++k)
        {
            const auto slot = juce::String (k + 1);
            v.modSrc[k].store (readInt (t, juce::String (info.id) + "_modsrc" + slot, 0, 0, 12));
            v.modDep[k].store (readFloatInRange (t, juce::String (info.id) + "_moddep" + slot, 0.0f, -1.0f, 1.0f));
        }
    }
    veloGlobalStep.store (readSwitch (t, "seqctrl_velo_globalstep"));
    gateGlobalStep.store (readSwitch (t, "seqctrl_gate_globalstep"));
}

//==============================================================================
SeqCtrlData::SeqCtrlData()
{
    for (int i = 0; i < numUnits; ++i)
        units[(size_t) i].index = i;
    init();
    SeqCtrlDataUnit fresh;
    fresh.getStateForVt (defaultTree);
}

void SeqCtrlData::createParamMap()
{
    paramIDs.clear();
    for (int g : listGroupOrder)
        paramIDs.addGroup (groups[(size_t) g].id);
    paramIDs.add ("seqctrl_velo_globalstep");
    paramIDs.add ("seqctrl_gate_globalstep");
    paramIDs.addGroup ("seq_reset");
    paramIDs.add ("seq_mode");
    paramIDs.add ("seq_clock");
    paramIDs.add ("seq_clktype");
    paramIDs.add ("snapshot_snap");
    paramIDs.addGroup ("seq_pshift");
    paramIDs.add ("seq_clkstrthostsync");
    paramIDs.add ("seq_midich");
    paramIDs.add ("seq_restart");
    paramIDs.add ("seq_resync");
    jassert (paramIDs.size() == 85);
}

bool SeqCtrlData::isContain (const juce::String& id, double value, int snapshot)
{
    if (paramIDs.indexOf (id) < 0)
        return false;
    setParamVal (id, value, snapshot);
    return true;
}

void SeqCtrlData::setParamVal (const juce::String& id, double value, int snapshot)
{
    using namespace vykdata;
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return;
    auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    if (pos < 65)
        return u.group (pos / 5).store (pos % 5, value);
    if (pos >= posResetGroup && pos < posResetGroup + 5)
        return u.reset.store (pos - posResetGroup, value);
    if (pos >= posPshiftGroup && pos < posPshiftGroup + 5)
        return u.pitchShift.store (pos - posPshiftGroup, value);

    switch (pos)
    {
        case posVeloGlobal: u.veloGlobalStep.store (toSwitch (value)); break;
        case posGateGlobal: u.gateGlobalStep.store (toSwitch (value)); break;
        case posMode:       seqMode.store (toInt (value)); clockDirty.store (true); break;
        case posClock:      clockIndex.store (toInt (value)); clockDirty.store (true); break;
        case posClockType:  clockType.store (toInt (value)); clockDirty.store (true); break;
        case posSnapshot:   snapshotIndex.store (toInt (value)); clockDirty.store (true); break;
        case posHostSync:   startHostSync.store (toSwitch (value)); break;
        case posMidiCh:     midiChannel.store (toInt (value + 1.0)); break;
        case posRestart:    if (toSwitch (value)) restartRequest.store (true); break;
        case posResync:     if (toSwitch (value)) resyncRequest.store (true); break;
        default: break;
    }
}

bool SeqCtrlData::getParamVal (const juce::String& id, int snapshot, double& value) const
{
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return false;
    const auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    if (pos < 65)                                               value = u.group (pos / 5).load (pos % 5);
    else if (pos >= posResetGroup && pos < posResetGroup + 5)   value = u.reset.load (pos - posResetGroup);
    else if (pos >= posPshiftGroup && pos < posPshiftGroup + 5) value = u.pitchShift.load (pos - posPshiftGroup);
    else if (pos == posVeloGlobal)                              value = u.veloGlobalStep.load() ? 1.0 : 0.0;
    else if (pos == posGateGlobal)                              value = u.gateGlobalStep.load() ? 1.0 : 0.0;
    else return false;   // global fields are not per-snapshot
    return true;
}

void SeqCtrlData::init()
{
    for (auto& u : units)
        u.init();
}

void SeqCtrlData::updateSnapVt()
{
    vykdata::writeUnits (snapshotTree, defaultTree, units);
}

void SeqCtrlData::loadSnapshotStateFromVt (juce::ValueTree source)
{
    vykdata::readUnits (source, defaultTree, units);
}
