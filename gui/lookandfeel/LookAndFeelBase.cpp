/*
 * Gives the editor's windows and popups their look, from font lookup to alert boxes, title bars
 * and call-outs. JUCE calls these overrides while it builds or paints a component, and they keep
 * no state between calls. A title bar is built in steps: createDocumentWindowButton makes the
 * dots, positionDocumentWindowButtons lays them in a row, and paintButton draws them on the colour
 * that drawDocumentWindowTitleBar fills. Alert windows are built by createAlertWindow and painted
 * by drawAlertBox.
 */
#include "gui/lookandfeel/LookAndFeelBase.h"
#include "gui/lookandfeel/EmbeddedFaces.h"

namespace
{
// Makes the line as a thin closed outline, 0.15 thick on a unit square, because paintButton fills
// its symbols and a bare line has no area to fill.
juce::Path unitLine (float x1, float y1, float x2, float y2)
{
    juce::Path p;
    p.addLineSegment ({ x1, y1, x2, y2 }, 0.15f);
    return p;
}
} // namespace

VykCLAF_Base::VykCLAF_Base()
{
    // A slider's value bubble writes its text in the tooltip text colour of the slider's
    // look (the editor has no tooltip window of its own; the bottom bar shows the tips).
    setColour (juce::TooltipWindow::textColourId, juce::Colour (bubbleTextColour));
}

juce::Typeface::Ptr VykCLAF_Base::getEmbeddedTypeface (const juce::String& name)
{
    return embeddedFace (name);
}

// The typeface name alone takes part in the lookup. A font's height and bold flag do not choose
// the face.
juce::Typeface::Ptr VykCLAF_Base::getTypefaceForFont (const juce::Font& font)
{
    return getEmbeddedTypeface (font.getTypefaceName());
}

void VykCLAF_Base::drawScrollbar (juce::Graphics& g, juce::ScrollBar& bar, int x, int y, int width, int height,
                                  bool isScrollbarVertical, int thumbStartPosition, int thumbSize,
                                  bool isMouseOver, bool isMouseDown)
{
    g.fillAll (bar.findColour (juce::ScrollBar::backgroundColourId));

    auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                     : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);
    const auto c = bar.findColour (juce::ScrollBar::thumbColourId);

    auto fillThumb = [&g] (juce::Rectangle<int> r)
    {
        r.setSize (juce::jmax (0, r.getWidth()), juce::jmax (0, r.getHeight()));
        g.fillRoundedRectangle (r.toFloat(), 2.0f);
    };

    // Hover is tested first, so a drag with the pointer over the bar stays bright. The isMouseDown
    // branch serves a drag whose pointer has left the bar.
    if (isMouseOver)
    {
        g.setColour (c.brighter (0.25f));
        fillThumb (thumb);
    }
    else if (isMouseDown)
    {
        g.setColour (c);
        fillThumb (thumb);
    }
    else
    {
        // Idle thumbs are inset by 2 pixels; a thumb narrower than 4 pixels vanishes.
        g.setColour (c);
        // A thumb 10 wide and 40 long is drawn 6 by 36 when idle, so it seems to grow when the
        // mouse arrives.
        fillThumb ({ thumb.getX() + 2, thumb.getY() + 2,
                     juce::jmax (thumb.getWidth(), 4) - 4, juce::jmax (thumb.getHeight(), 4) - 4 });
    }
}

// The caller takes ownership of the returned window. With one, two or three buttons the last one
// returns 0 and answers to Escape. Any other numButtons gives a window without buttons.
juce::AlertWindow* VykCLAF_Base::createAlertWindow (const juce::String& title, const juce::String& message,
                                                    const juce::String& button1, const juce::String& button2,
                                                    const juce::String& button3, juce::MessageBoxIconType iconType,
                                                    int numButtons, juce::Component* associatedComponent)
{
    auto* aw = new juce::AlertWindow (title, message, iconType, associatedComponent);
    aw->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    aw->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00000000));

    // The shortcut is the caption's first letter in lower case: "Save" gives 's'. An empty caption
    // gives key code 0, which JUCE treats as no key.
    auto charKey = [] (const juce::String& text)
    {
        return juce::KeyPress ((int) juce::CharacterFunctions::toLowerCase (text[0]), 0, 0);
    };

    if (numButtons == 1)
    {
        aw->addButton (button1, 0, juce::KeyPress (juce::KeyPress::escapeKey), juce::KeyPress (juce::KeyPress::returnKey));
    }
    else if (numButtons == 2 || numButtons == 3)
    {
        const auto key1 = charKey (button1);
        auto key2 = charKey (button2);
        // Two buttons must not share a letter. With "Save" and "Skip" the first keeps 's' and the
        // second gets an invalid key press, which leaves it without a letter.
        if (key1 == key2)
            key2 = juce::KeyPress();

        if (numButtons == 2)
        {
            aw->addButton (button1, 1, juce::KeyPress (juce::KeyPress::returnKey), key1);
            aw->addButton (button2, 0, juce::KeyPress (juce::KeyPress::escapeKey), key2);
        }
        else
        {
            aw->addButton (button1, 1, key1);
            aw->addButton (button2, 2, key2);
            aw->addButton (button3, 0, juce::KeyPress (juce::KeyPress::escapeKey));
        }
    }

    return aw;
}

void VykCLAF_Base::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                                 juce::TextLayout& textLayout)
{
    g.fillAll (juce::Colour (0xff000000));

    const auto bounds = alert.getLocalBounds();
    const juce::Colour teal (0xff1d4443);
    const float gradientY = (float) (bounds.getY() + bounds.getHeight() / 2);
    // The gradient runs sideways, as both ends share gradientY. Its end lies at 1.2 times the
    // width, so a window 400 wide reaches about 83 % of the blend at its right edge.
    g.setGradientFill (juce::ColourGradient (teal, (float) bounds.getX(), gradientY,
                                             teal.brighter (0.1f), (float) (int) (bounds.getWidth() * 1.2), gradientY,
                                             false));
    g.fillRect (bounds);

    // The icon follows the window's height up to 110: a height of 150 gives 110 + 20 = 130. Extra
    // components or a third button also hold it to the text height plus 50, so a text 40 high
    // gives 90.
    int iconSize = juce::jmin (alert.getHeight(), 110) + 20;
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

    // A tenth of the size hangs over the top left corner and is clipped: size 130 starts at (-13,
    // -13).
    const juce::Rectangle<int> iconRect (iconSize / -10, iconSize / -10, iconSize, iconSize);
    int iconSpaceUsed = 0;

    if (alert.getAlertType() != juce::MessageBoxIconType::NoIcon)
    {
        juce::Path icon;
        juce::uint32 colour;
        char character;

        if (alert.getAlertType() == juce::MessageBoxIconType::WarningIcon)
        {
            colour = 0x55ff5555;
            character = '!';
            icon.addTriangle ((float) iconRect.getX() + (float) iconRect.getWidth() * 0.5f, (float) iconRect.getY(),
                              (float) iconRect.getRight(), (float) iconRect.getBottom(),
                              (float) iconRect.getX(), (float) iconRect.getBottom());
            icon = icon.createPathWithRoundedCorners (5.0f);
        }
        else
        {
            const bool info = alert.getAlertType() == juce::MessageBoxIconType::InfoIcon;
            colour = info ? 0x605555ffu : 0x40b69900u;
            character = info ? 'i' : '?';
            icon.addEllipse (iconRect.toFloat());
        }

        juce::GlyphArrangement glyphs;
        glyphs.addFittedText (juce::Font ((float) iconRect.getHeight() * 0.9f, juce::Font::bold),
                              juce::String::charToString ((juce::juce_wchar) (juce::uint8) character),
                              (float) iconRect.getX(), (float) iconRect.getY(),
                              (float) iconRect.getWidth(), (float) iconRect.getHeight(),
                              juce::Justification::centred, false);
        glyphs.createPath (icon);
        // Even-odd filling makes the glyph a hole in the triangle or circle around it. With
        // non-zero winding the character could merge into the shape.
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);

        // The text moves right by a fixed amount, whatever iconSize is: a textArea 300 wide leaves
        // 220 for the layout.
        iconSpaceUsed = 80;
    }

    // The layout carries the window's text colour; the layer draws it at 80 % opacity.
    g.beginTransparencyLayer (0.8f);
    textLayout.draw (g, juce::Rectangle<int> (textArea.getX() + iconSpaceUsed, textArea.getY(),
                                              textArea.getWidth() - iconSpaceUsed, textArea.getHeight())
                            .toFloat());
    g.endTransparencyLayer();
}

int VykCLAF_Base::getAlertBoxWindowFlags()
{
    return juce::ComponentPeer::windowAppearsOnTaskbar | juce::ComponentPeer::windowHasDropShadow;
}

int VykCLAF_Base::getAlertWindowButtonHeight()
{
    return 28;
}

juce::Font VykCLAF_Base::getAlertWindowTitleFont()
{
    return juce::Font ("Medium", (float) getAlertWindowButtonHeight() * 0.58f, juce::Font::bold);
}

juce::Font VykCLAF_Base::getAlertWindowMessageFont()
{
    return juce::Font ("Medium", (float) getAlertWindowButtonHeight() * 0.57f, juce::Font::bold);
}

juce::Font VykCLAF_Base::getAlertWindowFont()
{
    return juce::Font ("Medium", (float) getAlertWindowButtonHeight() * 0.4f, juce::Font::bold);
}

// The maximum area joins the body with a small square at the tip, so the arrow has room to reach
// it. The body is pulled in by half a pixel to keep the 1 pixel outline inside. A 60 by 30 body
// gives an arrow base of min (15, 12, 6) = 6.
void VykCLAF_Base::drawBubble (juce::Graphics& g, juce::BubbleComponent&, const juce::Point<float>& tip,
                               const juce::Rectangle<float>& body)
{
    juce::Path p;
    p.addBubble (body.reduced (0.5f), body.getUnion ({ tip.x, tip.y, 1.0f, 1.0f }), tip, 2.0f,
                 juce::jmin (15.0f, body.getWidth() * 0.2f, body.getHeight() * 0.2f));
    g.setColour (juce::Colour (0xffcccccc));
    g.fillPath (p);
    g.setColour (juce::Colour (0xffdddddd));
    g.strokePath (p, juce::PathStrokeType (1.0f));
}

void VykCLAF_Base::drawLasso (juce::Graphics& g, juce::Component& lasso)
{
    g.fillAll (lasso.findColour (0x1000440));
    g.fillAll (juce::Colour (0xff9acd32));
    g.setColour (lasso.findColour (0x1000441));
    g.drawRect (lasso.getLocalBounds(), 1);
}

// The size follows the slider's height, not the bubble's: 0.29 of a slider 100 high gives 29. A
// NaN or infinite property is replaced before the clamp, since jlimit cannot order a NaN.
juce::Font VykCLAF_Base::getSliderPopupFont (juce::Slider& slider)
{
    const float fraction = (float) slider.getProperties().getWithDefault ("fontsize", 0.29f);
    const float safeFraction = std::isfinite (fraction) ? juce::jlimit (0.0f, 10.0f, fraction) : 0.29f;
    return juce::Font ("SemiBold", (float) slider.proportionOfHeight (safeFraction), juce::Font::bold);
}

int VykCLAF_Base::getSliderPopupPlacement (juce::Slider&)
{
    return juce::BubbleComponent::above;
}

void VykCLAF_Base::drawDocumentWindowTitleBar (juce::DocumentWindow& window, juce::Graphics& g, int w, int h,
                                               int titleSpaceX, int titleSpaceW, const juce::Image* icon,
                                               bool drawTitleTextOnLeft)
{
    if (w * h == 0)
        return;

    g.setColour (getCurrentColourScheme().getUIColour (ColourScheme::widgetBackground));
    g.fillAll();

    if (icon == nullptr || icon->getHeight() <= 0)
        return;

    // The icon sits where the stock title bar puts it; the window's name is not drawn.
    const juce::Font font ((float) h * 0.65f, juce::Font::plain);
    // With h = 30 the font is 19.5 high, iconH is cut to 19 and a square icon gets iconW = 19 + 4
    // = 23. The return above rules out a division by zero.
    const int iconH = (int) font.getHeight();
    const int iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    int textW = juce::jmin (titleSpaceW, font.getStringWidth (window.getName()) + iconW);
    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);
    // textW was capped to the title space first, so this shift to the left cannot go past
    // titleSpaceX. The name's width counts in textW although the name is not drawn.
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    g.setOpacity (window.isActiveWindow() ? 1.0f : 0.6f);
    g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
}

// The new button belongs to the caller. Symbols may use any coordinate scale, since paintButton
// fits them to the dot. A type other than the three handled here gives nullptr.
juce::Button* VykCLAF_Base::createDocumentWindowButton (int buttonType)
{
    if (buttonType == juce::DocumentWindow::closeButton)
    {
        auto shape = unitLine (0.0f, 0.0f, 1.0f, 1.0f);
        shape.addPath (unitLine (1.0f, 0.0f, 0.0f, 1.0f));
        return new LookAndFeel_V4_DocumentWindowButton ("close", juce::Colour (0xffd83473), shape, shape);
    }

    if (buttonType == juce::DocumentWindow::minimiseButton)
    {
        auto shape = unitLine (0.0f, 0.5f, 1.0f, 0.5f);
        return new LookAndFeel_V4_DocumentWindowButton ("minimise", juce::Colour (0xffaa8811), shape, shape);
    }

    if (buttonType == juce::DocumentWindow::maximiseButton)
    {
        auto shape = unitLine (0.5f, 0.0f, 0.5f, 1.0f);
        shape.addPath (unitLine (0.0f, 0.5f, 1.0f, 0.5f));

        // Maximise is the one button with two symbols: the plus while its toggle state is off,
        // this frame while it is on.
        juce::Path fullscreen;
        fullscreen.startNewSubPath (45.0f, 100.0f);
        fullscreen.lineTo (0.0f, 100.0f);
        fullscreen.lineTo (0.0f, 0.0f);
        fullscreen.lineTo (100.0f, 0.0f);
        fullscreen.lineTo (100.0f, 45.0f);
        fullscreen.addRectangle (45.0f, 45.0f, 100.0f, 100.0f);
        juce::PathStrokeType (30.0f).createStrokedPath (fullscreen, fullscreen);
        return new LookAndFeel_V4_DocumentWindowButton ("maximise", juce::Colour (0xff0a830a), shape, fullscreen);
    }

    return nullptr;
}

void VykCLAF_Base::positionDocumentWindowButtons (juce::DocumentWindow& window, int titleBarX, int titleBarY,
                                                  int titleBarW, int titleBarH, juce::Button* minimiseButton,
                                                  juce::Button* maximiseButton, juce::Button* closeButton,
                                                  bool positionTitleBarButtonsOnLeft)
{
    // A bar 26 high at y = 0 gives buttons 26 high and 31 wide (31.2 cut to an integer).
    const int buttonH = titleBarH - juce::jmax (titleBarY, 0);
    const int buttonW = (int) (buttonH * 1.2);
    const int step = positionTitleBarButtonsOnLeft ? buttonW : -buttonW;

    // The first button starts at the title bar's left edge whichever side is asked for,
    // unless the window keeps buttons of its own in the title bar (the Standalone's
    // "Options" at the left): then the buttons asked for on the right start at the right end.
    int x = titleBarX;
    // Hidden buttons and the three title buttons do not count as the window's own. The jmax holds
    // x at titleBarX when the bar is narrower than one button.
    if (! positionTitleBarButtonsOnLeft)
        for (auto* child : window.getChildren())
            if (auto* own = dynamic_cast<juce::Button*> (child);
                own != nullptr && own->isVisible() && own != minimiseButton && own != maximiseButton && own != closeButton)
                x = titleBarX + juce::jmax (titleBarW - buttonW, 0);
    // A null button takes no slot, because x moves on after a placed button alone.
    auto place = [&] (juce::Button* b)
    {
        if (b == nullptr)
            return;
        b->setBounds (x, titleBarY, buttonW, buttonH);
        x += step;
    };

    place (closeButton);
    if (positionTitleBarButtonsOnLeft)
    {
        place (minimiseButton);
        place (maximiseButton);
    }
    else
    {
        // step is negative here, so the row reads minimise, maximise, close from left to right.
        place (maximiseButton);
        place (minimiseButton);
    }
}

// The shadow is rendered once into cachedImage, which the caller keeps, and reused on later
// paints. A changed path gets a new shadow once that image is null again.
void VykCLAF_Base::drawCallOutBoxBackground (juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                             juce::Image& cachedImage)
{
    if (cachedImage.isNull())
    {
        cachedImage = juce::Image (juce::Image::ARGB, juce::jmax (1, box.getWidth()), juce::jmax (1, box.getHeight()), true);
        juce::Graphics g2 (cachedImage);
        juce::DropShadow (juce::Colour (0xff000000), 8, { 0, 2 }).drawForPath (g2, path);
    }

    g.drawImageAt (cachedImage, 0, 0);
    g.setColour (box.findColour (juce::BubbleComponent::backgroundColourId));
    g.fillPath (path);
    g.setColour (box.findColour (juce::BubbleComponent::outlineColourId));
    g.strokePath (path, juce::PathStrokeType (2.5f));
}

//==============================================================================
LookAndFeel_V4_DocumentWindowButton::LookAndFeel_V4_DocumentWindowButton (const juce::String& name, juce::Colour c,
                                                                          const juce::Path& normal,
                                                                          const juce::Path& toggled)
    : juce::Button (name), colour (c), normalShape (normal), toggledShape (toggled)
{
}

void LookAndFeel_V4_DocumentWindowButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                                                       bool shouldDrawButtonAsDown)
{
    // Grey is used when no ResizableWindow parent is found or its look is not a LookAndFeel_V4.
    // Otherwise the fill matches the title bar, so the area around the dot blends in.
    auto background = juce::Colour (0xff808080);
    if (auto* rw = findParentComponentOfClass<juce::ResizableWindow>())
        if (auto* lf = dynamic_cast<juce::LookAndFeel_V4*> (&rw->getLookAndFeel()))
            background = lf->getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground);
    g.fillAll (background);

    const auto c = (! isEnabled() || shouldDrawButtonAsDown) ? colour.withAlpha (0.6f) : colour;
    const int h = getHeight();
    // The dot is laid out in a centred h by h square, so it stays round in a button that is wider
    // than high.
    const auto square = juce::Justification (juce::Justification::centred)
                            .appliedToRectangle (juce::Rectangle<int> (h, h), getLocalBounds())
                            .toFloat();

    auto inset = [&square] (float amount)
    {
        auto r = square.reduced (amount);
        return r.withSize (juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()));
    };

    g.setColour (c);
    // At h = 26 the inset of 5.98 leaves a dot about 14 across, and the symbol's inset of 9.1
    // leaves 7.8.
    g.fillEllipse (inset ((float) h * 0.23f));

    if (shouldDrawButtonAsHighlighted)
    {
        const auto& shape = getToggleState() ? toggledShape : normalShape;
        g.setColour (c.darker (1.5f));
        g.fillPath (shape, shape.getTransformToScaleToFit (inset ((float) h * 0.35f), true));
    }
}
