#include "engines/pipeline/MidiRecData.h"
#include "core/DataModel.h"

MidiRecData::MidiRecData() {}

void MidiRecData::createParamMap()
{
    paramIDs.clear();
    paramIDs.minimiseStorageOverheads();
    paramIDs.add ("record_leng");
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
    if (id == "record_leng")
        recordLength.store (vykdata::toInt (value));
}

void MidiRecData::publishState()
{
    const int s = state.load();
    if (stateValue.getValue().isVoid() || (int) stateValue.getValue() != s)
        stateValue = s;
}
