#include "engines/sequencer/HexaSeqData.h"
#include "core/SnapshotTree.h"

namespace
{
    juce::String num (int n) { return juce::String (n); }

    float defaultMove (int k)   { return k == 0 ? 1.0f : 0.0f; }
    float defaultCenter (int k) { return k == 1 ? 1.0f : 0.0f; }
    float defaultOctave (int k) { return k == 2 ? 1.0f : 0.0f; }

    // First positions of the ID-list sections.
    enum Pos
    {
        pitchFirst = 0, pitchSrcFirst = 7, pitchDepFirst = 21,
        moveFirst = 35, moveSrcFirst = 40, moveDepFirst = 45,
        centerFirst = 50, centerSrcFirst = 57, centerDepFirst = 64,
        octFirst = 71, octSrcFirst = 76, octDepFirst = 81,
        probFirst = 86
    };

    bool anyActive (const vykdata::ModValue1* v, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
            if (v[i].modActiveState.load())
                return true;
        return false;
    }

    // Loaded modulation slots: a source 0..12, a depth -1..1.
    int readSrc (const juce::ValueTree& t, const juce::String& key) { return vykdata::readInt (t, key, 0, 0, 12); }
    float readDep (const juce::ValueTree& t, const juce::String& key) { return vykdata::readFloatInRange (t, key, 0.0f, -1.0f, 1.0f); }
}

//==============================================================================
HexaDataUnit::HexaDataUnit (int unitIndex) : index (unitIndex)
{
    init();
}

void HexaDataUnit::init()
{
    for (auto& p : pitch) p.reset (0.0f);
    for (int k = 0; k < numMoves; ++k) stepAct[(size_t) k].reset (defaultMove (k));
    for (int k = 0; k < numCells; ++k) centerStepAct[(size_t) k].reset (defaultCenter (k));
    for (int k = 0; k < numOctaves; ++k) stepOct[(size_t) k].reset (defaultOctave (k));
    trigProb.reset (1.0f);
    slurProb.reset (0.0f);
    accProb.reset (0.0f);
    isStepActModActive.store (false);
    isCenterStepModActive.store (false);
    isStepOctModActive.store (false);
}

HexaDataUnit& HexaDataUnit::operator= (const HexaDataUnit& o)
{
    if (&o == this)
        return *this;
    for (size_t k = 0; k < pitch.size(); ++k) pitch[k].copyFrom (o.pitch[k]);
    for (size_t k = 0; k < stepAct.size(); ++k) stepAct[k].copyFrom (o.stepAct[k]);
    for (size_t k = 0; k < centerStepAct.size(); ++k) centerStepAct[k].copyFrom (o.centerStepAct[k]);
    for (size_t k = 0; k < stepOct.size(); ++k) stepOct[k].copyFrom (o.stepOct[k]);
    trigProb.copyFrom (o.trigProb);
    slurProb.copyFrom (o.slurProb);
    accProb.copyFrom (o.accProb);
    isStepActModActive.store (o.isStepActModActive.load());
    isCenterStepModActive.store (o.isCenterStepModActive.load());
    isStepOctModActive.store (o.isStepOctModActive.load());
    return *this;
}

void HexaDataUnit::updateGroupFlags() noexcept
{
    isStepActModActive.store (anyActive (stepAct.data(), numMoves));
    isCenterStepModActive.store (anyActive (centerStepAct.data(), numCells));
    isStepOctModActive.store (anyActive (stepOct.data(), numOctaves));
}

void HexaDataUnit::getStateForVt (juce::ValueTree& t) const
{
    auto weight = [&t] (const char* base, int n, const vykdata::ModValue1& w) {
        t.setProperty (base + num (n), (double) w.value.load(), nullptr);
        t.setProperty (juce::String (base) + "_modactivestate" + num (n), w.modActiveState.load(), nullptr);
        t.setProperty (base + num (n) + "_modsrc1", w.modSrc.load(), nullptr);
        t.setProperty (base + num (n) + "_moddep1", (double) w.modDep.load(), nullptr);
    };

    for (int n = 1; n <= numCells; ++n)
    {
        const auto& p = pitch[(size_t) n - 1];
        const auto base = "hexa_pitch" + num (n);
        t.setProperty (base, (double) p.value.load(), nullptr);
        t.setProperty ("hexa_pitch_modactivestate" + num (n), p.modActiveState.load(), nullptr);
        t.setProperty (base + "_modsrc1", p.modSrc[0].load(), nullptr);
        t.setProperty (base + "_moddep1", (double) p.modDep[0].load(), nullptr);
        t.setProperty (base + "_modsrc2", p.modSrc[1].load(), nullptr);
        t.setProperty (base + "_moddep2", (double) p.modDep[1].load(), nullptr);
        weight ("hexa_centerstepact", n, centerStepAct[(size_t) n - 1]);
    }
    for (int n = 1; n <= numMoves; ++n)
    {
        weight ("hexa_stepact", n, stepAct[(size_t) n - 1]);
        weight ("hexa_stepoct", n, stepOct[(size_t) n - 1]);
    }

    const std::pair<const char*, const vykdata::ModValue*> probs[] = {
        { "hexa_trigprob", &trigProb }, { "hexa_slurprob", &slurProb }, { "hexa_accprob", &accProb }
    };
    for (const auto& [id, v] : probs)
        t.setProperty (id, (double) v->value.load(), nullptr);
    for (const auto& [id, v] : probs)
        t.setProperty (juce::String (id) + "_modactivestate", v->modActiveState.load(), nullptr);
    for (int s = 0; s < 2; ++s)
        for (const auto& [id, v] : probs)
        {
            t.setProperty (juce::String (id) + "_modsrc" + num (s + 1), v->modSrc[s].load(), nullptr);
            t.setProperty (juce::String (id) + "_moddep" + num (s + 1), (double) v->modDep[s].load(), nullptr);
        }

    t.setProperty ("isstepactmodactive", isStepActModActive.load(), nullptr);
    t.setProperty ("iscenterstepmodactive", isCenterStepModActive.load(), nullptr);
    t.setProperty ("isstepoctmodactive", isStepOctModActive.load(), nullptr);
}

void HexaDataUnit::loadStateFromVt (const juce::ValueTree& t)
{
    using namespace vykdata;
    auto weight = [&t] (const char* base, int n, vykdata::ModValue1& w, float def) {
        w.value.store (readFloatInRange (t, base + num (n), def, 0.0f, 1.0f));
        w.modActiveState.store (readSwitch (t, juce::String (base) + "_modactivestate" + num (n)));
        w.modSrc.store (readSrc (t, base + num (n) + "_modsrc1"));
        w.modDep.store (readDep (t, base + num (n) + "_moddep1"));
    };

    for (int n = 1; n <= numCells; ++n)
    {
        auto& p = pitch[(size_t) n - 1];
        const auto base = "hexa_pitch" + num (n);
        p.value.store (readFloatInRange (t, base, 0.0f, 0.0f, 12.0f));
        p.modActiveState.store (readSwitch (t, "hexa_pitch_modactivestate" + num (n)));
        for (int s = 0; s < 2; ++s)
        {
            p.modSrc[s].store (readSrc (t, base + "_modsrc" + num (s + 1)));
            p.modDep[s].store (readDep (t, base + "_moddep" + num (s + 1)));
        }
        weight ("hexa_centerstepact", n, centerStepAct[(size_t) n - 1], defaultCenter (n - 1));
    }
    for (int n = 1; n <= numMoves; ++n)
    {
        weight ("hexa_stepact", n, stepAct[(size_t) n - 1], defaultMove (n - 1));
        weight ("hexa_stepoct", n, stepOct[(size_t) n - 1], defaultOctave (n - 1));
    }

    const std::tuple<const char*, vykdata::ModValue*, float> probs[] = {
        { "hexa_trigprob", &trigProb, 1.0f }, { "hexa_slurprob", &slurProb, 0.0f }, { "hexa_accprob", &accProb, 0.0f }
    };
    for (const auto& [id, v, def] : probs)
    {
        v->value.store (readFloatInRange (t, id, def, 0.0f, 1.0f));
        v->modActiveState.store (readSwitch (t, juce::String (id) + "_modactivestate"));
        for (int s = 0; s < 2; ++s)
        {
            v->modSrc[s].store (readSrc (t, juce::String (id) + "_modsrc" + num (s + 1)));
            v->modDep[s].store (readDep (t, juce::String (id) + "_moddep" + num (s + 1)));
        }
    }

    isStepActModActive.store (readSwitch (t, "isstepactmodactive"));
    isCenterStepModActive.store (readSwitch (t, "iscenterstepmodactive"));
    isStepOctModActive.store (readSwitch (t, "isstepoctmodactive"));
}

//==============================================================================
HexaSeqData::HexaSeqData()
{
    for (int i = 0; i < numUnits; ++i)
        units[(size_t) i].index = i;
    init();
    HexaDataUnit fresh;
    fresh.getStateForVt (defaultTree);
}

void HexaSeqData::init()
{
    for (auto& u : units)
        u.init();
}

void HexaSeqData::createParamMap()
{
    paramIDs.clear();
    for (int n = 1; n <= 7; ++n) paramIDs.add ("hexa_pitch" + num (n));
    for (int n = 1; n <= 7; ++n) { paramIDs.add ("hexa_pitch" + num (n) + "_modsrc1"); paramIDs.add ("hexa_pitch" + num (n) + "_modsrc2"); }
    for (int n = 1; n <= 7; ++n) { paramIDs.add ("hexa_pitch" + num (n) + "_moddep1"); paramIDs.add ("hexa_pitch" + num (n) + "_moddep2"); }

    const std::pair<const char*, int> weightFamilies[] = { { "hexa_stepact", 5 }, { "hexa_centerstepact", 7 }, { "hexa_stepoct", 5 } };
    for (const auto& [base, count] : weightFamilies)
    {
        for (int n = 1; n <= count; ++n) paramIDs.add (base + num (n));
        for (int n = 1; n <= count; ++n) paramIDs.add (base + num (n) + "_modsrc1");
        for (int n = 1; n <= count; ++n) paramIDs.add (base + num (n) + "_moddep1");
    }
    paramIDs.addGroup ("hexa_trigprob");
    paramIDs.addGroup ("hexa_slurprob");
    paramIDs.addGroup ("hexa_accprob");
    jassert (paramIDs.size() == numParams);
}

bool HexaSeqData::isContain (const juce::String& id, float value, int snapshot)
{
    if (paramIDs.indexOf (id) < 0)
        return false;
    setParamVal (id, value, snapshot);
    return true;
}

void HexaSeqData::setParamVal (const juce::String& id, float value, int snapshot)
{
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return;
    auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    // Weight families: value, source or depth of one weight.
    auto weight = [&] (auto& family, int first, int srcFirst, int depFirst, int count) {
        if (pos >= first && pos < first + count)
            return family[(size_t) (pos - first)].storeValue (value);   // a weight changes no flag
        if (pos >= srcFirst && pos < srcFirst + count) family[(size_t) (pos - srcFirst)].storeSrc (value);
        else                                           family[(size_t) (pos - depFirst)].storeDep (value);
        u.updateGroupFlags();
    };

    if (pos < pitchSrcFirst)
        u.pitch[(size_t) pos].store (0, value);
    else if (pos < pitchDepFirst)
        u.pitch[(size_t) (pos - pitchSrcFirst) / 2].store (1 + (pos - pitchSrcFirst) % 2, value);
    else if (pos < moveFirst)
        u.pitch[(size_t) (pos - pitchDepFirst) / 2].store (3 + (pos - pitchDepFirst) % 2, value);
    else if (pos < centerFirst)
        weight (u.stepAct, moveFirst, moveSrcFirst, moveDepFirst, 5);
    else if (pos < octFirst)
        weight (u.centerStepAct, centerFirst, centerSrcFirst, centerDepFirst, 7);
    else if (pos < probFirst)
        weight (u.stepOct, octFirst, octSrcFirst, octDepFirst, 5);
    else
    {
        vykdata::ModValue* probs[] = { &u.trigProb, &u.slurProb, &u.accProb };
        probs[(pos - probFirst) / 5]->store ((pos - probFirst) % 5, value);
    }
}

bool HexaSeqData::getParamVal (const juce::String& id, int snapshot, double& value) const
{
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return false;
    const auto& u = units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)];

    auto weight = [&] (const auto& family, int first, int srcFirst, int depFirst, int count) {
        if (pos >= first && pos < first + count)      return (double) family[(size_t) (pos - first)].value.load();
        if (pos >= srcFirst && pos < srcFirst + count) return (double) family[(size_t) (pos - srcFirst)].modSrc.load();
        return (double) family[(size_t) (pos - depFirst)].modDep.load();
    };

    if (pos < pitchSrcFirst)
        value = u.pitch[(size_t) pos].load (0);
    else if (pos < pitchDepFirst)
        value = u.pitch[(size_t) (pos - pitchSrcFirst) / 2].load (1 + (pos - pitchSrcFirst) % 2);
    else if (pos < moveFirst)
        value = u.pitch[(size_t) (pos - pitchDepFirst) / 2].load (3 + (pos - pitchDepFirst) % 2);
    else if (pos < centerFirst)
        value = weight (u.stepAct, moveFirst, moveSrcFirst, moveDepFirst, 5);
    else if (pos < octFirst)
        value = weight (u.centerStepAct, centerFirst, centerSrcFirst, centerDepFirst, 7);
    else if (pos < probFirst)
        value = weight (u.stepOct, octFirst, octSrcFirst, octDepFirst, 5);
    else
    {
        const vykdata::ModValue* probs[] = { &u.trigProb, &u.slurProb, &u.accProb };
        value = probs[(pos - probFirst) / 5]->load ((pos - probFirst) % 5);
    }
    return true;
}

void HexaSeqData::copyUnit (int from, int to)
{
    if (juce::isPositiveAndBelow (from, numUnits) && juce::isPositiveAndBelow (to, numUnits))
        units[(size_t) to] = units[(size_t) from];
}

void HexaSeqData::updateSnapVt()
{
    vykdata::writeUnits (snapshotTree, defaultTree, units);
}

void HexaSeqData::loadSnapshotStateFromVt (juce::ValueTree tree)
{
    vykdata::readUnits (tree, defaultTree, units);
}
