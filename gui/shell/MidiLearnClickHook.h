#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "plugin/MidiLearnHandler.h"

// Offers the MIDI-learn pop-up for every control inside a window: a right-click on a
// control whose component name, or whose parent's, is a learnable parameter ID opens it.
// Message thread only.
class VykMidiLearnClickHook : public juce::MouseListener
{
public:
    VykMidiLearnClickHook (juce::Component& window, VykMidiLearnHandler& handler);
    ~VykMidiLearnClickHook() override;

    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::Component::SafePointer<juce::Component> window;
    VykMidiLearnHandler& handler;
};
