/*
 * Draws linear sliders by turning the framework's pixel position into a thumb, bar or line, with
 * colours taken from the slider on each call. Positions that are not finite are replaced before
 * they reach the geometry, and empty sizes are caught before shapes are scaled or stroked. The
 * background goes down first and hover marks are added near the end. The octave selector differs
 * from the rest: it ignores the pixel position and picks its cell from the slider's value.
 */
#include "gui/lookandfeel/SliderLooks.h"
#include "gui/lookandfeel/LookDrawing.h"
#include <cmath>

namespace
{
// Keeps NaN and infinity out of the path coordinates. The caller picks the fallback that suits its
// look, such as the bottom edge for an empty bar.
float finiteOr (float v, float fallback) noexcept
{
    return std::isfinite (v) ? v : fallback;
}

void strokeLine (juce::Graphics& g, float x0, float y0, float x1, float y1, float width)
{
    // Written as a negated comparison so that a NaN width is rejected too; width <= 0 would let it
    // through.
    if (! (width > 0.0f))
        return;
    juce::Path p;
    p.startNewSubPath (x0, y0);
    p.lineTo (x1, y1);
    // The rounded caps reach half the line width beyond both end points.
    g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

//==============================================================================
float VykCLAF_Step16StepSlider::thumbCentre (float sliderPos, int height, float th) noexcept
{
    // The limits a and b leave slightly more than half a thumb plus one pixel at both ends, so the
    // thumb stays inside the frame. For height 100 and th 8.17 they are about 5.12 and 94.88;
    // position 0 then puts the thumb's top edge at about 1.04, just inside the frame line at 1.
    const float a = 1.0f + 0.505f * th;
    const float b = (float) height - 0.505f * th - 1.0f;
    // Guards the division below, as a slider can be painted before it has a height.
    if (height <= 0)
        return a;
    // Rescales 0..height linearly to a..b. A position that is not finite counts as 0 and lands at
    // the top.
    return a + (b - a) * finiteOr (sliderPos, 0.0f) / (float) height;
}

void VykCLAF_Step16StepSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int height, float sliderPos, float,
                                                 float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const int w = slider.getWidth(), h = slider.getHeight();
    const auto bg = slider.findColour (juce::Slider::backgroundColourId);
    g.fillAll (bg);

    const float W = (float) juce::jmax (w - 2, 0), H = (float) (juce::jmax (h, 2) - 2);
    const auto outline = slider.findColour (juce::Slider::rotarySliderOutlineColourId);
    g.setColour (slider.isMouseOver (false) ? outline.brighter (0.3f) : outline);
    if (W > 0.0f && H > 0.0f)
        g.drawRoundedRectangle (1.0f, 1.0f, W, H, 1.0f, 1.0f);

    const float th = juce::jmax (0.083333f * H, 0.0f);
    // This mapping relies on getSliderThumbRadius returning 0: sliderPos then covers the full
    // height, and the inset is applied once, here.
    const float yt = thumbCentre (sliderPos, height, th);

    if (slider.isEnabled() && W > 0.0f)
    {
        const double m1 = vyklook::readNumber (slider, "Mod1", 0.0);
        const double m2 = vyklook::readNumber (slider, "Mod2", 0.0);
        auto bar = [&] (double m, float xb, juce::Colour c)
        {
            if (m == 0.0)
                return;
            // Y grows downwards, so a positive depth is subtracted and the bar rises from the
            // thumb; a depth of 1 spans the whole frame height. The end is clamped to the frame:
            // with H 98 and yt 50, a depth of 0.25 ends at 25.5, while -0.75 would reach 123.5 and
            // stops at 99.
            const float end = (float) juce::jlimit (1.0, 1.0 + (double) H, (double) yt - m * (double) H);
            juce::Path p;
            p.startNewSubPath (xb, yt);
            p.lineTo (xb, end);
            // A slot without a source has a transparent colour and draws nothing.
            g.setColour (c.withMultipliedAlpha (0.9f));
            g.strokePath (p, juce::PathStrokeType (0.11f * W, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        };
        // The two bars run near opposite side edges so that they don't overlap. They are drawn
        // before the thumb, which covers the ends where they start.
        bar (m1, 0.113f * W, slider.findColour (juce::Slider::textBoxHighlightColourId));
        bar (m2, 0.92f * W, slider.findColour (juce::Slider::trackColourId));
    }

    const float e = juce::jmax (0.05f * W, 1.0f);
    const juce::Rectangle<float> thumb (1.0f + e, yt - th * 0.5f, juce::jmax (W - 2.0f * e, 0.0f), th);
    g.setColour (slider.findColour (juce::Slider::thumbColourId));
    g.fillRoundedRectangle (thumb, 1.0f);
    g.setColour (bg.darker (0.9f));
    g.drawRoundedRectangle (thumb, 1.0f, 0.9f);
}

//==============================================================================
void VykCLAF_MixLevSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                             float, float, juce::Slider::SliderStyle style, juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    const float cx = (float) x + (float) width * 0.5f;
    // The line takes 13 % of the width within 2 to 10 pixels: a width of 40 gives 5.2, a width of
    // 100 gives 10.
    const float tw = juce::jlimit (2.0f, 10.0f, (float) width * 0.13f);
    const auto track = slider.findColour (juce::Slider::trackColourId);
    const float pos = finiteOr (sliderPos, (float) (y + height));
    const bool horizontal = style == juce::Slider::LinearHorizontal || style == juce::Slider::LinearBar;

    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    strokeLine (g, cx, (float) (y + height), cx, (float) y, tw);

    // The framework passes an x coordinate for the horizontal styles and a y coordinate for
    // vertical ones, so the fixed coordinate has to come from the track's middle.
    const juce::Point<float> value = horizontal ? juce::Point<float> (pos, (float) y + (float) height * 0.5f)
                                                : juce::Point<float> (cx, pos);
    if (slider.isEnabled())
    {
        g.setColour (track);
        strokeLine (g, cx, (float) (y + height), value.x, value.y, tw);
    }

    // The thumb is sized from the whole component, not from the passed track area. A 40 x 200
    // slider gives 32 x 32, less a margin of 2.56 on each side. It is drawn for a disabled slider
    // too, which loses only the value line and the hover marks.
    const int a = (int) (slider.getWidth() * 0.8), b = (int) (slider.getHeight() * 0.16);
    const float e = (float) b * 0.08f;
    g.setColour (track.brighter (0.3f).withAlpha (0.5f));
    g.fillRoundedRectangle (cx - (float) a * 0.5f + e, value.y - (float) b * 0.5f + e, juce::jmax (0.0f, (float) a - 2.0f * e),
                            juce::jmax (0.0f, (float) b - 2.0f * e), 1.0f);

    if (slider.isEnabled() && slider.isMouseOverOrDragging() && slider.getWidth() > 0 && slider.getHeight() > 0)
    {
        auto marks = knobPaths.getPath (3);
        // The marks are stretched to the component without keeping their proportions, so they
        // reach the corners at whatever shape the slider has.
        marks.scaleToFit (0.0f, 0.0f, (float) slider.getWidth(), (float) slider.getHeight(), false);
        g.setColour (track.withAlpha (0.9f));
        g.strokePath (marks, juce::PathStrokeType (1.5f));
    }
}

//==============================================================================
void VykCLAF_HoriSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Both members are overwritten here before they are read, so no values carry over from one
    // paint, or one slider, to the next.
    bounds = slider.getLocalBounds();
    trackWidth = (float) height * 0.2f;
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    const float cy = (float) y + (float) height * 0.5f;
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    strokeLine (g, (float) x, cy, (float) (x + width), cy, trackWidth);

    const float bw = (float) bounds.getWidth();
    // A 200 pixel slider keeps the thumb centre between 14 and 186, so near the ends the thumb
    // stops following the position. A position that is not finite ends up at the left limit.
    const float tx = juce::jlimit (bw * 0.07f, juce::jmax (bw * 0.07f, bw * 0.93f), finiteOr (sliderPos, 0.0f));
    // A disabled slider shows just the background and the empty line, without value or thumb.
    if (! slider.isEnabled())
        return;
    g.setColour (slider.findColour (juce::Slider::trackColourId).withAlpha (0.7f));
    strokeLine (g, (float) x, cy, tx, cy, trackWidth);
    const float d = trackWidth * 2.35f;
    const juce::Rectangle<float> thumb (tx - d * 0.5f, cy - d * 0.5f, d, d);
    g.setColour (slider.findColour (juce::Slider::thumbColourId).brighter (slider.isMouseOverOrDragging() ? 0.5f : 0.0f));
    g.fillEllipse (thumb);
    g.setColour (juce::Colour (0x90292929));
    g.drawEllipse (thumb, 1.0f);
}

//==============================================================================
int VykCLAF_OctSlider::selectedCell (double value) noexcept
{
    // The range is tested before the cast because the cast truncates towards zero: -2.5 would
    // become -0.5 and wrongly select cell 0. Casting NaN or a huge value to int would be
    // undefined.
    if (! std::isfinite (value) || value + 2.0 < 0.0 || value + 2.0 >= 5.0)
        return -1;
    // Fractions fall into the cell below: 1.0 gives cell 3, 2.9 gives cell 4, and 3.0 has already
    // been turned away.
    return (int) (value + 2.0);
}

void VykCLAF_OctSlider::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                          juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    const float bw = (float) slider.getWidth(), bh = (float) slider.getHeight();
    const float c = bw * 0.2f;
    const float left0 = (bw - 5.0f * c) * 0.5f;
    const int selected = selectedCell (slider.getValue());
    for (int i = 0; i < 5; ++i)
    {
        // Half a pixel is left free on both sides, which makes a one pixel gap between neighbours.
        // At width 100 the middle cell runs from 40.5 to 59.5.
        const juce::Rectangle<float> cell (left0 + (float) i * c + 0.5f, 0.0f, juce::jmax (c - 1.0f, 0.0f), bh);
        // A result of -1 matches no index, so a value out of range leaves all five cells unfilled.
        if (i == selected)
        {
            g.setColour (slider.findColour (juce::Slider::thumbColourId));
            g.fillRect (cell);
        }
        else
        {
            g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
            g.fillRect (cell);
            g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
            g.drawRect (cell, 1.0f);
        }
    }
    if (slider.isMouseOverOrDragging())
    {
        g.setColour (slider.findColour (juce::Slider::thumbColourId).darker (0.5f).withAlpha (0.7f));
        g.drawRect (slider.getLocalBounds(), 2);
    }
}

//==============================================================================
void VykCLAF_ProbLFO_ProbSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                   float sliderPos, float, float, juce::Slider::SliderStyle,
                                                   juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    const auto thumb = slider.findColour (juce::Slider::thumbColourId);
    g.setColour (thumb.withAlpha (0.15f));
    g.fillRect (0.5f, 0.0f, juce::jmax ((float) slider.getWidth() - 1.0f, 0.0f), (float) slider.getHeight());
    // Falling back to the bottom edge gives a bar of no height, so just the faint column remains.
    const float pos = finiteOr (sliderPos, (float) (y + height));
    const float bw = juce::jmax ((float) width - 1.0f, 0.0f), bh = juce::jmax ((float) (y + height) - pos, 0.0f);
    if (bw <= 0.0f || bh <= 0.0f)
        return;
    juce::Path bar;
    // Only the two top corners are rounded; the foot stays square on the bottom edge. With y 0,
    // height 100 and position 30 the bar is 70 high.
    bar.addRoundedRectangle ((float) x + 0.5f, pos, bw, bh, 8.0f, 8.0f, true, true, false, false);
    g.setColour (thumb);
    g.fillPath (bar);
}

//==============================================================================
void VykCLAF_MSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    const auto c = slider.findColour (juce::Slider::trackColourId);
    const bool enabled = slider.isEnabled();
    const float m = (float) width * 0.03f;
    const juce::Rectangle<float> column ((float) x + m, (float) y, juce::jmax ((float) width - 2.0f * m, 0.0f), (float) height);
    g.setColour (c.darker (0.5f).withAlpha (0.1f));
    g.fillRect (column);

    const float pos = finiteOr (sliderPos, (float) (y + height));
    const float bottom = (float) (y + height);
    if (bottom > pos)
    {
        // Both points share x 0, so the gradient runs straight down. It starts at the value, not
        // at the column's top, and therefore spans the whole bar at whatever level.
        g.setGradientFill (juce::ColourGradient (c.withAlpha (enabled ? 0.5f : 0.1f), 0.0f, pos,
                                                 c.darker (0.7f).withAlpha (enabled ? 0.2f : 0.035f), 0.0f, bottom, false));
        g.fillRect (column.withTop (pos).withBottom (bottom));
    }
    const auto line = c.brighter (0.7f).withAlpha (enabled ? 1.0f : 0.2f);
    g.setColour (line);
    // Drawn outside the bar's condition, so a slider at its lowest value still shows where it
    // stands. The line is centred on the position, one pixel to either side.
    g.fillRect (column.getX(), pos - 1.0f, column.getWidth(), 2.0f);
    if (enabled && slider.isMouseOver())
    {
        g.setColour (line);
        g.drawRect (slider.getLocalBounds(), 1);
    }
}
