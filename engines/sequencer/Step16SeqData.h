#pragma once

#include "engines/sequencer/StepNoteRows.h"

// One Step16 snapshot: 16 steps, each with pitch, octave, velocity and gate
// (modulatable), a step action, a divide/repeat switch and a trigger probability.
struct Step16DataUnit : StepNoteRows
{
    // Step actions.
    enum Action { plain = 0, count2 = 1, count3 = 2, count4 = 3, mute = 4, skipStep = 5, reverse = 6, resetSeq = 7 };
    static constexpr int numActions = 8;

    explicit Step16DataUnit (int unitIndex = 0);

    int index = 0;
    std::atomic<int> stepact[numSteps];
    std::atomic<int> stepactdivmul[numSteps];   // 0 divide, 1 repeat
    std::atomic<float> prob[numSteps];

    void init() noexcept;
    // Field-by-field copy; keeps this unit's index.
    void copyFrom (const Step16DataUnit& source) noexcept;

    void getStateForVt (juce::ValueTree& target) const;
    void loadStateFromVt (const juce::ValueTree& source);
};

// The Step16 data model: 12 snapshot units and the 272 parameter IDs that address them.
class Step16SeqData
{
public:
    static constexpr int numUnits = 12;
    static constexpr int numParamIds = 272;

    Step16SeqData();

    void createParamMap();
    bool isContain (const juce::String& id, double value, int snapshot);
    void setParamVal (const juce::String& id, double value, int snapshot);
    // Stored value of a per-snapshot ID as its host parameter shows it; false for IDs
    // that are not this model's.
    bool getParamVal (const juce::String& id, int snapshot, double& value) const;

    // All 12 units back to the defaults a freshly built model has.
    void init();
    void copyUnit (int from, int to);

    void updateSnapVt();
    void loadSnapshotStateFromVt (juce::ValueTree source);

    std::array<Step16DataUnit, numUnits> units;
    vykdata::ParamIdList paramIDs;
    int stepOfModSlot[32];
    int firstModSlotOfStep[16];
    juce::ValueTree snapshotTree { "Step16_Snapshot" };
    juce::ValueTree defaultTree { "DefaultTree" };

    static constexpr const char* prefix = "step16_";
};
