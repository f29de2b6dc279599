#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <array>
#include <functional>

class AcidSeqData;
class DarkSeqData;
class M5816SeqData;
class Step16SeqData;
class HexaSeqData;
class EuclidSeqData;

// The six sequencer modes' data models, in mode order (Acid, Dark, M5816, Step16, Hexa,
// Euclid), each behind the one view the processor needs of it, whatever its type.
class VykModeModels
{
public:
    static constexpr int numModes = 6;

    // What the processor needs of a sequencer mode's data model.
    struct ModeModel
    {
        juce::String name; // "Acid" .. "Euclid": the snapshot tree is name + "_Snapshot"
        std::function<juce::StringArray()> ids;
        // By position in the ID list, in a snapshot's unit.
        std::function<void (int, double, int)> storeAt;
        std::function<bool (int, int, double&)> getParamAt;
        std::function<bool (const juce::String&, int, double&)> getParamVal;
        std::function<void (int, int)> copyUnit;
        std::function<void()> init;
        std::function<void()> updateSnapVt;
        std::function<juce::ValueTree()> snapshotTree;
        std::function<void (juce::ValueTree)> loadSnapshotStateFromVt;
    };

    VykModeModels (AcidSeqData& acid, DarkSeqData& dark, M5816SeqData& m5816, Step16SeqData& step16,
                   HexaSeqData& hexa, EuclidSeqData& euclid);

    // The mode's model, by mode number (0 .. numModes - 1).
    const ModeModel& operator[] (size_t mode) const noexcept { return models[mode]; }
    auto begin() const noexcept { return models.begin(); }
    auto end() const noexcept { return models.end(); }
    static constexpr size_t size() noexcept { return (size_t) numModes; }

private:
    std::array<ModeModel, numModes> models;
};
