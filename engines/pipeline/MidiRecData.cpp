/*
 * Routes recorder parameters by id or list position into atomics, and copies the state to a
 * juce::Value for the message thread.
 */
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
    const int pos = paramIDs.indexOf (id);
    // Until createParamMap has filled the list, every id ends here.
    if (pos < 0)
        return false;
    setParamAt (pos, value);
    return true;
}

void MidiRecData::setParamVal (const juce::String& id, float value)
{
    isContain (id, value);
}

void MidiRecData::setParamAt (int pos, float value)
{
    if (pos == P::length)
        recordLength.store (vykdata::toInt (value));
}

void MidiRecData::publishState()
{
    const int s = state.load();
    // A void value converts to 0, so without the isVoid test an initial state of 0 would not be
    // written.
    if (stateValue.getValue().isVoid() || (int) stateValue.getValue() != s)
        stateValue = s;
}
