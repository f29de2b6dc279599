#pragma once

#include <array>
#include <atomic>
#include "core/UnitParams.h"
#include "engines/modulation/ModParamModel.h"

// Parameters of the step LFO of one modulation unit ("mod<unit>_slfo_*"): five pattern
// parameters, then the per-step waves, values, mode-1 rates, mode-2 multipliers and switches.
template <typename T>
class StepLfoData : public ModParamModel<T, vykparams::StepLfo>
{
public:
    static constexpr int numSteps = vykparams::StepLfo::numSteps, numWaves = 13;

    // The pattern wave and the lock switches are the host's only: not in this list.
    void createParamMap (int unitIndex);

    // The mode-2 multiplier of a normalised value: 0.1..1 below 0.5, 1..20 above.
    static float multiplierFor (double v) noexcept;

    template <typename V>
    using Steps = std::array<std::atomic<V>, numSteps>;

    std::atomic<int> speed { 9 }, start { 0 }, size { 15 }, stepRateMode { 0 };
    std::atomic<float> swing { 0.5f };
    Steps<int> wave {};
    Steps<float> value {};
    Steps<int> mode1Rate {};
    Steps<float> mode2Multiplier {};
    Steps<float> stepOn {};

    // Mode-1 rate of each step in Hz, kept by the engine (0 = the pattern's step rate).
    Steps<float> mode1RateHz {};

    std::atomic<bool> speedChanged { true }, stepRatesChanged { true };

    // The running step 0..15, for the editor.
    std::atomic<int> curStepValue { 0 };

    StepLfoData();

private:
    void storeAt (int index, double v) override;
};
