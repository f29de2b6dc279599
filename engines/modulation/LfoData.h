#pragma once

#include <atomic>
#include "core/UnitParams.h"
#include "engines/modulation/ModParamModel.h"

// Parameters of the LFO of one modulation unit ("mod<unit>_lfo_*").
template <typename T>
class LfoData : public ModParamModel<T, vykparams::Lfo>
{
public:
    static constexpr int numWaves = 8;

    std::atomic<int> wave { 0 };
    std::atomic<float> rate { 0.5f };
    std::atomic<bool> sync { false };
    std::atomic<float> phase { 0.0f };
    std::atomic<bool> invert { false };
    std::atomic<float> offset { 0.0f }; // -1..1
    std::atomic<float> jitter { 0.0f };
    std::atomic<bool> square { false };
    std::atomic<bool> saturate { false };
    std::atomic<float> width { 0.0f };
    std::atomic<float> smooth { 0.0f };

    // Phase at the end of the last block, for the editor's play position.
    std::atomic<float> phaseValue { 0.0f };
    // Set with every store of the rate or the sync switch: the engine works its rate out
    // again only then.
    std::atomic<bool> rateChanged { true };

private:
    void storeAt (int index, double v) override;
};
