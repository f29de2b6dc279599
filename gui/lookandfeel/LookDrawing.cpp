/*
 * Holds the number clean-up, path building and fitted drawing that the control looks share. The
 * functions keep no state: those that return paths or colours leave the painting to the caller,
 * while the fill and text functions paint with the colour and font already set on the Graphics.
 * Unusable sizes end in an empty path or in no drawing.
 */
#include "gui/lookandfeel/LookDrawing.h"
#include <cmath>

namespace vyklook
{
double readNumber (const juce::Component& c, const juce::Identifier& name, double fallback)
{
    const auto* v = c.getProperties().getVarPointer (name);
    if (v == nullptr)
        return fallback;
    // Going through text lets a property hold either a number or its text: 0.5 and "0.5" read the
    // same.
    const double d = v->toString().getDoubleValue();
    return std::isfinite (d) ? d : 0.0;
}

float safeProportion (float sliderPos) noexcept
{
    // jlimit cannot order a NaN, so the finite test has to come first.
    return std::isfinite (sliderPos) ? juce::jlimit (0.0f, 1.0f, sliderPos) : 0.0f;
}

double modRingEnd (double angle, double depth, double lo, double hi) noexcept
{
    if (! std::isfinite (depth) || ! std::isfinite (angle))
        return angle;
    // A depth of 0.5 adds 0.8 pi, and a negative depth sweeps the other way. lo must not exceed
    // hi.
    return juce::jlimit (lo, hi, angle + depth * 1.6 * juce::MathConstants<double>::pi);
}

juce::Path strokedArc (float cx, float cy, float radius, double from, double to, float thickness)
{
    juce::Path out;
    // The negated test rejects a NaN radius as well.
    if (! (radius > 0.0f) || from == to || ! std::isfinite (from) || ! std::isfinite (to))
        return out;
    juce::Path arc;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, (float) from, (float) to, true);
    juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (out, arc);
    return out;
}

juce::Path roundedFace (const juce::Button& b, int w, int h, float corner)
{
    juce::Path p;
    if (w - 1 <= 0 || h - 1 <= 0)
        return p;
    const bool l = b.isConnectedOnLeft(), r = b.isConnectedOnRight();
    const bool t = b.isConnectedOnTop(), bo = b.isConnectedOnBottom();
    // The half pixel offset centres a 1 pixel outline on the pixel grid. A button connected on its
    // left gets square left corners and so joins its neighbour without a notch.
    p.addRoundedRectangle (0.5f, 0.5f, (float) (w - 1), (float) (h - 1), corner, corner,
                           ! (l || t), ! (r || t), ! (l || bo), ! (r || bo));
    return p;
}

juce::Colour captionByState (const juce::Button& b, bool over)
{
    if (b.getToggleState())
        return b.findColour (juce::TextButton::textColourOnId);
    const auto t = b.findColour (juce::TextButton::textColourOffId);
    return over ? t.brighter (0.3f) : t;
}

juce::Colour byPress (const juce::Button& b, bool down)
{
    return b.findColour (down ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
}

juce::Colour byToggle (const juce::Button& b)
{
    return b.findColour (b.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
}

juce::Colour byHover (const juce::Button& b, bool over)
{
    return b.findColour (over ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId);
}

juce::Rectangle<float> inset (juce::Rectangle<float> r, float d)
{
    return inset (r, d, d);
}

juce::Rectangle<float> inset (juce::Rectangle<float> r, float dx, float dy)
{
    // An inset of 6 on a width of 10 gives width 0 at x + 6.
    return { r.getX() + dx, r.getY() + dy, juce::jmax (0.0f, r.getWidth() - 2.0f * dx),
             juce::jmax (0.0f, r.getHeight() - 2.0f * dy) };
}

void fillIcon (juce::Graphics& g, juce::Path icon, juce::Rectangle<float> area)
{
    if (icon.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    // icon is a by-value copy, so scaling it leaves the caller's path unchanged.
    icon.scaleToFit (area.getX(), area.getY(), area.getWidth(), area.getHeight(), true);
    g.fillPath (icon);
}

void fillIconStretched (juce::Graphics& g, juce::Path icon, juce::Rectangle<float> area)
{
    if (icon.isEmpty() || area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return;
    icon.scaleToFit (area.getX(), area.getY(), area.getWidth(), area.getHeight(), false);
    g.fillPath (icon);
}

juce::Font font (const juce::String& typeface, float height)
{
    return juce::Font (typeface, juce::jmax (0.0f, height), juce::Font::bold);
}

juce::Font fontPt (const juce::String& typeface, float pointHeight)
{
    const float h = juce::jmax (0.0f, pointHeight);
    // The first height is a placeholder that withPointHeight replaces.
    return juce::Font (typeface, juce::jmax (1.0f, h), juce::Font::bold).withPointHeight (h);
}

void fittedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area, float minScale,
                 juce::Justification just, int lines)
{
    // The font is read from g, so setFont has to come before this call.
    if (area.getWidth() <= 0 || area.getHeight() <= 0 || g.getCurrentFont().getHeight() <= 0.0f)
        return;
    g.drawFittedText (text, area, just, lines, minScale);
}
} // namespace vyklook
