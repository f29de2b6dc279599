// A button release sent to a window through the X server, so that it reaches the
// framework as the windowing system delivers it: on the display connection, read by Xlib.
// No JUCE headers here: Xlib's names clash with the framework's.
#include <X11/Xlib.h>

namespace vykx11
{
bool sendButtonRelease (unsigned long window, int x, int y)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;

    XEvent event {};
    event.xbutton.type = ButtonRelease;
    event.xbutton.display = display;
    event.xbutton.window = (Window) window;
    event.xbutton.root = DefaultRootWindow (display);
    event.xbutton.subwindow = None;
    event.xbutton.time = CurrentTime;
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.state = Button1Mask;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    const bool sent = XSendEvent (display, (Window) window, False, ButtonReleaseMask, &event) != 0;
    // Once this returns, the server has queued the event for the window's client.
    XSync (display, False);
    XCloseDisplay (display);
    return sent;
}
} // namespace vykx11
