#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "core/SnapshotModel.h"
#include "core/UnitParams.h"

// One step of the Dark pattern: a pitch knob (0..1) with two modulation slots, a trigger
// button and a flow button.
struct DarkStep
{
    enum Trigger
    {
        on = 0,
        off = 1,
        skip = 2
    };
    enum Flow
    {
        cont = 0,
        jump = 1,
        stop = 2
    };

    std::atomic<double> modDep[2] { { 0.0 }, { 0.0 } }; // stored at double precision
    std::atomic<float> pitch { 0.0f };
    std::atomic<int> buttona { on }, buttonb { cont };
    std::atomic<vykdata::SourceNumber> modSrc[2] { { 0 }, { 0 } };
    std::atomic<bool> modActiveState { false };

    void updateActive() noexcept;
    void reset() noexcept;
    void copyFrom (const DarkStep& o) noexcept;
};

// Twelve snapshots of 16 steps each: the members are ordered to leave no gaps.
static_assert (sizeof (DarkStep) == 32);

// One snapshot of the Dark pattern: 16 steps (two rows of eight) and the jump summary
// derived from the flow buttons, which the engine reads instead of scanning them.
struct DarkDataUnit
{
    static constexpr int numSteps = vykparams::Dark::numSteps;

    explicit DarkDataUnit (int unitIndex = 0);

    void copyFrom (const DarkDataUnit& source) noexcept;
    void init() noexcept;

    // Recomputes numbjumps, firstjump and lastjumps from the flow buttons.
    void updateJumpState() noexcept;
    // Recomputes stoppos from the flow buttons.
    void updateStopPos() noexcept;

    void getStateForVt (juce::ValueTree& target) const;
    void loadStateFromVt (const juce::ValueTree& source);

    bool isSkip (int step) const noexcept { return steps[(size_t) step].buttona.load() == DarkStep::skip; }

    int index = 0;
    std::array<DarkStep, numSteps> steps;
    std::atomic<int> numbjumps { 0 }, firstjump { -1 }, lastjumps { -1 }, stoppos { -1 };
};

// The Dark mode's data model: 12 snapshot units and the mode's parameter IDs.
class DarkSeqData : public vykdata::SnapshotModel<DarkSeqData, DarkDataUnit>
{
public:
    static constexpr int numSteps = DarkDataUnit::numSteps;
    static constexpr int numParams = vykparams::Dark::count;

    DarkSeqData();

    void createParamMap();
    void setParamAt (int pos, double value, int snapshot);
    // The stored value of an ID in unit `snapshot`, as its host parameter shows it.
    bool getParamAt (int pos, int snapshot, double& value) const;

    void updateJumpState (int snapshot) { unit (snapshot).updateJumpState(); }
};
