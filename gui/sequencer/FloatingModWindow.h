#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The floating modulation window: a document window shown as a child of the editor.
// Its close button asks the editor to hide it.
class MyDocumentWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* windowId = "floatmodwndw";

    MyDocumentWindow();
    void closeButtonPressed() override;
};
