#pragma once

#include <array>
#include <atomic>
#include "core/UnitParams.h"
#include "engines/modulation/ModParamModel.h"

// Parameters of the probability LFO of one modulation unit ("mod<unit>_plfo_*").
template <typename T>
class ProbLfoData : public ModParamModel<T, vykparams::ProbLfo>
{
public:
    static constexpr int numWaves = vykparams::ProbLfo::numWaves;

    std::array<std::atomic<float>, numWaves> weights { { { 0.5f }, { 0.5f }, { 0.5f }, { 0.5f }, { 0.5f }, { 0.5f }, { 0.5f }, { 0.5f } } };
    std::atomic<bool> rateRangeOn { false };
    std::atomic<float> rateRangeMin { 0.0f }, rateRangeMax { 1.0f };
    std::atomic<bool> phaseRangeOn { false };
    std::atomic<float> phaseRangeMin { 0.0f }, phaseRangeMax { 1.0f };
    std::atomic<float> rate { 0.5f };
    std::atomic<bool> sync { false };
    std::atomic<float> phase { 0.0f };
    std::atomic<bool> invert { false };
    std::atomic<bool> squareSwitch { false }; // "_plfo_sat": squares the signal
    std::atomic<bool> saturateSwitch { false }; // "_plfo_squ": saturates the signal

    // Raised by the parameter side, cleared by the engine once applied; all raised at start.
    std::atomic<bool> rateChanged { true }, rateRangeChanged { true }, phaseRangeChanged { true },
        weightsChanged { true };

    // Output level of the last block, for the editor.
    std::atomic<float> levelValue { 0.0f };

private:
    void storeAt (int index, double v) override;
};
