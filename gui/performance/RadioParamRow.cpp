/*
 * Keeps a row of radio buttons and one parameter in step. A click runs buttonClicked, which sets
 * the hidden slider; a slider change starts the timer, whose callback lights the matching button
 * through select. selectedIndex is shared by both paths and stops a click from coming back as a
 * new choice, while shownInstead alters only which button is lit. Buttons have to be added before
 * setAttachment, which clamps the first value to their number.
 */
#include "gui/performance/RadioParamRow.h"

VykMarq2_RadioParamRow::VykMarq2_RadioParamRow (const juce::String& sliderName)
{
    hiddenSlider.setName (sliderName);
    hiddenSlider.addListener (this);
    hiddenSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    hiddenSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    setOpaque (true);
}

VykMarq2_RadioParamRow::~VykMarq2_RadioParamRow()
{
    // Pending updates, the timer and the attachment are stopped first, so none of them calls into
    // a row whose buttons are already gone.
    cancelPendingUpdate();
    stopTimer (followTimer);
    attachment.reset();
    hiddenSlider.removeListener (this);
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
    buttons.clear();
}

void VykMarq2_RadioParamRow::addRowButton (juce::TextButton* b, const juce::String& text, const juce::String& tooltip)
{
    buttons.add (b);
    addAndMakeVisible (b);
    b->setRadioGroupId (radioGroup);
    b->setLookAndFeel (&buttonLook.get());
    b->setClickingTogglesState (true);
    b->setOpaque (true);
    b->setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    b->setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
    b->setColour (juce::TextButton::textColourOffId, juce::Colour (0xff909090));
    b->setColour (juce::TextButton::textColourOnId, juce::Colour (0xff121212));
    b->setTooltip (tooltip);
    b->setButtonText (text);
    b->onClick = [this, b]
    { buttonClicked (b); };
}

void VykMarq2_RadioParamRow::setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& paramId)
{
    attachment.reset();
    if (state.getParameter (paramId) == nullptr)
    {
        jassertfalse; // a control bound to no parameter
        return;
    }
    attachment = std::make_unique<vyk::SliderAttachment> (state, paramId, hiddenSlider, std::initializer_list<juce::Component*> { this });
    const double v = hiddenSlider.getValue();
    // With three buttons a value of 5 selects index 2. The inner jmax keeps the upper limit at 0
    // when the row is empty.
    selectedIndex = std::isfinite (v) ? juce::jlimit (0, juce::jmax (0, buttons.size() - 1), (int) v) : 0;
    lightShownButton();
}

void VykMarq2_RadioParamRow::buttonClicked (juce::Button* b)
{
    if (b == nullptr || ! b->getToggleState())
        return;
    const int n = indexOfButton (*b);
    if (n >= 0 && n < buttons.size() && n != selectedIndex)
    {
        // Stored before the slider is set: the change comes back through sliderValueChanged, and
        // the timer then finds nothing new to select.
        selectedIndex = n;
        hiddenSlider.setValue (n, juce::sendNotificationSync);
    }
    // The click went to the parameter; the row goes on showing what it was told to.
    if (shownInstead >= 0)
        lightShownButton();
}

void VykMarq2_RadioParamRow::sliderValueChanged (juce::Slider*)
{
    // The buttons are not touched here; the timer reads whatever value the slider holds when it
    // fires.
    startTimer (followTimer, followPeriodMs);
}

void VykMarq2_RadioParamRow::timerCallback (int timerId)
{
    if (timerId != followTimer)
        return;
    const double value = hiddenSlider.getValue();
    if (! std::isfinite (value))
        return;
    // Fractions are cut off, so 1.9 means button 1. A value without a button leaves the row as it
    // is.
    const int v = (int) value;
    if (v != selectedIndex && v >= 0 && v < buttons.size())
        select (v);
}

void VykMarq2_RadioParamRow::select (int index)
{
    selectedIndex = index;
    lightShownButton();
}

void VykMarq2_RadioParamRow::showInstead (int index)
{
    const int shown = juce::isPositiveAndBelow (index, buttons.size()) ? index : -1;
    if (shown == shownInstead)
        return;
    shownInstead = shown;
    lightShownButton();
}

// Indexing outside the array gives null, so an empty row is skipped. Sending no notification keeps
// this from counting as a click.
void VykMarq2_RadioParamRow::lightShownButton()
{
    // The radio group turns the others off.
    if (auto* b = buttons[getShownIndex()])
        b->setToggleState (true, juce::dontSendNotification);
}

void VykMarq2_RadioParamRow::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
}

void VykMarq2_RadioParamRow::resized()
{
    resize_guiBounds();
}

void VykMarq2_RadioParamRow::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int n = buttons.size();
    const int w = getWidth() - 2;
    const int bw = juce::jmax (0, (int) (buttonWidthFactor() * w));
    // A row 312 wide with three buttons at a factor of 0.31 has 310 inside: buttons of 96, a
    // margin of 11, and left edges at 12, 108 and 204.
    const int margin = (int) (0.5 * (w - n * bw));
    const int h = getHeight() > 2 ? getHeight() - 2 : 0;
    for (int i = 0; i < n; ++i)
        buttons[i]->setBounds (1 + margin + i * bw, 1, bw, h);
}
