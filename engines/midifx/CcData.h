#pragma once

#include "engines/midifx/MidiFxBase.h"

// MIDI CC settings: eight slots, each a target controller (0 = off, n = controller
// n - 1), a modulatable value and a minimum and maximum.
class MidiFxCcData : public MidiFxDataModelBase
{
public:
    static constexpr int numSlots = vykparams::MidiCc::numSlots;

    MidiFxCcData();

    void storeAt (int pos, float value) override;
    void updateVtState() override;

    std::array<vykdata::ModValue, numSlots> value;
    std::array<std::atomic<int>, numSlots> target;
    std::array<std::atomic<float>, numSlots> minimum, maximum;
};
