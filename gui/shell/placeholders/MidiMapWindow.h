#pragma once

// Stand-ins for the MIDI note map window and its editor until the performance panels
// exist. The window is the real kind (a child document window with its own title bar
// and only a close button); the map editor is an empty area. Replace this header by
// the real classes.

#include <juce_gui_basics/juce_gui_basics.h>

class MyDocumentWindowForMap : public juce::DocumentWindow
{
public:
    MyDocumentWindowForMap (const juce::String& title, juce::Colour background, int requiredButtons, bool addToDesktop)
        : juce::DocumentWindow (title, background, requiredButtons, addToDesktop)
    {
    }

    void closeButtonPressed() override
    {
        if (onCloseButton)
            onCloseButton();
    }

    // Set by the editor: removes the window from it.
    std::function<void()> onCloseButton;
};

class VykTevrin2_MidiMapPanel : public juce::Component
{
public:
    explicit VykTevrin2_MidiMapPanel (juce::ValueTree midiMapState) : state (midiMapState) { setOpaque (true); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1e2123)); }

private:
    juce::ValueTree state;
};
