/*
 * Paints text buttons in two steps, a face and then a caption or symbol above it, which the
 * framework calls one after the other. Colours come from the button itself, so one look can serve
 * buttons with different palettes, and some looks also read optional named settings from the
 * button for font size or typeface. Certain captions act as keys for symbols. No look writes
 * members here, so a paint depends just on the button and the hover and press flags.
 */
#include "gui/lookandfeel/TextButtonLooks.h"
#include "gui/lookandfeel/VectorIcons.h"
#include "core/ChoiceNames.h"

using juce::Colour;
using juce::TextButton;

namespace
{
const Colour plateGrey (0xff616263);
const juce::Justification centred (juce::Justification::centred);

// Short forms for the button's colour lookups. findColour asks the button first, so a colour set
// on a single button wins over the look's own.
Colour B (const juce::Button& b) { return b.findColour (TextButton::buttonColourId); }
Colour Bon (const juce::Button& b) { return b.findColour (TextButton::buttonOnColourId); }
Colour T (const juce::Button& b) { return b.findColour (TextButton::textColourOffId); }
Colour Ton (const juce::Button& b) { return b.findColour (TextButton::textColourOnId); }

// Integer partner of the vyklook function of the same name; the rectangle type decides which one a
// call gets. Sizes stop at zero, though the origin still moves: a width of 10 with dx 6 becomes 0,
// not -2.
juce::Rectangle<int> inset (juce::Rectangle<int> r, int dx, int dy)
{
    return { r.getX() + dx, r.getY() + dy, juce::jmax (0, r.getWidth() - 2 * dx), juce::jmax (0, r.getHeight() - 2 * dy) };
}

} // namespace

using namespace vyklook;

//============================================================================== sequence direction
void VykCLAF_SeqDirButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const Colour&, bool over, bool)
{
    g.fillAll (B (b));
    auto face = roundedFace (b, b.getWidth(), b.getHeight(), 4.0f);
    // A disabled button gets a dim outline and nothing else, so its toggle state and hover are not
    // visible on the face.
    if (! b.isEnabled())
    {
        g.setColour (Bon (b).darker (0.7f));
        g.strokePath (face, juce::PathStrokeType (1.0f));
        return;
    }
    if (b.getToggleState())
    {
        g.setColour (Bon (b));
        g.fillPath (face);
    }
    else
    {
        g.setColour (Bon (b).withAlpha (0.2f));
        g.strokePath (face, juce::PathStrokeType (1.0f));
    }
    if (over && ! face.isEmpty())
    {
        const auto c = face.getBounds().getCentre();
        // Shrinks the path about its centre for an inner hover line. It alters the same path, so
        // it has to follow the fill and outline above.
        face.applyTransform (juce::AffineTransform::scale (0.93f, 0.93f, c.x, c.y));
        g.setColour (Bon (b).brighter (0.1f));
        g.strokePath (face, juce::PathStrokeType (1.5f));
    }
}

void VykCLAF_SeqDirButton::drawButtonText (juce::Graphics& g, TextButton& b, bool over, bool)
{
    g.setColour (captionByState (b, over));
    const auto text = b.getButtonText();
    const int h = b.getHeight();
    if (text == ">" || text == "<")
    {
        const auto icon = text == ">" ? vykicons::loadIcon (vykicons::arrowRightSvgData)
                                      : vykicons::loadIcon (vykicons::arrowLeftSvgData);
        // The margin is 31 % of the height on all four sides: at height 20 it is 6, which leaves 8
        // pixels for the arrow's height.
        const int d = (int) (h * 0.31f);
        fillIcon (g, icon, inset (b.getLocalBounds(), d, d).toFloat());
        return;
    }
    // The button can set its own share of the height under "fontsizefactor"; otherwise 0.6
    // applies, so a height of 20 gives a font height of 12.
    const float f = (float) readNumber (b, "fontsizefactor", 0.6f);
    g.setFont (font ("SemiBold", f * (float) h));
    g.drawFittedText (text, b.getLocalBounds(), centred, 1, 0.3f);
}

//============================================================================== menu-bar button
void VykCLAF_PresetButton2::drawButtonBackground (juce::Graphics& g, juce::Button& b, const Colour&, bool over, bool)
{
    g.fillAll (B (b));
    juce::Path face;
    face.addRoundedRectangle (b.getLocalBounds().toFloat(), 3.0f);
    // The lit plate uses one fixed colour and does not react to hover; only the unlit plate
    // darkens under the mouse. Neither takes the button's on colour.
    if (b.getToggleState())
        g.setColour (Colour (0xffe4dd43));
    else
        g.setColour (plateGrey.darker (over ? 0.9f : 0.3f));
    g.fillPath (face);
    g.setColour (plateGrey.darker (1.2f));
    g.strokePath (face, juce::PathStrokeType (1.2f));
}

void VykCLAF_PresetButton2::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool down)
{
    const int w = b.getWidth(), h = b.getHeight();
    g.setFont (fontPt ("Medium", h * 0.75f));
    g.setColour (byPress (b, down));

    const auto text = b.getButtonText();
    juce::Path icon;
    // Share of the height left free above and below the symbol, so a larger k makes a smaller
    // symbol. At height 24, 0.25 leaves 12 pixels and 0.15 leaves 18.
    float k = 0.0f;
    if (text == "<")
    {
        icon = vykicons::loadIcon (vykicons::arrowLeftSvgData);
        k = 0.25f;
    }
    else if (text == ">")
    {
        icon = vykicons::loadIcon (vykicons::arrowRightSvgData);
        k = 0.25f;
    }
    else if (text == "Undo")
    {
        icon = vykicons::loadIcon (vykicons::undoSvgData);
        k = 0.15f;
    }
    else if (text == "Redo")
    {
        icon = vykicons::loadIcon (vykicons::redoSvgData);
        k = 0.15f;
    }
    else if (text == "Menu")
    {
        icon = vykicons::loadIcon (vykicons::menuSvgData);
        k = 0.25f;
    }
    else if (text == "Bottom")
    {
        icon = vykicons::loadIcon (vykicons::svgBottom);
        k = 0.2f;
    }
    else
    {
        // Captions that are not keys are drawn as text and return here, so they keep the press
        // colour and skip the darker symbol colour below.
        g.drawFittedText (text, b.getLocalBounds(), centred, 1, 0.3f);
        return;
    }

    const int i = (int) (h * k);
    // Replaces the press colour with a dark grey so that the symbol stands out on the bright lit
    // plate.
    if (b.getToggleState())
        g.setColour (plateGrey.darker (2.0f));
    // Only the height is reduced; the symbol may use the full width, so on a wide button the
    // height sets its size.
    fillIcon (g, icon, juce::Rectangle<int> (0, i, w, juce::jmax (0, h - 2 * i)).toFloat());
}

//============================================================================== flat button
void VykCLAF_FlatButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const Colour&, bool over, bool down)
{
    // The press state selects the colour and hover then darkens whichever was chosen. The toggle
    // state plays no part, so the button looks the same once released.
    g.fillAll ((down ? Bon (b) : B (b)).darker (over ? 0.3f : 0.0f));
}

void VykCLAF_FlatButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool down)
{
    const int h = b.getHeight();
    const int i = (int) (h * 0.1f);
    g.setColour (byPress (b, down));
    // The font follows the inset height, not the button's: at height 30 the inset is 3 and the
    // size is 24 * 0.7 = 16.8 points.
    g.setFont (fontPt ("SemiBold", (float) (h - 2 * i) * 0.7f));
    g.drawFittedText (b.getButtonText(), inset (b.getLocalBounds(), i, i), centred, 1, 0.3f);
}

//============================================================================== root shift
void VykCLAF_RootShiftButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const Colour&, bool over, bool)
{
    // A disabled button (its unit is off) reads as off: dimmed, no highlight.
    const bool enabled = b.isEnabled();
    // Dimming is applied after the on or off colour is chosen, so a disabled button still shows
    // which state it holds.
    g.fillAll ((b.getToggleState() ? Bon (b) : B (b)).darker (enabled ? 0.0f : 0.6f));
    if (over && enabled)
    {
        g.setColour (Bon (b));
        g.drawRect (b.getLocalBounds(), 1);
    }
}

void VykCLAF_RootShiftButton::drawButtonText (juce::Graphics& g, TextButton& b, bool over, bool)
{
    g.setColour (captionByState (b, over).withMultipliedAlpha (b.isEnabled() ? 1.0f : 0.35f));
    g.setFont (font ("SemiBold", b.getHeight() * 0.41f));
    // Up to two lines are allowed, and the 0.41 font height above is what lets both fit: together
    // they need about 0.82 of the button's height.
    g.drawFittedText (b.getButtonText(), b.getLocalBounds(), centred, 2, 0.3f);
}

//============================================================================== mode selector
void VykCLAF_SeqModeButton2::drawButtonBackground (juce::Graphics& g, juce::Button& b, const Colour&, bool, bool)
{
    const auto base = B (b);
    g.fillAll (base);
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    const juce::Rectangle<float> r (2.0f, 2.0f, juce::jmax (0.0f, w - 4.0f), juce::jmax (0.0f, h - 4.0f));
    // A button 4 pixels or less in either direction has no room for a face and keeps the plain
    // background.
    if (r.isEmpty())
        return;
    g.setColour (base.darker (1.5f));
    g.fillRoundedRectangle (r, 2.0f);
    const auto q = inset (r, 1.2f);
    if (q.isEmpty())
        return;
    // Covers the dark rim colour inside the edge first. If the on colour is translucent, it then
    // blends with the base colour instead of the rim's dark tone.
    g.setColour (base);
    g.fillRoundedRectangle (q, 2.0f);
    const auto c = b.getToggleState() ? Bon (b) : base.darker (0.7f);
    // The end point is a y coordinate counted from the button's top, not a distance from q's top
    // edge.
    g.setGradientFill (juce::ColourGradient (c.brighter (0.15f), 0.0f, q.getY(), c.darker (0.2f), 0.0f,
                                             q.getHeight() * 1.3f, false));
    g.fillRoundedRectangle (q, 2.0f);
}

void VykCLAF_SeqModeButton2::drawButtonText (juce::Graphics& g, TextButton& b, bool over, bool)
{
    g.setColour (captionByState (b, over));
    g.setFont (font ("SemiBold", b.getHeight() * 0.5f));
    g.drawFittedText (b.getButtonText(), b.getLocalBounds(), centred, 1, 0.3f);
}

//============================================================================== page selector
void VykCLAF_PageButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const Colour&, bool over, bool)
{
    g.fillAll (B (b));
    const auto face = roundedFace (b, b.getWidth(), b.getHeight(), 4.0f);
    const bool on = b.getToggleState();
    if (on)
        g.setColour (b.isEnabled() ? Bon (b) : Bon (b).darker (0.38f));
    else
        g.setColour (B (b).darker (1.2f));
    g.fillPath (face);
    if (b.isEnabled() && over)
    {
        // Hover works in opposite directions: an on face gets darker, while an off face gets
        // lighter, since 0.55 darkens less than the 1.2 used at rest. It is filled over the
        // resting face, so it must come second.
        g.setColour (on ? Bon (b).darker (0.2f) : B (b).darker (0.55f));
        g.fillPath (face);
        g.setColour (Bon (b));
        g.strokePath (face, juce::PathStrokeType (1.0f));
    }
}

void VykCLAF_PageButton::drawButtonText (juce::Graphics& g, TextButton& b, bool over, bool)
{
    // The on text colour needs both conditions. A page that is on but disabled has a darkened face
    // and falls back to the off text colour.
    if (b.getToggleState() && b.isEnabled())
        g.setColour (Ton (b));
    else
        g.setColour (over ? T (b).brighter (0.3f) : T (b));
    g.setFont (font ("SemiBold", b.getHeight() * 0.85f));
    g.drawFittedText (b.getButtonText(), b.getLocalBounds(), centred, 1, 0.3f);
}

//============================================================================== relative pitch
void VykCLAF_PitchRelativeButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const Colour&, bool over, bool)
{
    g.fillAll (B (b));
    const auto r = inset (b.getLocalBounds().toFloat(), b.getHeight() * 0.03f);
    // Off uses the on colour at 30 % opacity, so one colour setting controls both states.
    g.setColour (b.getToggleState() ? Bon (b) : Bon (b).withAlpha (0.3f));
    g.fillRoundedRectangle (r, 2.0f);
    if (over)
    {
        g.setColour (Bon (b));
        g.drawRoundedRectangle (r, 2.0f, 1.0f);
    }
}

void VykCLAF_PitchRelativeButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool)
{
    g.setColour (b.getToggleState() ? Ton (b) : T (b));
    g.setFont (font ("SemiBold", b.getHeight() * 0.72f));
    // The label is fixed and the button's own text is not shown. The side margin is 5 % of the
    // width, 4 pixels at width 80.
    g.drawFittedText ("Relative", inset (b.getLocalBounds(), (int) (b.getWidth() * 0.05f), 0), centred, 1, 0.3f);
}

//============================================================================== multiply / divide
void VykCLAF_MulDivButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const Colour&, bool over, bool)
{
    g.fillAll (B (b));
    if (over)
    {
        g.setColour (Bon (b));
        g.drawRect (b.getLocalBounds(), 1);
    }
}

void VykCLAF_MulDivButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool)
{
    // The half width is cut to a whole number, so at width 61 both halves are 30 wide and the last
    // column stays empty.
    const int half = (int) (b.getWidth() * 0.5f), h = b.getHeight();
    const juce::Rectangle<int> left (0, 0, half, h), right (half, 0, half, h);
    const bool on = b.getToggleState();
    g.setFont (font ("Bold", h * 0.85f));
    // The toggle state shows in the text alone: off highlights the first choice on the left, on
    // highlights the second on the right. The labels come from the shared choice list, so its
    // order decides which side means which state.
    g.setColour (on ? T (b) : Ton (b));
    g.drawFittedText (vykchoices::divideOrMultiply()[0], left, centred, 1, 0.5f);
    g.setColour (on ? Ton (b) : T (b));
    g.drawFittedText (vykchoices::divideOrMultiply()[1], right, centred, 1, 0.5f);
}

//============================================================================== MIDI map
void VykCLAF_MidiMapButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const Colour&, bool over, bool down)
{
    g.fillAll (B (b));
    const auto r = b.getLocalBounds().toFloat();
    g.setColour (Bon (b).withAlpha (0.7f));
    g.drawRoundedRectangle (r, 5.0f, over ? 3.0f : 1.0f);
    // The press fill is drawn last and covers the inner part of the outline, including the thicker
    // hover line.
    if (down)
    {
        g.setColour (Bon (b));
        g.fillRoundedRectangle (r, 5.0f);
    }
}

void VykCLAF_MidiMapButton::drawButtonText (juce::Graphics& g, TextButton& b, bool, bool down)
{
    const auto* face = b.getProperties().getVarPointer ("fontface");
    // The typeface setting is optional; getVarPointer returns null when the button has no such
    // property, and "Medium" is used then.
    const juce::String typeface = face != nullptr ? face->toString() : juce::String ("Medium");
    // Despite its name, "fontsize" is a share of the button's height: 0.75 at height 40 gives 30
    // points.
    g.setFont (fontPt (typeface, (float) readNumber (b, "fontsize", 0.75f) * (float) b.getHeight()));
    g.setColour (byPress (b, down));
    g.drawFittedText (b.getButtonText(), b.getLocalBounds(), centred, 1, 0.3f);
}

//============================================================================== macro button
void VykCLAF_MacroButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const Colour&, bool over, bool)
{
    g.fillAll (B (b));
    const auto r = inset (b.getLocalBounds().toFloat(), 1.0f);
    if (b.getToggleState())
    {
        g.setColour (Bon (b));
        g.fillRoundedRectangle (r, 1.0f);
    }
    else
    {
        g.setColour (Bon (b).withAlpha (0.3f));
        g.drawRoundedRectangle (r, 1.0f, 1.0f);
    }
    if (over)
    {
        g.setColour (Ton (b));
        // The hover frame follows the full bounds, one pixel outside the inset face, and uses the
        // text colour, which differs from the face's own colour when a palette sets them apart.
        g.drawRect (b.getLocalBounds(), 1);
    }
}

//============================================================================== echo step toggle
void VykCLAF_NoteEchoOnOffButton::drawButtonBackground (juce::Graphics& g, juce::Button& b, const Colour&, bool over, bool)
{
    g.fillAll (B (b));
    const int w = b.getWidth(), h = b.getHeight();
    // Leaves a one pixel margin. Widths or heights up to 2 give an empty box instead of a negative
    // size.
    const juce::Rectangle<int> r (1, 1, w > 2 ? w - 2 : 0, h > 2 ? h - 2 : 0);
    const bool enabled = b.isEnabled();
    const bool hot = enabled && over;
    const float alpha = enabled ? 1.0f : 0.35f;
    if (b.getToggleState())
    {
        // The box is filled with the on text colour, not the button colour. withAlpha comes last
        // and replaces the colour's own opacity, so a disabled box is drawn at exactly 0.35.
        g.setColour (Ton (b).darker (hot ? 0.5f : 0.0f).withAlpha (alpha));
        g.fillRect (r);
    }
    else if (! r.isEmpty())
    {
        // Off draws just an outline, which brightens under the mouse, whereas the filled box above
        // darkens.
        g.setColour (T (b).brighter (hot ? 0.7f : 0.0f).withAlpha (alpha));
        g.drawRect (r, 1);
    }
}
