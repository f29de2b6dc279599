#pragma once

#include <juce_core/juce_core.h>

// The table of every host-automatable parameter: IDs, display names, ranges and
// defaults in a fixed index order. Built once and read-only afterwards.
class VykMidiFX_ParamProfile
{
public:
    // Size of the original fixed block; entries from this index upward are the
    // per-mode, extra modulation-unit and extra effect-unit parameters.
    static constexpr int numCoreParams = 392;

    VykMidiFX_ParamProfile();

    int size() const noexcept { return paramIDs.size(); }

    juce::String getParamID (int index) const      { return paramIDs[index]; }
    juce::String getParamName (int index) const    { return paramNames[index]; }
    juce::String getParamLabel (int index) const   { return paramNames[index]; }
    juce::NormalisableRange<float> getValRange (int index) const { return valueRanges[(size_t) index]; }
    float getDefVal (int index) const              { return defaultValues[(size_t) index]; }

    // Index of an ID, or -1 when the table does not hold it.
    int indexOf (const juce::String& paramID) const;

    juce::StringArray paramIDs;
    juce::StringArray paramNames;
    std::vector<juce::NormalisableRange<float>> valueRanges;
    std::vector<float> defaultValues;
    juce::Array<int> nonAutomatableIndices;

private:
    void makeMyParamProfiles();

    // Table building helpers.
    void add (const juce::String& id, const juce::String& name, float start, float end, bool whole, float def);
    void addModSlots (const juce::String& id, const juce::String& stem, int numSlots);
    // A modulatable value: the value followed by its two source and two depth slots.
    void addModGroup (const juce::String& id, const juce::String& name, float start, float end, bool whole, float def,
                      const juce::String& stem = {});

    void addSeqCtrlBlock();
    void addHexaBlock();
    void addModUnitBlock (int unit);
    void addMacroBlock();
    void addPerformanceBlock();
    void addCoreFxBlock();
    void addTailBlock();
    void addAcidBlock();
    void addDarkBlock();
    void addStepNoteRows (const juce::String& idPrefix, const juce::String& namePrefix);
    void addM5816Block();
    void addStep16Block();
    void addEuclidBlock();
    void addHarmonizerBlock();
    void addVelocityBlock();
    void addNoteChanceBlock();
    void addNoteEchoBlock();
    void addMidiCtrlBlock();
    void addMidiCcBlock();

    std::unordered_map<juce::String, int> idIndex;
};
