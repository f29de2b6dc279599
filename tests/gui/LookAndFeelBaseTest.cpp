/*
 * Checks the editor's base look from outside, by asking it for typefaces, fonts and alert windows
 * and by letting it paint into small off-screen images. The typeface tests share one table of
 * requested names and expected faces, read once straight from a look and once through the
 * framework's font lookup with the look installed as default. The drawing tests call a look method
 * directly with fixed geometry and sample pixels that lie well inside or outside each shape, so
 * antialiased edges matter little. Each test builds its own look. Only the default-look test
 * changes framework-wide state, and its scoped object undoes that on leaving.
 */
#include "tests/gui/GuiTestHarness.h"

namespace
{
// One row of the name mapping. Family and style are what the returned typeface reports about
// itself, so they can differ from the request: "Numb" must come back as "Chelsea Market". The
// match is exact and case-sensitive, which is why "semibold" falls back to Asap Regular while
// "SemiBold" has its own face.
struct FaceCase
{
    const char* requested;
    const char* family;
    const char* style;
};

// The embedded faces, by the typeface name of the requested font.
const FaceCase faceCases[] = {
    { "Regular", "Asap", "Regular" },
    { "Thin", "Asap", "Regular" },
    { "Light", "Asap", "Regular" },
    { "", "Asap", "Regular" },
    { "semibold", "Asap", "Regular" },
    { "Arial", "Asap", "Regular" },
    { "<Sans-Serif>", "Asap", "Regular" },
    { "Medium", "Asap", "Medium" },
    { "SemiBold", "Asap", "SemiBold" },
    { "Bold", "Asap", "Bold" },
    { "Black", "Asap", "Bold" },
    { "Logo", "Mogra", "Regular" },
    { "Numb", "Chelsea Market", "Regular" },
};
} // namespace

// Looks through direct children only and returns the first button whose text matches exactly, or
// null. The parent keeps ownership, so the pointer is good only while the window lives.
juce::Button* findButton (juce::Component& parent, const juce::String& text)
{
    for (auto* c : parent.getChildren())
        if (auto* b = dynamic_cast<juce::Button*> (c); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}

TEST (LookTypefaces, NamesMapToTheEmbeddedFaces)
{
    VykCLAF_Base look;
    for (const auto& c : faceCases)
    {
        // The face depends on the name alone. Asking for bold italic must give the same family and
        // style as plain, so "Regular" with the bold flag stays Asap Regular.
        for (int style : { (int) juce::Font::plain, (int) juce::Font::bold | (int) juce::Font::italic })
        {
            auto face = look.getTypefaceForFont (juce::Font (c.requested, 14.0f, style));
            ASSERT_NE (face, nullptr) << c.requested;
            EXPECT_EQ (face->getName(), juce::String (c.family)) << c.requested;
            EXPECT_EQ (face->getStyle(), juce::String (c.style)) << c.requested;
        }
    }
}

// Compares addresses, not names: two separate looks must hand out one shared object per face. Size
// and style flags must not split it either, so "Bold" at 10 and "Black" at 30 with the bold flag
// are the same object.
TEST (LookTypefaces, SameObjectForTheSameFaceAcrossLooks)
{
    VykCLAF_Base a, b;
    EXPECT_EQ (a.getTypefaceForFont (juce::Font ("Bold", 10.0f, 0)).get(),
               b.getTypefaceForFont (juce::Font ("Black", 30.0f, juce::Font::bold)).get());
    EXPECT_EQ (a.getTypefaceForFont (juce::Font ("Thin", 10.0f, 0)).get(),
               a.getTypefaceForFont (juce::Font ("unknown", 10.0f, 0)).get());
    EXPECT_NE (a.getTypefaceForFont (juce::Font ("Logo", 10.0f, 0)).get(),
               a.getTypefaceForFont (juce::Font ("Numb", 10.0f, 0)).get());
}

TEST (LookTypefaces, FontsResolveThroughTheDefaultLook)
{
    // Must come before the first font of the test. It also empties the typeface cache, so faces
    // resolved earlier under another look cannot answer here.
    vykgui::ScopedDefaultLook scoped;
    // Fonts made anywhere resolve through the installed look's map, also the plain
    // default font (made without a typeface name). The framework's font cache takes no
    // empty name (it asserts), so the look's answer to one is checked above only.
    for (const auto& c : faceCases)
    {
        if (juce::String (c.requested).isEmpty())
            continue;
        auto face = juce::Font (c.requested, 30.0f, juce::Font::plain).getTypefacePtr();
        ASSERT_NE (face, nullptr) << c.requested;
        EXPECT_EQ (face->getName(), juce::String (c.family)) << c.requested;
        EXPECT_EQ (face->getStyle(), juce::String (c.style)) << c.requested;
    }
    EXPECT_EQ (juce::Font (30.0f).getTypefacePtr()->getName(), "Asap");
    const juce::String text ("Marquill 0123");
    // Matching names alone would not show that text is measured with the chosen face. The two
    // faces must differ by more than 5 pixels over the same text at the same height.
    EXPECT_GT (std::abs (juce::Font ("Logo", 40.0f, 0).getStringWidthFloat (text)
                         - juce::Font ("Regular", 40.0f, 0).getStringWidthFloat (text)),
               5.0f);
}

TEST (LookFonts, AlertAndBubbleFonts)
{
    VykCLAF_Base look;
    EXPECT_EQ (look.getAlertWindowButtonHeight(), 28);
    EXPECT_EQ (look.getAlertBoxWindowFlags(), 257);
    const auto title = look.getAlertWindowTitleFont();
    EXPECT_EQ (title.getTypefaceName(), "Medium");
    EXPECT_TRUE (title.isBold());
    // Alert font heights are fractions of the button height, so 28 gives about 16.2 for the title,
    // 16.0 for the message and 11.2 for the window font.
    EXPECT_NEAR (title.getHeight(), 28 * 0.58f, 1e-3);
    EXPECT_NEAR (look.getAlertWindowMessageFont().getHeight(), 28 * 0.57f, 1e-3);
    EXPECT_NEAR (look.getAlertWindowFont().getHeight(), 28 * 0.4f, 1e-3);

    // A derived look with another button height changes all three.
    struct TallButtons : public VykCLAF_Base
    {
        int getAlertWindowButtonHeight() override { return 50; }
    } tall;
    // 50 * 0.58 = 29, which shows that the title font asks the virtual method for the height
    // instead of using a fixed 28.
    EXPECT_NEAR (tall.getAlertWindowTitleFont().getHeight(), 29.0f, 1e-3);

    juce::Slider slider;
    // Width and height differ on purpose: 29 % of the height is 14.5, cut to 14, while the width
    // of 40 would give 11.
    slider.setSize (40, 50);
    auto bubbleFont = look.getSliderPopupFont (slider);
    EXPECT_EQ (bubbleFont.getTypefaceName(), "SemiBold");
    EXPECT_TRUE (bubbleFont.isBold());
    EXPECT_FLOAT_EQ (bubbleFont.getHeight(), 14.0f); // 29 % of 50, truncated
    // The property replaces the 29 % as the fraction of the slider's height: 0.5 * 50 = 25. Text
    // that is no number counts as 0, and the font class then raises the height to its own minimum.
    slider.getProperties().set ("fontsize", 0.5);
    EXPECT_FLOAT_EQ (look.getSliderPopupFont (slider).getHeight(), 25.0f);
    slider.getProperties().set ("fontsize", "garbage");
    EXPECT_LE (look.getSliderPopupFont (slider).getHeight(), 0.1f); // the framework's smallest font
    EXPECT_EQ (look.getSliderPopupPlacement (slider), juce::BubbleComponent::above);
}

TEST (LookAlerts, ButtonsAndShortcutsByCount)
{
    VYK_REQUIRE_DISPLAY();
    VykCLAF_Base look;
    auto make = [&look] (int n, const char* b1, const char* b2)
    {
        // The look returns a raw pointer that the caller owns, hence the unique_ptr. The third
        // text is fixed because the count n, not the texts, decides how many buttons appear.
        return std::unique_ptr<juce::AlertWindow> (look.createAlertWindow ("T", "M", b1, b2, "Third",
                                                                           juce::MessageBoxIconType::NoIcon, n, nullptr));
    };

    auto one = make (1, "OK", "");
    ASSERT_EQ (one->getNumButtons(), 1);
    // ARGB 0 is fully transparent, so the window's button colour paints nothing in either toggle
    // state.
    EXPECT_EQ (one->findColour (juce::TextButton::buttonColourId).getARGB(), 0u);
    EXPECT_EQ (one->findColour (juce::TextButton::buttonOnColourId).getARGB(), 0u);

    auto two = make (2, "Yes", "No");
    ASSERT_EQ (two->getNumButtons(), 2);
    auto* yes = findButton (*two, "Yes");
    auto* no = findButton (*two, "No");
    ASSERT_TRUE (yes != nullptr && no != nullptr);
    // With two buttons the first answers to Return and the second to Escape, and each also to the
    // first letter of its text in lower case: "Yes" to y, "No" to n.
    EXPECT_TRUE (yes->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (yes->isRegisteredForShortcut (juce::KeyPress ('y', 0, 0)));
    EXPECT_TRUE (no->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (no->isRegisteredForShortcut (juce::KeyPress ('n', 0, 0)));

    // Both texts start with S. The second button then gets no letter, so that one key cannot mean
    // two answers, but it keeps Escape.
    auto same = make (2, "Save", "Skip");
    auto* skip = findButton (*same, "Skip");
    ASSERT_NE (skip, nullptr);
    EXPECT_FALSE (skip->isRegisteredForShortcut (juce::KeyPress ('s', 0, 0)));
    EXPECT_TRUE (skip->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));

    EXPECT_EQ (make (3, "Abc", "Def")->getNumButtons(), 3);
    // Counts outside 1 to 3 add no buttons at all; 4 is not cut down to 3.
    EXPECT_EQ (make (0, "A", "B")->getNumButtons(), 0);
    EXPECT_EQ (make (4, "A", "B")->getNumButtons(), 0);
    EXPECT_EQ (make (2, "", "")->getNumButtons(), 2); // empty texts give no shortcut but no fault
}

TEST (LookBubble, FilledLightGreyWithALighterEdge)
{
    VykCLAF_Base look;
    // The base class is abstract, so these two overrides only make it possible to create one. The
    // tip and body are passed to the look directly.
    struct Bubble : public juce::BubbleComponent
    {
        void getContentSize (int& w, int& h) override { w = h = 10; }
        void paintContent (juce::Graphics&, int, int) override {}
    } bubble;
    // The body covers rows 10 to 39 and the tip is at row 55, so the sample at row 48 can only be
    // filled by the arrow. The arrow is narrow there, hence its wide tolerance.
    auto image = vykgui::draw (100, 60, juce::Colours::black, [&] (juce::Graphics& g)
                               { look.drawBubble (g, bubble, { 50.0f, 55.0f }, { 10.0f, 10.0f, 80.0f, 30.0f }); });
    vykgui::writePng (image, "bubble");
    EXPECT_TRUE (vykgui::areaIs (image, { 20, 15, 60, 20 }, juce::Colour (0xffcccccc)));
    EXPECT_TRUE (vykgui::pixelNear (image, 50, 48, juce::Colour (0xffcccccc), 40)); // the arrow towards the tip
    EXPECT_TRUE (vykgui::pixelNear (image, 5, 5, juce::Colours::black));
}

TEST (LookScrollbar, ThumbStates)
{
    VykCLAF_Base look;
    juce::ScrollBar bar (true);
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colour (0xff102030));
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xff808080));
    const auto bg = juce::Colour (0xff102030);
    const auto thumb = juce::Colour (0xff808080);

    // The thumb starts at 20 and is 40 long, so it spans rows 20 to 59 before any inset. The white
    // base differs from both bar colours and would show up wherever the background is not filled.
    auto paint = [&] (int width, bool over, bool down)
    {
        return vykgui::draw (width, 100, juce::Colours::white, [&] (juce::Graphics& g)
                             { look.drawScrollbar (g, bar, 0, 0, width, 100, true, 20, 40, over, down); });
    };

    auto idle = paint (12, false, false);
    EXPECT_TRUE (vykgui::pixelNear (idle, 6, 40, thumb));
    EXPECT_TRUE (vykgui::pixelNear (idle, 0, 40, bg)); // inset by 2
    EXPECT_TRUE (vykgui::pixelNear (idle, 6, 20, bg));

    auto hovered = paint (12, true, false);
    // Row 21 belongs to the 2-pixel gap of the idle thumb. Finding thumb colour there means the
    // thumb grows when hovered or pressed, but only hovering brightens it.
    EXPECT_TRUE (vykgui::pixelNear (hovered, 6, 21, thumb.brighter (0.25f)));

    auto pressed = paint (12, false, true);
    EXPECT_TRUE (vykgui::pixelNear (pressed, 6, 21, thumb));

    auto narrow = paint (3, false, false); // thinner than 4: no thumb at all
    EXPECT_TRUE (vykgui::areaIs (narrow, { 0, 0, 3, 100 }, bg));
}

TEST (LookCallOut, BackgroundUsesTheBubbleColourIds)
{
    VykCLAF_Base look;
    look.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff414b64));
    look.setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xffcccccc));
    juce::Component parent, content;
    parent.setSize (400, 300);
    content.setSize (100, 60);
    // Given a parent, the box becomes its child instead of a desktop window, so no display is
    // needed. It sizes itself around the content, so the size is set again below to match the
    // image.
    juce::CallOutBox box (content, { 150, 10, 10, 10 }, &parent);
    box.setLookAndFeel (&look);
    box.setSize (160, 120);

    juce::Path outline;
    outline.addRoundedRectangle (20.0f, 20.0f, 120.0f, 80.0f, 4.0f);
    juce::Image cache;
    auto image = vykgui::draw (160, 120, juce::Colours::white, [&] (juce::Graphics& g)
                               { look.drawCallOutBoxBackground (box, g, outline, cache); });
    vykgui::writePng (image, "callout-background");
    // The look fills the image passed by reference, which the caller keeps for later paints.
    EXPECT_FALSE (cache.isNull());
    EXPECT_TRUE (vykgui::areaIs (image, { 40, 40, 80, 40 }, juce::Colour (0xff414b64)));
    EXPECT_TRUE (vykgui::pixelNear (image, 80, 20, juce::Colour (0xffcccccc), 10)); // 2.5-pixel outline
    // The outline ends at row 100, so row 104 lies outside the box and can only be darkened by the
    // shadow.
    EXPECT_LT (image.getPixelAt (80, 104).getBrightness(), 0.95f); // shadow below
    EXPECT_TRUE (vykgui::pixelNear (image, 2, 2, juce::Colours::white));
    box.setLookAndFeel (nullptr);
}

TEST (LookLasso, GreenFillWithAFrameInTheOutlineColour)
{
    VykCLAF_Base look;
    juce::Component lasso;
    lasso.setSize (40, 30);
    // This translucent red must not show: the inside is expected to be opaque green whatever this
    // colour is. The second colour has to appear in the one-pixel frame.
    lasso.setColour (0x1000440, juce::Colour (0x40ff0000));
    lasso.setColour (0x1000441, juce::Colour (0xff0000ff));
    auto image = vykgui::draw (40, 30, juce::Colours::white, [&] (juce::Graphics& g)
                               { look.drawLasso (g, lasso); });
    EXPECT_TRUE (vykgui::areaIs (image, { 1, 1, 38, 28 }, juce::Colour (0xff9acd32)));
    EXPECT_TRUE (vykgui::pixelNear (image, 0, 15, juce::Colour (0xff0000ff)));
    EXPECT_TRUE (vykgui::pixelNear (image, 20, 29, juce::Colour (0xff0000ff)));
}

TEST (LookTypefaces, EmbeddedFacesMatchTheFrameworksOwnReader)
{
    // The editor reads its font files itself; the framework's reader of the same data is
    // the reference: same names, metrics, glyphs, advances and kerning, so text looks the
    // same to the pixel.
    struct FileCase
    {
        const char* file;
        const char* name;
    };
    const FileCase cases[] = {
        { "AsapRegular.ttf", "Regular" },
        { "AsapMedium.ttf", "Medium" },
        { "AsapSemiBold.ttf", "SemiBold" },
        { "AsapBold.ttf", "Bold" },
        { "MograRegular.ttf", "Logo" },
        { "ChelseaMarketRegular.ttf", "Numb" },
    };
    // Holds letter pairs that are usually kerned, digits and spaces. The last letters are outside
    // ASCII, so their bytes go through CharPointer_UTF8; the plain string constructor takes ASCII
    // only.
    const juce::String text = juce::String ("AVATAR Tough Way, fiords 0.316 Hz ") + juce::String (juce::CharPointer_UTF8 ("\xc3\x84\xc3\xb6\xc3\x9f"));
    // The sibling path starts from the parent of the data folder: /p/tests/data leads to
    // /p/tests/../resources/fonts, that is /p/resources/fonts.
    const auto fonts = juce::File (VYK_TEST_DATA_DIR).getSiblingFile ("../resources/fonts");

    for (const auto& c : cases)
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (fonts.getChildFile (c.file).loadFileAsData (data)) << c.file;
        auto reference = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        auto ours = VykCLAF_Base::getEmbeddedTypeface (c.name);
        ASSERT_NE (reference, nullptr);
        ASSERT_NE (ours, nullptr);

        EXPECT_EQ (ours->getName(), reference->getName()) << c.file;
        EXPECT_EQ (ours->getStyle(), reference->getStyle()) << c.file;
        // Metrics, widths and offsets are compared exactly, without a tolerance, since even a
        // small rounding difference could shift text.
        EXPECT_EQ (ours->getAscent(), reference->getAscent()) << c.file;
        EXPECT_EQ (ours->getDescent(), reference->getDescent()) << c.file;
        EXPECT_EQ (ours->getHeightToPointsFactor(), reference->getHeightToPointsFactor()) << c.file;
        EXPECT_EQ (ours->getStringWidth (text), reference->getStringWidth (text)) << c.file;

        juce::Array<int> ourGlyphs, referenceGlyphs;
        juce::Array<float> ourOffsets, referenceOffsets;
        ours->getGlyphPositions (text, ourGlyphs, ourOffsets);
        reference->getGlyphPositions (text, referenceGlyphs, referenceOffsets);
        EXPECT_EQ (ourGlyphs, referenceGlyphs) << c.file;
        EXPECT_EQ (ourOffsets, referenceOffsets) << c.file; // kerning included

        for (auto glyph : referenceGlyphs)
        {
            juce::Path ourPath, referencePath;
            // The return values are compared as well, so both readers must agree on glyphs without
            // an outline, such as the space. Both are asked by the reference's glyph number, which
            // relies on the equal numbering checked above.
            EXPECT_EQ (ours->getOutlineForGlyph (glyph, ourPath), reference->getOutlineForGlyph (glyph, referencePath));
            EXPECT_TRUE (ourPath == referencePath) << c.file << " glyph " << glyph;
        }
    }
}
