#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "plugin/MidiCcMap.h"

// MIDI learn for parameter controls: the list of learnable parameter IDs, the table of
// controller assignments (an ID's position is its controller number) and a short
// learning state ended by the timer. "Midi Learn" arms the audio side, which hands
// the next incoming controller back; from then on that controller moves the parameter.
// Everything here runs on the message thread except ccMap's audio-thread side.
class VykMidiLearnHandler : public juce::Timer
{
public:
    // How long a learn request waits for a controller.
    static constexpr int learnTimeoutMs = 10000;

    VykMidiLearnHandler();
    ~VykMidiLearnHandler() override = default;

    void timerCallback() override;
    // Offers the pop-up for the clicked control (or its parent) when its component name
    // is a learnable parameter ID.
    virtual void handleRightClick (const juce::MouseEvent& event, juce::Rectangle<int> area);

    // The modulation controls' IDs, which every handler can learn (made once per process).
    static const juce::StringArray& modulationIds();
    // Those and the further `ids` (each kept once, after the first ones), for
    // setLearnableIds().
    static juce::StringArray withModulationIds (const juce::StringArray& ids);
    // The IDs that can be learned from now on: a list that outlives the handler (one made
    // once per process, shared by every instance).
    void setLearnableIds (const juce::StringArray& ids) noexcept { learnable = &ids; }
    const juce::StringArray& learnableIds() const noexcept { return *learnable; }
    juce::PopupMenu getMyMidiLearnMenu (juce::String id) const;
    void handleMidiLearnMenu (const juce::MouseEvent& event, juce::Rectangle<int> area, juce::String id);
    // What the pop-up's items do: 1 learn, 2 unlearn; others nothing.
    void handleMidiLearnMenuResult (int result, const juce::String& id);

    // The ID a right-click would offer learning for, or empty. `at` (in the clicked
    // component's coordinates) picks the thumb of a two-value slider.
    juce::String findLearnableId (const juce::Component* clicked, juce::Point<int> at = {}) const;

    // Waits for the next controller to assign it to `id`.
    void startLearning (const juce::String& id);
    // Removes the controller of `id`.
    void unlearn (const juce::String& id);
    // Assigns `controller` to `id`; the controller leaves any other ID and `id` leaves any
    // other controller. False for an unknown ID or a controller that cannot be learned.
    bool assignController (int controller, const juce::String& id);
    // The controller assigned to `id`, or -1.
    int getAssignedController (const juce::String& id) const;

    // Takes a controller the audio side caught for a pending request; returns its value
    // (0..127) when one was assigned, else -1.
    int takeLearnedController();

    // The assignments as a "midilearn" element, or nullptr when there are none.
    std::unique_ptr<juce::XmlElement> createAssignmentsXml() const;
    // Replaces the assignments by those of a "midilearn" element (nullptr: none).
    // Unknown IDs and controllers out of range are skipped.
    void loadAssignments (const juce::XmlElement* element);

    juce::String learnTargetId;
    bool isLearning = false;
    // Changed on the message thread; a host may read or restore the state on another.
    juce::StringArray ccAssignTable;
    juce::CriticalSection assignLock;

    // Audio-thread side of the assignments.
    VykMidiCcMap ccMap;
    // Index of a parameter ID in the owner's parameter table (-1 unknown); set by the owner.
    std::function<int (const juce::String&)> paramIndexForId;

private:
    const juce::StringArray* learnable = &modulationIds();

    void rebuildCcMap();
    void trimTable();
    std::shared_ptr<int> aliveToken = std::make_shared<int> (0);
};
