#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <array>
#include "core/SnapshotModel.h"
#include "core/UnitParams.h"

// One snapshot of the Hexa mode: seven pitch cells (0 the centre, 1..6 the ring), the
// move weights used from a ring cell, the weights used from the centre, the octave
// weights and the trigger, slur and accent probabilities.
struct HexaDataUnit
{
    static constexpr int numCells = vykparams::Hexa::numCells, numMoves = vykparams::Hexa::numMoves,
                         numOctaves = vykparams::Hexa::numOctaves;

    explicit HexaDataUnit (int unitIndex = 0);
    HexaDataUnit& operator= (const HexaDataUnit& other);
    void copyFrom (const HexaDataUnit& other) { *this = other; }

    void init();
    void getStateForVt (juce::ValueTree& tree) const;
    void loadStateFromVt (const juce::ValueTree& tree);

    void updateGroupFlags() noexcept;

    int index = 0;
    std::array<vykdata::ModValue, numCells> pitch; // semitones above the base note, 0..12
    std::array<vykdata::OneSlotModValue, numMoves> stepAct; // forward, backward, repeat, random, centre
    std::array<vykdata::OneSlotModValue, numCells> centerStepAct; // stay, then to ring cell 1..6
    std::array<vykdata::OneSlotModValue, numOctaves> stepOct; // -2..+2 octaves
    vykdata::ModValue trigProb { 1.0f }, slurProb { 0.0f }, accProb { 0.0f };
    std::atomic<bool> isStepActModActive { false }, isCenterStepModActive { false }, isStepOctModActive { false };
};

// The Hexa data model: 12 snapshot units and their part of the saved state.
class HexaSeqData : public vykdata::SnapshotModel<HexaSeqData, HexaDataUnit>
{
public:
    static constexpr int numParams = vykparams::Hexa::count;

    HexaSeqData();

    void createParamMap();
    void setParamAt (int pos, float value, int snapshot);
    // The stored value of a per-snapshot ID in one unit, as its parameter shows it.
    bool getParamAt (int pos, int snapshot, double& value) const;

    int numSnapshots = numUnits;
};
