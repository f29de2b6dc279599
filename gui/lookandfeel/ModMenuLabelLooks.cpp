/*
 * Paints combo boxes, their popup rows and several kinds of label in one flat style. For a combo
 * box, the text placement comes first: the space it leaves beside the label is what the box later
 * gets as its arrow area, and the label's height sets the row height of the popup. Fonts follow
 * the component's or row's height, so text scales with the layout. The step variant draws a tag
 * outline without arrows and gives the text nearly the whole box.
 */
#include "gui/lookandfeel/ModMenuLabelLooks.h"
#include "gui/lookandfeel/LookDrawing.h"

namespace
{
using CB = juce::ComboBox;
using PM = juce::PopupMenu;
} // namespace

void VykMod2_CLAF_FlatMenu::drawComboBox (juce::Graphics& g, int, int, bool, int bx, int by, int bw, int bh,
                                          juce::ComboBox& box)
{
    // The face has slightly rounded corners, but the one-pixel border over it is square.
    const auto bounds = box.getLocalBounds();
    g.setColour (box.findColour (CB::backgroundColourId));
    g.fillRoundedRectangle (bounds.toFloat(), 1.0f);
    g.setColour (box.findColour (CB::outlineColourId));
    g.drawRect (bounds, 1);

    const float x = (float) bx, y = (float) by, w = (float) bw, h = (float) bh;
    juce::Path arrows;
    // Two triangles point up and down, mirrored about the middle. In a 20 x 20 area the tips are
    // at y = 5 and 15 and the bases at 9 and 11, which leaves a gap of 2.
    arrows.addTriangle (x + 0.5f * w, y + 0.24999999f * h, x + 0.7f * w, y + 0.45f * h, x + 0.3f * w, y + 0.45f * h);
    arrows.addTriangle (x + 0.5f * w, y + 0.75f * h, x + 0.7f * w, y + 0.55f * h, x + 0.3f * w, y + 0.55f * h);
    g.setColour (box.findColour (CB::textColourId).withMultipliedAlpha (box.isEnabled() ? 0.6f : 0.3f));
    g.fillPath (arrows);
}

juce::Font VykMod2_CLAF_FlatMenu::getComboBoxFont (juce::ComboBox& box)
{
    // Both positionComboBoxText methods set this font on the label. The size is rounded to a whole
    // number first: a height of 20 asks for 13.
    return vyklook::fontPt ("SemiBold", (float) box.proportionOfHeight (0.63f));
}

void VykMod2_CLAF_FlatMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The fifth of the width held back here becomes the arrow area, since the combo box passes
    // what lies right of the label to drawComboBox. At a width of 100 the label ends at 81 and the
    // arrows get 19.
    label.setBounds (1, 1, juce::jmax (0, box.getWidth() - box.proportionOfWidth (0.2f)),
                     juce::jmax (0, box.getHeight() - box.proportionOfHeight (0.03f)));
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centredLeft);
    label.setMinimumHorizontalScale (0.1f);
}

juce::PopupMenu::Options VykMod2_CLAF_FlatMenu::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label)
{
    // The base options are kept and only the row height is replaced. Rows match the label but do
    // not go below minimumItemHeight, so a very low box still opens a usable menu.
    return VykCLAF_Base::getOptionsForComboBoxPopupMenu (box, label)
        .withStandardItemHeight (juce::jmax (label.getHeight(), minimumItemHeight));
}

void VykMod2_CLAF_FlatMenu::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                               bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                               const juce::String& text, const juce::String& shortcutKeyText,
                                               const juce::Drawable* icon, const juce::Colour* textColourToUse)
{
    const auto menuText = findColour (PM::textColourId);
    if (isSeparator)
    {
        auto r = area.reduced (5, 0);
        // Leaves a one-pixel line in the middle: for a height of 9, four pixels are removed and
        // the fifth is filled.
        r.removeFromTop (juce::roundToInt ((float) r.getHeight() * 0.5f - 0.5f));
        g.setColour (menuText.withAlpha (0.3f));
        g.fillRect (r.removeFromTop (1));
        return;
    }

    auto textColour = textColourToUse == nullptr ? menuText : *textColourToUse;
    auto r = area.reduced (1);
    // An inactive row is never highlighted. When highlighted, the menu's highlight text colour
    // replaces even a colour passed for this item.
    if (isHighlighted && isActive)
    {
        g.setColour (findColour (PM::highlightedBackgroundColourId));
        g.fillRect (r);
        g.setColour (findColour (PM::highlightedTextColourId));
    }
    else
        g.setColour (textColour.withMultipliedAlpha (isActive ? 1.0f : 0.5f));

    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);
    // The font asks for three quarters of the row, limited by the reduced height / 1.2. A 24-pixel
    // row asks for 18 under a limit of 18.3; a 12-pixel row asks for 9 and is cut to about 8.3.
    auto font = vyklook::font ("Medium", (float) (int) (0.75f * (float) area.getHeight()));
    const float maxFontHeight = (float) r.getHeight() / 1.2f;
    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);
    g.setFont (font);

    // This column is removed whether or not there is an icon or tick, so the texts of all rows
    // start at the same x. An icon takes precedence over a tick.
    auto iconArea = r.removeFromLeft (juce::jmin (juce::roundToInt (maxFontHeight), r.getWidth())).toFloat();
    if (icon != nullptr)
        icon->drawWithin (g, iconArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
    else if (isTicked)
    {
        auto tick = getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5, 0).toFloat(), true));
    }

    if (hasSubMenu)
    {
        // The arrow is sized by the general popup font, not by the font fitted to this row. Its
        // space is taken off the right before the text is drawn, so the text ends before it.
        const float a = 0.6f * getPopupMenuFont().getAscent();
        const float xa = (float) r.getRight() - (float) juce::jmin ((int) a, r.getWidth());
        const float cy = (float) r.getCentreY();
        juce::Path arrow;
        arrow.startNewSubPath (xa, cy - a * 0.5f);
        arrow.lineTo (xa + 0.6f * a, cy);
        arrow.lineTo (xa, cy + a * 0.5f);
        r.removeFromRight ((int) a);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    r.removeFromRight (3);
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);
    if (shortcutKeyText.isNotEmpty())
    {
        // The shortcut shares the text's rectangle, aligned right. Working on a copy of the font
        // keeps the row's own font unchanged.
        auto f2 = font;
        f2.setHeight (f2.getHeight() * 0.75f);
        f2.setHorizontalScale (0.95f);
        g.setFont (f2);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

//==============================================================================
void VykMod2_CLAF_TextLabelBase::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    const auto text = label.findColour (juce::Label::textColourId);
    g.setColour (text);
    // The label's own font is ignored; the size is the height times factor, so a factor of 0.5 on
    // a 20-pixel label asks for 10.
    g.setFont (vyklook::font ("SemiBold", factor * (float) label.getHeight()));
    vyklook::fittedText (g, label.getText(), label.getLocalBounds(), 0.5f, label.getJustificationType());
    if (withFrame)
    {
        g.setColour (text.withAlpha (0.5f));
        g.drawRect (label.getLocalBounds(), 1);
    }
}

void VykMod2_CLAF_StepLedLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    g.setColour (label.findColour (juce::Label::textColourId));
    // The label's text is not drawn; its text colour serves only as the frame colour.
    g.drawRect (label.getLocalBounds(), 1);
}

void VykMod2_CLAF_WaveformLabel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));
    const int w = label.getWidth(), h = label.getHeight();
    // The margin is a fifth of the height on all four sides. A 60 x 20 label has m = 4, a 52 x 12
    // wave area and a stroke of 1.44.
    const int m = (int) (0.2 * h);
    const int hi = juce::jmax (h - 2 * m, 0);
    const float thickness = juce::jmax (0.12f * (float) hi, 1.0f);
    const auto text = label.findColour (juce::Label::textColourId);

    // The text is a wave name, used to look up the shape and not drawn. If the path is empty, only
    // background and frame appear.
    auto path = wavePaths->getWavePath (LfoWavePath::getWaveIndexForName (label.getText()));
    const int iw = juce::jmax (w - 2 * m, 0);
    if (! path.isEmpty() && iw > 0 && hi > 0)
    {
        path.scaleToFit ((float) m, (float) m, (float) iw, (float) hi, true);
        g.setColour (text);
        g.strokePath (path, juce::PathStrokeType (thickness));
    }
    g.setColour (text.withAlpha (0.8f));
    g.drawRect (label.getLocalBounds(), 1);
}

//==============================================================================
VykMod2_CLAF_StepLfoFlatMenu::VykMod2_CLAF_StepLfoFlatMenu()
{
    // A 200 x 100 tag whose lower right corner is cut from (160, 100) to (200, 80). Only the
    // proportions count, as the path is scaled before drawing.
    tag.startNewSubPath (0.0f, 0.0f);
    tag.lineTo (0.0f, 100.0f);
    tag.lineTo (160.0f, 100.0f);
    tag.lineTo (200.0f, 80.0f);
    tag.lineTo (200.0f, 0.0f);
    tag.closeSubPath();
}

void VykMod2_CLAF_StepLfoFlatMenu::drawComboBox (juce::Graphics& g, int, int, bool, int, int, int, int, juce::ComboBox& box)
{
    g.fillAll (box.findColour (CB::backgroundColourId));
    // The member path is scaled in place, so fitting it to a zero size would flatten it for good
    // and later draws could not restore it.
    if (box.getWidth() <= 0 || box.getHeight() <= 0)
        return;
    // The fit starts from the path's present bounds, so repeated calls for boxes of different
    // sizes work. Proportions are not kept: in a 100 x 25 box the cut runs from (80, 25) to (100,
    // 20).
    tag.scaleToFit (0.0f, 0.0f, (float) box.getWidth(), (float) box.getHeight(), false);
    g.setColour (box.findColour (CB::outlineColourId));
    g.strokePath (tag, juce::PathStrokeType (1.0f));
}

void VykMod2_CLAF_StepLfoFlatMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // No arrows are drawn in this variant, so the label takes all but a one-pixel border, which
    // leaves the outline visible, and the text can be centred.
    label.setBounds (1, 1, juce::jmax (0, box.getWidth() - 2), juce::jmax (0, box.getHeight() - 2));
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
    label.setMinimumHorizontalScale (0.1f);
}
