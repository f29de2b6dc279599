// Xvfb runs without a window manager, so the atoms a window manager would create do not
// exist. The framework looks some of them up without creating them and then sends
// requests with atom 0 when a window opens (alert windows always open on the desktop),
// which makes Xlib abort the program. Creating those atoms before the framework opens
// its display lets desktop windows open under Xvfb. No JUCE headers here: Xlib's names
// clash with the framework's.
//
// The framework installs a forgiving X error handler only in standalone applications; in
// these test programs, as in a host, the process's handler is Xlib's default, which ends
// the program on any error. Test programs share one display, and a window of another
// program (or one just closed) can vanish between a request and its answer, so the tests
// install a handler that ignores such errors, as hosts do.
#include <X11/Xlib.h>
#include <initializer_list>

namespace
{
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

struct CreateWindowManagerAtoms
{
    CreateWindowManagerAtoms()
    {
        XSetErrorHandler (ignoreXError);
        display = XOpenDisplay (nullptr);
        if (display == nullptr)
            return;
        for (const char* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                                  "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN" })
            XInternAtom (display, name, False);
        XSync (display, False);
    }

    // The connection stays open while the tests run: a server started without
    // -noreset forgets its atoms when its last client disconnects.
    ~CreateWindowManagerAtoms()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    Display* display = nullptr;
} createWindowManagerAtoms;
} // namespace
