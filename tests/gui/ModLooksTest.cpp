// The looks of the modulation editors: texts chosen by component names and suffixes,
// and what they draw at sample pixels.
#include "tests/gui/GuiTestHarness.h"
#include "gui/lookandfeel/ModButtonLooks.h"
#include "gui/lookandfeel/ModSliderLooks.h"
#include "gui/lookandfeel/ModMenuLabelLooks.h"

using vykgui::pixelNear;

namespace
{
// The fill and background differ by 176 in green and 224 in blue, so even the wide tolerance of 40
// used below cannot mistake one for the other.
const juce::Colour bg (0xff101010), on (0xff20c0f0), textOff (0xff808080), textOn (0xfff0f0f0);

// Colours set on the component itself take precedence over those of its look, so the tests can
// expect exactly these values whatever defaults a look brings.
void colourButton (juce::Button& b)
{
    b.setColour (juce::TextButton::buttonColourId, bg);
    b.setColour (juce::TextButton::buttonOnColourId, on);
    b.setColour (juce::TextButton::textColourOffId, textOff);
    b.setColour (juce::TextButton::textColourOnId, textOn);
}
} // namespace

TEST (ModLooks, BracketNumberBoxTexts)
{
    struct Case
    {
        const char* name;
        double v;
        const char* text;
    };
    // Start and Size count from 1 on screen, so 15 reads 16. Swing is centred on 0.5 and scaled to
    // a signed percentage: (0.75 - 0.5) * 2 gives +050%. The step rate is not linear: 0, 0.5 and 1
    // read x0.1, x1 and x20. NaN must read like 0.
    const Case cases[] = { { "Start ", 0.0, "Start  1" }, { "Size ", 15.0, "Size  16" }, { "Swing", 0.5, "Swg   000%" }, { "Swing", 0.75, "Swg   +050%" }, { "Swing", 0.25, "Swg   -050%" }, { "stepratemode2", 0.5, "x1" }, { "stepratemode2", 0.0, "x0.1" }, { "stepratemode2", 1.0, "x20" }, { "loopSpdHz", 0.0, "0.01 Hz" }, { "other", 0.4, "" }, { "Start ", std::nan (""), "Start  1" } };
    for (auto& c : cases)
        EXPECT_EQ (VykMod2_CLAF_NumbBoxSlider2::textFor (c.name, c.v), c.text) << c.name << " " << c.v;
}

TEST (ModLooks, StepRateSwitchFillsTheSegmentOfItsMode)
{
    juce::SharedResourcePointer<VykMod2_CLAF_StepRateModeButton> look;
    juce::TextButton b;
    b.setLookAndFeel (&look.get());
    colourButton (b);
    auto off = vykgui::snapshot (b, 60, 20);
    EXPECT_TRUE (pixelNear (off, 5, 3, on, 8)); // "1" segment filled
    // The wider tolerance makes a negative check stricter: even a shade merely close to the fill
    // colour fails it.
    EXPECT_FALSE (pixelNear (off, 50, 3, on, 40)); // "2" segment only outlined
    b.setToggleState (true, juce::dontSendNotification);
    auto onImage = vykgui::snapshot (b, 60, 20);
    EXPECT_FALSE (pixelNear (onImage, 5, 3, on, 40));
    EXPECT_TRUE (pixelNear (onImage, 50, 3, on, 8));
    // JUCE asserts when a look is deleted while a component still refers to it, so the button lets
    // go first.
    b.setLookAndFeel (nullptr);
}

TEST (ModLooks, StepTogglesFillTheTagWhenOn)
{
    juce::SharedResourcePointer<VykMod2_CLAF_StepOnOffButton> onOffLook;
    juce::SharedResourcePointer<VykMod2_CLAF_StepLockButton> lockLook;
    // The casts give both looks one pointer type; a braced list of two different types would not
    // compile here.
    for (juce::LookAndFeel* look : { (juce::LookAndFeel*) &onOffLook.get(), (juce::LookAndFeel*) &lockLook.get() })
    {
        // A new button for each look starts switched off, so the first snapshot shows the off
        // state.
        juce::TextButton b;
        b.setLookAndFeel (look);
        colourButton (b);
        auto offImage = vykgui::snapshot (b, 40, 20);
        EXPECT_TRUE (pixelNear (offImage, 2, 10, bg, 8));
        b.setToggleState (true, juce::dontSendNotification);
        auto onImage = vykgui::snapshot (b, 40, 20);
        EXPECT_TRUE (pixelNear (onImage, 2, 10, on, 8));
        // The cut corner stays empty.
        EXPECT_TRUE (pixelNear (onImage, 39, 19, bg, 8));
        b.setLookAndFeel (nullptr);
    }
}

TEST (ModLooks, StepBarWithoutValueIsALineAboveTheBottom)
{
    juce::SharedResourcePointer<VykMod2_CLAF_WaveSlider> look;
    juce::Slider s (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    s.setLookAndFeel (&look.get());
    s.setColour (juce::Slider::backgroundColourId, juce::Colours::black);
    s.setColour (juce::Slider::thumbColourId, juce::Colours::white);
    s.setRange (0.0, 1.0);
    s.setValue (0.0);
    s.setTextValueSuffix ("12");
    // Brightest row of the middle column, and whether anything is lit above a row.
    auto brightestRow = [] (const juce::Image& im)
    {
        // Only a strictly brighter row replaces the best one, so ties keep the topmost. A column
        // of one even shade gives 0, which fails the lower bounds below instead of passing by
        // accident.
        int best = 0;
        for (int y = 0; y < im.getHeight(); ++y)
            if (im.getPixelAt (20, y).getBrightness() > im.getPixelAt (20, best).getBrightness())
                best = y;
        return best;
    };
    auto flat = vykgui::snapshot (s, 40, 100);
    // Rows count downwards, so 85 or more means the lowest 15 of the 100 rows.
    EXPECT_GE (brightestRow (flat), 85);
    EXPECT_GT (flat.getPixelAt (20, brightestRow (flat)).getBrightness(), 0.5f);
    EXPECT_LT (flat.getPixelAt (20, 50).getBrightness(), 0.3f);
    // A quarter: the bias bar fills only the bottom part.
    s.setValue (0.25);
    auto quarter = vykgui::snapshot (s, 40, 100);
    EXPECT_GE (brightestRow (quarter), 50);
    EXPECT_GT (quarter.getPixelAt (20, brightestRow (quarter)).getBrightness(), 0.4f);
    EXPECT_LT (quarter.getPixelAt (20, 20).getBrightness(), 0.3f);
    s.setLookAndFeel (nullptr);
}

TEST (ModLooks, WaveformLabelAndInactiveFlatKnob)
{
    juce::SharedResourcePointer<VykMod2_CLAF_WaveformLabel> labelLook;
    juce::Label l;
    l.setLookAndFeel (&labelLook.get());
    l.setColour (juce::Label::backgroundColourId, bg);
    // The text colour is also the ink of the drawn wave, which is why the apex is looked for in
    // this colour.
    l.setColour (juce::Label::textColourId, on);
    l.setText ("Tri", juce::dontSendNotification);
    auto tri = vykgui::snapshot (l, 50, 50);
    // Margin 10: the triangle's apex lies near the top middle of the inner box, the
    // inner corners stay empty.
    bool apex = false;
    // Scanning rows 8 to 19 leaves room for line thickness and smoothing; one matching pixel is
    // enough.
    for (int y = 8; y < 20; ++y)
        apex = apex || pixelNear (tri, 25, y, on, 40);
    EXPECT_TRUE (apex);
    EXPECT_TRUE (pixelNear (tri, 12, 12, bg, 8));
    // The second withAlpha replaces the first, so this is the opaque text colour moved a fifth of
    // the way to the background, about (29, 157, 195).
    EXPECT_TRUE (pixelNear (tri, 0, 0, on.withAlpha (0.8f).withAlpha (1.0f).interpolatedWith (bg, 0.2f), 12));
    l.setLookAndFeel (nullptr);

    juce::SharedResourcePointer<VykCLAF_FlatKnob> knobLook;
    juce::Slider k (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    k.setLookAndFeel (&knobLook.get());
    k.setColour (juce::Slider::backgroundColourId, bg);
    k.setColour (juce::Slider::trackColourId, on);
    // Angles run clockwise from the top, so 0.5 gives 1.2 pi + 0.5 * 1.6 pi = 2 pi, straight up.
    k.setRotaryParameters (1.2f * juce::MathConstants<float>::pi, 2.8f * juce::MathConstants<float>::pi, true);
    k.setRange (0.0, 1.0);
    k.setValue (0.5);
    k.setName ("Rate");
    auto active = vykgui::snapshot (k, 60, 80);
    // The pointer at twelve o'clock: centre (30, 30), radius 28.
    EXPECT_TRUE (pixelNear (active, 30, 15, on, 8));
    // Only the name changes, so the pointer vanishing from the same pixel shows that this name
    // alone makes the knob draw as inactive.
    k.setName ("----");
    auto inactive = vykgui::snapshot (k, 60, 80);
    EXPECT_TRUE (pixelNear (inactive, 30, 15, bg, 8));
    k.setLookAndFeel (nullptr);
}
