#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// MIDI learn for parameter controls: the list of learnable parameter IDs, the table of
// controller assignments (an ID's position is its controller number) and a short
// learning state ended by the timer. Message thread only.
class VykMidiLearnHandler : public juce::Timer
{
public:
    VykMidiLearnHandler();
    ~VykMidiLearnHandler() override = default;

    void timerCallback() override;
    // Offers the pop-up for the clicked control (or its parent) when its component name
    // is a learnable parameter ID.
    virtual void handleRightClick (const juce::MouseEvent& event, juce::Rectangle<int> area);

    void prepare();
    juce::PopupMenu getMyMidiLearnMenu (juce::String id) const;
    void handleMidiLearnMenu (const juce::MouseEvent& event, juce::Rectangle<int> area, juce::String id);

    // The ID a right-click would offer learning for, or empty.
    juce::String findLearnableId (const juce::Component* clicked) const;

    juce::String learnTargetId;
    bool isLearning = false;
    juce::StringArray ccAssignTable;
    juce::StringArray learnableIds;
};
