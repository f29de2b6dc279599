#pragma once

#include "engines/midifx/MidiFxBase.h"

// MIDI control settings: modulation wheel and channel pressure (value, minimum,
// maximum) and pitch bend (value -1..1, range factor), each value modulatable.
class MidiFxMidiCtrlData : public MidiFxDataModelBase
{
public:
    MidiFxMidiCtrlData();

    void storeAt (int pos, float value) override;
    void updateVtState() override;

    vykdata::ModValue wheel { 0.0f }, pressure { 0.0f }, bend { 0.0f };
    std::atomic<float> wheelMin { 0.0f }, wheelMax { 1.0f }, pressureMin { 0.0f }, pressureMax { 1.0f },
        bendMax { 1.0f };
};
