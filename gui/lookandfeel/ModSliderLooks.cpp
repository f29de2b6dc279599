#include "gui/lookandfeel/ModSliderLooks.h"
#include "gui/lookandfeel/LookDrawing.h"
#include <cmath>

namespace
{
using S = juce::Slider;
constexpr float pi = juce::MathConstants<float>::pi;

const juce::StringArray& syncedRateTexts()
{
    static const juce::StringArray texts { "16/1", "8/1",  "4/1",  "2/1D",  "4/1T", "2/1",   "1/1D", "2/1T", "1/1",
                                           "1/2D", "1/1T", "1/2",  "1/4D",  "1/2T", "1/4",   "1/8D", "1/4T", "1/8",
                                           "1/16D", "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64" };
    return texts;
}

juce::String freeRateText (double value, double logSpan)
{
    const double f = std::exp (value * logSpan - 4.605170185988091);
    return juce::String ((float) ((int) (f * 1000.0)) * 0.001f) + "Hz";
}
}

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
    const float d = (float) juce::jmax (s - 4, 0), r = d * 0.5f;
    const float cx = (float) x + 2.0f + r, cy = (float) y + 2.0f + r;
    const int capTop = juce::jmin ((int) (0.97 * h), y + s - (int) (0.08 * s));
    const juce::Rectangle<int> caption (x, capTop, s, juce::jmax ((int) (0.97 * h) - (y + s - (int) (0.08 * s)), 0));

    const auto tr = slider.findColour (S::trackColourId);
    const auto tx = slider.findColour (S::textBoxTextColourId);
    g.fillAll (slider.findColour (S::backgroundColourId));

    const float thick = juce::jmax (0.08f * (float) width, 1.0f);
    g.setColour (tr.withAlpha (0.2f));
    g.fillPath (vyklook::strokedArc (cx, cy, 0.95f * r, 1.2 * pi, 2.8 * pi, thick));

    const float a = startAngle + pos * (endAngle - startAngle);
    if (active)
    {
        juce::Path arc;
        if (bipolar)
        {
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
        pointer.addRoundedRectangle (-0.12f * r, -0.73f * r, 0.24f * r, 0.65f * r, 1.0f);
        pointer.applyTransform (juce::AffineTransform::rotation (a).translated (cx, cy));
        g.setColour (tr);
        g.fillPath (pointer);

        if (hovering && ! isType && d > 0.0f)
        {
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
    if (! std::isfinite (v))
        v = 0.0;
    const bool rate = name == "LFO Rate" || name == "Rate", sahRate = name == "SAH Rate";
    if (rate || sahRate)
    {
        if (suffix == "nosync")
            return freeRateText (v, sahRate ? 10.308952660644291 : 7.600902459542082);
        return syncedRateTexts()[juce::jlimit (0, 26, (int) (v * 26.9999))];
    }
    if (name == "Smth")
        return name + " " + juce::String ((int) (v * 100.0)) + "%";
    if (name == "Percent")
        return juce::String ((int) (v * 100.0)) + "%";
    if (name == "Offset")
        return juce::String ((int) ((v - 0.5) * 200.0)) + "%";
    return {};
}

void VykMod2_CLAF_NumbBoxSlider::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                                   juce::Slider& slider)
{
    const int h = slider.getHeight();
    g.fillAll (slider.findColour (S::backgroundColourId));
    g.setColour (slider.findColour (S::textBoxTextColourId));
    const auto name = slider.getName();
    g.setFont (vyklook::font ("SemiBold", 0.8f * (float) h));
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

    const float wm = (float) (width - 1);
    const float pos = std::isfinite (sliderPos) ? sliderPos : (float) (y + height);
    g.setColour (slider.findColour (S::trackColourId));
    g.fillRect (juce::Rectangle<float> ((float) x + 0.5f + 0.105f * wm, pos, juce::jmax (0.0f, wm - 2.0f * 0.105f * wm),
                                        juce::jmax (0.0f, (float) (height + y) - pos)));
    g.setColour (ol);
    g.drawRect (bounds, 1.0f);
}
