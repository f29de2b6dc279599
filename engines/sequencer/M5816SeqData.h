#pragma once

#include "engines/sequencer/StepNoteRows.h"

// One M5816 snapshot: 16 steps, each with pitch, octave, velocity and gate (modulatable),
// a step count (divide into or repeat over 2..4 sub-steps), four sub-step switches,
// three sub-step connections, slide, skip, on and a trigger probability.
struct M5816DataUnit : StepNoteRows
{
    static constexpr int numCounts = 7; // "/4" "/3" "/2" "x1" "x2" "x3" "x4"
    static constexpr int plainCount = 3; // "x1"

    explicit M5816DataUnit (int unitIndex = 0);

    int index = 0;
    std::atomic<int> scount[numSteps];
    std::atomic<bool> subOnOff[numSteps][4];
    std::atomic<bool> subConnect[numSteps][3];
    std::atomic<float> sld[numSteps], skip[numSteps], on[numSteps], prob[numSteps];

    void init() noexcept;
    // Field-by-field copy; keeps this unit's index.
    void copyFrom (const M5816DataUnit& source) noexcept;

    void getStateForVt (juce::ValueTree& target) const;
    void loadStateFromVt (const juce::ValueTree& source);
};

// The M5816 data model: 12 snapshot units and the 416 parameter IDs that address them.
class M5816SeqData : public StepNoteModel<M5816SeqData, M5816DataUnit>
{
public:
    static constexpr int numParamIds = vykparams::M5816::count;

    M5816SeqData();

    void createParamMap();

    // Positions after the note rows (see StepNoteModel).
    static void storeOwn (M5816DataUnit& u, int pos, double value) noexcept;
    static bool loadOwn (const M5816DataUnit& u, int pos, double& value) noexcept;
};
