/*
 * Draws combo boxes, tabs and tick buttons for JUCE, which calls these look-and-feel methods
 * whenever a control is painted or laid out. Fills, outlines and texts take their colours from the
 * component itself through findColour, so a control is recoloured there and not here. The two
 * combo styles share drawArrows and differ in the fractions they pass. Tabs are measured, filled,
 * outlined and labelled in separate steps, and a tick button first has captionLayout fit its text
 * into one or two lines before drawing it.
 */
#include "gui/lookandfeel/ComboTabTickLooks.h"
#include <limits>
#include "gui/lookandfeel/LookDrawing.h"
#include "gui/lookandfeel/VectorIcons.h"

void VykCLAF_SeqStepMenu::drawArrows (juce::Graphics& g, juce::ComboBox& box, juce::Rectangle<float> a, const Arrows& s)
{
    const float bx = a.getX(), by = a.getY(), bw = a.getWidth(), bh = a.getHeight();
    juce::Path p;
    // The values in s are fractions of the area: heights for apex and base, widths for left and
    // right. In an area 20 high starting at y = 10, an apexUp of 0.25 lies at y = 15. Both
    // triangles have their apex on the vertical centre line.
    p.addTriangle (bx + 0.5f * bw, by + s.apexUp * bh, bx + s.right * bw, by + s.baseUp * bh, bx + s.left * bw, by + s.baseUp * bh);
    p.addTriangle (bx + 0.5f * bw, by + s.apexDown * bh, bx + s.right * bw, by + s.baseDown * bh, bx + s.left * bw,
                   by + s.baseDown * bh);
    const auto text = box.findColour (juce::ComboBox::textColourId);
    // A disabled box gets 0.3 whatever alpha the style asks for.
    g.setColour (text.withMultipliedAlpha (box.isEnabled() ? s.alpha : 0.3f));
    g.fillPath (p);
}

void VykCLAF_SeqStepMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                        int buttonW, int buttonH, juce::ComboBox& box)
{
    g.setColour (box.findColour (juce::ComboBox::backgroundColourId));
    g.fillRect (0, 0, width, height);
    g.setColour (box.findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height, 1);
    drawArrows (g, box, juce::Rectangle<int> (buttonX, buttonY, buttonW, buttonH).toFloat(),
                { 0.25f, 0.45f, 0.75f, 0.55f, 0.33f, 0.67f, 0.6f });
}

void VykCLAF_CcMenu::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY,
                                   int buttonW, int buttonH, juce::ComboBox& box)
{
    const auto bg = box.findColour (juce::ComboBox::backgroundColourId);
    // This style has no outline; a disabled box shows by its darker background as well as by the
    // fainter arrows.
    g.setColour (box.isEnabled() ? bg : bg.darker (0.35f));
    g.fillRect (0, 0, width, height);
    drawArrows (g, box, juce::Rectangle<int> (buttonX, buttonY, buttonW, buttonH).toFloat(),
                { 0.27f, 0.45f, 0.73f, 0.55f, 0.2f, 0.8f, 0.8f });
}

juce::Font VykCLAF_SeqStepMenu::getComboBoxFont (juce::ComboBox& box)
{
    // proportionOfHeight rounds to whole pixels, so the font size moves in steps of one as the box
    // grows.
    const float s = (float) box.proportionOfHeight (fontFactor);
    return vyklook::font ("SemiBold", s).withPointHeight (juce::jmax (0.0f, s));
}

void VykCLAF_SeqStepMenu::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Keeps a fifth of the width free of text for the arrows: a box 100 wide gets a label 80 wide,
    // from x = 2 to 82. The proportion of 0 leaves the label at full height.
    label.setBounds (2, 0, juce::jmax (0, box.getWidth() - box.proportionOfWidth (0.2f)),
                     box.getHeight() - box.proportionOfHeight (0.0f));
    label.setFont (getComboBoxFont (box));
    label.setJustificationType (juce::Justification::centred);
    // Long entries are squeezed horizontally, down to a tenth of their width, before they are cut
    // short.
    label.setMinimumHorizontalScale (0.1f);
}

//==============================================================================
int VykCLAF_TabbedComp::bestWidthFor (float textWidth, int depth) noexcept
{
    // The tab's length stays between 3 and 10 times its depth. At depth 20 a text width of 45
    // gives 60, 130.7 gives 130 and 300 gives 200.
    const int least = juce::roundToInt (depth * 3.0);
    if (textWidth < (float) least)
        return least;
    return (int) juce::jmin (textWidth, (float) depth * 10.0f);
}

int VykCLAF_TabbedComp::getTabButtonBestWidth (juce::TabBarButton& button, int depth)
{
    const juce::Font f ((float) depth * 0.6f);
    // The overlap with the neighbouring tabs is added once for each end.
    float width = f.getStringWidthFloat (button.getButtonText().trim()) + 2.0f * (float) getTabButtonOverlap (depth);
    // In a vertical bar the tab's length runs downwards, so the extra component adds its height
    // there instead of its width.
    if (auto* extra = button.getExtraComponent())
        width += (float) (button.getTabbedButtonBar().isVertical() ? extra->getHeight() : extra->getWidth());
    return bestWidthFor (width, depth);
}

juce::Rectangle<int> VykCLAF_TabbedComp::getTabButtonExtraComponentBounds (const juce::TabBarButton& button,
                                                                           juce::Rectangle<int>& textArea,
                                                                           juce::Component& comp)
{
    return LookAndFeel_V2::getTabButtonExtraComponentBounds (button, textArea, comp);
}

void VykCLAF_TabbedComp::createTabTextLayout (const juce::TabBarButton& button, float length, float depth,
                                              juce::Colour colour, juce::TextLayout& layout)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (button.getButtonText().trim(), vyklook::font ("Medium", depth * 0.75f), colour);
    // length is the width available to a line; it is clamped because a narrow tab can leave a
    // negative one.
    layout.createLayout (s, juce::jmax (0.0f, length));
}

void VykCLAF_TabbedComp::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool over, bool down)
{
    auto a = button.getActiveArea();
    const auto bkg = button.getTabBackgroundColour();
    const bool front = button.getToggleState();
    // Hovering darkens the front tab and brightens the others by the same amount; an amount of 0
    // leaves the colour unchanged.
    g.setColour (front ? bkg.darker (over ? 0.15f : 0.0f)
                       : button.findColour (juce::TextButton::buttonColourId).brighter (over ? 0.15f : 0.0f));
    g.fillRect (a);

    auto& owner = button.getTabbedButtonBar();
    const auto o = owner.getOrientation();
    g.setColour (owner.findColour (juce::TabbedButtonBar::tabOutlineColourId));
    // Draws a one-pixel line on three edges and leaves out the one facing the page: the bottom
    // edge for tabs at the top, the right edge for tabs at the left. Each removeFrom call shrinks
    // r, so the lines do not overlap at the corners.
    auto r = a;
    if (o != juce::TabbedButtonBar::TabsAtBottom)
        g.fillRect (r.removeFromTop (1));
    if (o != juce::TabbedButtonBar::TabsAtTop)
        g.fillRect (r.removeFromBottom (1));
    if (o != juce::TabbedButtonBar::TabsAtRight)
        g.fillRect (r.removeFromLeft (1));
    if (o != juce::TabbedButtonBar::TabsAtLeft)
        g.fillRect (r.removeFromRight (1));

    juce::Colour text;
    // The bar's colours are used as they are. Only the contrast colour in the other branch is
    // faded, to 0.8 at rest and to 0.3 when disabled.
    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
        text = bar->findColour (front ? juce::TabbedButtonBar::frontTextColourId : juce::TabbedButtonBar::tabTextColourId);
    else
        text = bkg.contrasting (1.0f).withMultipliedAlpha (button.isEnabled() ? ((over || down) ? 1.0f : 0.8f) : 0.3f);

    const auto t = button.getTextArea();
    juce::TextLayout layout;
    // The text is not rotated, so for side tabs too the area's width serves as length and its
    // height as depth.
    createTabTextLayout (button, (float) t.getWidth(), (float) t.getHeight(), text, layout);
    // Restores the graphics state on return, so the translation to the text area does not leak
    // into later drawing.
    juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::translation ((float) t.getX(), (float) t.getY()));
    layout.draw (g, { 0.0f, 0.0f, (float) t.getWidth(), (float) t.getHeight() });
}

void VykCLAF_TabbedComp::drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h)
{
    const float shadowAlpha = bar.isEnabled() ? 0.08f : 0.04f;
    const auto outline = bar.findColour (juce::TabbedButtonBar::tabOutlineColourId);
    // The shaded strip starts 2 pixels outside the bar and should end 2 pixels beyond it, hence 4
    // more: a width of 200 becomes 204. Anything below -4 ends up as 0, so no size is negative.
    auto clampSize = [] (int v)
    { return juce::jmax (v, -4) + 4; };
    if (bar.getOrientation() == juce::TabbedButtonBar::TabsAtBottom)
    {
        // The shade is strongest at the page edge and fades over 15% of the height; in a bar 40
        // high, from y = 0 to y = 6.
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (shadowAlpha), 0.0f, 0.0f,
                                                 juce::Colours::transparentBlack, 0.0f, 0.15f * (float) h, false));
        g.fillRect (-2, -2, clampSize (w), clampSize ((int) (0.15 * h)));
        g.setColour (outline);
        g.fillRect (0, 0, w, 1);
    }
    else
    {
        // The mirrored case: with a height of 40 the shade grows from y = 34 to y = 40, and the
        // outline lies on the last row, y = 39.
        const int top = (int) (0.85 * h);
        g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (shadowAlpha), 0.0f, (float) h,
                                                 juce::Colours::transparentBlack, 0.0f, 0.85f * (float) h, false));
        g.fillRect (-2, top - 2, clampSize (w), clampSize (h - top));
        g.setColour (outline);
        g.fillRect (0, h - 1, w, 1);
    }
}

//==============================================================================
void VykCLAF_TickButton::drawToggleButton (juce::Graphics& g, juce::ToggleButton& b, bool over, bool down)
{
    const float w = (float) b.getWidth(), h = (float) b.getHeight();
    g.fillAll (b.findColour (juce::TextButton::buttonColourId));
    // The box is a square of 88% of the height, centred vertically: a button 25 high gets a box of
    // 22 at y = 1.5.
    const float s = h * 0.8f * 1.1f;
    drawTickBox (g, b, 4.0f, (h - s) * 0.5f, s, s, b.getToggleState(), b.isEnabled(), over, down);
    g.setColour (b.findColour (juce::ToggleButton::textColourId));
    const int right = (int) (w * 0.98f);
    // The box starts at x = 4, so adding 7 leaves a gap of about 3 pixels before the text. The
    // limit to right keeps the text width from going negative in a very narrow button.
    const int left = juce::jmin (juce::roundToInt (s) + 7, right);
    const auto font = vyklook::font ("Regular", h * 0.55f).withPointHeight (h * 0.55f).withStyle (juce::Font::bold);
    const auto caption = captionLayout (b.getButtonText(), font, right - left, b.getHeight());
    g.setFont (caption.font.withHorizontalScale (caption.horizontalScale));
    const int n = juce::jmax (caption.lines.size(), 1);
    const float lineH = caption.font.getHeight();
    // Centres the lines as one block: two lines of height 12 in a button 25 high start at y = 0.5.
    const float top = ((float) b.getHeight() - lineH * (float) n) * 0.5f;
    for (int i = 0; i < caption.lines.size(); ++i)
        g.drawText (caption.lines[i], juce::Rectangle<float> ((float) left, top + lineH * (float) i, (float) (right - left), lineH),
                    juce::Justification::centredLeft, false);
}

VykCLAF_TickButton::Caption VykCLAF_TickButton::captionLayout (const juce::String& text, const juce::Font& font, int w, int h)
{
    Caption c { { text }, font, 1.0f };
    const float area = (float) juce::jmax (w, 0);
    // The horizontal scale that makes a width fit, at most 1: a text 120 wide in an area of 90
    // gives 0.75. An area of 0 gives 0, which the callers below raise to minCaptionScale.
    auto squeezeFor = [area] (float width)
    { return width > area && width > 0.0f ? area / width : 1.0f; };

    const float single = font.getStringWidthFloat (text);
    const auto words = juce::StringArray::fromTokens (text, " ", "");
    // One line is kept when it fits with an acceptable squeeze, or when there is no second word or
    // no height to split over.
    if (squeezeFor (single) >= minCaptionScale || words.size() < 2 || h <= 0)
    {
        c.horizontalScale = juce::jmax (squeezeFor (single), minCaptionScale);
        return c;
    }

    // Two lines, each half the height at most; the split point that makes the wider line
    // the narrowest.
    auto f = font.withHeight (juce::jmin (font.getHeight(), (float) h * 0.5f));
    float widest = std::numeric_limits<float>::max();
    // Starting at 1 leaves at least one word on each line. On a tie the earlier split wins: for
    // words 30, 10 and 30 wide with spaces of 5, both splits have a wider line of 45, so the first
    // word stands alone.
    for (int i = 1; i < words.size(); ++i)
    {
        const auto first = words.joinIntoString (" ", 0, i), second = words.joinIntoString (" ", i);
        const float wider = juce::jmax (f.getStringWidthFloat (first), f.getStringWidthFloat (second));
        if (wider < widest)
        {
            widest = wider;
            c.lines = { first, second };
        }
    }
    // Squeeze a little; where that is not enough, a smaller font instead of thinner glyphs.
    float scale = squeezeFor (widest);
    if (scale < minCaptionScale)
    {
        // Text width follows font height, so the two reductions multiply to the scale needed. If
        // minCaptionScale were 0.8 and 0.6 were needed, a height of 12 would become 9, and 0.75 *
        // 0.8 = 0.6.
        f = f.withHeight (f.getHeight() * scale / minCaptionScale);
        scale = minCaptionScale;
    }
    c.font = f;
    c.horizontalScale = scale;
    return c;
}

void VykCLAF_TickButton::changeToggleButtonWidthToFitText (juce::ToggleButton& b)
{
    const float f = juce::jmin ((float) b.getHeight() * 0.9f, 15.0f);
    const juce::Font font (f);
    // Text width plus the box and 14 pixels of spacing: at height 10 the font is 9 and the box
    // share 10, so a text 60 wide gives 84.
    b.setSize (juce::roundToInt (font.getStringWidthFloat (b.getButtonText())) + juce::roundToInt (f * 1.1f) + 14,
               b.getHeight());
}

void VykCLAF_TickButton::drawTickBox (juce::Graphics& g, juce::Component& c, float x, float y, float w, float h,
                                      bool ticked, bool, bool over, bool)
{
    const juce::Rectangle<float> box (x, y, juce::jmax (0.0f, w), juce::jmax (0.0f, h));
    g.setColour (c.findColour (juce::ToggleButton::tickDisabledColourId));
    // Hovering thickens the outline, which keeps the same colour whether or not the box is ticked.
    g.drawRoundedRectangle (box, 2.0f, over ? 2.3f : 1.0f);
    if (ticked)
    {
        g.setColour (c.findColour (juce::ToggleButton::tickColourId));
        vyklook::fillIcon (g, vykicons::loadIcon (vykicons::tickSvgData), box);
    }
}
