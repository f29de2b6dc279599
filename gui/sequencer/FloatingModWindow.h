#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The floating modulation window: a document window shown as a child of the editor.
// Its close button asks the editor to hide it. Dragging, opening and resizing the editor
// keep its whole title strip inside the editor, so it can never be lost.
class MyDocumentWindow : public juce::DocumentWindow
{
public:
    static constexpr const char* windowId = "floatmodwndw";

    MyDocumentWindow();
    void closeButtonPressed() override;
    void resized() override;
    void parentHierarchyChanged() override;
    void parentSizeChanged() override;

    // Moves the window back until its title strip lies inside its parent.
    void keepTitleInside();

private:
    juce::ComponentBoundsConstrainer titleInside;
};
