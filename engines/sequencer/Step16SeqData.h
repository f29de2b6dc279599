#pragma once

#include "engines/sequencer/StepNoteRows.h"

// One Step16 snapshot: 16 steps, each with pitch, octave, velocity and gate
// (modulatable), a step action, a divide/repeat switch and a trigger probability.
struct Step16DataUnit : StepNoteRows
{
    // Step actions.
    enum Action
    {
        plain = 0,
        count2 = 1,
        count3 = 2,
        count4 = 3,
        mute = 4,
        skipStep = 5,
        reverse = 6,
        resetSeq = 7
    };
    static constexpr int numActions = 8;

    explicit Step16DataUnit (int unitIndex = 0);

    int index = 0;
    std::atomic<int> stepact[numSteps];
    std::atomic<int> stepactdivmul[numSteps]; // 0 divide, 1 repeat
    std::atomic<float> prob[numSteps];

    void init() noexcept;
    // Field-by-field copy; keeps this unit's index.
    void copyFrom (const Step16DataUnit& source) noexcept;

    void getStateForVt (juce::ValueTree& target) const;
    void loadStateFromVt (const juce::ValueTree& source);
};

// The Step16 data model: 12 snapshot units and the 272 parameter IDs that address them.
class Step16SeqData : public StepNoteModel<Step16SeqData, Step16DataUnit>
{
public:
    static constexpr int numParamIds = vykparams::Step16::count;

    Step16SeqData();

    void createParamMap();

    // Positions after the note rows (see StepNoteModel).
    static void storeOwn (Step16DataUnit& u, int pos, double value) noexcept;
    static bool loadOwn (const Step16DataUnit& u, int pos, double& value) noexcept;
};
