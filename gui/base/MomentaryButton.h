#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Text button that a press neither toggles nor clicks: its owner sets the toggle state.
// With releaseOnMouseUp set, letting go of the mouse turns an on state off (notifying).
class MomentaryButton : public juce::TextButton
{
public:
    explicit MomentaryButton (int id) : buttonId (id) {}

    void mouseDown (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override
    {
        if (releaseOnMouseUp && getToggleState())
        {
            setToggleState (false, juce::sendNotificationSync);
            repaint();
        }
    }

    const int buttonId;
    bool releaseOnMouseUp = false;
};
