#include "engines/pipeline/SnapChainerData.h"

void SnapChainerData::createParamMap()
{
    paramIDs.clear();
    paramIDs.add ("snapshot_chainer_onoff");
    paramIDs.add ("snapshot_chainer_size");
    paramIDs.add ("snapshot_chainer_stepinc");
    for (int n = 1; n <= numChainerSteps; ++n)
        paramIDs.add ("snapshot_chainer_step" + juce::String (n));
    paramIDs.add ("snapshot_snapmidi");
}

bool SnapChainerData::isContain (const juce::String& id, double value)
{
    using namespace vykdata;
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return false;

    if (pos == 0)                        chainerOn.store (toSwitch (value));
    else if (pos == 1)                   chainerSize.store (toInt (value));
    else if (pos == 2)                   chainerStepInc.store (toInt (value));
    else if (pos < 3 + numChainerSteps)  chainerSteps[(size_t) (pos - 3)].store (toInt (value));
    else                                 snapMidiOn.store (toSwitch (value));
    return true;
}

//==============================================================================
void MidiTrigData::createParamMap()
{
    paramIDs.clear();
    paramIDs.add ("miditrig_onoff");
    paramIDs.add ("miditrig_mode");
}

bool MidiTrigData::isContain (const juce::String& id, float value)
{
    using namespace vykdata;
    const int pos = paramIDs.indexOf (id);
    if (pos < 0)
        return false;
    if (pos == 0)
        trigOn.store (toSwitch (value));
    else
        trigMode.store (toInt (value));
    return true;
}
