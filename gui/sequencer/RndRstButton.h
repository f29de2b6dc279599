#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// The "R" button of a mode editor's row: a press (not a release) asks the parameter
// layer to randomise the row, or with the right button or ctrl held to initialise it.
// It never shows a pressed state and runs no click callbacks. The owner tells it its
// mode and target row and how to check that it sits where it belongs (the owner
// classes above it); a button outside its editor does nothing.
class VykRndRstButton : public juce::TextButton
{
public:
    VykRndRstButton();

    void mouseDown (const juce::MouseEvent&) override;
    // The press is the whole action: holding, moving and letting go change nothing, so
    // the button never goes into its down state and never clicks.
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void paintButton (juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

    // 1 (initialise) when the application's current modifiers hold ctrl or the right
    // button, else 0 (randomise).
    static int resetForCurrentModifiers();

    int mode = 0;
    int target = 0;
    bool flag = true;
    // True when the button sits inside its owner chain; unset means always.
    std::function<bool (const juce::Component&)> isInPlace;
    // The owner editor's locked steps (bit s = step s + 1), which a randomise leaves
    // alone; unset means no step is locked.
    std::function<juce::uint32()> lockedSteps;
};
