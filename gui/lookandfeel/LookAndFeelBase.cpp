#include "gui/lookandfeel/LookAndFeelBase.h"

#if VYK_HAS_BINARY_DATA
#include "BinaryData.h"
#endif

#if JUCE_LINUX
#include <ft2build.h>
#include FT_FREETYPE_H
#endif

namespace
{
#if JUCE_LINUX
// One FreeType library for the embedded faces, alive while any of them is.
struct FreeTypeLibrary : public juce::ReferenceCountedObject
{
    FreeTypeLibrary()
    {
        if (FT_Init_FreeType (&library) != 0)
            library = nullptr;
    }
    ~FreeTypeLibrary() override
    {
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    FT_Library library = nullptr;
};

// A typeface read by FreeType from font data that lives as long as the program (the
// embedded files). The framework's own typeface from memory would first scan every font
// folder of the system, which the editor never needs: this one makes the same glyph
// outlines, advances and kerning pairs, glyph by glyph as they are first drawn.
class EmbeddedTypeface : public juce::CustomTypeface
{
public:
    EmbeddedTypeface (juce::ReferenceCountedObjectPtr<FreeTypeLibrary> lib, FT_Face f) : library (std::move (lib)), face (f)
    {
        setCharacteristics (face->family_name, face->style_name,
                            (float) face->ascender / (float) (face->ascender - face->descender), L' ');
    }

    ~EmbeddedTypeface() override { FT_Done_Face (face); }

    static juce::Typeface::Ptr create (const char* data, int size)
    {
        static juce::ReferenceCountedObjectPtr<FreeTypeLibrary> sharedLibrary;
        if (sharedLibrary == nullptr)
            sharedLibrary = new FreeTypeLibrary();
        if (sharedLibrary->library == nullptr)
            return {};

        FT_Face f = nullptr;
        if (FT_New_Memory_Face (sharedLibrary->library, reinterpret_cast<const FT_Byte*> (data), (FT_Long) size, 0, &f) != 0)
            return {};
        if (FT_Select_Charmap (f, FT_ENCODING_UNICODE) != 0 && f->num_charmaps > 0)
            FT_Set_Charmap (f, f->charmaps[0]);
        return new EmbeddedTypeface (sharedLibrary, f);
    }

    bool loadGlyphIfPossible (juce::juce_wchar character) override
    {
        const auto glyphIndex = FT_Get_Char_Index (face, (FT_ULong) character);
        if (FT_Load_Glyph (face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
            || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return false;

        const auto scale = 1.0f / (float) (face->ascender - face->descender);
        juce::Path shape;
        if (! outlineToPath (shape, face->glyph->outline, scale))
            return false;

        addGlyph (character, shape, (float) face->glyph->metrics.horiAdvance * scale);
        if (FT_HAS_KERNING (face))
            addKerningPairsOf (character, glyphIndex);
        return true;
    }

private:
    // Contours of on-curve points, conic (quadratic) and cubic control points, in font
    // units scaled to a face height of 1 with y pointing down.
    static bool outlineToPath (juce::Path& path, const FT_Outline& outline, float scaleX)
    {
        const auto scaleY = -scaleX;
        const auto* points = outline.points;
        const auto* tags = outline.tags;

        for (int c = 0; c < outline.n_contours; ++c)
        {
            const int start = c == 0 ? 0 : outline.contours[c - 1] + 1;
            const int end = outline.contours[c];

            for (int p = start; p <= end; ++p)
            {
                const auto x = scaleX * (float) points[p].x;
                const auto y = scaleY * (float) points[p].y;

                if (p == start)
                {
                    if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
                    {
                        auto x2 = scaleX * (float) points[end].x;
                        auto y2 = scaleY * (float) points[end].y;
                        if (FT_CURVE_TAG (tags[end]) != FT_CURVE_TAG_ON)
                        {
                            x2 = (x + x2) * 0.5f;
                            y2 = (y + y2) * 0.5f;
                        }
                        path.startNewSubPath (x2, y2);
                    }
                    else
                    {
                        path.startNewSubPath (x, y);
                    }
                }

                if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_ON)
                {
                    if (p != start)
                        path.lineTo (x, y);
                }
                else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CONIC)
                {
                    const int next = p == end ? start : p + 1;
                    auto x2 = scaleX * (float) points[next].x;
                    auto y2 = scaleY * (float) points[next].y;
                    if (FT_CURVE_TAG (tags[next]) == FT_CURVE_TAG_CONIC)
                    {
                        x2 = (x + x2) * 0.5f;
                        y2 = (y + y2) * 0.5f;
                    }
                    else
                    {
                        ++p;
                    }
                    path.quadraticTo (x, y, x2, y2);
                }
                else if (FT_CURVE_TAG (tags[p]) == FT_CURVE_TAG_CUBIC)
                {
                    const int next1 = p + 1;
                    const int next2 = p == end - 1 ? start : p + 2;
                    if (p >= end || FT_CURVE_TAG (tags[next1]) != FT_CURVE_TAG_CUBIC
                        || FT_CURVE_TAG (tags[next2]) != FT_CURVE_TAG_ON)
                        return false;
                    path.cubicTo (x, y, scaleX * (float) points[next1].x, scaleY * (float) points[next1].y,
                                  scaleX * (float) points[next2].x, scaleY * (float) points[next2].y);
                    p += 2;
                }
            }

            path.closeSubPath();
        }

        return true;
    }

    // The kerning of this glyph before every other character of the face.
    void addKerningPairsOf (juce::juce_wchar character, FT_UInt glyphIndex)
    {
        const auto height = (float) (face->ascender - face->descender);
        FT_UInt rightGlyph = 0;
        auto rightChar = FT_Get_First_Char (face, &rightGlyph);
        while (rightGlyph != 0)
        {
            FT_Vector kerning;
            if (FT_Get_Kerning (face, glyphIndex, rightGlyph, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                addKerningPair (character, (juce::juce_wchar) rightChar, (float) kerning.x / height);
            rightChar = FT_Get_Next_Char (face, rightChar, &rightGlyph);
        }
    }

    juce::ReferenceCountedObjectPtr<FreeTypeLibrary> library;
    FT_Face face;

    JUCE_DECLARE_NON_COPYABLE (EmbeddedTypeface)
};
#endif

juce::Typeface::Ptr makeTypeface (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return juce::Font::getDefaultTypefaceForFont (juce::Font());
#if JUCE_LINUX
    if (auto face = EmbeddedTypeface::create (data, size))
        return face;
#endif
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

// The faces are made on first use and live until the framework shuts down, not until the
// library is unloaded: their glyph caches would outlive the framework's leak checks.
struct EmbeddedFaces : private juce::DeletedAtShutdown
{
    ~EmbeddedFaces() override { clearSingletonInstance(); }

    enum Face
    {
        regular,
        medium,
        semiBold,
        bold,
        mogra,
        chelsea,
        numFaces
    };

    juce::Typeface::Ptr get (Face face)
    {
        auto& t = faces[(size_t) face];
        if (t == nullptr)
            t = make (face);
        return t;
    }

    JUCE_DECLARE_SINGLETON (EmbeddedFaces, false)

private:
    static juce::Typeface::Ptr make (Face face)
    {
#if VYK_HAS_BINARY_DATA
        switch (face)
        {
            case regular:
                return makeTypeface (BinaryData::AsapRegular_ttf, BinaryData::AsapRegular_ttfSize);
            case medium:
                return makeTypeface (BinaryData::AsapMedium_ttf, BinaryData::AsapMedium_ttfSize);
            case semiBold:
                return makeTypeface (BinaryData::AsapSemiBold_ttf, BinaryData::AsapSemiBold_ttfSize);
            case bold:
                return makeTypeface (BinaryData::AsapBold_ttf, BinaryData::AsapBold_ttfSize);
            case mogra:
                return makeTypeface (BinaryData::MograRegular_ttf, BinaryData::MograRegular_ttfSize);
            case chelsea:
                return makeTypeface (BinaryData::ChelseaMarketRegular_ttf, BinaryData::ChelseaMarketRegular_ttfSize);
            case numFaces:
                break;
        }
#endif
        // Builds without the font files fall back to one default face for every name.
        juce::ignoreUnused (face);
        return makeTypeface (nullptr, 0);
    }

    std::array<juce::Typeface::Ptr, numFaces> faces;
};

JUCE_IMPLEMENT_SINGLETON (EmbeddedFaces)

juce::Typeface::Ptr asapRegular() { return EmbeddedFaces::getInstance()->get (EmbeddedFaces::regular); }
juce::Typeface::Ptr asapMedium() { return EmbeddedFaces::getInstance()->get (EmbeddedFaces::medium); }
juce::Typeface::Ptr asapSemiBold() { return EmbeddedFaces::getInstance()->get (EmbeddedFaces::semiBold); }
juce::Typeface::Ptr asapBold() { return EmbeddedFaces::getInstance()->get (EmbeddedFaces::bold); }
juce::Typeface::Ptr mograRegular() { return EmbeddedFaces::getInstance()->get (EmbeddedFaces::mogra); }
juce::Typeface::Ptr chelseaMarket() { return EmbeddedFaces::getInstance()->get (EmbeddedFaces::chelsea); }

juce::Path unitLine (float x1, float y1, float x2, float y2)
{
    juce::Path p;
    p.addLineSegment ({ x1, y1, x2, y2 }, 0.15f);
    return p;
}
} // namespace

juce::Typeface::Ptr VykCLAF_Base::getEmbeddedTypeface (const juce::String& name)
{
    if (name == "Medium")
        return asapMedium();
    if (name == "SemiBold")
        return asapSemiBold();
    if (name == "Bold" || name == "Black")
        return asapBold();
    if (name == "Logo")
        return mograRegular();
    if (name == "Numb")
        return chelseaMarket();
    return asapRegular(); // "Thin", "Light", "Regular", placeholders and unknown names
}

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
        fillThumb ({ thumb.getX() + 2, thumb.getY() + 2,
                     juce::jmax (thumb.getWidth(), 4) - 4, juce::jmax (thumb.getHeight(), 4) - 4 });
    }
}

juce::AlertWindow* VykCLAF_Base::createAlertWindow (const juce::String& title, const juce::String& message,
                                                    const juce::String& button1, const juce::String& button2,
                                                    const juce::String& button3, juce::MessageBoxIconType iconType,
                                                    int numButtons, juce::Component* associatedComponent)
{
    auto* aw = new juce::AlertWindow (title, message, iconType, associatedComponent);
    aw->setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    aw->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00000000));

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
    g.setGradientFill (juce::ColourGradient (teal, (float) bounds.getX(), gradientY,
                                             teal.brighter (0.1f), (float) (int) (bounds.getWidth() * 1.2), gradientY,
                                             false));
    g.fillRect (bounds);

    int iconSize = juce::jmin (alert.getHeight(), 110) + 20;
    if (alert.containsAnyExtraComponents() || alert.getNumButtons() > 2)
        iconSize = juce::jmin (iconSize, textArea.getHeight() + 50);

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
        icon.setUsingNonZeroWinding (false);
        g.setColour (juce::Colour (colour));
        g.fillPath (icon);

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
    const int iconH = (int) font.getHeight();
    const int iconW = icon->getWidth() * iconH / icon->getHeight() + 4;
    int textW = juce::jmin (titleSpaceW, font.getStringWidth (window.getName()) + iconW);
    int textX = drawTitleTextOnLeft ? titleSpaceX : juce::jmax (titleSpaceX, (w - textW) / 2);
    if (textX + textW > titleSpaceX + titleSpaceW)
        textX = titleSpaceX + titleSpaceW - textW;

    g.setOpacity (window.isActiveWindow() ? 1.0f : 0.6f);
    g.drawImageWithin (*icon, textX, (h - iconH) / 2, iconW, iconH, juce::RectanglePlacement::centred, false);
}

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
    const int buttonH = titleBarH - juce::jmax (titleBarY, 0);
    const int buttonW = (int) (buttonH * 1.2);
    const int step = positionTitleBarButtonsOnLeft ? buttonW : -buttonW;

    // The first button starts at the title bar's left edge whichever side is asked for,
    // unless the window keeps buttons of its own in the title bar (the Standalone's
    // "Options" at the left): then the buttons asked for on the right start at the right end.
    int x = titleBarX;
    if (! positionTitleBarButtonsOnLeft)
        for (auto* child : window.getChildren())
            if (auto* own = dynamic_cast<juce::Button*> (child);
                own != nullptr && own->isVisible() && own != minimiseButton && own != maximiseButton && own != closeButton)
                x = titleBarX + juce::jmax (titleBarW - buttonW, 0);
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
        place (maximiseButton);
        place (minimiseButton);
    }
}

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
    auto background = juce::Colour (0xff808080);
    if (auto* rw = findParentComponentOfClass<juce::ResizableWindow>())
        if (auto* lf = dynamic_cast<juce::LookAndFeel_V4*> (&rw->getLookAndFeel()))
            background = lf->getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground);
    g.fillAll (background);

    const auto c = (! isEnabled() || shouldDrawButtonAsDown) ? colour.withAlpha (0.6f) : colour;
    const int h = getHeight();
    const auto square = juce::Justification (juce::Justification::centred)
                            .appliedToRectangle (juce::Rectangle<int> (h, h), getLocalBounds())
                            .toFloat();

    auto inset = [&square] (float amount)
    {
        auto r = square.reduced (amount);
        return r.withSize (juce::jmax (0.0f, r.getWidth()), juce::jmax (0.0f, r.getHeight()));
    };

    g.setColour (c);
    g.fillEllipse (inset ((float) h * 0.23f));

    if (shouldDrawButtonAsHighlighted)
    {
        const auto& shape = getToggleState() ? toggledShape : normalShape;
        g.setColour (c.darker (1.5f));
        g.fillPath (shape, shape.getTransformToScaleToFit (inset ((float) h * 0.35f), true));
    }
}
