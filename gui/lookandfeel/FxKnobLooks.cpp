/*
 * Draws a rotary knob in layers, from the background through track, modulation rings, body and
 * pointer to the hover frame and texts. The three constructors only choose a set of proportions
 * and switches, and one drawing method reads them. Geometry comes from the slider's full size,
 * while name, enabled state and the modulation properties decide which layers appear. Later layers
 * cover earlier ones, so their order matters.
 */
#include "gui/lookandfeel/FxKnobLooks.h"
#include "gui/lookandfeel/LookDrawing.h"

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
}

VykCLAF_FxKnobBase::VykCLAF_FxKnobBase (Variant v) : variant (v) {}

// Values follow the field order of Variant. This knob shows the bipolar marks even while inactive
// and has no outline round its body.
VykCLAF_FxKnob4::VykCLAF_FxKnob4()
    : VykCLAF_FxKnobBase ({ 0.95f, 0.8f, true, false, false, false, 0.99f, 0.05f }) {}

VykCLAF_FxKnobFlat::VykCLAF_FxKnobFlat()
    : VykCLAF_FxKnobBase ({ 0.95f, 0.75f, true, true, true, true, 0.92f, 0.01f }) {}

// Without a caption, the two caption proportions have no visible effect here.
VykCLAF_NoLabelKnob::VykCLAF_NoLabelKnob()
    : VykCLAF_FxKnobBase ({ 1.0f, 0.8f, false, false, true, true, 0.99f, 0.01f }) {}

void VykCLAF_FxKnobBase::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Sizes come from the whole component; of the rectangle passed in, only the width is used, for
    // the ring thickness.
    const int w = slider.getWidth(), h = slider.getHeight();
    const auto name = slider.getName();
    const bool enabled = slider.isEnabled();
    const bool active = enabled && name != "----";
    const bool hover = enabled && slider.isMouseOverOrDragging (false);
    const bool bipolar = fxUnitShared->isBipolarName (name);

    // A 100 x 100 knob with diameter 0.95 gives d0 = 96, D = 91.2 and R = 45.6, with its centre at
    // (50, 51.6). The clamps keep tiny components from giving negative sizes; R is then 0 and the
    // round parts are skipped.
    const float side = (float) juce::jmin (w, h);
    const float d0 = juce::jmax (side - 4.0f, 0.0f);
    const float D = variant.diameter * d0;
    const float R = D * 0.5f;
    const int knobTop = h < w ? 0 : (int) (0.04 * h);
    const float wi = (float) juce::jmax (w - 4, 0);
    const float cx = 2.0f + wi * 0.5f;
    const float cy = (float) knobTop + 2.0f + R;
    const int bandTop = (int) (variant.captionTop * h);
    const int Hc = juce::jmax (0, h - (int) (0.04 * h) - bandTop);
    const juce::Rectangle<float> frame (1.0f, 1.0f, (float) (juce::jmax (w, 2) - 2), (float) (juce::jmax (h, 2) - 2));

    const auto bg = slider.findColour (juce::Slider::backgroundColourId);
    const auto textColour = slider.findColour (juce::Slider::textBoxTextColourId);

    g.fillAll (bg);

    if (R > 0.0f)
    {
        g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
        g.fillPath (vyklook::strokedArc (cx, cy, R, trackStart * pi, trackEnd * pi, 1.0f));
    }

    // Bipolar names show their marks on an inactive knob too, unless the variant ties them to the
    // active state.
    const bool showMarks = bipolar && (active || ! variant.marksOnlyWhenActive);
    if (showMarks && R > 0.0f)
    {
        // The path is copied here, so scaling it leaves the stored shape unchanged.
        auto tri = knobPaths.getPath (4);
        const float markH = 0.09f * D;
        if (wi > 0.0f && markH > 0.0f)
        {
            tri.scaleToFit (2.0f, 0.0f, wi, markH, true);
            g.setColour (textColour.withAlpha (0.8f));
            g.fillPath (tri);
        }
    }

    const float p = vyklook::safeProportion (sliderPos);
    // Linear between the two end angles: with 1.2 pi and 2.8 pi, a proportion of 0.5 gives 2 pi,
    // which points straight up.
    const double angle = rotaryStartAngle + p * (rotaryEndAngle - rotaryStartAngle);

    // Both rings start at the pointer's angle, and the track limits are passed along to find their
    // ends. Their radii of 0.9 R and 0.74 R exceed the body's 0.62 R, so the body drawn next does
    // not hide them. An amount of zero draws no ring.
    if (active && R > 0.0f)
    {
        const double m1 = vyklook::readNumber (slider, "Mod1", 0.0);
        const double m2 = vyklook::readNumber (slider, "Mod2", 0.0);
        const float t = juce::jmax (1.0f, 0.043f * (float) width);
        if (m1 != 0.0)
        {
            g.setColour (slider.findColour (juce::Slider::textBoxHighlightColourId));
            g.fillPath (vyklook::strokedArc (cx, cy, 0.9f * R, angle,
                                             vyklook::modRingEnd (angle, m1, trackStart * pi, trackEnd * pi), t));
        }
        if (m2 != 0.0)
        {
            g.setColour (slider.findColour (juce::Slider::trackColourId));
            g.fillPath (vyklook::strokedArc (cx, cy, 0.74f * R, angle,
                                             vyklook::modRingEnd (angle, m2, trackStart * pi, trackEnd * pi), t));
        }
    }

    if (R > 0.0f)
    {
        const float bodyR = 0.62f * R;
        g.setColour (active ? juce::Colour (0xff2d2d1f) : bg.darker (0.7f));
        g.fillEllipse (cx - bodyR, cy - bodyR, 2.0f * bodyR, 2.0f * bodyR);
        if (active)
        {
            const float innerR = bodyR * 0.85f;
            const auto thumb = slider.findColour (juce::Slider::thumbColourId);
            const float gradTop = variant.gradientFromBodyTop ? cy - innerR : 0.15f * cy;
            g.setGradientFill (juce::ColourGradient (thumb.brighter (0.15f), cx, gradTop, thumb.darker (0.55f), cx,
                                                     cy + innerR, false));
            g.fillEllipse (cx - innerR, cy - innerR, 2.0f * innerR, 2.0f * innerR);
            if (variant.bodyOutline)
            {
                g.setColour (juce::Colours::white.withAlpha (0.1f));
                g.drawEllipse (cx - innerR, cy - innerR, 2.0f * innerR, 2.0f * innerR, 1.0f);
            }

            // The pointer is built round the origin facing up, from 0.57 R to 0.04 R above it.
            // Rotation must come before the move to the centre, or it would swing round the
            // component's corner.
            juce::Path pointer;
            pointer.addRoundedRectangle (-0.115f * R, -0.57f * R, 0.23f * R, 0.53f * R, 2.0f);
            pointer.applyTransform (juce::AffineTransform::rotation ((float) angle).translated (cx, cy));
            g.setColour (juce::Colour (0xffeaeae1));
            g.fillPath (pointer);
            g.setColour (juce::Colour (0xff2d2d1f));
            g.strokePath (pointer, juce::PathStrokeType (1.0f));
        }
    }

    if (active && hover && frame.getWidth() > 0.0f && frame.getHeight() > 0.0f)
    {
        auto f = knobPaths.getFramePath();
        f.scaleToFit (frame.getX(), frame.getY(), frame.getWidth(), frame.getHeight(), true);
        g.setColour (textColour.withAlpha (0.6f));
        g.strokePath (f, juce::PathStrokeType (1.1f));
    }

    if (variant.hasCaption)
    {
        // The factor 0.527 is 0.62 * 0.85, the radius of the inner disc. In the 100 x 100 example
        // with captionTop 0.8, b is about 68.07, so top = (int) (68.07 + 15) + 1 = 84, and the 16
        // pixel caption ends exactly at 100.
        const double b = 0.9 * (cy + 0.527 * R);
        const int top = (int) (b + (int) (0.5 * (h - b))) + 1;
        g.setFont (vyklook::fontPt ("SemiBold", variant.captionHeight * (float) Hc));
        g.setColour (textColour.withAlpha (active ? 1.0f : 0.35f));
        vyklook::fittedText (g, name, { 0, top, w, Hc }, 0.5f);
    }

    if (showMarks)
    {
        // At 100 x 100 with an inset of 0.05, both signs share a band from y = 73 to 90, starting
        // at x = 5 and 90 wide.
        const int y0 = (int) (0.73 * h), y1 = (int) (0.9 * h);
        const int Hb = juce::jmax (0, y1 - y0);
        const int i = (int) (variant.labelInset * w);
        const juce::Rectangle<int> band (i, y0, juce::jmax (0, w - 2 * i), Hb);
        g.setFont (vyklook::fontPt ("Bold", 0.99f * (float) Hb));
        g.setColour (textColour.withAlpha (0.8f));
        vyklook::fittedText (g, "-", band, 0.5f, juce::Justification::left);
        vyklook::fittedText (g, "+", band, 0.5f, juce::Justification::right);
    }
}
