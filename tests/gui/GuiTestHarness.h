#pragma once

// Helpers for the editor's GUI tests: render a component at a given size, write the
// image as a PNG under the build folder for people to look at, and check colours at
// sample points and over rectangles (never whole images, since text rasterising
// differs between platforms). Tests run under Xvfb.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>
#include "gui/lookandfeel/LookAndFeelBase.h"
#include "tests/support/WaitUntil.h"

namespace vykgui
{
// Folder of the written snapshots: $VYK_GUI_SNAPSHOT_DIR, or gui-snapshots next to the
// test program.
inline juce::File snapshotFolder()
{
    const auto fromEnv = juce::SystemStats::getEnvironmentVariable ("VYK_GUI_SNAPSHOT_DIR", {});
    auto folder = fromEnv.isNotEmpty() && juce::File::isAbsolutePath (fromEnv)
                      ? juce::File (fromEnv)
                      : juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory()
                            .getChildFile ("gui-snapshots");
    folder.createDirectory();
    return folder;
}

inline juce::File writePng (const juce::Image& image, const juce::String& name)
{
    auto file = snapshotFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;
    if (out.openedOk())
        png.writeImageToStream (image, out);
    return file;
}

// Sizes the component, lays it out and renders it (opaque background included).
inline juce::Image snapshot (juce::Component& c, int width, int height)
{
    c.setSize (width, height);
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
}

inline juce::Image renderAndSave (juce::Component& c, int width, int height, const juce::String& name)
{
    auto image = snapshot (c, width, height);
    writePng (image, name);
    return image;
}

// Largest difference of the red, green, blue and alpha channels.
inline int colourDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()));
}

inline ::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected,
                                             int tolerance = 3)
{
    if (! image.getBounds().contains (x, y))
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") lies outside the image";
    const auto actual = image.getPixelAt (x, y);
    if (colourDistance (actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                         << actual.toDisplayString (true) << ", expected "
                                         << expected.toDisplayString (true);
}

// Every pixel of the rectangle is within the tolerance of the colour.
inline ::testing::AssertionResult areaIs (const juce::Image& image, juce::Rectangle<int> area, juce::Colour expected,
                                          int tolerance = 3)
{
    area = area.getIntersection (image.getBounds());
    if (area.isEmpty())
        return ::testing::AssertionFailure() << "empty sample area";
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance (image.getPixelAt (x, y), expected) > tolerance)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                                     << image.getPixelAt (x, y).toDisplayString (true)
                                                     << ", expected " << expected.toDisplayString (true);
    return ::testing::AssertionSuccess();
}

// Number of pixels of the rectangle within the tolerance of the colour.
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 3)
{
    int n = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (colourDistance (image.getPixelAt (x, y), colour) <= tolerance)
                ++n;
    return n;
}

// Draws into a fresh opaque image with a drawing function.
inline juce::Image draw (int width, int height, juce::Colour background, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

// Installs the plug-in's look as the framework default for the lifetime of the object,
// so every font is resolved through the embedded typefaces.
class ScopedDefaultLook
{
public:
    ScopedDefaultLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&look);
        juce::Typeface::clearTypefaceCache();
    }
    ~ScopedDefaultLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }
    VykCLAF_Base look;
};

// True when an X display is there (tests run under xvfb-run). Alert windows always
// open on the desktop, so tests that make one skip without a display.
inline bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// Puts a component on screen as a host shows its editor. A call-out or other modal window
// takes the keyboard focus, which only a component on screen can have.
inline void showAsAHostDoes (juce::Component& c)
{
    c.addToDesktop (0);
    c.setVisible (true);
}

#define VYK_REQUIRE_DISPLAY()   \
    if (! vykgui::hasDisplay()) \
    GTEST_SKIP() << "needs an X display: run under xvfb-run"

// Runs the message loop for a moment, so that asynchronous work (call-out launches,
// deferred deletes) happens.
inline void pumpMessages (int milliseconds = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
} // namespace vykgui
