/*
 * Keeps the note chance settings in step with a list of parameter IDs and a value tree. The
 * constructor builds both, and from then on a parameter's position in the list decides where its
 * value goes. Incoming values are looked up by ID and stored, and updateVtState copies the stored
 * values back out to the tree.
 */
#include "engines/midifx/MidiFxNoteChance.h"

MidiFxNoteChanceData::MidiFxNoteChanceData()
{
    for (auto& k : targetKeys)
        k.store (true);
    createParamMap();
}

void MidiFxNoteChanceData::createParamMap()
{
    // Emptying the list first keeps the positions right if this runs again: setParamVal relies on
    // the switch being at 0, the three groups at 1 to 15 and the keys from 16.
    paramIDs.clear();
    unitTree = juce::ValueTree ("MidiFX_Chance");
    paramIDs.add ("fx_chance_onoff");
    paramIDs.addGroup ("fx_chance_ch");
    paramIDs.addGroup ("fx_chance_tarhi");
    paramIDs.addGroup ("fx_chance_tarlo");
    for (int k = 1; k <= numKeys; ++k)
        paramIDs.add ("fx_chance_tarkey" + juce::String (k));
}

void MidiFxNoteChanceData::setParamVal (const juce::String& id, float value)
{
    const int i = paramIDs.indexOf (id);
    if (i == 0)
        onoff.store (vykdata::toSwitch (value));
    else if (i >= 1 && i <= 15)
    {
        // Same order as the groups in createParamMap, five positions each: position 8 gives (8 -
        // 1) / 5 = 1, so high, and slot 7 % 5 = 2.
        vykdata::ModValue* groups[] = { &chance, &high, &low };
        groups[(i - 1) / 5]->store ((i - 1) % 5, value);
    }
    else if (i >= 16 && i < 16 + numKeys)
    {
        targetKeys[(size_t) (i - 16)].store (vykdata::toSwitch (value));
        // Raised after the key is stored, so a reader that sees the flag also finds the new key.
        keysChanged.store (true);
    }
}

void MidiFxNoteChanceData::updateModActiveStates (int group)
{
    vykdata::ModValue* groups[] = { &chance, &high, &low };
    if (group >= 0 && group < 3)
        groups[group]->updateActive();
}

void MidiFxNoteChanceData::updateVtState()
{
    if (! unitTree.isValid())
        return;
    writeGroup (unitTree, "fx_chance_ch", chance);
    writeGroup (unitTree, "fx_chance_tarhi", high);
    writeGroup (unitTree, "fx_chance_tarlo", low);
    for (int k = 0; k < numKeys; ++k)
        unitTree.setProperty ("fx_chance_tarkey" + juce::String (k + 1), targetKeys[(size_t) k].load(), nullptr);
}

//==============================================================================
VykMidiFX_TrigChanceEngine::VykMidiFX_TrigChanceEngine (MidiFxNoteChanceData& d) : data (d)
{
    keys.fill (true);
}

void VykMidiFX_TrigChanceEngine::processMidiFx (juce::MidiBuffer&, std::vector<NoteEvent>&,
                                                std::vector<FxNoteEvent>&, std::vector<FxNoteEvent>&,
                                                juce::dsp::AudioBlock<float>&, std::vector<KeyTriggerEvent>&,
                                                double, int, int)
{
}
