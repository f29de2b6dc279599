/*
 * Fetches a 1x1 image of the root window and repacks its colour channels, using the image's own
 * masks, into one opaque value.
 */
#include "tests/gui/ScreenPixels.h"
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
Display* ownConnection()
{
    // Opened on the first call and kept for later ones; a failed open stays null and is not
    // retried.
    static Display* display = XOpenDisplay (nullptr);
    return display;
}

// The shift that brings a mask's lowest set bit to bit 0.
int shiftOf (unsigned long mask)
{
    int shift = 0;
    // A mask of 0xff00 gives 8; the zero test keeps an empty mask from looping forever.
    while (mask != 0 && (mask & 1) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace

std::optional<std::uint32_t> vykgui::shownPixel (int x, int y)
{
    auto* display = ownConnection();
    if (display == nullptr)
        return std::nullopt;
    const auto window = DefaultRootWindow (display);
    XWindowAttributes attributes {};
    // Checked before XGetImage, since a rectangle outside the screen raises an X error, which by
    // default ends the process.
    if (XGetWindowAttributes (display, (Window) window, &attributes) == 0 || x < 0 || y < 0 || x >= attributes.width
        || y >= attributes.height)
        return std::nullopt;
    auto* image = XGetImage (display, (Window) window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return std::nullopt;
    const unsigned long pixel = XGetPixel (image, 0, 0);
    const auto channel = [&] (unsigned long mask)
    { return (std::uint32_t) (((pixel & mask) >> shiftOf (mask)) & 0xff); };
    const std::uint32_t argb = 0xff000000u | (channel (image->red_mask) << 16) | (channel (image->green_mask) << 8)
                               | channel (image->blue_mask);
    XDestroyImage (image);
    return argb;
}
