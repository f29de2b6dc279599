/*
 * Builds two rows of four macro controls, one of knobs and one of buttons, each paired with a drag
 * handle. The knobs take the first four macro parameters and the buttons the next four, bound when
 * a unit's setAttachments() is called. Both panels share the same frame and horizontal layout.
 * Button presses pass through a filter that accepts only plain left clicks, and the UI state
 * decides for each button whether it is held or toggled.
 */
#include "gui/modulation/MacroPanels.h"
#include "gui/modulation/ModAttach.h"
#include "core/UnitParams.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

void paintMacroFrame (juce::Graphics& g, const juce::Component& c, juce::Colour background)
{
    g.fillAll (background);
    g.setColour (juce::Colours::white.withAlpha (0.15f));
    // The 2-pixel stroke is centred on the component's edge, so only its inner pixel falls within
    // the bounds.
    g.drawRoundedRectangle (c.getLocalBounds().toFloat(), 2.0f, 2.0f);
}

// Four units centred with 1-pixel gaps, from `top` with height `h`.
template <typename Unit>
void placeUnits (std::array<std::unique_ptr<Unit>, 4>& units, int w, int top, int h)
{
    // Keeps the width arithmetic from going negative; at 2 pixels or less the units get zero
    // width.
    const int ww = juce::jmax (w, 2);
    const int kw = (int) ((ww - 2) * 0.23);
    // Centres the row. For w = 400, kw is 91 and x0 is 16, so the units start at 16, 108, 200 and
    // 292 and end at 383.
    const int x0 = (ww - 4 * kw - 5) / 2 + 1;
    for (int k = 0; k < 4; ++k)
        units[(size_t) k]->setBounds (x0 + k * (kw + 1), top, kw, juce::jmax (h, 0));
}
} // namespace

//==============================================================================
VykMarq2_MacroKnobUnit::VykMarq2_MacroKnobUnit (int k)
    : index (juce::jlimit (0, 3, k)), dragHandle ("Macro" + juce::String (index + 1), colorTheme->getColor (vykcolor::macroColor))
{
    // Names count from 1 while index counts from 0, so unit 0 is "Macro1".
    knob.setName ("Macro" + juce::String (index + 1));
    knob.setLookAndFeel (&knobLook.get());
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // JUCE measures these angles clockwise from the top: 216 to 504 degrees, a 288-degree sweep
    // with the gap at the bottom. The last argument stops a drag at either end instead of wrapping
    // round.
    knob.setRotaryParameters (1.2f * pi, 2.8f * pi, true);
    knob.setTooltip ("Macro knob");
    knob.setOpaque (true);
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, themeColor (vykcolor::panelBackground).brighter (0.2f));
    knob.setColour (juce::Slider::backgroundColourId, themeColor (vykcolor::panelBackground));
    knob.setColour (juce::Slider::trackColourId, juce::Colour (0xfffdede4));
    knob.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xffdddddd));
    addAndMakeVisible (dragHandle);
    addAndMakeVisible (knob);
    setOpaque (true);
}

VykMarq2_MacroKnobUnit::~VykMarq2_MacroKnobUnit()
{
    // Ends the parameter link before the knob is touched.
    attachment.reset();
    knob.setLookAndFeel (nullptr);
}

bool VykMarq2_MacroKnobUnit::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    bool ok = true;
    // Drops the old link first. Assignment alone would build the new attachment while the old one
    // was still bound to the same knob.
    attachment.reset();
    attachment = vykmod::attach<vyk::SliderAttachment> (
        state, vykparams::idOf<vykparams::Macro> (vykparams::Macro::macro + index), knob, ok);
    return ok;
}

void VykMarq2_MacroKnobUnit::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
}

void VykMarq2_MacroKnobUnit::resized()
{
    const int w = getWidth(), h = getHeight();
    // The handle takes 29% of the width, rounded down, and the knob the rest: 91 pixels split into
    // 65 for the knob and 26 for the handle.
    const int d = juce::jmin (w, (int) (w * 0.29));
    knob.setBounds (0, 0, w - d, h);
    dragHandle.setBounds (w - d, 0, d, h);
}

VykMarq2_MacroKnobPanel::VykMarq2_MacroKnobPanel()
{
    for (int k = 0; k < 4; ++k)
    {
        units[(size_t) k] = std::make_unique<VykMarq2_MacroKnobUnit> (k);
        addAndMakeVisible (*units[(size_t) k]);
    }
    setOpaque (true);
}

void VykMarq2_MacroKnobPanel::paint (juce::Graphics& g)
{
    paintMacroFrame (g, *this, themeColor (vykcolor::panelBackground));
}

void VykMarq2_MacroKnobPanel::resized()
{
    const int h = getHeight();
    // For h = 80, a is 5, H is 70 and b is 4, giving top 9 and height 66. The step below then
    // moves the top to 10 and trims the height to 65, so the bottom edge stays at 75.
    const int a = juce::jmax ((int) (h * 0.07), 1);
    const int H = h - 2 * a;
    const int b = juce::jmin (juce::jmax ((int) (H * 0.07), 1), juce::jmax (H, 0));
    int top = a + b, height = H - b;
    if (height > 0)
    {
        ++top;
        --height;
    }
    placeUnits (units, getWidth(), top, height);
}

//==============================================================================
void VykMarq2_MacroMomentaryButton::mouseDown (const juce::MouseEvent& e)
{
    // Cleared before the checks, so a rejected press also makes the matching release do nothing.
    pressed = false;
    if (! isEnabled() || ! e.mods.isLeftButtonDown() || e.mods.isPopupMenu())
        return;
    pressed = true;
    // Both modes act on the press, not the release: momentary forces the button on, toggle flips
    // it. Listeners are notified before this call returns.
    setToggleState (releaseOnMouseUp ? true : ! getToggleState(), juce::sendNotificationSync);
    repaint();
}

void VykMarq2_MacroMomentaryButton::mouseUp (const juce::MouseEvent& e)
{
    // Only a release that follows an accepted press reaches the base class.
    if (pressed)
        MomentaryButton::mouseUp (e);
    pressed = false;
}

VykMarq2_MacroButtonUnit::VykMarq2_MacroButtonUnit (int k)
    : index (juce::jlimit (0, 3, k)), dragHandle ("Macro" + juce::String (index + 5), colorTheme->getColor (vykcolor::macroColor)), button (index)
{
    const auto name = "Macro" + juce::String (index + 5);
    // Button numbering continues after the knobs: index 0 is "Macro5" and index 3 is "Macro8".
    button.setButtonText (name);
    button.setLookAndFeel (&buttonLook.get());
    button.setOpaque (true);
    button.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
    button.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xfffdede4));
    button.setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::panelBackground));
    button.setColour (juce::TextButton::textColourOnId, themeColor (vykcolor::panelBackground));
    // Starting mode, which stands until the panel reads another from the UI state.
    setMomentary (true);

    nameLabel.setText (name, juce::dontSendNotification);
    nameLabel.setLookAndFeel (&labelLook.get());
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setColour (juce::Label::backgroundColourId, themeColor (vykcolor::panelBackground));
    nameLabel.setColour (juce::Label::textColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    nameLabel.setOpaque (true);

    addAndMakeVisible (dragHandle);
    addAndMakeVisible (button);
    addAndMakeVisible (nameLabel);
    setOpaque (true);
}

VykMarq2_MacroButtonUnit::~VykMarq2_MacroButtonUnit()
{
    attachment.reset();
    button.setLookAndFeel (nullptr);
    nameLabel.setLookAndFeel (nullptr);
}

void VykMarq2_MacroButtonUnit::setMomentary (bool momentary)
{
    // mouseDown() reads this flag on each press, so a new mode needs no other set-up.
    button.releaseOnMouseUp = momentary;
    button.setTooltip (momentary ? "Macro button: on while you hold it down"
                                 : "Macro button: click to switch it on, click again to switch it off");
}

bool VykMarq2_MacroButtonUnit::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    bool ok = true;
    attachment.reset();
    // The extra 4 skips the knobs' parameters, so index 0 binds to the fifth macro.
    attachment = vykmod::attach<vyk::ButtonAttachment> (
        state, vykparams::idOf<vykparams::Macro> (vykparams::Macro::macro + index + 4), button, ok);
    return ok;
}

void VykMarq2_MacroButtonUnit::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
}

void VykMarq2_MacroButtonUnit::resized()
{
    const int H = juce::jmax (getHeight(), 0);
    juce::Rectangle<int> area (1, 0, juce::jmax (getWidth(), 2) - 2, H);
    // For 91 x 50, the inner area is 89 wide. The bottom 20 rows hold a 4-pixel gap and a 16-pixel
    // label; above them the button takes 53 pixels, and the remaining 36 x 30 shrinks to a 30 x 24
    // handle.
    const int t = juce::jmin (H, (int) (H * 0.4));
    auto bottom = area.removeFromBottom (t);
    bottom.removeFromTop (juce::jmin (t, (int) (t * 0.2)));
    nameLabel.setBounds (bottom);
    const int v = juce::jmin (area.getWidth(), (int) (area.getWidth() * 0.6));
    button.setBounds (area.removeFromLeft (v));
    const int dx = (int) (area.getWidth() * 0.1), dy = (int) (area.getHeight() * 0.1);
    dragHandle.setBounds (area.reduced (dx, dy));
}

// A ValueTree is a handle to shared data, so the stored copy sees later changes to the caller's UI
// state.
VykMarq2_MacroButtonPanel::VykMarq2_MacroButtonPanel (juce::ValueTree uiState) : ui (uiState)
{
    for (int k = 0; k < 4; ++k)
    {
        units[(size_t) k] = std::make_unique<VykMarq2_MacroButtonUnit> (k);
        addAndMakeVisible (*units[(size_t) k]);
    }
    // Must come after the loop, since readModes() dereferences all four units.
    readModes();
    setOpaque (true);
}

void VykMarq2_MacroButtonPanel::readModes()
{
    // Without a valid tree the units keep their current modes.
    if (! ui.isValid())
        return;
    for (int k = 1; k <= 4; ++k)
    {
        // Properties are numbered 1 to 4, though the buttons are named Macro5 to Macro8. The value
        // is read as text and then parsed, so a number and its string form act alike; a missing
        // property or non-numeric text gives 0, momentary.
        const auto mode = ui.getProperty ("macrobutton_mode" + juce::String (k), 0).toString().getIntValue();
        units[(size_t) k - 1]->setMomentary (mode == 0);
    }
}

void VykMarq2_MacroButtonPanel::presetChanged()
{
    readModes();
}

void VykMarq2_MacroButtonPanel::paint (juce::Graphics& g)
{
    paintMacroFrame (g, *this, themeColor (vykcolor::panelBackground));
}

void VykMarq2_MacroButtonPanel::resized()
{
    const int h = getHeight();
    const int a = juce::jmax ((int) (h * 0.07), 1);
    const int H = h - 2 * a;
    const int b = juce::jmin (juce::jmax ((int) (H * 0.07), 1), juce::jmax (H, 0));
    // Same margins as the knob panel without its extra top pixel: h = 80 gives top 9 and height
    // 66. placeUnits() raises a negative height to 0.
    placeUnits (units, getWidth(), a + b, H - b);
}
