#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>
#include "core/DataModel.h"

// The four modulatable note rows that the M5816 and Step16 patterns share: per step a
// pitch (two modulation slots), an octave, a velocity and a gate (one slot each).
// Their 224 parameter IDs come first in both models' lists, in the same layout, with
// the mode's own prefix ("m5816_", "step16_").
struct StepNoteRows
{
    static constexpr int numSteps = 16;
    static constexpr int numListIds = 224;

    static constexpr float defPitch = 0.0f, defOct = 0.0f, defVelo = 0.63f, defGate = 0.5f;

    StepNoteRows() { initRows(); }

    std::atomic<float> pitch[numSteps];
    std::atomic<float> pitchModDep[2 * numSteps];
    std::atomic<int> pitchModSrc[2 * numSteps];
    std::atomic<bool> pitchModActiveState[numSteps];

    std::atomic<float> oct[numSteps], octModDep[numSteps];
    std::atomic<int> octModSrc[numSteps];
    std::atomic<bool> octModActiveState[numSteps];

    std::atomic<float> velo[numSteps], veloModDep[numSteps];
    std::atomic<int> veloModSrc[numSteps];
    std::atomic<bool> veloModActiveState[numSteps];

    std::atomic<float> gate[numSteps], gateModDep[numSteps];
    std::atomic<int> gateModSrc[numSteps];
    std::atomic<bool> gateModActiveState[numSteps];

    void initRows() noexcept;
    void copyRowsFrom (const StepNoteRows& source) noexcept;

    // Appends the 224 IDs: pitches, pitch sources (two per step), pitch depths (two per
    // step), then octave, velocity and gate, each as values, sources, depths.
    static void appendIds (vykdata::ParamIdList& ids, const juce::String& prefix);

    // Store and read by list position 0..223 (other positions are ignored / read 0).
    void storeListValue (int pos, double value) noexcept;
    double loadListValue (int pos) const noexcept;

    // Snapshot-tree properties of step s: the four values with their active states, and
    // the modulation slots.
    void writeValueProps (juce::ValueTree& t, int s, const juce::String& prefix) const;
    void writeSlotProps (juce::ValueTree& t, int s, const juce::String& prefix) const;
    // Reads both groups back, each value limited to its range.
    void loadProps (const juce::ValueTree& t, int s, const juce::String& prefix);

    void refreshPitchActive (int s) noexcept;
};
