// The editor as drawn (sample pixels of a rendered editor, written as PNGs for people to
// look at) and the text-button and label looks, state by state.
#include "tests/gui/EditorTestSupport.h"
#include "gui/lookandfeel/TextButtonLooks.h"
#include "gui/lookandfeel/LabelLooks.h"

using namespace vykgui;
using juce::Colour;

namespace
{
// Draws the editor and single looks into images and checks chosen pixels or counts pixels of a
// colour. The editor tests open it through the fixture, render it at a known size and sample fixed
// positions. The look tests give a button or label clearly different colours, call the look's
// drawing methods directly and tell from the colours found which part was painted. Flat areas are
// compared closely, while text and icons are counted with a wide tolerance, since their smoothed
// edges blend into the background.
const Colour grey (0xff616263);
const Colour B (0xff202020), Bon (0xff30a0f0), T (0xffc0c0c0), Ton (0xfff0e000);

struct LookedButton
{
    explicit LookedButton (const juce::String& text, int w = 40, int h = 20)
    {
        button.setButtonText (text);
        button.setSize (w, h);
        button.setColour (juce::TextButton::buttonColourId, B);
        button.setColour (juce::TextButton::buttonOnColourId, Bon);
        button.setColour (juce::TextButton::textColourOffId, T);
        button.setColour (juce::TextButton::textColourOnId, Ton);
    }

    // The look always gets B as the background colour, even when the button is on, so an "on" face
    // shows up only if the look fetches that colour itself. The magenta backdrop appears in no
    // look's colours here and marks pixels left unpainted. The text is drawn after the background,
    // or the fill would cover it.
    juce::Image draw (juce::LookAndFeel_V4& look, bool over = false, bool down = false)
    {
        return vykgui::draw (button.getWidth(), button.getHeight(), Colour (0xffff00ff), [&] (juce::Graphics& g)
                             {
            look.drawButtonBackground (g, button, B, over, down);
            look.drawButtonText (g, button, over, down); });
    }

    juce::TextButton button;
};

juce::Image drawLabel (juce::LookAndFeel_V4& look, juce::Label& label, int w, int h)
{
    // The size is set on the caller's label and stays after the call. The look draws into an image
    // of the same size, so label bounds and image bounds agree.
    label.setSize (w, h);
    return vykgui::draw (w, h, Colour (0xffff00ff), [&] (juce::Graphics& g)
                         { look.drawLabel (g, label); });
}

int pixelsNear (const juce::Image& image, Colour c, int tolerance = 8)
{
    return countPixels (image, image.getBounds(), c, tolerance);
}
} // namespace

using EditorPicture = EditorFixture;

TEST_F (EditorPicture, WindowFillPlatesAndTheBottomFace)
{
    ScopedDefaultLook scoped;
    auto& e = open();
    auto shown = renderAndSave (e, 1140, 650, "editor-1140x650");
    const auto plate = grey.darker (0.3f);

    EXPECT_TRUE (areaIs (shown, { 0, 0, 1140, 1 }, grey, 0)); // the menu bar's top row: window fill
    EXPECT_TRUE (areaIs (shown, { 172, 6, 3, 14 }, grey, 0)); // gap between name and version
    EXPECT_TRUE (pixelNear (shown, 9, 13, plate)); // name plate
    EXPECT_TRUE (pixelNear (shown, 179, 13, plate)); // version plate
    EXPECT_TRUE (pixelNear (shown, 891, 13, Colour (0xffe4dd43))); // Bottom: on (yellow)
    const int iconArea = 16 * 12; // its dark icon
    // Of the 192 pixels fewer than 182 may be near yellow, so at least 11 must belong to the icon.
    // The tolerance of 60 counts slightly blended pixels as yellow, which leaves only clearly dark
    // ones.
    EXPECT_LT (countPixels (shown, { 896, 7, 16, 12 }, Colour (0xffe4dd43), 60), iconArea - 10);
    // Sequencer area: the Acid page's steps on the page colour.
    EXPECT_GT (countPixels (shown, { 400, 100, 300, 150 }, Colour (0xff30353c), 0), 300 * 150 / 3);
    EXPECT_TRUE (areaIs (shown, { 670, 460, 170, 140 }, Colour (0xff1e2123), 0)); // rack frame right of the units
    EXPECT_TRUE (areaIs (shown, { 820, 630, 300, 18 }, grey, 0)); // bottom strip
    EXPECT_TRUE (areaIs (shown, { 0, 649, 1100, 1 }, grey, 0)); // below the bottom panel
    EXPECT_GT (countPixels (shown, { 2, 631, 16, 16 }, Colour (0xffdddddd), 40), 5); // info icon

    // triggerClick() only posts the click, so the height has to be waited for. The window then
    // loses the 199 rows of the bottom part, going from 650 to 451.
    menuBar().bottom.triggerClick();
    vyktest::waitUntil ([&]
                        { return e.getHeight() == 451; });
    // A wrong height ends the test here, because the pixel positions below hold only for this
    // size.
    ASSERT_EQ (e.getHeight(), 451);
    // A triggered click shows the button pressed until it has been painted once.
    snapshot (e, 1140, 451);
    pumpMessages (250);
    auto hidden = renderAndSave (e, 1140, 451, "editor-1140x451");
    EXPECT_TRUE (pixelNear (hidden, 891, 13, plate)); // Bottom: off
    EXPECT_GT (countPixels (hidden, { 400, 100, 300, 150 }, Colour (0xff30353c), 0), 300 * 150 / 3);
    EXPECT_TRUE (areaIs (hidden, { 0, 444, 1100, 7 }, grey, 0)); // empty strip below the sequencer area
}

TEST_F (EditorPicture, ScaledEditorKeepsItsProportions)
{
    ScopedDefaultLook scoped;
    auto& e = open();
    e.menuItemSelected (Editor::firstResizeCommand + 10); // 150 %
    auto image = renderAndSave (e, e.getWidth(), e.getHeight(), "editor-150");
    // 1140 * 1.5 = 1710. With another width the proportional position below would mean nothing, so
    // the test stops.
    ASSERT_EQ (image.getWidth(), 1710);
    // The Bottom button sits at the same place in proportion and is still on.
    const auto r = menuBar().bottom.getBounds().translated (0, menuBar().getY());
    EXPECT_NEAR (r.getX(), 888 * 1.5, 12);
    EXPECT_TRUE (pixelNear (image, r.getX() + 4, r.getCentreY(), Colour (0xffe4dd43)));
}

TEST (TextButtonLooks, MenuBarButtonFacesAndIcons)
{
    ScopedDefaultLook scoped;
    VykCLAF_PresetButton2 look;
    LookedButton menu ("Menu", 38, 18);
    auto off = menu.draw (look);
    EXPECT_TRUE (pixelNear (off, 3, 9, grey.darker (0.3f)));
    auto over = menu.draw (look, true);
    EXPECT_TRUE (pixelNear (over, 3, 9, grey.darker (0.9f)));

    // The state is set without notification because only the drawing matters, and no click handler
    // should run.
    menu.button.setToggleState (true, juce::dontSendNotification);
    auto on = menu.draw (look);
    EXPECT_TRUE (pixelNear (on, 3, 9, Colour (0xffe4dd43)));
    // The three-bar icon, dark on yellow, inside the middle rows only (inset a quarter of the height).
    EXPECT_GT (countPixels (on, { 0, 4, 38, 10 }, grey.darker (2.0f), 20), 15);
    // A quarter of 18 is 4.5, so the icon starts at about row 4 and rows 1 to 3 must be free of
    // it. The wider tolerance makes this stricter: even half-dark pixels would be counted.
    EXPECT_EQ (countPixels (on, { 4, 1, 30, 3 }, grey.darker (2.0f), 40), 0);

    // Any other text is drawn as text, in the caption colour while pressed.
    LookedButton word ("Save", 59, 18);
    auto pressed = word.draw (look, false, true);
    EXPECT_GT (pixelsNear (pressed, Ton, 60), 5);
    EXPECT_EQ (pixelsNear (word.draw (look), Ton, 60), 0);
}

TEST (TextButtonLooks, SequenceDirectionButtonStates)
{
    ScopedDefaultLook scoped;
    VykCLAF_SeqDirButton look;
    LookedButton b ("", 40, 20);
    b.button.setToggleState (true, juce::dontSendNotification);
    // The caption is empty, so the centre pixel shows the fill and not a letter.
    EXPECT_TRUE (pixelNear (b.draw (look), 20, 10, Bon));

    // Disabled and on: only a dim outline, never the fill.
    b.button.setEnabled (false);
    auto disabled = b.draw (look);
    EXPECT_TRUE (pixelNear (disabled, 20, 10, B));
    // Only the top two rows are counted, which is where the outline runs. The dimmed "on" colour
    // there tells a disabled button that is on from one that is off.
    EXPECT_GT (countPixels (disabled, { 0, 0, 40, 2 }, Bon.darker (0.7f), 40), 5);

    // ">" is an arrow, ">>" is text; a non-numeric size factor draws no text at all.
    b.button.setEnabled (true);
    b.button.setToggleState (false, juce::dontSendNotification);
    for (const char* text : { ">", ">>", "Fwd" })
    {
        b.button.setButtonText (text);
        EXPECT_GT (pixelsNear (b.draw (look), T, 60), 3) << text;
    }
    // The factor is stored as text and read as a number: "none" has no numeric value and leaves
    // the caption out, while "0.45" brings it back.
    b.button.getProperties().set ("fontsizefactor", "none");
    EXPECT_EQ (pixelsNear (b.draw (look), T, 60), 0);
    b.button.getProperties().set ("fontsizefactor", "0.45");
    EXPECT_GT (pixelsNear (b.draw (look), T, 60), 3);
}

TEST (TextButtonLooks, PlainFaces)
{
    ScopedDefaultLook scoped;
    {
        VykCLAF_FlatButton look;
        LookedButton b ("", 40, 20);
        EXPECT_TRUE (pixelNear (b.draw (look), 1, 1, B));
        EXPECT_TRUE (pixelNear (b.draw (look, true), 1, 1, B.darker (0.3f)));
        // The pressed face uses the "on" colour although the toggle state is off.
        EXPECT_TRUE (pixelNear (b.draw (look, false, true), 1, 1, Bon));
    }
    {
        VykCLAF_PageButton look;
        LookedButton thin ("", 1, 20);
        // At a width of one pixel even a button that is on has to show the plain background over
        // its full height.
        thin.button.setToggleState (true, juce::dontSendNotification);
        EXPECT_TRUE (areaIs (thin.draw (look), { 0, 0, 1, 20 }, B, 0));
    }
    {
        VykCLAF_MulDivButton look;
        LookedButton b ("ignored", 60, 20);
        auto off = b.draw (look);
        // The look draws both words itself and lights one in the "on" text colour. Counting the
        // left and right halves separately shows that the light moves across and that the two are
        // never lit together.
        EXPECT_GT (countPixels (off, { 0, 0, 30, 20 }, Ton, 60), 3); // DIV chosen
        EXPECT_EQ (countPixels (off, { 30, 0, 30, 20 }, Ton, 60), 0);
        b.button.setToggleState (true, juce::dontSendNotification);
        auto on = b.draw (look);
        EXPECT_GT (countPixels (on, { 30, 0, 30, 20 }, Ton, 60), 3); // MUL chosen
        EXPECT_EQ (countPixels (on, { 0, 0, 30, 20 }, Ton, 60), 0);
    }
    {
        VykCLAF_MacroButton look;
        LookedButton b ("text", 20, 20);
        EXPECT_TRUE (pixelNear (b.draw (look), 10, 10, B));
        b.button.setToggleState (true, juce::dontSendNotification);
        auto on = b.draw (look, true);
        EXPECT_TRUE (pixelNear (on, 10, 10, Bon));
        EXPECT_TRUE (pixelNear (on, 0, 10, Ton)); // the hover frame
    }
    {
        VykCLAF_NoteEchoOnOffButton look;
        LookedButton b ("", 20, 20);
        b.button.setToggleState (true, juce::dontSendNotification);
        EXPECT_TRUE (pixelNear (b.draw (look), 10, 10, Ton));
        b.button.setEnabled (false);
        // The disabled face lies 35 % of the way from B to Ton. For red that is 32 + 0.35 * (240 -
        // 32), about 105, so the fill is dimmed but still differs from the off colour.
        EXPECT_TRUE (pixelNear (b.draw (look), 10, 10, B.interpolatedWith (Ton, 0.35f), 4));
    }
}

TEST (TextButtonLooks, FixedWordsAndPropertyFonts)
{
    ScopedDefaultLook scoped;
    {
        VykCLAF_PitchRelativeButton look; // always "Relative", whatever the text
        LookedButton b ("", 60, 20);
        EXPECT_GT (pixelsNear (b.draw (look), T, 60), 5);
    }
    {
        VykCLAF_RootShiftButton look;
        LookedButton b ("", 40, 20);
        b.button.setToggleState (true, juce::dontSendNotification);
        EXPECT_TRUE (pixelNear (b.draw (look), 20, 10, Bon));
        // The pointer is over the button here, and the pixel is taken from column 0 because the
        // frame lies on the very edge.
        EXPECT_TRUE (pixelNear (b.draw (look, true), 0, 10, Bon)); // hover frame on the edge
    }
    {
        VykCLAF_SeqModeButton2 look;
        LookedButton b ("", 60, 20);
        auto image = b.draw (look);
        EXPECT_TRUE (pixelNear (image, 0, 10, B));
        EXPECT_TRUE (pixelNear (image, 2, 10, B.darker (1.5f), 12)); // the dark rim
    }
    {
        // Caption size from "fontsize", stored as a number or as text.
        VykCLAF_MidiMapButton look;
        LookedButton b ("Map Editor", 120, 30);
        // The number of caption pixels stands in for the font size: a smaller font covers fewer.
        // The button is drawn pressed so that the caption has the Ton colour, which is easy to
        // count.
        const int normal = pixelsNear (b.draw (look, false, true), Ton, 60);
        b.button.getProperties().set ("fontsize", "0.4");
        const int small = pixelsNear (b.draw (look, false, true), Ton, 60);
        b.button.getProperties().set ("fontsize", 0.4);
        // Equal counts show that the number 0.4 and the text "0.4" lead to the same size.
        // Properties may come in either form, so both have to work.
        EXPECT_EQ (pixelsNear (b.draw (look, false, true), Ton, 60), small);
        EXPECT_LT (small, normal);
        EXPECT_GT (small, 0);
    }
}

TEST (LabelLooks, SignedReadouts)
{
    struct Case
    {
        const char* text;
        const char* suffix;
        const char* shown;
    };
    // Only values above zero get a plus sign; zero stays bare and negative numbers keep their
    // minus. Text without a number reads as 0, and a fraction is kept, so "1.5" becomes "+1.5 st".
    const Case cases[] = { { "1", " oct", "+1 oct" }, { "0", " oct", "0 oct" }, { "-2", " oct", "-2 oct" }, { "7", " st", "+7 st" }, { "-12", " st", "-12 st" }, { "abc", " oct", "0 oct" }, { "1.5", " st", "+1.5 st" } };
    for (const auto& c : cases)
        EXPECT_EQ (VykCLAF_OctLabel::readout (c.text, c.suffix), c.shown) << c.text;
}

TEST (LabelLooks, BackgroundsSymbolsAndFadedText)
{
    ScopedDefaultLook scoped;
    const Colour LB (0xff303030), LT (0xffe0e0e0), backdrop (0xffff00ff);
    // One label serves all the blocks below, so a block that sets the property or disables the
    // label has to undo it, or the looks tested after it would draw something else.
    juce::Label label;
    label.setColour (juce::Label::backgroundColourId, LB);
    label.setColour (juce::Label::textColourId, LT);

    {
        VykCLAF_HexaStepLedLabel look; // a dot, no background
        auto image = drawLabel (look, label, 20, 20);
        // The corner still shows the backdrop, which proves that no background was filled although
        // the label has a background colour.
        EXPECT_TRUE (pixelNear (image, 0, 0, backdrop));
        EXPECT_TRUE (pixelNear (image, 10, 10, LT));
    }
    {
        VykCLAF_HexaMsliderLabel look;
        label.setText ("=", juce::dontSendNotification);
        EXPECT_GT (pixelsNear (drawLabel (look, label, 30, 20), LT, 60), 3); // "=" as text
        label.getProperties().set ("SVG", true);
        EXPECT_GT (pixelsNear (drawLabel (look, label, 30, 20), LT, 60), 3); // the symbol
        label.setText ("X", juce::dontSendNotification);
        // With the property set, a text that has no symbol draws nothing but the background; it
        // does not fall back to letters.
        EXPECT_TRUE (areaIs (drawLabel (look, label, 30, 20), { 0, 0, 30, 20 }, LB, 0));
        label.getProperties().remove ("SVG");
    }
    {
        VykCLAF_TooltipLabel look;
        label.setText ("A tooltip that is long enough to be squeezed", juce::dontSendNotification);
        // Two rows are too low for text, so only the background is left.
        EXPECT_TRUE (areaIs (drawLabel (look, label, 200, 2), { 0, 0, 200, 2 }, LB, 0));
        auto bar = drawLabel (look, label, 200, 16);
        // At 70 % the text colour is 48 + 0.7 * (224 - 48), about 171 per channel. That is far
        // enough from the full 224 that a tolerance of 10 finds no full-strength pixel.
        EXPECT_EQ (pixelsNear (bar, LT, 10), 0); // text at 70 %
        EXPECT_GT (pixelsNear (bar, LB.interpolatedWith (LT, 0.7f), 12), 5);
    }
    {
        VykCLAF_SliderLabel look;
        label.setText ("Rate", juce::dontSendNotification);
        EXPECT_GT (pixelsNear (drawLabel (look, label, 60, 16), LT, 10), 3);
        label.setEnabled (false);
        // A disabled label must not show its full text colour anywhere. The same label passed with
        // it just before, so the difference comes from the enabled state alone.
        EXPECT_EQ (pixelsNear (drawLabel (look, label, 60, 16), LT, 10), 0);
        label.setEnabled (true);
    }
    {
        VykCLAF_MenuLabel look;
        label.setText ("", juce::dontSendNotification);
        // The face is the shell's darkened grey, not the label's own background colour. The text
        // is empty so that the centre pixel is pure fill.
        EXPECT_TRUE (pixelNear (drawLabel (look, label, 100, 18), 50, 9, grey.darker (0.3f)));
    }
    {
        VykCLAF_EuclidModRangeLabel look; // a fixed text whatever the label says
        label.setText ("", juce::dontSendNotification);
        EXPECT_GT (pixelsNear (drawLabel (look, label, 80, 16), LT, 60), 3);
    }
}
