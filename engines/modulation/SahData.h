#pragma once

#include <atomic>
#include "core/UnitParams.h"
#include "engines/modulation/ModParamModel.h"

// Parameters of the sample-and-hold of one modulation unit ("mod<unit>_sah_*").
// Source wave 0..3: bell, triangle, ramp up, ramp down; 4: random.
template <typename T>
class SahData : public ModParamModel<T, vykparams::Sah>
{
public:
    static constexpr int numSources = 5;

    std::atomic<int> sourceWave { 0 };
    std::atomic<float> sourceRate { 0.5f };
    std::atomic<bool> sourceSync { false };
    std::atomic<float> sourcePhase { 0.0f };
    std::atomic<float> samplingRate { 0.5f };
    std::atomic<bool> samplingSync { false };
    std::atomic<float> smooth { 0.0f };

    std::atomic<bool> sourceChanged { true }, samplingChanged { true };

    // Two output samples of the last block, for the editor's scrolling display.
    std::atomic<float> dispValueA { 0.0f }, dispValueB { 0.0f };

private:
    void storeAt (int index, double v) override;
};
