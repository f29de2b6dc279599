#pragma once

#include <juce_core/juce_core.h>
#include <deque>
#include "core/ParamDecl.h"

// The table of every host-automatable parameter: IDs, display names, ranges and
// defaults in a fixed index order, assembled from the units' declarations
// (core/UnitParams.h). Built once and read-only afterwards.
class VykMidiFX_ParamProfile
{
public:
    // Size of the original fixed block; entries from this index upward are the
    // per-mode, extra modulation-unit and extra effect-unit parameters.
    static constexpr int numCoreParams = 392;

    VykMidiFX_ParamProfile();

    int size() const noexcept { return paramIDs.size(); }

    juce::String getParamID (int index) const { return paramIDs[index]; }
    juce::String getParamName (int index) const { return paramNames[index]; }
    juce::String getParamLabel (int index) const { return paramNames[index]; }
    juce::NormalisableRange<float> getValRange (int index) const { return valueRanges[(size_t) index]; }
    float getDefVal (int index) const { return defaultValues[(size_t) index]; }

    // Index of an ID, or -1 when the table does not hold it.
    int indexOf (const juce::String& paramID) const;

    juce::StringArray paramIDs;
    juce::StringArray paramNames;
    // A range is some 120 bytes (three std::functions): kept in blocks that never move, so
    // the table grows without copying them, and a reference to one stays good.
    std::deque<juce::NormalisableRange<float>> valueRanges;
    std::vector<float> defaultValues;
    juce::Array<int> nonAutomatableIndices;

private:
    void makeMyParamProfiles();

    // Table building: a declared entry, a run of entries, or a whole declaration.
    void add (const vykparams::Decl& entry);
    void take (const vykparams::DeclList& list, int first, int count = 1);
    void addAll (const vykparams::DeclList& list);

    void addSeqCtrlBlock();
    void addHexaBlock();
    void addModUnitBlock (int unit);
    void addPerformanceBlock();
    void addCoreFxBlock();
    void addTailBlock();

    std::unordered_map<juce::String, int> idIndex;
};
