/*
 * Paints text buttons in several styles, from flat faces to waveform buttons and step tags. JUCE
 * calls drawButtonBackground and then drawButtonText, so a caption or icon lands on the finished
 * face. Colours come from the button's own TextButton colour ids, chosen by its toggle, hover and
 * press states. Some captions are not written but act as keys that select an icon or a wave shape.
 * The step-rate style also passes its text areas from the first call to the second through
 * members.
 */
#include "gui/lookandfeel/ModButtonLooks.h"
#include "gui/lookandfeel/LookDrawing.h"
#include "gui/lookandfeel/VectorIcons.h"

namespace
{
using TB = juce::TextButton;

// Captions are matched exactly, including case. An empty path means that there is no icon, and
// drawButtonText then writes the caption.
juce::Path iconForText (const juce::String& text)
{
    if (text == "Sync")
        return vykicons::loadIcon (vykicons::svgMetronome);
    if (text == "Phi")
        return vykicons::loadIcon (vykicons::svgPhi);
    if (text == "Exp")
        return vykicons::loadIcon (vykicons::svgExp);
    if (text == "Sat")
        return vykicons::loadIcon (vykicons::svgSat);
    return {};
}

// Asks for the mouse itself, not for the button's state. The over flag that JUCE passes stays
// false on a disabled button, while this can be true.
bool mouseOver (const juce::Button& b)
{
    return b.isMouseOver (false);
}

void frame (juce::Graphics& g, const juce::Component& c)
{
    g.drawRect (c.getLocalBounds(), 1);
}
} // namespace

//==============================================================================
void VykMod2_CLAF_FlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over,
                                                    bool down)
{
    // Covers the corners that the rounded face leaves open. While the toggle is off the face has
    // this same colour, so it blends in until focus, press or hover changes it.
    g.fillAll (b.findColour (TB::buttonColourId));
    auto base = b.findColour (b.getToggleState() ? TB::buttonOnColourId : TB::buttonColourId);
    // The changes stack on one colour in this order: focus raises the saturation, disabling halves
    // the alpha so that the background shows through, and a press adds contrast.
    if (b.hasKeyboardFocus (true))
        base = base.withMultipliedSaturation (1.3f);
    if (! b.isEnabled())
        base = base.withMultipliedAlpha (0.5f);
    if (down)
        base = base.contrasting (0.2f);
    const auto face = vyklook::roundedFace (b, b.getWidth(), b.getHeight(), 4.0f);
    if (face.isEmpty())
        return;
    g.setColour (base);
    g.fillPath (face);
    if (over)
    {
        g.setColour (b.findColour (TB::buttonOnColourId).withAlpha (0.7f));
        g.strokePath (face, juce::PathStrokeType (1.0f));
    }
}

void VykMod2_CLAF_FlatButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    const auto t = b.findColour (TB::textColourOffId);
    // The toggled colour wins over hover, so the caption of an active button does not brighten
    // under the mouse.
    g.setColour (b.getToggleState() ? b.findColour (TB::textColourOnId) : mouseOver (b) ? t.brighter (0.7f)
                                                                                        : t);
    const int w = b.getWidth(), h = b.getHeight();
    auto icon = iconForText (b.getButtonText());
    if (! icon.isEmpty())
    {
        // The margin is cut to whole pixels: a height of 24 gives m = 2 and an icon area 20 high.
        const int m = (int) (0.1 * h);
        vyklook::fillIcon (g, icon, { 0.0f, (float) m, (float) w, (float) juce::jmax (0, h - 2 * m) });
        return;
    }
    g.setFont (vyklook::font ("Bold", 0.6f * (float) h));
    vyklook::fittedText (g, b.getButtonText(), b.getLocalBounds(), 0.5f);
}

//==============================================================================
void VykMod2_CLAF_PowerButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over,
                                                     bool)
{
    // The background shows hover alone. The toggle state is told by the icon's colour in
    // drawButtonText.
    g.fillAll (b.findColour (TB::buttonColourId));
    if (over)
    {
        g.setColour (b.findColour (TB::buttonOnColourId));
        frame (g, b);
    }
}

void VykMod2_CLAF_PowerButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::byToggle (b));
    vyklook::fillIcon (g, vykicons::loadIcon (vykicons::onoffSvgData), b.getLocalBounds().toFloat());
}

void VykMod2_CLAF_MenuButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::byPress (b, b.isDown()));
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    // The icon fills the middle 80 % of both axes and gives up its proportions: a 50 by 20 button
    // gets a 40 by 16 icon.
    vyklook::fillIconStretched (g, vykicons::loadIcon (vykicons::menuSvgData), { 0.1f * w, 0.1f * h, 0.8f * w, 0.8f * h });
}

//==============================================================================
namespace
{
// Caption of the push and preset buttons: arrows for "<" and ">", else fitted text.
void arrowOrText (juce::Graphics& g, juce::TextButton& b, float arrowInset, float textScale)
{
    const int w = b.getWidth(), h = b.getHeight();
    // One pixel stays free above and below. A height of 2 or less gives 0, and the helpers then
    // draw nothing.
    const int hA = juce::jmax (h, 2) - 2;
    const juce::Rectangle<int> area (2, 1, juce::jmax (0, w - 4), hA);
    const auto text = b.getButtonText();
    if (text == "<" || text == ">")
    {
        // arrowInset is a share of the inner height. With hA = 20, 0.15 gives k = 3 and an arrow
        // area 14 high, while 0.25 gives k = 5 and 10.
        const int k = (int) (arrowInset * (float) hA);
        auto icon = vykicons::loadIcon (text == "<" ? vykicons::arrowLeftSvgData : vykicons::arrowRightSvgData);
        vyklook::fillIcon (g, icon, { 2.0f, (float) (1 + k), (float) juce::jmax (0, w - 4), (float) juce::jmax (0, hA - 2 * k) });
        return;
    }
    // The sign of textScale picks the typeface and its magnitude the size: 0.85 means "Bold" at
    // 0.85 of hA, -0.7 means "SemiBold" at 0.7.
    g.setFont (vyklook::fontPt (textScale > 0.0f ? "Bold" : "SemiBold", std::abs (textScale) * (float) hA));
    vyklook::fittedText (g, text, area, 0.3f);
}
} // namespace

void VykMod2_CLAF_FlatPushButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                        bool over, bool down)
{
    g.fillAll (b.findColour (TB::buttonColourId));
    // withAlpha replaces the colour's own alpha, so this fill is opaque while pressed and leaves
    // no trace otherwise.
    g.fillAll (b.findColour (TB::buttonOnColourId).withAlpha (down ? 1.0f : 0.0f));
    g.setColour (b.findColour (TB::buttonOnColourId).withAlpha (over ? 1.0f : 0.35f));
    frame (g, b);
}

void VykMod2_CLAF_FlatPushButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::byPress (b, b.isDown()));
    arrowOrText (g, b, 0.15f, b.getButtonText() == "Preset" ? 0.7f : 0.85f);
}

void VykMod2_CLAF_PresetButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over,
                                                      bool down)
{
    g.fillAll (b.findColour (TB::buttonColourId));
    const auto face = vyklook::roundedFace (b, b.getWidth(), b.getHeight(), 4.0f);
    if (face.isEmpty())
        return;
    const auto on = b.findColour (TB::buttonOnColourId);
    if (down || b.getToggleState())
    {
        g.setColour (on);
        g.fillPath (face);
    }
    else
    {
        g.setColour (on.withAlpha (0.7f));
        g.strokePath (face, juce::PathStrokeType (1.0f));
    }
    // Hover lays the same colour on top at 30 %. That tints an outlined button, but makes no
    // difference on a face already filled with an opaque colour.
    if (over)
    {
        g.setColour (on.withAlpha (0.3f));
        g.fillPath (face);
    }
}

void VykMod2_CLAF_PresetButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::byPress (b, b.isDown() || b.getToggleState()));
    arrowOrText (g, b, 0.25f, -0.7f);
}

//==============================================================================
void VykCLAF_ModTypeButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over,
                                                  bool)
{
    g.fillAll (b.findColour (TB::buttonColourId));
    const auto face = vyklook::roundedFace (b, b.getWidth(), b.getHeight(), 4.0f);
    if (face.isEmpty())
        return;
    const auto on = b.findColour (TB::buttonOnColourId);
    g.setColour (on.withAlpha (0.5f));
    g.strokePath (face, juce::PathStrokeType (1.0f));
    if (b.getToggleState() || b.isDown())
    {
        g.setColour (on.brighter (0.1f).withAlpha (0.8f));
        g.fillPath (face);
    }
    // The hover outline is stroked last, since the fill would otherwise cover its inner half.
    if (over)
    {
        g.setColour (on);
        g.strokePath (face, juce::PathStrokeType (1.8f));
    }
}

void VykCLAF_ModTypeButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    g.setColour (vyklook::captionByState (b, mouseOver (b)));
    g.setFont (vyklook::font ("SemiBold", 0.8f * (float) b.getHeight()));
    vyklook::fittedText (g, b.getButtonText(), b.getLocalBounds(), 0.3f);
}

//==============================================================================
void VykMod2_CLAF_StepRateModeButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                            bool, bool)
{
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    const float half = 0.5f * w;
    // drawButtonText reads these two rectangles, so this method must run just before it for the
    // same button. Clearing them ahead of the size test makes an early return leave no text,
    // instead of the layout of the button painted before.
    leftText = rightText = {};
    if (half - 1.0f <= 0.0f || h - 1.0f <= 0.0f)
        return;
    juce::Path left, right;
    // The halves are rounded on their outer sides alone, so they read as one split button. A width
    // of 60 gives half = 30: the left part covers x from 0.5 to 29.5, the right part from 30 to
    // 59.
    left.addRoundedRectangle (0.5f, 0.5f, half - 1.0f, h - 1.0f, 4.0f, 4.0f, true, false, true, false);
    right.addRoundedRectangle (half, 0.5f, half - 1.0f, h - 1.0f, 4.0f, 4.0f, false, true, false, true);
    auto textRect = [] (const juce::Path& p)
    {
        // The text area is the enclosing whole-pixel box less its top row: for h = 20 it starts at
        // y = 1 and is 19 high.
        auto r = p.getBounds().getSmallestIntegerContainer().translated (0, 1);
        return r.withHeight (juce::jmax (0, r.getHeight() - 1));
    };
    leftText = textRect (left);
    rightText = textRect (right);
    const auto on = b.findColour (TB::buttonOnColourId);
    const auto outline = mouseOver (b) ? on : b.findColour (TB::buttonColourId);
    const bool second = b.getToggleState();
    g.setColour (on);
    g.fillPath (second ? right : left);
    g.setColour (outline);
    g.strokePath (second ? left : right, juce::PathStrokeType (1.0f));
}

void VykMod2_CLAF_StepRateModeButton::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    const bool second = b.getToggleState();
    const auto t = b.findColour (TB::textColourOffId), ton = b.findColour (TB::textColourOnId);
    // Both digits take their size from the left half, so they match: a height of 19 gives 16.15,
    // cut to 16 points.
    g.setFont (vyklook::fontPt ("Bold", (float) (int) (0.85f * (float) leftText.getHeight())));
    g.setColour (second ? t : ton);
    vyklook::fittedText (g, "1", leftText, 0.3f);
    g.setColour (second ? ton : t);
    vyklook::fittedText (g, "2", rightText, 0.3f);
}

//==============================================================================
juce::Path VykMod2_CLAF_SLfoButton2::makeCrossArrows()
{
    juce::Path p;
    // Shafts and heads of four arrows pointing out from the centre.
    p.addRectangle (45.0f, 20.0f, 10.0f, 60.0f);
    p.addRectangle (20.0f, 45.0f, 60.0f, 10.0f);
    p.addTriangle (50.0f, 0.0f, 35.0f, 20.0f, 65.0f, 20.0f);
    p.addTriangle (50.0f, 100.0f, 35.0f, 80.0f, 65.0f, 80.0f);
    p.addTriangle (0.0f, 50.0f, 20.0f, 35.0f, 20.0f, 65.0f);
    p.addTriangle (100.0f, 50.0f, 80.0f, 35.0f, 80.0f, 65.0f);
    // The shafts cross in the centre, where even-odd filling would leave a 10 by 10 hole.
    p.setUsingNonZeroWinding (true);
    return p;
}

void VykMod2_CLAF_SLfoButton2::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&, bool over,
                                                     bool)
{
    g.fillAll (b.findColour (TB::buttonColourId));
    const auto face = vyklook::roundedFace (b, b.getWidth(), b.getHeight(), 4.0f);
    if (face.isEmpty())
        return;
    // The selected shape has the full face colour; the others are toned down towards
    // the background so that the selection reads.
    const auto on = b.findColour (TB::buttonOnColourId);
    const auto faceColour = b.getToggleState() ? on : on.interpolatedWith (b.findColour (TB::buttonColourId), 0.45f);
    g.setColour (over ? faceColour.brighter (0.5f) : faceColour);
    g.fillPath (face);
    if (b.isEnabled() && over)
    {
        g.setColour (on);
        g.strokePath (face, juce::PathStrokeType (2.0f));
    }
}

void VykMod2_CLAF_SLfoButton2::drawButtonText (juce::Graphics& g, juce::TextButton& b, bool, bool)
{
    const auto ton = b.findColour (TB::textColourOnId);
    const auto colour = mouseOver (b) ? ton.brighter (0.7f) : ton;
    g.setColour (colour);
    const int w = b.getWidth(), h = b.getHeight();
    // About a third on the right is kept for the arrows and the rest for the wave: w = 60 gives a
    // = 19 and wl = 41.
    const int a = juce::jmin ((int) (0.33 * w), w), wl = w - a;
    const auto text = b.getButtonText();
    // The caption chooses the picture, so renaming a button also changes what it draws.
    const int index = text == "Lock" ? LfoWavePath::numSLfoPaths - 1 : LfoWavePath::getStepShapeIndexForName (text);
    auto shape = wavePaths->getSLfoWavePath (index);
    if (! shape.isEmpty())
    {
        juce::Rectangle<float> area;
        float thickness;
        if (text == "Bias")
        {
            // "Bias" uses one margin for both axes, taken from the shorter side. With h = 20 and
            // wl = 41, s is 8 and the area 25 by 4. Its line stays at least 1 pixel thick.
            const int s = h < wl ? (int) (0.41 * h) : (int) (0.37 * wl);
            area = { (float) s, (float) s, (float) (wl - 2 * s), (float) (h - 2 * s) };
            thickness = juce::jmax (0.1f * (float) h, 1.0f);
        }
        else
        {
            const int mx = (int) (0.1 * h), my = (int) (0.25 * h);
            area = { (float) mx, (float) my, (float) (wl - 2 * mx), (float) (h - 2 * my) };
            thickness = 0.1f * (float) h;
        }
        if (area.getWidth() > 0.0f && area.getHeight() > 0.0f && thickness > 0.0f)
        {
            // Scaling comes before stroking, so the thickness stays in pixels. shape is a local
            // copy, which leaves the path held by wavePaths as it was.
            shape.scaleToFit (area.getX(), area.getY(), area.getWidth(), area.getHeight(), true);
            g.strokePath (shape, juce::PathStrokeType (thickness));
        }
    }
    vyklook::fillIcon (g, makeCrossArrows(), { (float) (w - a), 0.0f, 0.8f * (float) a, (float) h });
}

//==============================================================================
juce::Path VykMod2_CLAF_StepOnOffButton::makeTag()
{
    // A 200 by 100 box with its lower right corner cut off. Stretched to an 80 by 20 button, the
    // cut runs from (64, 20) to (80, 16).
    juce::Path p;
    p.startNewSubPath (0.0f, 0.0f);
    p.lineTo (0.0f, 100.0f);
    p.lineTo (160.0f, 100.0f);
    p.lineTo (200.0f, 80.0f);
    p.lineTo (200.0f, 0.0f);
    p.closeSubPath();
    return p;
}

VykMod2_CLAF_StepOnOffButton::VykMod2_CLAF_StepOnOffButton() : tag (makeTag()) {}

void VykMod2_CLAF_StepOnOffButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                         bool over, bool)
{
    g.fillAll (b.findColour (TB::buttonColourId));
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    // This test must come before scaleToFit. tag is a member that is rescaled in place from its
    // present size at each paint, and once squeezed to zero width or height it could not be scaled
    // back.
    if (w <= 0.0f || h <= 0.0f)
        return;
    tag.scaleToFit (0.0f, 0.0f, w, h, false);
    const auto on = b.findColour (TB::buttonOnColourId);
    g.setColour (on.withAlpha (b.getToggleState() ? 1.0f : 0.9f));
    if (b.getToggleState())
        g.fillPath (tag);
    else
        g.strokePath (tag, juce::PathStrokeType (1.0f));
    if (over)
    {
        g.setColour (on.withAlpha (0.8f));
        g.strokePath (tag, juce::PathStrokeType (1.0f));
    }
}

juce::Path VykMod2_CLAF_StepLockButton::makeLock (bool closed)
{
    juce::Path p;
    // The open lock needs a wider box: its shackle moves right by 18 and, with half the stroke
    // width, ends at 68 + 18 + 5 = 91, beyond the body's 82.
    const float w = closed ? 82.0f : 100.0f;
    // Body.
    p.addRoundedRectangle (0.0f, 45.0f, 82.0f, 55.0f, 8.0f);
    // Shackle: a thick arch, standing on both sides when closed, lifted on the right when open.
    juce::Path shackle;
    const float left = 14.0f, right = 68.0f, top = 5.0f;
    shackle.startNewSubPath (left, 45.0f);
    shackle.lineTo (left, 30.0f);
    shackle.quadraticTo (left, top, 41.0f, top);
    shackle.quadraticTo (right, top, right, 30.0f);
    if (closed)
        shackle.lineTo (right, 45.0f);
    else
        shackle.applyTransform (juce::AffineTransform::translation (18.0f, -5.0f));
    // Stroking turns the bare arch into an outline that can be filled together with the body.
    juce::PathStrokeType (10.0f).createStrokedPath (shackle, shackle);
    p.addPath (shackle);
    p.startNewSubPath (w, 0.0f); // keeps the box width (a bare point adds no area)
    p.setUsingNonZeroWinding (true);
    return p;
}

void VykMod2_CLAF_StepLockButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const juce::Colour&,
                                                        bool over, bool)
{
    g.fillAll (b.findColour (TB::buttonColourId));
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    // Returning before the scaling keeps tag from collapsing to nothing, as in the on/off button.
    if (w <= 0.0f || h <= 0.0f)
        return;
    const bool locked = b.getToggleState();
    tag.scaleToFit (0.0f, 0.0f, w, h, false);
    const auto on = b.findColour (TB::buttonOnColourId);
    g.setColour (on.withAlpha (locked ? 1.0f : 0.5f));
    if (locked)
        g.fillPath (tag);
    else
        g.strokePath (tag, juce::PathStrokeType (1.0f));
    // The lock is drawn after the tag, which would hide it when filled, and takes the caption
    // colour of the current state.
    g.setColour (b.findColour (locked ? TB::textColourOnId : TB::textColourOffId));
    vyklook::fillIcon (g, makeLock (locked), b.getLocalBounds().toFloat());
    if (over)
    {
        g.setColour (on.withAlpha (0.8f));
        // Hover frames the whole button, not the tag, so the cut corner lies inside the frame too.
        g.drawRoundedRectangle (b.getLocalBounds().toFloat(), 3.0f, 1.0f);
    }
}
