#pragma once

#include <atomic>
#include "core/DataModel.h"

// Parameters of the LFO of one modulation unit ("mod<unit>_lfo_*").
template <typename T>
class LfoData
{
public:
    static constexpr int numWaves = 8;

    // Builds the ID list with the unit number unitIndex + 1 ("mod1_lfo_wave" for unit 0).
    void createParamMap (int unitIndex);
    // Stores the value of an ID of this model and returns true; false for a foreign ID.
    // A non-finite value is owned but not stored.
    bool isContain (const juce::String& id, T value);

    std::atomic<int> wave { 0 };
    std::atomic<float> rate { 0.5f };
    std::atomic<bool> sync { false };
    std::atomic<float> phase { 0.0f };
    std::atomic<bool> invert { false };
    std::atomic<float> offset { 0.0f };       // -1..1
    std::atomic<float> jitter { 0.0f };
    std::atomic<bool> square { false };
    std::atomic<bool> saturate { false };
    std::atomic<float> width { 0.0f };
    std::atomic<float> smooth { 0.0f };

    // Phase at the end of the last block, for the editor's play position.
    std::atomic<float> phaseValue { 0.0f };

    vykdata::ParamIdList paramIDs;
};
