/*
 * Paints the modulation editors' knobs, number boxes, probability bars and step bars as JUCE
 * look-and-feel callbacks. The slider decides what appears: its component name, state, value and
 * text-value suffix select the text or shape, and its colour ids supply the paint. The number
 * boxes pass name and value to a static textFor, which formats them through vykparamtext, then fit
 * the result into the box. Painting runs back to front, so the order of the drawing calls is part
 * of the look. The corner brackets are a member path rescaled in place, so they carry their shape
 * from one paint to the next.
 */
#include "gui/lookandfeel/ModSliderLooks.h"
#include "gui/lookandfeel/LookDrawing.h"
#include "core/ParamText.h"
#include <cmath>

namespace
{
using S = juce::Slider;
constexpr float pi = juce::MathConstants<float>::pi;
} // namespace

//==============================================================================
void VykCLAF_FlatKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int, float sliderPos,
                                         float startAngle, float endAngle, juce::Slider& slider)
{
    const auto name = slider.getName();
    const bool bipolar = fxUnitShared->isBipolarName (name);
    const bool active = slider.isEnabled() && name != "----";
    const bool hovering = slider.isMouseOverOrDragging (false) && slider.isEnabled();
    const bool isType = name == "Type";
    const int w = slider.getWidth(), h = slider.getHeight();
    const float pos = vyklook::safeProportion (sliderPos);

    const int s = juce::jmin (w, h);
    // The knob is a circle in the square of the shorter side, 2 pixels in from its edges. A 40 x
    // 50 slider gives s = 40, d = 36 and r = 18; below 4 pixels the diameter stays 0 instead of
    // going negative.
    const float d = (float) juce::jmax (s - 4, 0), r = d * 0.5f;
    const float cx = (float) x + 2.0f + r, cy = (float) y + 2.0f + r;
    // The caption takes what is left under the knob and overlaps its square by 8 %. For 40 x 50 at
    // y = 0 it starts at 40 - 3 = 37 and ends at 48, so it is 11 high; in a square slider hardly a
    // pixel remains, and the height never drops below 0.
    const int capTop = juce::jmin ((int) (0.97 * h), y + s - (int) (0.08 * s));
    const juce::Rectangle<int> caption (x, capTop, s, juce::jmax ((int) (0.97 * h) - (y + s - (int) (0.08 * s)), 0));

    const auto tr = slider.findColour (S::trackColourId);
    const auto tx = slider.findColour (S::textBoxTextColourId);
    g.fillAll (slider.findColour (S::backgroundColourId));

    const float thick = juce::jmax (0.08f * (float) width, 1.0f);
    // The faint track is fixed at 1.2 pi to 2.8 pi, whereas the value angle below follows the
    // slider's own start and end angles. The two line up only if the slider uses that same rotary
    // range.
    g.setColour (tr.withAlpha (0.2f));
    g.fillPath (vyklook::strokedArc (cx, cy, 0.95f * r, 1.2 * pi, 2.8 * pi, thick));

    const float a = startAngle + pos * (endAngle - startAngle);
    // An inactive knob stops at the track and the caption: the value arc, the pointer and the
    // hover frame are all drawn in here.
    if (active)
    {
        juce::Path arc;
        if (bipolar)
        {
            // With the 1.2 to 2.8 pi range, 0.5 maps to 2 pi, straight up. The limits match the
            // gap's edges: 0.48 gives 1.968 pi and 0.52 gives 2.032 pi, so an arc cannot run
            // backwards past 1.97 or 2.03 pi. Between the limits the path stays empty and nothing
            // is filled. Change limits and angles together.
            if (pos < 0.48f)
                arc = vyklook::strokedArc (cx, cy, 0.95f * r, a, 1.97 * pi, thick);
            else if (pos > 0.52f)
                arc = vyklook::strokedArc (cx, cy, 0.95f * r, 2.03 * pi, a, thick);
        }
        else if (! isType)
            arc = vyklook::strokedArc (cx, cy, 0.95f * r, 1.2 * pi, a, thick);
        g.setColour (tr.brighter (0.1f));
        g.fillPath (arc);

        juce::Path pointer;
        // The pointer is built upright around the origin, from 0.08 r to 0.73 r above it, then
        // rotated and only afterwards moved to the centre. Moving it first would swing it around
        // the component's corner.
        pointer.addRoundedRectangle (-0.12f * r, -0.73f * r, 0.24f * r, 0.65f * r, 1.0f);
        pointer.applyTransform (juce::AffineTransform::rotation (a).translated (cx, cy));
        g.setColour (tr);
        g.fillPath (pointer);

        if (hovering && ! isType && d > 0.0f)
        {
            // A local copy is scaled, so the helper's own path keeps its shape for the next paint.
            auto framePath = knobPaths.getFramePath();
            framePath.scaleToFit ((float) x + 2.0f, (float) y + 2.0f, d, d, true);
            g.setColour (tr.withAlpha (0.8f));
            g.strokePath (framePath, juce::PathStrokeType (1.1f));
        }
    }

    if (! isType)
    {
        g.setColour (tx.darker (0.3f));
        g.setFont (vyklook::fontPt ("SemiBold", 0.57f * (float) caption.getHeight()));
        vyklook::fittedText (g, name, caption, 0.5f);
    }

    // The signs give way to the hover frame, but a disabled bipolar knob keeps them because
    // hovering needs an enabled slider. For d = 36 their strip starts at 30 and is 9 high,
    // overlapping the knob's lower edge.
    if (bipolar && ! hovering)
    {
        const int top = juce::jmin ((int) (0.1f * d) + (int) d, (int) (0.85f * d));
        const juce::Rectangle<int> marks (x, top, w, juce::jmax ((int) (0.1f * d) + (int) d - (int) (0.85f * d), 0));
        g.setColour (tx);
        g.setFont (vyklook::fontPt ("SemiBold", 1.1f * (float) marks.getHeight()));
        vyklook::fittedText (g, "-", marks, 0.5f, juce::Justification::centredLeft);
        vyklook::fittedText (g, "+", marks, 0.5f, juce::Justification::centredRight);
    }
}

//==============================================================================
juce::String VykMod2_CLAF_NumbBoxSlider::textFor (const juce::String& name, const juce::String& suffix, double v)
{
    // The bound parameter's own texts (the host shows them too); "Smth" adds its caption.
    const float x = std::isfinite (v) ? (float) v : 0.0f;
    // Names are compared exactly, case and spaces included. For the rates the suffix acts as a
    // mode switch and is never shown as a unit: "nosync" selects a free rate, which has a separate
    // format for "SAH Rate", while every other suffix, an empty one too, gives the synced text
    // that both kinds share.
    const bool rate = name == "LFO Rate" || name == "Rate", sahRate = name == "SAH Rate";
    if (rate || sahRate)
    {
        if (suffix == "nosync")
            return sahRate ? vykparamtext::samplingRate (x) : vykparamtext::modRate (x);
        return vykparamtext::syncedRate (x);
    }
    if (name == "Smth")
        return name + " " + vykparamtext::percent (x);
    if (name == "Percent")
        return vykparamtext::percent (x);
    if (name == "Offset")
        return vykparamtext::offsetPercent (x);
    return {};
}

// The geometry and position arguments are ignored: the box covers the whole component and reads
// the value from the slider. The hover tint goes on last, at 30 % opacity, so it also colours the
// text.
void VykMod2_CLAF_NumbBoxSlider::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                   juce::Slider& slider)
{
    const int h = slider.getHeight();
    g.fillAll (slider.findColour (S::backgroundColourId));
    g.setColour (slider.findColour (S::textBoxTextColourId));
    const auto name = slider.getName();
    g.setFont (vyklook::font ("SemiBold", 0.8f * (float) h));
    // This replaces the font set just above. It is measured in points rather than in JUCE's font
    // height, so the two factors can't be compared directly.
    if (name == "Smth")
        g.setFont (g.getCurrentFont().withPointHeight (0.6f * (float) h));
    vyklook::fittedText (g, textFor (name, slider.getTextValueSuffix(), slider.getValue()), slider.getLocalBounds(), 0.3f);
    if (slider.isMouseOverOrDragging())
        g.fillAll (slider.findColour (S::trackColourId).brighter (0.5f).withAlpha (0.3f));
}

//==============================================================================
void VykMod2_CLAF_ProbLFO_ProbSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height,
                                                        float sliderPos, float minSliderPos, float, juce::Slider::SliderStyle,
                                                        juce::Slider& slider)
{
    const auto bg = slider.findColour (S::backgroundColourId);
    const auto ol = slider.findColour (S::textBoxOutlineColourId);
    const auto bounds = slider.getLocalBounds().toFloat();
    g.fillAll (bg);
    g.setColour (bg);
    g.fillRoundedRectangle (bounds.getX() + 1.0f, bounds.getY(), juce::jmax (0.0f, bounds.getWidth() - 2.0f),
                            bounds.getHeight(), 4.0f);
    g.setColour (ol);
    g.drawHorizontalLine ((int) minSliderPos, bounds.getX() + 1.0f, bounds.getRight() - 1.0f);
    g.drawHorizontalLine (y, bounds.getX() + 1.0f, bounds.getRight() - 1.0f);

    // The bar is inset by 10.5 % of the width less one pixel at each side. A width of 21 gives wm
    // = 20, an inset of 2.1 and a bar 15.8 wide.
    const float wm = (float) (width - 1);
    // sliderPos is a pixel coordinate that shrinks as the value rises, not a proportion. With y =
    // 0 and height 100, a position of 30 gives a bar 70 high. A non-finite position falls back to
    // the bottom edge, which leaves the bar empty.
    const float pos = std::isfinite (sliderPos) ? sliderPos : (float) (y + height);
    g.setColour (slider.findColour (S::trackColourId));
    g.fillRect (juce::Rectangle<float> ((float) x + 0.5f + 0.105f * wm, pos, juce::jmax (0.0f, wm - 2.0f * 0.105f * wm),
                                        juce::jmax (0.0f, (float) (height + y) - pos)));
    g.setColour (ol);
    g.drawRect (bounds, 1.0f);
}

//==============================================================================
VykMod2_CLAF_NumbBoxSlider2::VykMod2_CLAF_NumbBoxSlider2()
{
    // Each row is one corner as arm end, corner, arm end, in a 100 x 25 design space. The corners
    // touch its limits, so fitting the path to the slider puts them on the edges; the arms cover 7
    // % of the width and 28 % of the height.
    const float pts[4][3][2] = { { { 0, 7 }, { 0, 0 }, { 7, 0 } },
                                 { { 0, 18 }, { 0, 25 }, { 7, 25 } },
                                 { { 100, 7 }, { 100, 0 }, { 93, 0 } },
                                 { { 100, 18 }, { 100, 25 }, { 93, 25 } } };
    for (auto& corner : pts)
    {
        brackets.startNewSubPath (corner[0][0], corner[0][1]);
        brackets.lineTo (corner[1][0], corner[1][1]);
        brackets.lineTo (corner[2][0], corner[2][1]);
    }
}

juce::String VykMod2_CLAF_NumbBoxSlider2::textFor (const juce::String& name, double v)
{
    // The bound parameter's own texts (the host shows them too), with the box's caption.
    const float x = std::isfinite (v) ? (float) v : 0.0f;
    // The trailing space belongs to the name: "Start" without it would match nothing and show no
    // text.
    if (name == "Start " || name == "Size ")
        return name + " " + vykparamtext::countFromOne (x);
    if (name == "loopSpdHz")
        return vykparamtext::envelopeRate (x);
    if (name == "stepratemode2")
        return vykparamtext::stepRateFactor (x);
    if (name == "Swing")
    {
        // The sign is written apart from the padded magnitude, because padding a signed number
        // would put zeros before the minus. -7 becomes "-007%", 25 becomes "+025%" and 0 becomes
        // "000%" with no sign.
        const int n = vykparamtext::swingPercents (x);
        return juce::String ("Swg   ") + (n > 0 ? "+" : n < 0 ? "-"
                                                              : "")
               + juce::String (std::abs (n)).paddedLeft ('0', 3) + "%";
    }
    return {};
}

void VykMod2_CLAF_NumbBoxSlider2::drawRotarySlider (juce::Graphics& g, int, int, int, int height, float, float, float,
                                                    juce::Slider& slider)
{
    const int h = slider.getHeight();
    const float k = juce::jmax (0.09f * (float) height, 1.0f);
    g.fillAll (slider.findColour (S::backgroundColourId));
    g.setColour (slider.findColour (S::textBoxTextColourId));
    const auto name = slider.getName();
    float scale = 0.65f;
    if (name == "Start " || name == "Size " || name == "Swing")
        scale = 0.68f;
    else if (name == "loopSpdHz")
        scale = 0.7f;
    else if (name == "stepratemode2")
        scale = 0.6f;
    // The point size is cut to a whole number: at a height of 30, "Swing" gets 0.68 * 30 = 20.4,
    // so 20.
    g.setFont (vyklook::fontPt ("SemiBold", (float) (int) (scale * (float) h)));
    // The text keeps clear of the corner brackets (7 % of the width at each side).
    const int clear = (int) std::ceil (0.08f * (float) slider.getWidth() + k);
    vyklook::fittedText (g, textFor (name, slider.getValue()), slider.getLocalBounds().reduced (clear, 0), 0.3f);

    // The brackets are rescaled in place, so fitting them to an empty box would flatten the member
    // path for good; no later paint could stretch it back.
    if (slider.getWidth() <= 0 || h <= 0)
        return;
    brackets.scaleToFit (0.0f, 0.0f, (float) slider.getWidth(), (float) h, false);
    const bool over = slider.isMouseOverOrDragging();
    g.setColour (slider.findColour (S::textBoxOutlineColourId).withAlpha (over ? 1.0f : 0.4f));
    g.strokePath (brackets, juce::PathStrokeType (over ? 1.8f * k : k));
}

//==============================================================================
void VykMod2_CLAF_WaveSlider::drawLinearSlider (juce::Graphics& g, int x, int y, int w, int h, float, float, float,
                                                juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto th = slider.findColour (S::thumbColourId);
    g.fillAll (slider.findColour (S::backgroundColourId));
    g.fillAll (th.darker (0.1f).withAlpha (0.15f));
    const auto suffix = slider.getTextValueSuffix();
    if (suffix.isEmpty())
        return;
    const double v = slider.getValue();
    juce::Path shape;
    // Written as a negated comparison so that NaN lands here too and draws the flat baseline
    // instead of reaching the shape lookup. The baseline appears whatever the suffix says, as long
    // as it isn't empty.
    if (! (v > 0.0))
    {
        shape.startNewSubPath ((float) x, (float) (y + h - 2));
        shape.lineTo ((float) (x + w), (float) (y + h - 2));
    }
    else
    {
        // An exact list lookup makes unknown text give -1 and draw no shape; parsing it as a
        // number would turn such text into 0 and show the first shape.
        static const juce::StringArray indexTexts { "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12" };
        const int i = indexTexts.indexOf (suffix);
        if (i < 0)
            return;
        juce::Rectangle<float> area ((float) x, (float) y, (float) w, (float) h);
        shape = wavePaths->getPathForWaveSlider (i, (float) juce::jmin (v, 1.0), area);
    }
    // The gradient spans the shape's own bounds, so a low step still fades from 85 % to 20 %
    // opacity over its full height. The baseline encloses no area, so only the stroke below makes
    // it visible.
    const auto b = shape.getBounds();
    g.setGradientFill (juce::ColourGradient (th.brighter (0.1f).withAlpha (0.85f), b.getCentreX(), b.getY(),
                                             th.darker (0.1f).withAlpha (0.2f), b.getCentreX(), b.getBottom(), false));
    g.fillPath (shape);
    g.setColour (th.darker (0.2f));
    g.strokePath (shape, juce::PathStrokeType (juce::jmax (0.035f * (float) w, 1.0f)));
}
