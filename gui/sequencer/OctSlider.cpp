/*
 * Draws five side-by-side cells and turns a press on one of them into a whole slider value from -2
 * to 2. resized() computes the cell rectangles and bar insets, and both painting and hit testing
 * read them, so drawing and clicks agree. The hover handlers only update mouseOver and hoveredCell
 * and ask for a repaint. A press goes through cellAt() to setValue(), and paint() finds the filled
 * cell again from the value through selectedCell().
 */
#include "gui/sequencer/OctSlider.h"

OctSlider::OctSlider() : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
    setRange (-2.0, 2.0, 1.0);
    setSliderStyle (juce::Slider::LinearHorizontal);
    setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
}

void OctSlider::resized()
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float c = 0.2f * w;
    cells.clear();
    float x = (w - 5.0f * c) * 0.5f;
    const float y = 0.0f;
    for (int k = 0; k < 5; ++k)
    {
        // Appended unmerged, so the index in the list stays the cell number; joining touching
        // cells would break the lookup by index. Empty rectangles are not added, so a zero-size
        // component has no cells.
        cells.addWithoutMerging ({ x, y, c, h });
        x += c;
    }
    // Top and bottom inset per cell, symmetrical about the middle: at a height of 20 the bars are
    // 12, 16, 20, 16 and 12 high.
    insets = { 0.2f * h, 0.1f * h, 0.0f, 0.1f * h, 0.2f * h };
}

int OctSlider::selectedCell (double value) noexcept
{
    // Adding 2 moves -2..2 onto 0..4, so -2 gives cell 0 and 0 gives cell 2; the limit keeps other
    // values on the end cells.
    return juce::jlimit (0, 4, (int) (value + 2.0));
}

juce::Rectangle<float> OctSlider::barOf (int k) const
{
    if (! juce::isPositiveAndBelow (k, cells.getNumRectangles()))
        return {};
    const auto c = cells.getRectangle (k);
    const float in = insets[(size_t) k];
    // Half a pixel off either side leaves a one-pixel gap between neighbouring bars.
    return { c.getX() + 0.5f, c.getY() + in, juce::jmax (0.0f, c.getWidth() - 1.0f), juce::jmax (0.0f, c.getHeight() - 2.0f * in) };
}

void OctSlider::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Slider::backgroundColourId));
    const int selected = selectedCell (getValue());
    for (int k = 0; k < cells.getNumRectangles(); ++k)
    {
        const auto bar = barOf (k);
        if (k == selected)
        {
            g.setColour (findColour (juce::Slider::thumbColourId));
            g.fillRect (bar);
        }
        else
        {
            g.setColour (findColour (juce::Slider::rotarySliderFillColourId));
            g.fillRect (bar);
            g.setColour (findColour (juce::Slider::rotarySliderOutlineColourId));
            g.drawRect (bar, 1.0f);
        }
    }
    if (mouseOver && juce::isPositiveAndBelow (hoveredCell, cells.getNumRectangles()))
    {
        g.setColour (findColour (juce::Slider::thumbColourId).darker (0.5f).withAlpha (0.7f));
        g.drawRect (cells.getRectangle (hoveredCell), 2.0f);
    }
}

int OctSlider::cellAt (juce::Point<float> p) const
{
    for (int k = 0; k < cells.getNumRectangles(); ++k)
    {
        const auto c = cells.getRectangle (k);
        // Right and bottom edges are excluded, so a point on a shared edge belongs to the
        // right-hand cell alone.
        if (p.x >= c.getX() && p.y >= c.getY() && p.x < c.getRight() && p.y < c.getBottom())
            return k;
    }
    return -1;
}

void OctSlider::mouseEnter (const juce::MouseEvent& e)
{
    mouseOver = true;
    hoveredCell = cellAt (e.position);
    repaint();
}

void OctSlider::mouseMove (const juce::MouseEvent& e)
{
    if (! mouseOver)
        return;
    hoveredCell = cellAt (e.position);
    repaint();
}

void OctSlider::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    hoveredCell = -1;
    repaint();
}

void OctSlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return; // a right button edits nothing: it asks for MIDI learn
    const int k = cellAt (e.position);
    // The inverse of selectedCell(): cell 4 sets +2. Listeners have run by the time this returns.
    if (k >= 0)
        setValue ((double) (k - 2), juce::sendNotificationSync);
}
