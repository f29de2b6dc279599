/*
 * Paints a rotary knob in one pass from back to front, so later parts cover earlier ones:
 * background, track, modulation rings, value text, pointer, hover frame and captions. The geometry
 * is worked out first from the slider's own size, and the drawing steps then share it. The
 * slider's name chooses the variant, and the modulation depths are looked up on the slider while
 * painting, so this method keeps nothing between paints.
 */
#include "gui/lookandfeel/SeqCtrlKnobLook.h"
#include "gui/lookandfeel/LookDrawing.h"

void VykCLAF_SeqCtrlKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                            float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    constexpr double pi = juce::MathConstants<double>::pi;
    const int w = slider.getWidth(), h = slider.getHeight();
    const auto name = slider.getName();
    const bool enabled = slider.isEnabled();
    const bool hover = enabled && slider.isMouseOverOrDragging (false);
    // A slider named "----" is drawn like a disabled one: paler track and caption, and no rings,
    // value, pointer or hover frame.
    const bool active = enabled && name != "----";
    const bool bipolar = fxUnitShared->isBipolarName (name);
    const float p = vyklook::safeProportion (sliderPos);
    // The track below uses trackStart and trackEnd, but this angle uses the passed rotary range,
    // so the two must agree for the pointer to stop where the track ends. With 1.2 pi to 2.8 pi, a
    // proportion of 0.5 gives 2 pi, which points straight up.
    const double angle = rotaryStartAngle + p * (rotaryEndAngle - rotaryStartAngle);

    const int top0 = (int) (0.8 * h);
    const int Lh = juce::jmax (h - (int) (0.04 * h) - top0, 0);
    const juce::Rectangle<float> frame (1.0f, 1.0f, (float) (juce::jmax (w, 2) - 2), (float) (juce::jmax (h, 2) - 2));
    const int kt = h < w ? 0 : (int) (0.04 * h);
    // The shorter side sets the dial size. A 60 x 100 slider gives kt 4, s 56, d 53.2, r 26.6 and
    // a centre at (30, 32.6).
    const float s = (float) juce::jmax ((h < w ? h : w) - 4, 0);
    const float d = 0.95f * s;
    const float r = d * 0.5f;
    const float wi = (float) juce::jmax (w - 4, 0);
    const float cx = 2.0f + wi * 0.5f, cy = (float) kt + 2.0f + r;
    const float pw = 2.0f * r * 0.09f, pl = 0.37f * r;
    const float q = juce::jmax (wi - 2.0f * pw, 0.0f);

    const auto text = slider.findColour (juce::Slider::textBoxTextColourId);

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId).withAlpha (active ? 1.0f : 0.7f));
    g.fillPath (vyklook::strokedArc (cx, cy, r, trackStart * pi, trackEnd * pi, 1.0f));

    if (bipolar && wi > 0.0f && 0.09f * d > 0.0f)
    {
        auto tri = knobPaths.getPath (4);
        tri.scaleToFit (2.0f, 0.0f, wi, 0.09f * d, true);
        g.setColour (text.withAlpha (0.8f));
        g.fillPath (tri);
    }

    if (active)
    {
        const double m1 = vyklook::readNumber (slider, "Mod1", 0.0);
        const double m2 = vyklook::readNumber (slider, "Mod2", 0.0);
        const float t = juce::jmax (0.043f * (float) width, 1.0f);
        // A depth of zero draws no ring. Both rings start at the pointer angle, and their
        // different radii keep them apart: at r 26.6 they lie at about 23.9 and 19.7.
        if (m1 != 0.0)
        {
            g.setColour (slider.findColour (juce::Slider::textBoxHighlightColourId));
            g.fillPath (vyklook::strokedArc (cx, cy, 0.9f * r, angle,
                                             vyklook::modRingEnd (angle, m1, trackStart * pi, trackEnd * pi), t));
        }
        if (m2 != 0.0)
        {
            g.setColour (slider.findColour (juce::Slider::trackColourId));
            g.fillPath (vyklook::strokedArc (cx, cy, 0.74f * r, angle,
                                             vyklook::modRingEnd (angle, m2, trackStart * pi, trackEnd * pi), t));
        }

        g.setFont (vyklook::fontPt ("SemiBold", 0.3f * d));
        g.setColour (text);
        const juce::Rectangle<int> valueArea (juce::roundToInt (2.0f + 0.21f * wi), juce::roundToInt ((float) kt + 2.0f),
                                              juce::roundToInt (juce::jmax (0.58f * wi, 0.0f)),
                                              juce::roundToInt (juce::jmax (d, 0.0f)));
        vyklook::fittedText (g, slider.getTextFromValue (slider.getValue()), valueArea, 0.3f);

        if (name != "Reset" && r > 0.0f)
        {
            juce::Path pointer;
            // Built upright around the origin, then rotated, then moved to the centre. Moving it
            // first would swing the pointer around the component's corner instead of the dial's
            // centre.
            pointer.addRoundedRectangle (-pw * 0.5f, -0.9f * r, pw, pl, 2.0f);
            pointer.applyTransform (juce::AffineTransform::rotation ((float) angle).translated (cx, cy));
            g.setColour (juce::Colour (0xffeaeae1).withAlpha (0.6f));
            g.fillPath (pointer);
            g.setColour (juce::Colour (0xff2d2d1f));
            g.strokePath (pointer, juce::PathStrokeType (1.0f));
        }
    }

    if (hover && active && frame.getWidth() > 0.0f && frame.getHeight() > 0.0f)
    {
        auto f = knobPaths.getFramePath();
        f.scaleToFit (frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight(), false);
        g.setColour (text.withAlpha (0.6f));
        g.strokePath (f, juce::PathStrokeType (1.1f));
    }

    const double c = 0.9 * (cy + 0.62 * r);
    // Puts the caption halfway down the space below c. In the 60 x 100 example c is about 44.2, so
    // the caption starts at 72 and is 16 high.
    const int captionTop = (int) (c + (int) ((h - c) * 0.5)) + 1;
    g.setFont (vyklook::fontPt ("SemiBold", 0.99f * (float) Lh));
    g.setColour (text.withAlpha (active ? 1.0f : 0.31f));
    vyklook::fittedText (g, name, { 0, captionTop, w, Lh }, 0.5f);

    if (bipolar)
    {
        const int e = (int) (0.05 * w);
        const juce::Rectangle<int> labels (e, (int) (cy + q * 0.5f - 1.0f), juce::jmax (w - 2 * e, 0),
                                           juce::jmax ((int) (0.17 * h), 0));
        g.setFont (vyklook::fontPt ("Bold", 0.99f * (float) labels.getHeight()));
        g.setColour (text.withAlpha (0.8f));
        vyklook::fittedText (g, "-", labels, 0.5f, juce::Justification::left);
        vyklook::fittedText (g, "+", labels, 0.5f, juce::Justification::right);
    }
}
