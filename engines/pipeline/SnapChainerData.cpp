/*
 * Routes parameter values, by ID or by list position, into the atomic settings of the snapshot
 * chainer and the MIDI trigger. The ID form looks up the position and passes it on to the position
 * form.
 */
#include "engines/pipeline/SnapChainerData.h"
#include "core/UnitParams.h"

using Chainer = vykparams::SnapChainer;
using Trig = vykparams::MidiTrig;

void SnapChainerData::createParamMap()
{
    paramIDs.assign (Chainer::declare());
}

// Despite its form as a query, this also stores the value when the ID is found.
bool SnapChainerData::isContain (const juce::String& id, double value)
{
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return false;
    setParamAt (pos, value);
    return true;
}

// Numbers are stored without a range check; the readers clamp them. A size of 20 is kept as 20 but
// walks 16 positions. The last two branches rely on the steps ending right before snapMidi and on
// snapMidi being last in the list.
void SnapChainerData::setParamAt (int pos, double value)
{
    using namespace vykdata;
    if (! juce::isPositiveAndBelow (pos, paramIDs.size()))
        return;

    if (pos == Chainer::onoff)
        chainerOn.store (toSwitch (value));
    else if (pos == Chainer::size)
        chainerSize.store (toInt (value));
    else if (pos == Chainer::stepInc)
        chainerStepInc.store (toInt (value));
    else if (pos < Chainer::snapMidi)
        chainerSteps[(size_t) (pos - Chainer::steps)].store (toInt (value));
    else
        snapMidiOn.store (toSwitch (value));
}

//==============================================================================
void MidiTrigData::createParamMap()
{
    paramIDs.assign (Trig::declare());
}

bool MidiTrigData::isContain (const juce::String& id, float value)
{
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return false;
    setParamAt (pos, value);
    return true;
}

// Needs no check of the position, since one that matches neither parameter changes nothing.
void MidiTrigData::setParamAt (int pos, float value)
{
    using namespace vykdata;
    if (pos == Trig::onoff)
        trigOn.store (toSwitch (value));
    else if (pos == Trig::mode)
        trigMode.store (toInt (value));
}
