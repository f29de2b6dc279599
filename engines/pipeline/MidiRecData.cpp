#include "engines/pipeline/MidiRecData.h"
#include "core/DataModel.h"
#include "core/UnitParams.h"

using P = vykparams::Recorder;

MidiRecData::MidiRecData() {}

void MidiRecData::createParamMap()
{
    paramIDs.clear();
    for (const auto& e : P::declare())
        paramIDs.add (e.id);
    paramIDs.minimiseStorageOverheads();
}

bool MidiRecData::isContain (const juce::String& id, float value)
{
    if (! paramIDs.contains (id))
        return false;
    setParamVal (id, value);
    return true;
}

void MidiRecData::setParamVal (const juce::String& id, float value)
{
    if (id == P::declare()[P::length].id)
        recordLength.store (vykdata::toInt (value));
}

void MidiRecData::publishState()
{
    const int s = state.load();
    if (stateValue.getValue().isVoid() || (int) stateValue.getValue() != s)
        stateValue = s;
}
