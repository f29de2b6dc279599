/*
 * Paints rotary sliders from the state of the slider passed in: colour ids give most colours,
 * while name, properties and text-value suffix decide which parts appear and what the labels say.
 * Where a position is shown, it becomes an angle in radians, clockwise from twelve o'clock. Layers
 * are painted from back to front, so a label or hover frame drawn late covers what lies under it.
 * The two modulation-depth knobs share one angle calculation and therefore show the same depth
 * alike. Sizes are fractions of the component or the passed area, with lower limits of one pixel
 * on strokes that would otherwise vanish.
 */
#include "gui/lookandfeel/ModKnobLooks.h"
#include "core/ParamText.h"
#include "gui/lookandfeel/LookDrawing.h"
#include "gui/lookandfeel/VectorIcons.h"
#include <cmath>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;

// Square knob area of the modulation knobs: the bounds when square, else a centred square.
juce::Rectangle<float> knobSquare (float x, float y, float width, float height)
{
    // Both sizes come from ints at the call sites, so the equality test is exact and a square area
    // keeps its corner unchanged.
    if (width == height)
        return { x, y, width, height };
    // The shorter side wins and the centre stays put: 60 x 40 at the origin gives a 40 x 40 square
    // at x = 10, y = 0.
    const float side = width > height ? height : width;
    return juce::Rectangle<float> (side, side).withCentre ({ x + width * 0.5f, y + height * 0.5f });
}
} // namespace

//==============================================================================
void VykCLAF_HexaKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The geometry follows the component's own size. Of the passed bounds only the width is read,
    // for the ring thickness.
    const int w = slider.getWidth(), h = slider.getHeight();
    const bool enabled = slider.isEnabled();
    const bool hover = enabled && slider.isMouseOverOrDragging (false);
    // The name "----" turns off rings and pointer and dims the note text, but the ticks stay and
    // still light up, because hover depends on isEnabled alone.
    const bool active = enabled && slider.getName() != "----";
    const double angle = rotaryStartAngle + vyklook::safeProportion (sliderPos) * (rotaryEndAngle - rotaryStartAngle);
    const float R = 0.485f * (float) w;
    // cy is half the width, not half the height, so the dial fills the top w x w square. An 80 x
    // 100 knob has its centre at (40, 40) and leaves the rest of the height to the note name.
    const float cx = (float) w * 0.5f, cy = (float) w * 0.5f;

    if (active)
    {
        // Each ring starts at the knob's current angle and runs to the limited end angle for its
        // modulation amount. An amount of exactly 0 draws no ring. The radii keep the two apart:
        // at a width of 100, R is 48.5, the rings lie at about 39.3 and 32.0, and the stroke is
        // 4.3 wide.
        const double m1 = vyklook::readNumber (slider, "Mod1", 0.0);
        const double m2 = vyklook::readNumber (slider, "Mod2", 0.0);
        const float t = juce::jmax (0.043f * (float) width, 1.0f);
        if (m1 != 0.0)
        {
            g.setColour (slider.findColour (juce::Slider::textBoxHighlightColourId));
            g.fillPath (vyklook::strokedArc (cx, cy, 0.81f * R, angle,
                                             vyklook::modRingEnd (angle, m1, ringStart * pi, ringEnd * pi), t));
        }
        if (m2 != 0.0)
        {
            g.setColour (slider.findColour (juce::Slider::trackColourId));
            g.fillPath (vyklook::strokedArc (cx, cy, 0.66f * R, angle,
                                             vyklook::modRingEnd (angle, m2, ringStart * pi, ringEnd * pi), t));
        }
    }

    // The unit for tick and pointer widths, 7 % of the diameter: about 6.8 pixels for R = 48.5.
    const float pw = 2.0f * R * 0.07f;
    if (R > 0.0f)
    {
        juce::Path ticks;
        // Thirteen ticks bound twelve equal steps, so i = 0 falls on the start angle and i = 12 on
        // the end angle, up to rounding of the 1/12 factor.
        for (int i = 0; i <= 12; ++i)
        {
            juce::Path tick;
            tick.addRectangle (-0.1f * pw, -R, 0.6f * pw, juce::jmax (0.05f * R, 1.0f));
            const float a = rotaryStartAngle + (float) i * 0.0833333f * (rotaryEndAngle - rotaryStartAngle);
            // The tick is built pointing up around the origin, so it must be rotated before it is
            // moved to the centre; the other order would swing it around the component's corner.
            tick.applyTransform (juce::AffineTransform::rotation (a).translated (cx, cy));
            ticks.addPath (tick);
        }
        // All ticks sit in one path and take one colour, so hover changes only the alpha, from
        // 0.15 to 1.
        g.setColour (juce::Colour (0xffeaeae1).withAlpha (hover ? 1.0f : 0.15f));
        g.fillPath (ticks);

        if (active)
        {
            juce::Path pointer;
            pointer.addRoundedRectangle (-pw * 0.5f, -R, pw, 0.33f * R, 2.0f);
            pointer.applyTransform (juce::AffineTransform::rotation ((float) angle).translated (cx, cy));
            g.setColour (juce::Colour (0xffeaeae1));
            g.fillPath (pointer);
            // A dark outline keeps the pointer readable where it crosses the ticks, which have the
            // same light colour.
            g.setColour (juce::Colour (0xff2d2d1f));
            g.strokePath (pointer, juce::PathStrokeType (1.0f));
        }
    }

    // getVarPointer gives null when the property is not set, and then no text is drawn at all.
    if (const auto* pitch = slider.getProperties().getVarPointer ("Pitch"))
    {
        // The note name takes the lower half of the component and the middle half of its width,
        // over the dial. For 80 x 100, th is 50 and e is 20, so the box is 40 x 50 at (20, 50).
        const int th = juce::jmax (0, juce::jmin (h, (int) (0.5 * h)));
        const int e = (int) (0.25 * w);
        g.setFont (vyklook::fontPt ("SemiBold", 0.85f * (float) th));
        g.setColour (slider.findColour (juce::Slider::textBoxTextColourId).withAlpha (active ? 1.0f : 0.35f));
        vyklook::fittedText (g, pitch->toString(), { e, h - th, juce::jmax (w - 2 * e, 0), th }, 0.5f);
    }
}

//==============================================================================
void VykCLAF_MacroKnob::drawRotarySlider (juce::Graphics& g, int, int, int width, int, float sliderPos,
                                          float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const int w = slider.getWidth(), h = slider.getHeight();
    const auto name = slider.getName();
    const bool enabled = slider.isEnabled();
    const bool hover = enabled && slider.isMouseOverOrDragging (false);
    const bool active = enabled && name != "----";
    const double angle = rotaryStartAngle + vyklook::safeProportion (sliderPos) * (rotaryEndAngle - rotaryStartAngle);

    // The caption gets 30 % of the height, rounded down, and the knob the remainder, so the two
    // always add up to h. A height of 100 gives lh = 30, kh = 70 and r = 35.
    const int lh = juce::jmin (h, (int) (0.3 * h));
    const int kh = h - lh;
    const float r = (float) kh * 0.5f;
    const float cx = (float) w * 0.5f, cy = r;
    const float pw = 2.0f * r * 0.12f;
    const auto track = slider.findColour (juce::Slider::trackColourId);
    const float t = juce::jmax (0.065f * (float) width, 1.0f);

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    // trackPath is rebuilt before it is read in each call, so nothing carries over from a slider
    // painted earlier.
    trackPath = vyklook::strokedArc (cx, cy, 0.95f * r, 1.2 * pi, 2.8 * pi, t);
    g.setColour (track.withAlpha (0.2f));
    g.fillPath (trackPath);

    if (active && r > 0.0f)
    {
        g.setColour (track.brighter (0.1f));
        // The arc starts at the fixed 1.2 pi of the track, not at rotaryStartAngle, so it is empty
        // at position 0 only if the slider's rotary range starts there too. Its end shares the
        // pointer's angle.
        g.fillPath (vyklook::strokedArc (cx, cy, 0.95f * r, 1.2 * pi, angle, t));

        juce::Path pointer;
        // The pointer runs from 0.73 r in to 0.08 r, so it stays inside the arc at 0.95 r and
        // stops just short of the centre.
        pointer.addRoundedRectangle (-pw * 0.5f, -0.73f * r, pw, 0.65f * r, 1.0f);
        pointer.applyTransform (juce::AffineTransform::rotation ((float) angle).translated (cx, cy));
        g.setColour (track);
        g.fillPath (pointer);
    }

    if (hover && active && name != "Type" && w > 0 && kh > 0)
    {
        // f is a local path, so scaling it leaves the helper's own path alone. The size test above
        // keeps scaleToFit from getting an empty target.
        auto f = knobPaths.getFramePath();
        f.scaleToFit (0.0f, 0.0f, (float) w, (float) kh, true);
        g.setColour (juce::Colour (0xffaaaaaa));
        g.strokePath (f, juce::PathStrokeType (1.1f));
    }

    g.setFont (vyklook::fontPt ("SemiBold", 0.68f * (float) lh));
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId).withAlpha (active ? 1.0f : 0.35f));
    // The slider's name is the caption, so "----" is printed as well, dimmed. The box is shifted
    // down one pixel to part it from the knob.
    vyklook::fittedText (g, name, juce::Rectangle<int> (0, h - lh, w, lh).translated (0, 1), 0.5f,
                         juce::Justification::centredTop);
}

//==============================================================================
std::pair<float, float> VykCLAF_ModKnob2::pieAngles (float sliderPos, float span) noexcept
{
    // Only the span matters, not the start angle: position 0.5 always maps to twelve o'clock. With
    // a span of 5.0 rad, 0.75 gives { 0.1, 1.25 } and 0.25 gives { -0.1, -1.25 }.
    const float p = vyklook::safeProportion (sliderPos);
    const float a = (p - 0.5f) * span;
    if (p < 0.5f)
        return { -0.1f, a };
    if (p > 0.5f)
        return { 0.1f, a };
    // Both callers compare the two angles and skip the pie when they are equal, so this pair must
    // stay identical.
    return { 0.0f, 0.0f };
}

void VykCLAF_ModKnob2::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto area = knobSquare ((float) x, (float) y, (float) width, (float) height);
    const float R = 0.8f * 0.49f * juce::jmin (area.getWidth(), area.getHeight());
    const float cx = (float) x + (float) width * 0.5f, cy = (float) y + (float) height * 0.5f;
    const float ft = juce::jmax (0.08f * (float) width, 1.0f);
    const auto boxBg = slider.findColour (juce::Slider::textBoxBackgroundColourId);

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    // The disc is painted for a disabled knob too; only the pie and the hover frame depend on
    // isEnabled.
    g.setColour (boxBg);
    g.fillEllipse (area.getX() + 1.0f, area.getY() + 1.0f, juce::jmax (area.getWidth() - 2.0f, 0.0f),
                   juce::jmax (area.getHeight() - 2.0f, 0.0f));

    if (slider.isEnabled() && R > 0.0f)
    {
        const auto [from, to] = pieAngles (sliderPos, rotaryEndAngle - rotaryStartAngle);
        if (from != to)
        {
            juce::Path pie;
            // The last argument is the inner radius as a share of the outer one, which makes the
            // pie a ring. A side of 50 gives R = 19.6 and a hole of about 14.1 for the label.
            pie.addPieSegment (cx - R, cy - R, 2.0f * R, 2.0f * R, from, to, 0.72f);
            pie.closeSubPath();
            g.setColour (slider.findColour (juce::Slider::trackColourId).brighter (0.05f).brighter (0.2f).withAlpha (0.9f));
            g.fillPath (pie);
        }
    }

    // A quarter of the side is left free all round. A side of 40 gives e = 10 and a 20 x 20 label
    // box.
    const int e = (int) (0.25f * area.getWidth());
    const int th = juce::jmax ((int) area.getHeight() - 2 * e, 0);
    g.setFont (vyklook::fontPt ("Numb", 0.955f * (float) th));
    g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
    // The suffix serves as the label here, not as a unit after a number.
    vyklook::fittedText (g, slider.getTextValueSuffix(),
                         { (int) area.getX() + e, (int) area.getY() + e, juce::jmax ((int) area.getWidth() - 2 * e, 0), th },
                         0.3f);

    if (slider.isEnabled() && slider.isMouseOverOrDragging (false) && ! area.isEmpty())
    {
        auto f = knobPaths.getPath (1);
        f.scaleToFit (area.getX(), area.getY(), area.getWidth(), area.getHeight(), true);
        // The frame comes last, in the disc's colour, and so lies over the pie and label where
        // they meet.
        g.setColour (boxBg);
        g.strokePath (f, juce::PathStrokeType (ft));
    }
}

//==============================================================================
void VykCLAF_ModKnob3::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const int w = slider.getWidth(), h = slider.getHeight();
    const auto area = knobSquare ((float) x, (float) y, (float) width, (float) height);
    const float e = juce::jmax (0.02f * area.getHeight(), 1.0f);
    const auto inner = vyklook::inset (area, e);
    const float R = 0.49f * juce::jmin (area.getWidth(), area.getHeight());
    const float cx = (float) x + (float) width * 0.5f, cy = (float) y + (float) height * 0.5f;
    const float ft = juce::jmax (0.08f * (float) width, 1.0f);
    const bool enabled = slider.isEnabled();
    const auto suffix = slider.getTextValueSuffix();

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));

    // Both conditions are needed for the pie: a disabled knob shows the target symbol even if it
    // still has a suffix.
    if (enabled && suffix.isNotEmpty())
    {
        g.setColour (slider.findColour (juce::Slider::textBoxBackgroundColourId));
        g.fillEllipse (inner);
        g.setColour (juce::Colours::white.withAlpha (0.1f));
        g.drawEllipse (inner, 0.8f);

        const auto [from, to] = VykCLAF_ModKnob2::pieAngles (sliderPos, rotaryEndAngle - rotaryStartAngle);
        // For a side of 50, R is 24.5 and pr about 18.9, with the hole at 0.75 of that, which
        // leaves a rim of disc visible outside the ring.
        const float pr = 0.77f * R;
        if (from != to && pr > 0.0f)
        {
            juce::Path pie;
            pie.addPieSegment (cx - pr, cy - pr, 2.0f * pr, 2.0f * pr, from, to, 0.75f);
            pie.closeSubPath();
            g.setColour (slider.findColour (juce::Slider::trackColourId).brighter (0.05f).withAlpha (0.9f).brighter (0.3f));
            g.fillPath (pie);
        }

        // The label box is measured from the component's size and origin, while disc and pie use
        // the passed area, so they line up when that area is the full component.
        const int e2 = (int) (0.25 * w);
        const int th = juce::jmax (h - 2 * e2, 0);
        g.setFont (vyklook::fontPt ("Numb", 0.955f * (float) th));
        g.setColour (slider.findColour (juce::Slider::textBoxTextColourId));
        vyklook::fittedText (g, suffix, { e2, e2, juce::jmax (w - 2 * e2, 0), th }, 0.3f);
    }
    else
    {
        g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId).withAlpha (enabled ? 1.0f : 0.35f));
        vyklook::fillIcon (g, vykicons::loadIcon (vykicons::svgTarget2), vyklook::inset (area, e + 1.0f));
    }

    // Hover is tested outside the branches, so an enabled knob without a source gets its frame
    // too.
    if (enabled && slider.isMouseOverOrDragging (false) && w > 0 && h > 0)
    {
        auto f = knobPaths.getPath (1);
        f.scaleToFit (0.0f, 0.0f, (float) w, (float) h, true);
        g.setColour (slider.findColour (juce::Slider::textBoxOutlineColourId).darker (0.3f));
        g.strokePath (f, juce::PathStrokeType (ft));
    }
}

//==============================================================================
juce::String VykCLAF_SmthSlider::percentText (double value)
{
    // The smooth parameter's own text (the host shows it too), padded to three digits.
    const auto text = vykparamtext::percent (std::isfinite (value) ? (float) value : 0.0f);
    // One character is dropped before padding, so the text must end in a single unit sign: "50%"
    // becomes "50", "050" and then "050 %".
    return text.dropLastCharacters (1).paddedLeft ('0', 3) + " %";
}

void VykCLAF_SmthSlider::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                           juce::Slider& slider)
{
    const int w = slider.getWidth(), h = slider.getHeight();
    // The value gets 57 % of the height, rounded down, and the caption the rest. A height of 40
    // splits into 22 and 18.
    const int vh = juce::jmin (h, (int) (0.57 * h));
    const auto text = slider.findColour (juce::Slider::textBoxTextColourId);

    g.fillAll (slider.findColour (juce::Slider::backgroundColourId));
    // This tint does not depend on isEnabled, unlike the knobs' hover. It goes on before the texts
    // so that they keep their colours.
    if (slider.isMouseOverOrDragging (false))
    {
        g.setColour (text.brighter (0.5f).withAlpha (0.15f));
        g.fillRect (slider.getLocalBounds());
    }

    g.setFont (vyklook::fontPt ("SemiBold", 0.75f * (float) (h - vh)));
    g.setColour (text.darker (0.35f));
    vyklook::fittedText (g, caption, { 0, 0, w, h - vh }, 0.3f, juce::Justification::topLeft);

    g.setFont (vyklook::fontPt ("SemiBold", 0.8f * (float) vh));
    g.setColour (text.brighter (0.2f));
    // The number is read from the slider's value, not its position, so the slider's range must be
    // the 0 to 1 that percentText scales.
    vyklook::fittedText (g, percentText (slider.getValue()), { 0, h - vh, w, vh }, 0.3f,
                         juce::Justification::centredBottom);
}
