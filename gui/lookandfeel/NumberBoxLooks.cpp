/*
 * Paints the number boxes and a horizontal value bar for sliders that JUCE draws through its
 * rotary callback. Each callback ignores the geometry it is handed and works from the component's
 * full size, filling the background first and then adding bar, text and frame as state allows.
 * Texts come from the component name, from vykparamtext or from the slider's own conversion, with
 * shared helpers guarding against non-finite and out-of-range values. How a disabled slider looks
 * differs from class to class. The step box keeps its outline as a member path that is refitted on
 * every paint with room for it.
 */
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/lookandfeel/LookDrawing.h"
#include "core/ParamText.h"
#include <cmath>

namespace
{
// Value of a slider for display: non-finite values read 0, huge ones are limited so
// that the integer conversions below stay defined.
double displayValue (double v)
{
    // Multiplied by 100 the limit is still only 1e11, far inside the 64-bit range used by whole().
    return std::isfinite (v) ? juce::jlimit (-1.0e9, 1.0e9, v) : 0.0;
}

juce::String whole (double v)
{
    // The cast drops the fraction towards zero, so callers settle the rounding first, with round,
    // floor or trunc.
    return juce::String ((juce::int64) v);
}

// Hundredths to the nearest whole number (the velocity ratio boxes).
juce::String percentOf (double v)
{
    // 0.756 gives 75.6 and reads 76; without the rounding step it would read 75.
    return whole (std::round (v * 100.0));
}

// Whole percents reached, the same text as the parameters' own ("0.999" reads 99%).
juce::String percentReached (double v)
{
    return vykparamtext::percent ((float) v);
}

bool hovered (juce::Slider& s)
{
    // Stays true while a drag goes on outside the box, so the highlight doesn't flicker off in
    // mid-drag.
    return s.isMouseOverOrDragging (false);
}

// Value bar from the left over the box (1, 1, w - 2, h - 2), v in 0..1.
juce::Rectangle<float> barRect (int w, int h, double v)
{
    const float bw = (float) juce::jmax (w - 2, 0);
    // displayValue has to come before the limit, since NaN fails both comparisons in jlimit and
    // would pass through as the width. A 52 x 20 box at 0.5 gives a bar 25 wide and 18 high.
    return { 1.0f, 1.0f, juce::jmax (bw * (float) juce::jlimit (0.0, 1.0, displayValue (v)), 0.0f),
             (float) juce::jmax (h - 2, 0) };
}
} // namespace

// Returns the text along with its point height as a fraction of the text area. Names must match
// exactly; an unlisted one is shown as a percentage.
VykCLAF_NumbBoxSliderNoLabel::ValueText VykCLAF_NumbBoxSliderNoLabel::valueText (const juce::String& name, double value,
                                                                                 const juce::String& ownText)
{
    const double v = displayValue (value);
    // The sign comes from the value and the digits from its truncated magnitude: 7 reads "+7st",
    // -7.9 reads "-7st" and 0 reads "0st".
    if (name == "PitchShift")
        return { (v > 0 ? "+" : (v < 0 ? "-" : "")) + whole (std::trunc (std::abs (v))) + "st", 0.6f };
    if (name == "VeloRatio")
        return { "x" + percentOf (v), 0.6f };
    // Rounding down keeps 0.999 at 99, so 100 appears only once it is reached; no unit is added.
    if (name == "Range")
        return { whole (std::floor (v * 100.0)), 0.6f };
    if (name == "Velo")
        return { vykparamtext::velocity ((float) v), 0.7f };
    if (name == "Oct")
        return { vykparamtext::stepOctave ((float) v), 0.79f };
    if (name == "Gate")
        return { percentReached (v), 0.7f };
    // These values mean nothing as percentages, so the slider's own value-to-text conversion
    // decides what is shown.
    if (name == "Clock" || name == "Chainer Size" || name == "Chainer StepInc" || name == "RecLeng")
        return { ownText, 0.7f };
    return { percentReached (v), 0.6f };
}

void VykCLAF_NumbBoxSliderNoLabel::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                     juce::Slider& slider)
{
    const int w = slider.getWidth(), h = slider.getHeight();
    const auto bg = slider.findColour (juce::Slider::backgroundColourId);
    g.fillAll (bg);
    // The text area gives up its top pixel row, or nothing if the height is 0. At h = 21 the text
    // has 20 pixels, so a factor of 0.7 makes 14 points.
    const int t = juce::jmin (h, 1);
    const float fh = (float) (h - t);
    const auto name = slider.getName();
    const auto vt = valueText (name, slider.getValue(), slider.getTextFromValue (slider.getValue()));
    const juce::Rectangle<float> box (1.0f, 1.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - 2, 0));

    // A disabled box hides its value: it returns before the bar, text and frame.
    if (! slider.isEnabled())
    {
        g.setColour (bg.darker (0.2f));
        g.fillRect (box);
        return;
    }
    // Painted before the text so that the digits stay on top of the translucent bar.
    if (name == "Pitch Rnd" || name == "Diffuse")
    {
        g.setColour (slider.findColour (juce::Slider::trackColourId).withAlpha (0.25f));
        g.fillRect (barRect (w, h, slider.getValue()));
    }
    // The constructor's height, kept at 1 or more, is provisional: withPointHeight replaces it
    // with the size that counts.
    g.setFont (juce::Font ("SemiBold", juce::jmax (1.0f, fh), juce::Font::bold).withPointHeight (vt.heightFactor * fh));
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    vyklook::fittedText (g, vt.text, { 0, t, w, h - t }, 0.3f);
    const bool over = hovered (slider);
    const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);
    g.setColour (over ? outline.brighter (0.8f) : outline);
    g.drawRect (box, over ? 3.0f : 1.3f);
}

void VykCLAF_MinMaxNumbBoxSlider::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                    juce::Slider& slider)
{
    const int w = slider.getWidth(), h = slider.getHeight();
    const auto bg = slider.findColour (juce::Slider::backgroundColourId);
    const bool enabled = slider.isEnabled(), over = hovered (slider);
    g.fillAll (bg);
    const juce::Rectangle<float> box (0.5f, 0.5f, (float) juce::jmax (w - 1, 0), (float) juce::jmax (h - 1, 0));
    // The outline colour serves as the fill here. darker (0) changes nothing, so at most one of
    // the two calls takes effect: 0.15 under the mouse, 0.5 when disabled.
    g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId)
                     .darker (over && enabled ? 0.15f : 0.0f)
                     .darker (enabled ? 0.0f : 0.5f));
    g.fillRoundedRectangle (box, 2.0f);
    if (! enabled)
        return;
    g.setFont (juce::Font ("SemiBold", juce::jmax (1.0f, (float) h), juce::Font::bold).withPointHeight (0.65f * (float) h));
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    vyklook::fittedText (g, slider.getTextFromValue (slider.getValue()),
                         vyklook::inset ({ 0.0f, 0.0f, (float) w, (float) h }, 1.5f).toNearestInt(), 0.3f);
    if (over)
    {
        g.setColour (bg.darker (0.9f));
        g.drawRoundedRectangle (box, 2.0f, 1.5f);
    }
}

VykCLAF_ChainerStepNumbBoxSliderl::VykCLAF_ChainerStepNumbBoxSliderl()
{
    // A 100 x 60 tag whose right-hand 18 % tapers to a point. The outline reaches all four limits,
    // so scaleToFit maps it exactly onto the target box.
    tag.startNewSubPath (0.0f, 0.0f);
    tag.lineTo (82.0f, 0.0f);
    tag.lineTo (100.0f, 30.0f);
    tag.lineTo (82.0f, 60.0f);
    tag.lineTo (0.0f, 60.0f);
    tag.closeSubPath();
}

juce::String VykCLAF_ChainerStepNumbBoxSliderl::valueText (double value)
{
    return vykparamtext::countFromOne ((float) displayValue (value));
}

void VykCLAF_ChainerStepNumbBoxSliderl::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                          juce::Slider& slider)
{
    const int w = slider.getWidth(), h = slider.getHeight();
    const auto bg = slider.findColour (juce::Slider::backgroundColourId);
    g.fillAll (bg);
    const int t = juce::jmin (h, 1);
    const float fh = (float) (h - t);
    const auto text = valueText (slider.getValue());
    const float tw = (float) juce::jmax (w - 2, 0), th = (float) juce::jmax (h - 2, 0);
    // This changes the member itself. Fitting it to a zero width or height would collapse it
    // beyond recovery, so a box too small for the outline leaves the path as it was.
    if (tw > 0.0f && th > 0.0f)
        tag.scaleToFit (1.0f, 1.0f, tw, th, false);

    if (slider.isEnabled())
    {
        g.setFont (juce::Font ("SemiBold", juce::jmax (1.0f, fh), juce::Font::bold).withPointHeight (0.65f * fh));
        g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
        // The text area leaves out the right 17 % so that the number is fitted within the tag's
        // body, clear of the tip: w = 60 leaves 50.
        vyklook::fittedText (g, text, { 0, t, juce::jmax (w - (int) (0.17 * w), 0), h - t }, 0.3f);
        if (tw > 0.0f && th > 0.0f)
        {
            const bool over = hovered (slider);
            const auto outline = slider.findColour (juce::Slider::textBoxOutlineColourId);
            g.setColour (over ? outline.brighter (0.8f) : outline);
            g.strokePath (tag, juce::PathStrokeType (over ? 3.0f : 1.3f));
        }
    }
    else if (tw > 0.0f && th > 0.0f)
    {
        // A disabled step keeps a thin, darker outline but shows no number.
        g.setColour (bg.darker (0.2f));
        g.strokePath (tag, juce::PathStrokeType (1.0f));
    }
}

void VykCLAF_NoteEchoNumbBox::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                juce::Slider& slider)
{
    const int w = slider.getWidth(), h = slider.getHeight();
    const bool enabled = slider.isEnabled();
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    g.setFont (juce::Font ("SemiBold", 1.0f, juce::Font::bold).withPointHeight (0.7f * (float) h));
    // Unlike the other boxes here, this one still shows its value when disabled, faded to 35 %.
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId).withAlpha (enabled ? 1.0f : 0.35f));
    vyklook::fittedText (g, slider.getTextFromValue (slider.getValue()), { 0, 0, w, h }, 0.3f);
    if (enabled && hovered (slider))
    {
        g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
        g.drawRect (slider.getLocalBounds(), 1);
    }
}

void VykCLAF_ProbSlider::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                           juce::Slider& slider)
{
    const int w = slider.getWidth(), h = slider.getHeight();
    const bool over = hovered (slider);
    g.fillAll (slider.findColour (juce::Slider::backgroundColourId).brighter (over ? 0.05f : 0.0f));
    // The background, with its slight hover lift, is already painted, so a disabled slider shows
    // that and no bar.
    if (! slider.isEnabled())
        return;
    g.setColour (slider.findColour (juce::Slider::trackColourId).brighter (over ? 0.2f : 0.0f));
    // The bar takes the raw value, not its place in the slider's range, so the slider has to run
    // from 0 to 1 for a full bar to mean its maximum.
    g.fillRect (barRect (w, h, slider.getValue()));
}
