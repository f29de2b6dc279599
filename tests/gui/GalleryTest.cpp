// Renders the plug-in's look to PNG files (see vykgui::snapshotFolder) and checks
// colours at sample points of each picture.
#include "tests/gui/GuiTestHarness.h"
#include "gui/base/ColorTheme.h"
#include "gui/lookandfeel/LfoWavePath.h"
#include "gui/lookandfeel/KnobPathHelper.h"

namespace
{
// Both the left end of the alert gradient and the expected icon pixel for an alert without an
// icon.
const juce::Colour teal (0xff1d4443);

// One alert to render: the icon passed to the look, the PNG name and the icon's tint. The tint
// carries its own alpha, because the test lays it over the teal to get the expected pixel. For
// NoIcon the tint is not read.
struct AlertCase
{
    juce::MessageBoxIconType icon;
    const char* file;
    juce::Colour iconColour;
};
} // namespace

TEST (Gallery, TypefacesDrawTextInEverySlot)
{
    vykgui::ScopedDefaultLook scoped;
    const char* names[] = { "Regular", "Medium", "SemiBold", "Bold", "Logo", "Numb" };
    const int rowH = 48;
    auto image = vykgui::draw (520, rowH * 6, juce::Colour (0xff202020), [&] (juce::Graphics& g)
                               {
        g.setColour (juce::Colour (0xffdcdcdc));
        for (int i = 0; i < 6; ++i)
        {
            // The slot is chosen by typeface name alone, with a plain style, so weights such as
            // "Bold" come from the name and not from a style flag.
            g.setFont (juce::Font (names[i], 32.0f, juce::Font::plain));
            g.drawText (juce::String (names[i]) + ": Marquill 0123", 10, i * rowH, 500, rowH, juce::Justification::centredLeft);
        } });
    vykgui::writePng (image, "typefaces");
    // Rows do not overlap, so a slot that draws nothing cannot hide behind its neighbours. The
    // count proves that there is ink in the text colour; which typeface drew it has to be judged
    // from the PNG.
    for (int i = 0; i < 6; ++i)
        EXPECT_GT (vykgui::countPixels (image, { 0, i * rowH, 520, rowH }, juce::Colour (0xffdcdcdc), 8), 200) << names[i];
}

TEST (Gallery, ColourSetsOfTheTable)
{
    VykMarquill2_ColorTheme theme;
    // 31 rows of four cells have room for entries 1 to 124. If the table grows past that, the
    // image height must grow with it, or the last cells fall outside the picture.
    const int cell = 16;
    // Row r shows entries 4r+1 .. 4r+4 (one group, the four sets), plus the singles at the end.
    auto image = vykgui::draw (cell * 4, cell * 31, juce::Colours::white, [&] (juce::Graphics& g)
                               {
        // Entry 0 is left out, hence the k - 1 in both coordinates. Entry 6, for example, gives
        // column 5 % 4 = 1 and row 5 / 4 = 1, so its cell starts at (16, 16).
        for (int k = 1; k < VykMarquill2_ColorTheme::numColors; ++k)
        {
            g.setColour (theme.getColor (k));
            g.fillRect (((k - 1) % 4) * cell, ((k - 1) / 4) * cell, cell, cell);
        } });
    vykgui::writePng (image, "colour-table");
    // Uses the same cell arithmetic as the drawing loop plus half a cell, so it samples centres.
    // The cells are solid fills on whole pixels with no blended edges, which is why a tolerance of
    // 0 can hold.
    for (int k = 1; k < VykMarquill2_ColorTheme::numColors; ++k)
        EXPECT_TRUE (vykgui::pixelNear (image, ((k - 1) % 4) * cell + cell / 2, ((k - 1) / 4) * cell + cell / 2,
                                        theme.getColor (k), 0))
            << "entry " << k;
}

TEST (Gallery, AlertBoxes)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::ScopedDefaultLook scoped;
    const AlertCase cases[] = {
        { juce::MessageBoxIconType::NoIcon, "alert-noicon", teal },
        { juce::MessageBoxIconType::WarningIcon, "alert-warning", juce::Colour (0x55ff5555) },
        { juce::MessageBoxIconType::InfoIcon, "alert-info", juce::Colour (0x605555ff) },
        { juce::MessageBoxIconType::QuestionIcon, "alert-question", juce::Colour (0x40b69900) },
    };
    for (const auto& c : cases)
    {
        // createAlertWindow hands over a new window that the caller must delete, so the unique_ptr
        // takes it at once, and a failed ASSERT later in the loop does not leak it.
        std::unique_ptr<juce::AlertWindow> alert (scoped.look.createAlertWindow (
            "Load preset", "The preset was changed. Save it before loading another one?", "Save", "Discard", {},
            c.icon, 2, nullptr));
        ASSERT_NE (alert, nullptr);
        const int w = juce::jmax (alert->getWidth(), 300), h = alert->getHeight();
        auto image = vykgui::renderAndSave (*alert, w, h, c.file);

        // Dark teal gradient from left to right, no frame line; sampled below the icon.
        const int iconSize = juce::jmin (h, 110) + 20;
        // The icon square starts a tenth of its size above the top edge, so it ends at iconSize -
        // iconSize / 10. For h = 150, iconSize is 130, the icon ends at 117 and the sample row is
        // 119. In a low window the row is clamped to the last one, h - 1.
        const int sampleY = juce::jmin (h - 1, iconSize - iconSize / 10 + 2);
        const auto left = image.getPixelAt (0, sampleY);
        const auto right = image.getPixelAt (w - 1, sampleY);
        EXPECT_LE (vykgui::colourDistance (left, teal), 2) << c.file << " " << left.toDisplayString (true);
        // The next check allows a distance of 6, which a flat fill might still meet, so this one
        // demands that the right end is really lighter than the left.
        EXPECT_GT (right.getBrightness(), left.getBrightness()) << c.file;
        EXPECT_LE (vykgui::colourDistance (right, teal.brighter (0.1f)), 6) << c.file;

        // The icon's colour over the gradient, inside the shape and clear of its character.
        const int origin = iconSize / -10;
        // With iconSize 130 the origin is -13, and the sample lands at x = -13 + 26 = 13 and y =
        // -13 + 110 = 97. The factors 0.2 and 0.85 are tied to the icon's shape: if the shape
        // changes, they must still hit its fill.
        const auto iconPixel = image.getPixelAt (origin + (int) (iconSize * 0.2f), origin + (int) (iconSize * 0.85f));
        // overlaidWith blends by the tint's alpha, as painting does. The ground is taken as plain
        // teal although the gradient is already a little lighter at this column; the tolerance of
        // 6 covers the difference.
        const auto expected = c.icon == juce::MessageBoxIconType::NoIcon ? teal : teal.overlaidWith (c.iconColour);
        EXPECT_LE (vykgui::colourDistance (iconPixel, expected), 6) << c.file << " " << iconPixel.toDisplayString (true);
    }
}

TEST (Gallery, AlertTextStartsAfterTheIcon)
{
    VYK_REQUIRE_DISPLAY();
    VykCLAF_Base look;
    // First column from the left holding bright text pixels in the text area.
    auto inkColumn = [&look] (juce::MessageBoxIconType icon)
    {
        // The size is fixed after creation, so the layout that the look chose for this short text
        // does not affect where the ink is found.
        std::unique_ptr<juce::AlertWindow> alert (look.createAlertWindow ({}, "x", "OK", {}, {}, icon, 1, nullptr));
        alert->setSize (400, 150);
        juce::AttributedString text ("WWWWWWWWWW");
        text.setColour (juce::Colours::white);
        text.setFont (juce::Font (20.0f));
        juce::TextLayout layout;
        layout.createLayout (text, 280.0f);
        // Calls drawAlertBox directly instead of painting the window. The text area is then the
        // test's own, starting at x = 20, and any shift of the ink comes from the look.
        auto image = vykgui::draw (400, 150, juce::Colours::black, [&] (juce::Graphics& g)
                                   { look.drawAlertBox (g, *alert, { 20, 60, 300, 40 }, layout); });
        vykgui::writePng (image, icon == juce::MessageBoxIconType::NoIcon ? "alert-text-plain" : "alert-text-icon");
        // Columns form the outer loop, so the first hit is the leftmost ink. Rows 60 to 99 are
        // those of the text area. The 0.6 limit lies between the teal ground, about 0.27, and the
        // text at about 0.8.
        for (int x = 0; x < image.getWidth(); ++x)
            for (int y = 60; y < 100; ++y)
                if (image.getPixelAt (x, y).getBrightness() > 0.6f)
                    return x;
        // No ink found. The value is far enough from 20 and 100 to fail both position checks
        // below.
        return -1;
    };
    const int plain = inkColumn (juce::MessageBoxIconType::NoIcon);
    // The text is drawn at 80 % opacity: white text over black reads about 0xcc.
    {
        std::unique_ptr<juce::AlertWindow> alert (look.createAlertWindow ({}, "x", "OK", {}, {},
                                                                          juce::MessageBoxIconType::NoIcon, 1, nullptr));
        alert->setSize (400, 150);
        juce::AttributedString text ("IIIIIIIIII");
        text.setColour (juce::Colours::white);
        // At this size the stems of the letters are several pixels wide, so some pixels are fully
        // covered. Small text has mostly blended edges, and its brightest pixel would read lower
        // than the real opacity.
        text.setFont (juce::Font (60.0f));
        juce::TextLayout layout;
        layout.createLayout (text, 280.0f);
        auto image = vykgui::draw (400, 150, juce::Colours::black, [&] (juce::Graphics& g)
                                   { look.drawAlertBox (g, *alert, { 20, 40, 300, 80 }, layout); });
        // The maximum over the text area picks a fully covered pixel. Red suits this because the
        // teal ground has little of it (0x1d), so the ground hardly lifts the result: 0xcc / 255 =
        // 0.8.
        float brightest = 0.0f;
        for (int x = 20; x < 320; ++x)
            for (int y = 40; y < 120; ++y)
                brightest = juce::jmax (brightest, image.getPixelAt (x, y).getFloatRed());
        EXPECT_NEAR (brightest, 0.8f, 0.03f);
    }
    const int withIcon = inkColumn (juce::MessageBoxIconType::WarningIcon);
    EXPECT_NEAR (plain, 20, 3);
    // An icon moves the text 80 pixels to the right, from the area's own x of 20 to 100. The 3
    // pixels of slack allow for the blank space at the left of the first letter.
    EXPECT_NEAR (withIcon, 100, 3);
}

TEST (Gallery, DocumentWindowTitleBar)
{
    vykgui::ScopedDefaultLook scoped;
    // The window is given a name on purpose: the last check of this test finds no title text,
    // which would mean little for a window without one.
    juce::DocumentWindow window ("MIDI map", juce::Colour (0xff202020), juce::DocumentWindow::allButtons, false);
    window.setUsingNativeTitleBar (false);
    // Reduces the set from allButtons to the close button, so the minimise button must be gone
    // below. The false asks for buttons on the right, yet the look is expected to put the close
    // button at the left end.
    window.setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, false);
    window.setTitleBarHeight (30);
    auto image = vykgui::renderAndSave (window, 420, 200, "document-window");

    const auto titleBg = scoped.look.getCurrentColourScheme().getUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground);
    auto* close = window.getCloseButton();
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (window.getMinimiseButton(), nullptr);

    // The close button sits at the left end of the title bar, 1.2 times as wide as high.
    const auto cb = close->getBounds();
    const auto titleArea = window.getTitleBarArea();
    EXPECT_EQ (cb.getX(), titleArea.getX());
    // The product is cut, not rounded: a height of 20 gives 24, and a height of 16 gives 19.2 and
    // so 19.
    EXPECT_EQ (cb.getWidth(), (int) (cb.getHeight() * 1.2));
    // The window is not active (it is not on the desktop), so its buttons are disabled
    // and the pink dot shows at 60 % over the bar.
    const auto dot = titleBg.overlaidWith (juce::Colour (0xffd83473).withAlpha (0.6f));
    EXPECT_FALSE (close->isEnabled());
    EXPECT_TRUE (vykgui::pixelNear (image, cb.getCentreX(), cb.getCentreY(), dot, 3));
    EXPECT_TRUE (vykgui::pixelNear (image, cb.getX() + 1, cb.getY() + 1, titleBg, 2)); // round dot: corner empty
    // No symbol without the mouse: the dot's middle is plain around the centre.
    EXPECT_TRUE (vykgui::areaIs (image, juce::Rectangle<int> (3, 3).withCentre (cb.getCentre()), dot, 3));

    // The rest of the bar is plain: no title text.
    const auto rest = titleArea.withLeft (cb.getRight() + 2).reduced (0, 2);
    EXPECT_TRUE (vykgui::areaIs (image, rest, titleBg, 1));
}

TEST (Gallery, TitleBarButtonShowsItsSymbolUnderTheMouse)
{
    VykCLAF_Base look;
    struct Case
    {
        int type;
        juce::uint32 colour;
    };
    // The types are JUCE's single button flags: 4 is close, 1 is minimise and 2 is maximise.
    const Case cases[] = { { 4, 0xffd83473 }, { 1, 0xffaa8811 }, { 2, 0xff0a830a } };
    for (const auto& c : cases)
    {
        std::unique_ptr<juce::Button> made (look.createDocumentWindowButton (c.type));
        auto* button = dynamic_cast<LookAndFeel_V4_DocumentWindowButton*> (made.get());
        ASSERT_NE (button, nullptr) << c.type;
        EXPECT_EQ (button->getDotColour().getARGB(), c.colour);
        button->setSize (36, 30);
        for (bool hover : { false, true })
        {
            // The hover state is passed in as an argument, so the test needs neither a real mouse
            // nor a window on screen.
            auto image = vykgui::draw (36, 30, juce::Colours::white, [&] (juce::Graphics& g)
                                       { button->paintButton (g, hover, false); });
            vykgui::writePng (image, "title-button-" + juce::String (c.type) + (hover ? "-hover" : ""));
            EXPECT_TRUE (vykgui::pixelNear (image, 1, 1, juce::Colour (0xff808080), 1)); // no window: grey
            // The symbol (in the dot colour darkened by 1.5) appears only under the mouse.
            const juce::Rectangle<int> symbolSquare (14, 11, 8, 8); // inside the dot
            // Counts what is not dot colour: the 64 pixels of the square minus those within 30 of
            // the dot. Without hover all 64 must match, giving 0; with hover the darker symbol
            // takes some of them away.
            const int symbolPixels = symbolSquare.getWidth() * symbolSquare.getHeight()
                                     - vykgui::countPixels (image, symbolSquare, juce::Colour (c.colour), 30);
            if (hover)
                EXPECT_GT (symbolPixels, 4) << c.type;
            else
                EXPECT_EQ (symbolPixels, 0) << c.type;
            EXPECT_TRUE (vykgui::pixelNear (image, 18, 8, juce::Colour (c.colour), 2)) << c.type; // dot above the symbol
        }
    }
    EXPECT_EQ (look.createDocumentWindowButton (0), nullptr);
    // 7 is all three flags together (1 + 2 + 4). The look takes one flag per call and answers a
    // combination with null, just as it does 0.
    EXPECT_EQ (look.createDocumentWindowButton (7), nullptr);
}

TEST (Gallery, TitleBarButtonOrder)
{
    VykCLAF_Base look;
    juce::DocumentWindow window ("w", juce::Colours::black, 0, false);
    juce::TextButton mini, maxi, close;
    look.positionDocumentWindowButtons (window, 10, 0, 300, 20, &mini, &maxi, &close, false);
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (10, 0, 24, 20));
    // Further buttons step left by one button width when the last argument is false: 10 - 24 =
    // -14, then -14 - 24 = -38.
    EXPECT_EQ (maxi.getX(), -14);
    EXPECT_EQ (mini.getX(), -38);
    look.positionDocumentWindowButtons (window, 10, 4, 300, 20, &mini, nullptr, &close, true);
    // The bar's y of 4 comes off the height, so 20 becomes 16 and the width 19. With the last
    // argument true the buttons step right, and the null maximise button takes no space: 10 + 19 =
    // 29.
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (10, 4, 19, 16));
    EXPECT_EQ (mini.getX(), 29);
}

// A window with a button of its own at the left of its title bar (the Standalone's
// "Options") gets its buttons from the right end, so none of them covers it.
TEST (Gallery, TitleBarButtonsLeaveTheWindowsOwnButtonFree)
{
    VykCLAF_Base look;
    juce::DocumentWindow window ("w", juce::Colours::black, 0, false);
    juce::TextButton options ("Options"), mini, close;
    // The qualified call adds the button to the window itself. ResizableWindow has its own
    // addAndMakeVisible, meant to catch children that belong in the content component.
    window.Component::addAndMakeVisible (options);
    options.setBounds (8, 6, 60, 16);
    look.positionDocumentWindowButtons (window, 10, 0, 300, 20, &mini, nullptr, &close, false);
    // The bar ends at 10 + 300 = 310, so the close button starts at 310 - 24 = 286 and the next
    // one at 262. At the left end it would cover x = 10 to 34, inside the range of the options
    // button, 8 to 68.
    EXPECT_EQ (close.getBounds(), juce::Rectangle<int> (286, 0, 24, 20));
    EXPECT_EQ (mini.getX(), 262);
    EXPECT_FALSE (close.getBounds().intersects (options.getBounds()));
}

TEST (Gallery, WaveAndKnobPaths)
{
    juce::SharedResourcePointer<LfoWavePath> waves;
    KnobPathHelper knobs;
    const int cell = 60, columns = 14;
    const juce::Colour bg (0xff1e2123), ink (0xffdcdcdc);

    auto image = vykgui::draw (cell * columns, cell * 4, bg, [&] (juce::Graphics& g)
                               {
        g.setColour (ink);
        auto cellRect = [cell] (int col, int row) {
            return juce::Rectangle<float> ((float) (col * cell), (float) (row * cell), (float) cell, (float) cell).reduced (10.0f);
        };
        // Takes the path by value because it transforms it, and the shared wave paths must stay as
        // they are. Paths are treated as 100 units wide: a 40 pixel area gives a scale of 0.4. The
        // offset is applied after the scaling, so it stays in pixels.
        auto strokeInto = [&g] (juce::Path p, juce::Rectangle<float> r) {
            p.applyTransform (juce::AffineTransform::scale (r.getWidth() / 100.0f).translated (r.getX(), r.getY()));
            g.strokePath (p, juce::PathStrokeType (2.0f));
        };
        for (int i = 0; i < LfoWavePath::numWavePaths; ++i)
            strokeInto (waves->getWavePath (i), cellRect (i, 0));
        for (int i = 0; i < LfoWavePath::numSLfoPaths; ++i)
            strokeInto (waves->getSLfoWavePath (i), cellRect (i, 1));
        for (int i = 0; i < LfoWavePath::numSliderMakers; ++i)
        {
            juce::Rectangle<float> bar (0, 0, 40, 40);
            auto p = waves->getPathForWaveSlider (i, 0.7f, bar);
            p.closeSubPath();
            p.applyTransform (juce::AffineTransform::translation (i * cell + 10.0f, 2 * cell + 10.0f));
            // Restores the clip after each bar. Without it the regions would be intersected one
            // after another, and from the second cell on nothing would be drawn.
            juce::Graphics::ScopedSaveState clip (g);
            g.reduceClipRegion (i * cell, 2 * cell, cell, cell);  // the dip shape reaches below its area
            g.fillPath (p);
        }
        for (int i = 0; i < KnobPathHelper::numPaths; ++i)
            strokeInto (knobs.getPath (i), cellRect (i, 3).reduced (4.0f)); });
    vykgui::writePng (image, "wave-and-knob-paths");

    // The tolerance of 60 also counts partly blended edge pixels of thin strokes, while the dark
    // ground is much further from the ink and stays out.
    auto inkIn = [&] (int col, int row)
    {
        return vykgui::countPixels (image, { col * cell, row * cell, cell, cell }, ink, 60);
    };
    for (int i = 0; i < LfoWavePath::numWavePaths; ++i)
        EXPECT_GT (inkIn (i, 0), 20) << "wave " << i;
    for (int i = 0; i < LfoWavePath::numSLfoPaths; ++i)
        EXPECT_GT (inkIn (i, 1), 10) << "step shape " << i;
    for (int i = 0; i < LfoWavePath::numSliderMakers; ++i)
        EXPECT_GT (inkIn (i, 2), 100) << "step bar " << i;
    EXPECT_EQ (inkIn (2, 3), 0); // the empty knob path
    EXPECT_GT (inkIn (0, 3), 20);
    // A bias bar at 0.7 fills its area from 30 % of its height down, the top stays empty.
    EXPECT_TRUE (vykgui::pixelNear (image, 12 * cell + 30, 2 * cell + 10 + 20, ink));
    // Column 12, x = 750. The bar's area covers y = 130 to 170 and its fill starts 30 % down, at
    // 142. So y = 150 above is ink, and y = 135 here is still ground.
    EXPECT_TRUE (vykgui::pixelNear (image, 12 * cell + 30, 2 * cell + 10 + 5, bg));
}
