#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>
#include "core/SnapshotModel.h"
#include "core/UnitParams.h"

// The four modulatable note rows that the M5816 and Step16 patterns share: per step a
// pitch (two modulation slots), an octave, a velocity and a gate (one slot each).
// Their 224 parameters come first in both models' declarations, in the same layout
// (vykparams::NoteRows); the snapshot-tree keys are read from the model's declaration.
struct StepNoteRows
{
    static constexpr int numSteps = vykparams::NoteRows::numSteps;
    static constexpr int numListIds = vykparams::NoteRows::count;

    static constexpr float defPitch = 0.0f, defOct = 0.0f, defVelo = 0.63f, defGate = 0.5f;

    StepNoteRows() { initRows(); }

    std::atomic<float> pitch[numSteps];
    std::atomic<float> pitchModDep[2 * numSteps];
    std::atomic<vykdata::SourceNumber> pitchModSrc[2 * numSteps];
    std::atomic<bool> pitchModActiveState[numSteps];

    std::atomic<float> oct[numSteps], octModDep[numSteps];
    std::atomic<vykdata::SourceNumber> octModSrc[numSteps];
    std::atomic<bool> octModActiveState[numSteps];

    std::atomic<float> velo[numSteps], veloModDep[numSteps];
    std::atomic<vykdata::SourceNumber> veloModSrc[numSteps];
    std::atomic<bool> veloModActiveState[numSteps];

    std::atomic<float> gate[numSteps], gateModDep[numSteps];
    std::atomic<vykdata::SourceNumber> gateModSrc[numSteps];
    std::atomic<bool> gateModActiveState[numSteps];

    void initRows() noexcept;
    void copyRowsFrom (const StepNoteRows& source) noexcept;

    // Store and read by list position 0..223 (vykparams::NoteRows; other positions are
    // ignored / read 0).
    void storeListValue (int pos, double value) noexcept;
    double loadListValue (int pos) const noexcept;

    // Snapshot-tree properties of step s: the four values with their active states, and
    // the modulation slots, keyed by the IDs of `decl`, the model's declaration.
    void writeValueProps (juce::ValueTree& t, int s, const vykparams::DeclList& decl) const;
    void writeSlotProps (juce::ValueTree& t, int s, const vykparams::DeclList& decl) const;
    // Reads both groups back, each value limited to its range.
    void loadProps (const vykdata::PropertyCursor& t, int s, const vykparams::DeclList& decl);

    void refreshPitchActive (int s) noexcept;
};

// The model shell M5816 and Step16 share: 12 snapshot units whose list positions start
// with the note rows, and the slot tables of the pitch row (two slot entries per step).
// Model provides storeOwn / loadOwn for the positions after the note rows.
template <typename Model, typename Unit>
class StepNoteModel : public vykdata::SnapshotModel<Model, Unit>
{
public:
    explicit StepNoteModel (const juce::Identifier& treeType) : vykdata::SnapshotModel<Model, Unit> (treeType)
    {
        for (int i = 0; i < 2 * StepNoteRows::numSteps; ++i)
            stepOfModSlot[i] = i / 2;
        for (int s = 0; s < StepNoteRows::numSteps; ++s)
            firstModSlotOfStep[s] = 2 * s;
    }

    void setParamAt (int pos, double value, int snapshot)
    {
        if (! juce::isPositiveAndBelow (pos, this->paramIDs.size()))
            return;
        auto& u = this->unit (snapshot);
        if (pos < StepNoteRows::numListIds)
            u.storeListValue (pos, value);
        else
            Model::storeOwn (u, pos, value);
    }

    // Stored value of a per-snapshot ID as its host parameter shows it; false for IDs
    // that are not this model's.
    bool getParamAt (int pos, int snapshot, double& value) const
    {
        if (! juce::isPositiveAndBelow (pos, this->paramIDs.size()))
            return false;
        const auto& u = this->unit (snapshot);
        if (pos >= StepNoteRows::numListIds)
            return Model::loadOwn (u, pos, value);
        value = u.loadListValue (pos);
        return true;
    }

    int stepOfModSlot[2 * StepNoteRows::numSteps];
    int firstModSlotOfStep[StepNoteRows::numSteps];
};
