#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Five-cell octave selector (-2 .. +2) of the Acid pitch column. A click on a cell sets
// its octave; the value cannot be dragged. The selected cell is a filled bar, the others
// outlined, and the middle bar is the tallest. It draws itself.
class OctSlider : public juce::Slider
{
public:
    OctSlider();

    void resized() override;
    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    // Cell 0..4 containing the point, or -1.
    int cellAt (juce::Point<float>) const;
    // The cell drawn as selected for a value: int(value + 2) within 0..4.
    static int selectedCell (double value) noexcept;
    // The bar drawn inside cell k.
    juce::Rectangle<float> barOf (int k) const;

    juce::RectangleList<float> cells;
    std::array<float, 5> insets {};
    bool mouseOver = false;
    int hoveredCell = -1;
};
