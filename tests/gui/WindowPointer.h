#pragma once

// A mouse that acts on a window on the desktop the way the windowing system does: every
// move, press, drag and release goes to the window's peer, so the framework itself finds
// the component under the pointer, sends it enter and exit, and keeps a drag on the
// component the press went to. A child that takes the mouse away from its parent is so
// caught, which a mouse event handed straight to one component never shows.
//
// The real pointer is shared by every test program on the display: while a WindowPointer
// lives, it holds the pointer lock and keeps the real pointer parked outside the window,
// so the windowing system sends no motion of its own.

#include "tests/gui/GuiTestHarness.h"

namespace vykgui
{
class WindowPointer
{
public:
    explicit WindowPointer (juce::Component& topLevel) : window (topLevel)
    {
        pointerLock.enter();
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (parkingPlace());
        // The server's answer to a pointer query comes after the motion the parking made:
        // that motion is then in and is handled now, before this pointer's own events.
        juce::Desktop::getMousePosition();
        pumpMessages (20);
    }

    ~WindowPointer()
    {
        if (buttons != juce::ModifierKeys())
            sendAt (last, {});
        juce::ModifierKeys::currentModifiers = {};
        juce::Desktop::getInstance().getMainMouseSource().setScreenPosition (parkingPlace());
        pumpMessages (10);
        pointerLock.exit();
    }

    // Points in `c`'s own coordinates.
    void moveTo (juce::Component& c, juce::Point<float> at) { sendAt (inWindow (c, at), buttons); }
    void press (juce::Component& c, juce::Point<float> at,
                juce::ModifierKeys mouseButton = juce::ModifierKeys::leftButtonModifier)
    {
        time += 1000; // never a double click
        moveTo (c, at);
        buttons = mouseButton;
        sendAt (inWindow (c, at), buttons);
    }
    void dragTo (juce::Component& c, juce::Point<float> at) { sendAt (inWindow (c, at), buttons); }
    void release()
    {
        buttons = {};
        sendAt (last, buttons);
    }
    // A press and release at one place.
    void click (juce::Component& c, juce::Point<float> at,
                juce::ModifierKeys mouseButton = juce::ModifierKeys::leftButtonModifier)
    {
        press (c, at, mouseButton);
        release();
    }
    void clickCentre (juce::Component& c) { click (c, c.getLocalBounds().toFloat().getCentre()); }
    // The pointer leaves the window.
    void leave() { sendAt ({ -20.0f, -20.0f }, buttons); }
    // How long the message loop runs after each event (0: not at all, for sweeps that
    // send thousands of events and let the loop run themselves).
    void setSettleTime (int milliseconds) { settleMs = milliseconds; }

private:
    juce::Point<float> inWindow (juce::Component& c, juce::Point<float> at) const
    {
        return window.getLocalPoint (&c, at);
    }

    void sendAt (juce::Point<float> at, juce::ModifierKeys mods)
    {
        last = at;
        juce::ModifierKeys::currentModifiers = mods;
        if (auto* peer = window.getPeer())
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, mods,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, time);
        time += 20;
        if (settleMs > 0)
            pumpMessages (settleMs);
    }

    juce::Point<float> parkingPlace() const
    {
        const auto area = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
        return { (float) area.getRight() - 2.0f, (float) area.getBottom() - 2.0f };
    }

    juce::InterProcessLock pointerLock { "vyk-gui-tests-pointer" };
    juce::Component& window;
    juce::ModifierKeys buttons;
    juce::Point<float> last;
    juce::int64 time = juce::Time::currentTimeMillis();
    int settleMs = 5;
};
} // namespace vykgui
