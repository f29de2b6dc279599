#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The 16 step columns of a 16-step editor (Acid, M5816, Step16) and where its randomise
// column and LED strip go. Every row of the editor receives the same list, so step n of
// each row sits in the same vertical column.
struct VykStepColumns
{
    static constexpr int numSteps = 16;

    juce::Rectangle<int> inner; // the editor less its margins
    juce::Rectangle<int> rndColumn; // left column of the "R" buttons
    juce::Rectangle<int> stepArea; // rows area: x and width of every 16-step row
    juce::Rectangle<int> ledStrip; // over the columns, inside the LED band
    int ledBand = 0; // height of the LED band at the top of `inner`
    juce::RectangleList<int> columns; // absolute, in the editor's coordinates
    juce::RectangleList<int> relative; // x relative to the rows' left edge, y = 0

    // The rule for an editor of w x h; `ledFraction` is the LED band's share of the height.
    static VykStepColumns compute (int w, int h, float ledFraction);

    // Rectangle n (0-based) of a list, or an empty one at x = 0 when there is none.
    static juce::Rectangle<int> at (const juce::RectangleList<int>& list, int n) noexcept;
    // Row list of a 16-step row of height h: (x of base n, 0, width of base 1, h).
    static juce::RectangleList<int> rowList (const juce::RectangleList<int>& base, int h);
};
