#pragma once

#include "engines/midifx/MidiFxBase.h"

// Note echo settings: synced or free delay, offset, repeat count, pitch climb and
// eight echo steps (velocity factor, on/off, time shift). The single modulation
// slot of each value is stored and saved but not applied by the engine.
class MidiFxNoteEchoData : public MidiFxDataModelBase
{
public:
    static constexpr int numSteps = vykparams::NoteEcho::numSteps;

    MidiFxNoteEchoData();

    void storeAt (int pos, float value) override;
    void updateVtState() override;

    vykdata::OneSlotModValue syncTime { 0.0f }, offset { 0.0f }, repeat { 3.0f }, pitch { 0.0f };
    std::atomic<float> freeTime { 0.0f };
    std::atomic<bool> sync { true };
    std::array<std::atomic<float>, numSteps> stepVel;
    std::array<std::atomic<bool>, numSteps> stepOn;
    std::array<std::atomic<float>, numSteps> stepShift;
};
