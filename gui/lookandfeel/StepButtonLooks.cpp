/*
 * Draws step buttons in two stages that the framework runs in order for a text button: first the
 * face, then the symbol or caption on top. The button's text acts as a key that selects the
 * symbol, so changing a caption elsewhere changes what is drawn here. Toggle state, hover and
 * colours are read from the button or the arguments on each call, and the looks store nothing. The
 * rounded face is a static helper, which lets two unrelated looks share it.
 */
#include "gui/lookandfeel/StepButtonLooks.h"
#include "gui/lookandfeel/LookDrawing.h"
#include "gui/lookandfeel/VectorIcons.h"

using namespace vykicons;

void VykCLAF_StepButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    const auto B = b.findColour (juce::TextButton::buttonColourId);
    const auto Bon = b.findColour (juce::TextButton::buttonOnColourId);
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    g.fillAll (B);
    // The margins are shares of the height on both axes, so they don't grow with the width. A 40 x
    // 40 button gets a face at (4.8, 1.2) that is 30.4 wide and 37.6 high.
    const juce::Rectangle<float> r (h * 0.12f, h * 0.03f, juce::jmax (0.0f, w - h * 0.24f), juce::jmax (0.0f, h - h * 0.06f));
    const auto r1 = vyklook::inset (r, 1.0f);
    const auto oc = B.darker (0.8f);
    const bool on = b.getToggleState();

    // The lock button has no face or outline while it is off, just a tint under the mouse. When it
    // is on, the fill is drawn over that tint, so hover has to show through the darker fill
    // instead.
    if (b.getButtonText() == "Lock")
    {
        if (over)
        {
            g.setColour (oc.withAlpha (0.4f));
            g.fillRoundedRectangle (r1, 4.0f);
        }
        if (on)
        {
            g.setColour (Bon.darker (over ? 0.29f : 0.0f));
            g.fillRoundedRectangle (r, 4.0f);
        }
        return;
    }
    g.setColour (on ? Bon.darker (over ? 0.29f : 0.0f) : B.darker (over ? 0.25f : 0.15f));
    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (oc);
    g.drawRoundedRectangle (r, 4.0f, 1.0f);
    if (over)
    {
        g.setColour (Bon.brighter (0.15f));
        g.drawRoundedRectangle (r1, 4.0f, 1.0f);
    }
}

void VykCLAF_StepButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool over, bool)
{
    const auto text = b.getButtonText();
    g.setColour (vyklook::captionByState (b, over));
    const int w = b.getWidth(), h = b.getHeight();
    const int i = (int) (w * 0.15);
    // Leaves 15 % free on the left and right; for width 40 that is 6 pixels each, and the area is
    // 28 wide.
    const juce::Rectangle<float> a ((float) i, 0.0f, (float) juce::jmax (0, w - 2 * i), (float) h);
    const bool lock = text == "Lock";
    const auto s = vyklook::inset (a, a.getWidth() * (lock ? 0.1f : 0.2f), a.getHeight() * (lock ? 0.1f : 0.15f));

    if (text == "OnOff")
        vyklook::fillIcon (g, loadIcon (onoffSvgData), s);
    else if (text == "Acc")
        vyklook::fillIcon (g, loadIcon (svgBikkuri), s);
    else if (lock)
        vyklook::fillIcon (g, b.getToggleState() ? loadIcon (lockCloseSvg) : loadIcon (lockOpenSvg), s);
    else if (text == "Slide")
    {
        auto icon = loadIcon (svgSlide);
        // Nothing can be scaled into an empty box, so this stops before the fit.
        if (s.isEmpty())
            return;
        icon.scaleToFit (s.getX(), s.getY(), s.getWidth(), s.getHeight(), true);
        // Turns the symbol by 135 degrees about the box centre. The turn comes after the fit, so
        // the box sizes the unturned shape and the turned one may reach beyond it.
        icon.applyTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi * 0.75f, s.getCentreX(),
                                                              s.getCentreY()));
        g.fillPath (icon);
    }
    else if (text == "Skip")
    {
        g.setFont (vyklook::font ("SemiBold", a.getHeight() * 0.9f));
        vyklook::fittedText (g, "Skip", a.toNearestInt(), 0.3f);
    }
}

//==============================================================================
void VykCLAF_StepButton2::drawRoundedStepFace (juce::Graphics& g, juce::Button& b, bool over)
{
    const auto B = b.findColour (juce::TextButton::buttonColourId);
    const auto Bon = b.findColour (juce::TextButton::buttonOnColourId);
    g.fillAll (B);
    auto face = vyklook::roundedFace (b, b.getWidth(), b.getHeight(), 4.0f);
    // With no path there are no bounds to take a centre from, and the background fill is enough.
    if (face.isEmpty())
        return;
    g.setColour (b.getToggleState() ? Bon.brighter (0.1f) : B.darker (0.1f));
    g.fillPath (face);
    g.setColour (B.darker (0.8f));
    g.strokePath (face, juce::PathStrokeType (0.7f));
    if (b.isEnabled() && over)
    {
        const auto c = face.getBounds().getCentre();
        // Scaling about the face's own centre keeps the hover line evenly inside the edge; without
        // a pivot it would slide towards the top left corner. The path is changed in place, so
        // this must stay after the fill and the outer stroke.
        face.applyTransform (juce::AffineTransform::scale (0.95f, 0.95f, c.x, c.y));
        g.setColour (Bon.brighter (0.5f));
        g.strokePath (face, juce::PathStrokeType (1.0f));
    }
}

void VykCLAF_StepButton2::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    drawRoundedStepFace (g, b, over);
}

void VykCLAF_StepButton2::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool over, bool)
{
    const int w = b.getWidth(), h = b.getHeight();
    const int i = (int) (w * 0.15);
    g.setColour (vyklook::captionByState (b, over));
    g.setFont (vyklook::font ("SemiBold", (float) h * 0.8f));
    vyklook::fittedText (g, b.getButtonText(), { i, 0, w - 2 * i, h }, 0.5f);
}

//==============================================================================
void VykCLAF_Step16StepActButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    // Called by class name because this look does not derive from the other one; a change to that
    // face alters both.
    VykCLAF_StepButton2::drawRoundedStepFace (g, b, over);
}

void VykCLAF_Step16StepActButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool over, bool)
{
    const auto text = b.getButtonText();
    g.setColour (vyklook::captionByState (b, over));
    const int w = b.getWidth(), h = b.getHeight();
    const int i = (int) (w * 0.15);
    const juce::Rectangle<float> a ((float) i, 0.0f, (float) juce::jmax (0, w - 2 * i), (float) h);
    const auto bb = vyklook::inset (a, a.getWidth() * 0.21f, a.getHeight() * 0.21f);
    // A tenth of the symbol box is trimmed on the side the arrow points away from, which shifts
    // the right arrow to the right and the left arrow to the left.
    const float d = bb.getWidth() * 0.1f;

    if (text == "x1")
        vyklook::fillIconStretched (g, loadIcon (svgOrderArrowRight), bb.withTrimmedLeft (d));
    else if (text == "<")
        vyklook::fillIconStretched (g, loadIcon (svgOrderArrowLeft), bb.withTrimmedRight (d));
    else if (text == "S<")
        vyklook::fillIconStretched (g, loadIcon (svgSkip), bb);
    else if (text == "M<")
        vyklook::fillIconStretched (g, loadIcon (svgMute), vyklook::inset (a, a.getWidth() * 0.05f, a.getHeight() * 0.15f));
    else if (text == "R<")
        vyklook::fillIcon (g, loadIcon (svgReload), vyklook::inset (a, a.getWidth() * 0.1f, a.getHeight() * 0.1f));
    else
    {
        // Unlike the per-step look, an unknown caption is shown as text here, so a mistyped key
        // appears on the button instead of its symbol.
        g.setFont (vyklook::font ("SemiBold", a.getHeight() * 0.8f));
        vyklook::fittedText (g, text, a.toNearestInt(), 0.5f);
    }
}
