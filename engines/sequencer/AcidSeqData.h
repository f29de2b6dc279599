#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include "core/SnapshotModel.h"
#include "core/UnitParams.h"

// One snapshot of the Acid pattern: 16 steps, each with pitch, octave, accent, slide and
// on switch (all with two modulation slots) and a trigger probability.
struct AcidDataUnit
{
    static constexpr int numSteps = vykparams::Acid::numSteps;

    explicit AcidDataUnit (int unitIndex = 0);

    // Copies every field but `index`; the active flags travel with their slots.
    void copyFrom (const AcidDataUnit& source) noexcept;
    void init() noexcept;

    void getStateForVt (juce::ValueTree& target) const;
    void loadStateFromVt (const juce::ValueTree& source);

    int index = 0;
    // Value of `on` is 1.0 or 0.0; the slots of `on` act on the step's play decision.
    std::array<vykdata::ModValue, numSteps> pitch, oct, acc, sld, on;
    std::array<std::atomic<float>, numSteps> prob;

    bool isOn (int step) const noexcept { return on[(size_t) step].value.load() > 0.5f; }
};

// The Acid mode's data model: 12 snapshot units and the mode's parameter IDs.
class AcidSeqData : public vykdata::SnapshotModel<AcidSeqData, AcidDataUnit>
{
public:
    static constexpr int numSteps = AcidDataUnit::numSteps;
    static constexpr int numParams = vykparams::Acid::count;

    // The five per-step families with modulation slots (pitch, oct, acc, sld, on), in
    // list order; the probabilities follow.
    static constexpr int numModFamilies = 5;

    AcidSeqData();

    void createParamMap();
    void setParamAt (int pos, double value, int snapshot);
    // The stored value of an ID in unit `snapshot`, as its host parameter shows it.
    bool getParamAt (int pos, int snapshot, double& value) const;

private:
    // The modulatable family (0..4) and step of a list position, or -1 for prob.
    vykdata::ModValue* slotGroup (AcidDataUnit& u, int pos, int& member) const noexcept;
};
