#include "HostSupport.h"

#if JUCE_LINUX || JUCE_BSD
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
// A window of the message thread's that notes a close request, which the X server
// delivers after every event it sent the program before.
class Beacon : public juce::Component
{
public:
    Beacon()
    {
        setSize (1, 1);
        addToDesktop (0); // never shown
    }

    void userTriedToCloseWindow() override { arrived = true; }

    bool arrived = false;
};

// A connection of its own to the same display, opened once.
Display* ownConnection()
{
    static Display* display = XOpenDisplay (nullptr);
    return display;
}
} // namespace

bool vykhosting::handleQueuedWindowEvents (int timeoutMs)
{
    auto* display = ownConnection();
    if (display == nullptr)
        return false;
    Beacon beacon;
    auto* peer = beacon.getPeer();
    if (peer == nullptr)
        return false;
    const auto window = (Window) (juce::pointer_sized_uint) peer->getNativeHandle();
    // A reply the framework waits for: every request it made before (the beacon's window
    // too) has reached the server, and the events they caused are on their way before the
    // one sent below.
    juce::Desktop::getMousePosition();

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (display, window, False, NoEventMask, &event);
    XSync (display, False);

    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! beacon.arrived && juce::Time::getMillisecondCounter() < giveUpAt)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    return beacon.arrived;
}

juce::Colour vykhosting::screenPixel (juce::Point<int> at)
{
    auto* display = ownConnection();
    if (display == nullptr)
        return {};
    XSync (display, False);
    auto* image = XGetImage (display, DefaultRootWindow (display), at.x, at.y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    const auto pixel = XGetPixel (image, 0, 0);
    XDestroyImage (image);
    // A 24-bit true-colour screen, as Xvfb gives.
    return juce::Colour ((juce::uint8) ((pixel >> 16) & 0xff), (juce::uint8) ((pixel >> 8) & 0xff), (juce::uint8) (pixel & 0xff));
}
#endif
