#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the panels inside the sequencer area (mode selector, bottom-page selector, the
// modulation strip's unit tiles, the reset knob) ask of the panel that holds the area.
// The area's main panel implements it; a panel finds it with find() and, outside the
// area (a panel on its own in a test), finds none and does nothing. Message thread only.
class VykSeqAreaActions
{
public:
    virtual ~VykSeqAreaActions() = default;

    // The actions of the area `c` is shown in, or nullptr.
    static VykSeqAreaActions* find (const juce::Component& c) { return c.findParentComponentOfClass<VykSeqAreaActions>(); }

    // The area's height: the size of the call-outs opened inside it follows it.
    virtual int getAreaHeight() const = 0;
    // Shows the editor and control panel of mode 0..5.
    virtual void showMode (int mode) = 0;
    // Shows bottom page 0..3.
    virtual void showBottomPage (int page) = 0;
    // A unit tile's click: shows, retitles or hides the floating window of unit 0..3.
    virtual void openModFloatWndw (int unit) = 0;
};
