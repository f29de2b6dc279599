#pragma once

#include "core/DataModel.h"
#include "core/SnapshotTree.h"
#include <array>

namespace vykdata
{
// The shell of a data model with 12 snapshot units: the units, the parameter-ID list, the
// snapshot tree and the all-defaults tree that unchanged units are left out against.
// Unit provides `index`, init(), copyFrom(), getStateForVt() and loadStateFromVt();
// Model (the derived class) stores and reads by list position: setParamAt (pos, value,
// snapshot) and getParamAt (pos, snapshot, value). The ID-taking forms below are for
// callers that hold only an ID; they resolve it once.
template <typename Model, typename Unit>
class SnapshotModel
{
public:
    static constexpr int numUnits = 12;

    explicit SnapshotModel (const juce::Identifier& treeType) : snapshotTree (treeType)
    {
        for (int i = 0; i < numUnits; ++i)
            units[(size_t) i].index = i;
        init();
        // The same for every model of this type: written once in the process and shared,
        // read-only, by all of them.
        static const juce::ValueTree sharedDefaults = []
        {
            juce::ValueTree t ("DefaultTree");
            const Unit fresh;
            fresh.getStateForVt (t);
            return t;
        }();
        defaultTree = sharedDefaults;
    }

    // Stores the value when the ID is one of this model's.
    template <typename Value>
    bool isContain (const juce::String& id, Value value, int snapshot)
    {
        const int pos = paramIDs.indexOf (id);
        if (pos < 0)
            return false;
        static_cast<Model*> (this)->setParamAt (pos, value, snapshot);
        return true;
    }

    template <typename Value>
    void setParamVal (const juce::String& id, Value value, int snapshot)
    {
        isContain (id, value, snapshot);
    }

    // The stored value of an ID in unit `snapshot`, as its host parameter shows it;
    // false for IDs that are not this model's or have no field.
    bool getParamVal (const juce::String& id, int snapshot, double& value) const
    {
        const int pos = paramIDs.indexOf (id);
        return pos >= 0 && static_cast<const Model*> (this)->getParamAt (pos, snapshot, value);
    }

    // Unit of a snapshot number, limited to 0..11.
    Unit& unit (int snapshot) noexcept { return units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)]; }
    const Unit& unit (int snapshot) const noexcept { return units[(size_t) juce::jlimit (0, numUnits - 1, snapshot)]; }

    // All units back to the defaults a freshly built model has.
    void init()
    {
        for (auto& u : units)
            u.init();
    }

    void copyUnit (int from, int to)
    {
        if (juce::isPositiveAndBelow (from, numUnits) && juce::isPositiveAndBelow (to, numUnits))
            units[(size_t) to].copyFrom (units[(size_t) from]);
    }

    void updateSnapVt() { writeUnits (snapshotTree, defaultTree, units); }
    void loadSnapshotStateFromVt (juce::ValueTree source) { readUnits (source, defaultTree, units); }

    std::array<Unit, numUnits> units;
    ParamIdList paramIDs;
    juce::ValueTree snapshotTree;
    juce::ValueTree defaultTree; // never changed: models of one type share it
};
} // namespace vykdata
