/*
 * Draws small icon buttons, one look per kind of button. The framework calls the background method
 * and then the text method, so a look either paints its icon in the first and leaves the second
 * empty, or splits the work between them. State reaches the picture through colour helpers for
 * toggle, press and hover, and in some looks through the choice of icon. Several looks read the
 * button's text as a key for the icon and never show it. The rectangle helpers work out the icon
 * area from the component's size and keep it from going negative.
 */
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/lookandfeel/LookDrawing.h"
#include "gui/lookandfeel/VectorIcons.h"

using namespace vykicons;

namespace
{
juce::Colour colourOf (const juce::Button& b, int id)
{
    return b.findColour (id);
}

juce::Rectangle<float> boundsOf (const juce::Component& c)
{
    return c.getLocalBounds().toFloat();
}

void fillB (juce::Graphics& g, const juce::Button& b)
{
    g.fillAll (colourOf (b, juce::TextButton::buttonColourId));
}

// A fixed grey, independent of the button's own colours; frameIn is the counterpart for a colour
// chosen by the caller.
void greyFrame (juce::Graphics& g, const juce::Button& b)
{
    g.setColour (juce::Colour (0xffaaaaaa));
    g.drawRect (boundsOf (b), 1.0f);
}

void frameIn (juce::Graphics& g, const juce::Button& b, juce::Colour c)
{
    g.setColour (c);
    g.drawRect (b.getLocalBounds(), 1);
}
} // namespace

namespace vyklook
{
// The margin is the fraction k of the height, at least one pixel, followed by a second gap: one
// pixel, or 1% of the remaining height when sync is set. For 40 x 20 with k = 0.03 and no sync,
// both are 1 and the result is (2, 2, 36, 16).
juce::Rectangle<float> powerRect (float w, float h, float k, bool sync)
{
    const float m = juce::jmax (1.0f, h * k);
    const float d = sync ? (h - 2.0f * m) * 0.01f : 1.0f;
    return { m + d, m + d, juce::jmax (0.0f, (w - 2.0f * m) - 2.0f * d), juce::jmax (0.0f, (h - 2.0f * m) - 2.0f * d) };
}

// Rounds to whole pixels after taking an 8% margin and then 5% of the remaining height. For 40 x
// 20 these are 1.6 and 0.84, so the corner 2.44 becomes 2 and the size 35.12 x 15.12 becomes 35 x
// 15.
juce::Rectangle<float> randomRect (float w, float h)
{
    const float m = juce::jmax (1.0f, h * 0.08f);
    const float b = h - 2.0f * m;
    const float d = b * 0.05f;
    return { (float) juce::roundToInt (m + d), (float) juce::roundToInt (m + d),
             (float) juce::roundToInt (juce::jmax (0.0f, (w - 2.0f * m) - 2.0f * d)),
             (float) juce::roundToInt (juce::jmax (0.0f, b - 2.0f * d)) };
}

// Uses the same two margins as randomRect but no rounding, and takes a further 15% off the top and
// bottom to flatten the area. For 40 x 20 the height shrinks from 15.12 to about 10.58 while the
// width stays 35.12.
juce::Rectangle<float> fxArrowRect (float w, float h)
{
    const float m = juce::jmax (1.0f, h * 0.08f);
    const float a = w - 2.0f * m, b = h - 2.0f * m;
    const float d = b * 0.05f;
    const float a2 = a - 2.0f * d, b2 = b - 2.0f * d;
    const float e = b2 * 0.15f;
    return { m + d, m + d + e, juce::jmax (0.0f, a2), juce::jmax (0.0f, b2 - 2.0f * e) };
}

// The optional "reduce" property is a fraction of the height left after the first inset: 0.1 with
// 20 pixels left insets by 2 more. Without the property only the one pixel inset applies.
juce::Rectangle<float> lockRect (const juce::Component& c)
{
    auto r = inset (boundsOf (c), 1.0f);
    if (c.getProperties().contains ("reduce"))
        r = inset (r, r.getHeight() * (float) readNumber (c, "reduce", 0.0));
    return r;
}

juce::Path iconForIndex (int index)
{
    switch (index)
    {
        case 1:
            return loadIcon (svgCamera);
        case 2:
            return loadIcon (svgSwatch);
        case 3:
            return loadIcon (svgKey);
        // Index 0 and values outside 1 to 3 share the wave icon, so an unexpected index still
        // draws something.
        default:
            return loadIcon (svgWave);
    }
}
} // namespace vyklook

//==============================================================================
void VykCLAF_PowerButton2::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    // The fill covers the whole button, so it has to come before the icon, and the hover frame
    // comes last to lie on top.
    fillB (g, b);
    g.setColour (vyklook::byToggle (b));
    vyklook::fillIcon (g, loadIcon (onoffSvgData), vyklook::powerRect ((float) b.getWidth(), (float) b.getHeight(), 0.03f, false));
    if (over)
        greyFrame (g, b);
}
// The icon is already drawn in the background pass; this empty override keeps inherited text
// drawing from putting the caption over it.
void VykCLAF_PowerButton2::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

// The hover frame takes the colour of the "on" text here, not the fixed grey.
void VykCLAF_EuclidPowerButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    fillB (g, b);
    if (over)
        frameIn (g, b, colourOf (b, juce::TextButton::textColourOnId));
}
void VykCLAF_EuclidPowerButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::byToggle (b));
    vyklook::fillIcon (g, loadIcon (onoffSvgData), vyklook::inset (boundsOf (b), 1.0f));
}

void VykCLAF_MenuButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    fillB (g, b);
    if (over)
        greyFrame (g, b);
}
void VykCLAF_MenuButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool down)
{
    // Two insets in a row, the second measured on what the first leaves: a height of 50 gives 4,
    // then 6% of 42, which is 2.52.
    const float m = juce::jmax (1.0f, (float) b.getHeight() * 0.08f);
    const auto q = vyklook::inset (boundsOf (b), m);
    g.setColour (vyklook::byPress (b, down));
    vyklook::fillIcon (g, loadIcon (menuSvgData), vyklook::inset (q, q.getHeight() * 0.06f));
}

void VykCLAF_RcButton2::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool down)
{
    fillB (g, b);
    g.setColour (vyklook::byPress (b, down));
    // The text is a key: exactly "R" selects the dice, and any other text, even an empty one, the
    // eraser.
    vyklook::fillIcon (g, b.getButtonText() == "R" ? loadIcon (diceSvgData) : loadIcon (eraserSvgData),
                       vyklook::randomRect ((float) b.getWidth(), (float) b.getHeight()));
    if (over)
        greyFrame (g, b);
}
void VykCLAF_RcButton2::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

void VykCLAF_FxArrowButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool down)
{
    fillB (g, b);
    g.setColour (vyklook::byPress (b, down));
    // Only "<" points left; any other text gives the right arrow.
    vyklook::fillIcon (g, b.getButtonText() == "<" ? loadIcon (arrowLeftSvgData) : loadIcon (arrowRightSvgData),
                       vyklook::fxArrowRect ((float) b.getWidth(), (float) b.getHeight()));
    if (over)
        greyFrame (g, b);
}
void VykCLAF_FxArrowButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

void VykCLAF_SyncButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    fillB (g, b);
    g.setColour (vyklook::byToggle (b));
    // The sync flag makes the inner gap proportional. For 40 x 20 the margin is 1.6 and the gap
    // 0.168, so the icon starts at 1.768.
    vyklook::fillIcon (g, loadIcon (svgMetronome), vyklook::powerRect ((float) b.getWidth(), (float) b.getHeight(), 0.08f, true));
    if (over)
        greyFrame (g, b);
}
void VykCLAF_SyncButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

void VykCLAF_ShowHideArrowButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool)
{
    fillB (g, b);
}
// Hover shows in the icon's colour, as the background pass ignores it. The toggle state picks the
// icon and not the colour.
void VykCLAF_ShowHideArrowButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool over, bool)
{
    g.setColour (vyklook::byHover (b, over));
    vyklook::fillIcon (g, b.getToggleState() ? loadIcon (panelShowSvgData) : loadIcon (panelHideSvgData),
                       vyklook::inset (boundsOf (b), 1.0f));
}

void VykCLAF_UpDownButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool)
{
    fillB (g, b);
}
void VykCLAF_UpDownButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool over, bool)
{
    g.setColour (vyklook::byHover (b, over));
    vyklook::fillIcon (g, loadIcon (ddArrowSvgData), vyklook::inset (boundsOf (b), 1.0f));
}

void VykCLAF_CloseButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool, bool)
{
    fillB (g, b);
}
void VykCLAF_CloseButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool over, bool down)
{
    // Press and hover add up: the press colour is darkened further under the mouse, while an
    // amount of 0 leaves it unchanged.
    g.setColour (vyklook::byPress (b, down).darker (over ? 0.2f : 0.0f));
    vyklook::fillIcon (g, loadIcon (svgClose), vyklook::inset (boundsOf (b), 1.0f));
}

void VykCLAF_ArrowButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    fillB (g, b);
    if (over)
        frameIn (g, b, colourOf (b, juce::TextButton::buttonOnColourId));
}
void VykCLAF_ArrowButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool down)
{
    g.setColour (vyklook::byPress (b, down));
    // This inset has no lower limit of one pixel, unlike the margins above: a height of 25 gives
    // 3, and a height of 5 gives 0.6.
    vyklook::fillIcon (g, b.getButtonText() == "<" ? loadIcon (svgLeftArrow) : loadIcon (svgRightArrow),
                       vyklook::inset (boundsOf (b), (float) b.getHeight() * 0.12f));
}

// There is no fill here, so whatever lies behind the button stays visible; hovering adds only a
// wash at 40% opacity.
void VykCLAF_ModPanelPopupButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    if (over)
    {
        g.setColour (colourOf (b, juce::TextButton::buttonOnColourId).withAlpha (0.4f));
        g.fillRoundedRectangle (boundsOf (b), 4.0f);
    }
}
void VykCLAF_ModPanelPopupButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool down)
{
    g.setColour (vyklook::byPress (b, down));
    vyklook::fillIcon (g, loadIcon (svgPopup), vyklook::inset (boundsOf (b), 1.0f));
}

void VykCLAF_LockButton2::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    fillB (g, b);
    if (over)
        frameIn (g, b, colourOf (b, juce::TextButton::buttonOnColourId));
}
void VykCLAF_LockButton2::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    // The toggle state acts twice, on the colour and on the choice between the closed and the open
    // lock.
    g.setColour (vyklook::byToggle (b));
    vyklook::fillIcon (g, b.getToggleState() ? loadIcon (lockCloseSvg) : loadIcon (lockOpenSvg), vyklook::lockRect (b));
}

void VykCLAF_MidiCtrlButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    fillB (g, b);
    if (over)
        frameIn (g, b, colourOf (b, juce::TextButton::buttonOnColourId));
}
void VykCLAF_MidiCtrlButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::byToggle (b));
    // The area comes from the lock button's helper, so the "reduce" property shrinks this icon
    // too.
    vyklook::fillIcon (g, loadIcon (svgKey), vyklook::lockRect (b));
}

void VykCLAF_StepActButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    fillB (g, b);
    if (over)
        frameIn (g, b, colourOf (b, juce::TextButton::buttonOnColourId));
}
void VykCLAF_StepActButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::byToggle (b));
    // With the text "onoff" the icon is the same in both states and only the colour tells them
    // apart. Other texts switch between two icons as well.
    const auto icon = b.getButtonText() == "onoff" ? loadIcon (onoffSvgData)
                                                   : (b.getToggleState() ? loadIcon (svgConnect) : loadIcon (svgConnect2));
    vyklook::fillIcon (g, icon, vyklook::inset (boundsOf (b), 1.0f));
}

void VykCLAF_SvgIconButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    const float m = juce::jmax (1.0f, (float) b.getHeight() * 0.07f);
    const auto r = vyklook::inset (boundsOf (b), m);
    fillB (g, b);
    // The presence of the property decides, not its value: a button without "iconindex" shows only
    // its fill and hover frame, while an index of 0 draws the wave icon.
    if (b.getProperties().contains ("iconindex"))
    {
        g.setColour (vyklook::byToggle (b));
        vyklook::fillIcon (g, vyklook::iconForIndex ((int) vyklook::readNumber (b, "iconindex", 0.0)), r);
    }
    if (over)
    {
        g.setColour (juce::Colour (0xffdddddd));
        g.drawRect (r, 1.0f);
    }
}
void VykCLAF_SvgIconButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

void VykCLAF_RecButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    fillB (g, b);
    const auto r = vyklook::inset (boundsOf (b), 1.0f);
    // Leaves 18% of the inner height free above and below, so the circle takes 64% of it: an inner
    // height of 20 gives a diameter of 12.8. The width plays no part, so a wide button keeps a
    // round mark in its middle.
    const float D = juce::jmax (0.0f, r.getHeight() - 2.0f * 0.18f * r.getHeight());
    const auto circle = juce::Rectangle<float> (D, D).withCentre (r.getCentre());
    g.setColour (vyklook::byToggle (b));
    if (b.getToggleState())
        g.fillEllipse (circle);
    else
        g.drawEllipse (circle, 1.0f);
    g.drawRoundedRectangle (r, 3.0f, 1.0f);
    // The same outline is drawn again with twice the thickness, over the thin one, in the colour
    // already set for the toggle state.
    if (over)
        g.drawRoundedRectangle (r, 3.0f, 2.0f);
}
void VykCLAF_RecButton::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

void VykCLAF_LfoButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    fillB (g, b);
    // Keeps one pixel free on each side for the outline. The clamps turn a button of two pixels or
    // less into an empty area, and the method then ends with only the fill drawn.
    const auto q = juce::Rectangle<float> (1.0f, 1.0f, (float) juce::jmax (0, b.getWidth() - 2), (float) juce::jmax (0, b.getHeight() - 2));
    const auto on = colourOf (b, juce::TextButton::buttonOnColourId);
    if (q.isEmpty())
        return;
    juce::Path face;
    face.addRoundedRectangle (q, 3.0f);
    if (b.getToggleState())
    {
        g.setColour (on);
        g.fillPath (face);
    }
    g.setColour (on.withAlpha (0.6f));
    g.strokePath (face, juce::PathStrokeType (1.0f));
    // A disabled button gets no hover outline, though it keeps its face and thin outline.
    if (b.isEnabled() && over)
    {
        g.setColour (on);
        g.strokePath (face, juce::PathStrokeType (2.0f));
    }
}
void VykCLAF_LfoButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    // A disabled button shows no icon, just the face from the background pass.
    if (! b.isEnabled())
        return;
    // The text selects the icon by exact match, and an unknown text draws nothing at all.
    const auto text = b.getButtonText();
    juce::Path icon;
    if (text == "Sync")
        icon = loadIcon (svgMetronome);
    else if (text == "Phi")
        icon = loadIcon (svgPhi);
    else if (text == "Exp")
        icon = loadIcon (svgExp);
    else if (text == "Sat")
        icon = loadIcon (svgSat);
    else
        return;
    // Truncated to whole pixels: a height of 24 gives 4, leaving 16 for the icon. Only the top and
    // bottom are inset; the full width stays available.
    const int i = (int) (b.getHeight() * 0.2);
    g.setColour (vyklook::byToggle (b));
    vyklook::fillIcon (g, icon, { 0.0f, (float) i, (float) b.getWidth(), (float) (b.getHeight() - 2 * i) });
}

//==============================================================================
VykCLAF_WaveformButton::VykCLAF_WaveformButton() = default;

void VykCLAF_WaveformButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over, bool)
{
    fillB (g, b);
    // Kept in a member because drawButtonText strokes the wave with it afterwards. The background
    // pass must run first for the same button, or the wave takes the thickness of whichever button
    // was drawn before. A height of 51 gives 50 * 0.06 = 3, and small buttons get at least 1. It
    // is set before the early return below, so it is valid even when the face is empty.
    strokeWidth = juce::jmax (1.0f, (float) (b.getHeight() - 1) * 0.06f);
    const auto face = vyklook::roundedFace (b, b.getWidth(), b.getHeight(), 4.0f);
    if (face.isEmpty())
        return;
    const auto on = colourOf (b, juce::TextButton::buttonOnColourId);
    if (b.getToggleState())
    {
        g.setColour (on);
        g.fillPath (face);
    }
    g.setColour (on.withAlpha (0.6f));
    g.strokePath (face, juce::PathStrokeType (1.0f));
    if (b.isEnabled() && over)
    {
        g.setColour (on);
        g.strokePath (face, juce::PathStrokeType (2.0f));
    }
}

void VykCLAF_WaveformButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool over, bool)
{
    const auto t = colourOf (b, juce::TextButton::textColourOffId);
    // The toggled colour takes precedence over hover, so a button that is on does not brighten
    // under the mouse.
    g.setColour (b.getToggleState() ? colourOf (b, juce::TextButton::textColourOnId) : (over ? t.brighter (0.7f) : t));
    const int index = LfoWavePath::getWaveIndexForName (b.getButtonText());
    // A copy of the wave's path, so the fitting below does not touch the shared one.
    auto path = wavePaths->getWavePath (index);
    const int i = (int) (b.getHeight() * 0.2);
    const auto area = vyklook::inset (boundsOf (b), (float) i);
    // An unfilled path or an area used up by the inset has no size to scale to, so it ends here.
    if (path.isEmpty() || area.isEmpty())
        return;
    // Keeps the wave's proportions, so a wide button does not stretch it. Scaling happens before
    // the stroke, which leaves the line thickness independent of the size of the path.
    path.scaleToFit (area.getX(), area.getY(), area.getWidth(), area.getHeight(), true);
    g.strokePath (path, juce::PathStrokeType (strokeWidth));
}
