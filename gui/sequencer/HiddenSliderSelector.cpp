/*
 * Keeps a set of radio buttons and an invisible slider in step, the slider being the link to the
 * parameter. A click goes from buttonClicked to the slider; a slider change comes back through
 * sliderValueChanged to followSlider, at once, on a timer tick or on an async update. Both
 * directions share currentIndex, which stops one from echoing the other. Buttons are relit without
 * notification, so relighting doesn't count as a click.
 */
#include "gui/sequencer/HiddenSliderSelector.h"
#include <cmath>

VykHiddenSliderSelector::VykHiddenSliderSelector (const juce::StringArray& t, IndexFrom from, Refresh r,
                                                  const juce::String& sliderName)
    : texts (t), indexFrom (from), refresh (r)
{
    hiddenSlider.setName (sliderName);
    hiddenSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    hiddenSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    hiddenSlider.addListener (this);

    for (int i = 0; i < texts.size(); ++i)
    {
        auto* b = buttons.add (new juce::TextButton());
        addAndMakeVisible (b);
        // JUCE applies a radio group among siblings only, so selectors using the same group number
        // don't disturb each other.
        b->setRadioGroupId (radioGroup, juce::sendNotification);
        b->setClickingTogglesState (true);
        b->setOpaque (true);
        b->setButtonText (texts[i]);
        if (indexFrom == IndexFrom::property)
            b->getProperties().set ("index", i);
        b->onClick = [this, b]
        { buttonClicked (b); };
    }
    setOpaque (true);
}

VykHiddenSliderSelector::~VykHiddenSliderSelector()
{
    // Pending callbacks and the binding go first. The buttons then drop their look here, because
    // heldLook is declared after them and so is destroyed before them.
    stopTimer (refreshTimer);
    cancelPendingUpdate();
    attachment.reset();
    hiddenSlider.removeListener (this);
    for (auto* b : buttons)
        b->setLookAndFeel (nullptr);
}

void VykHiddenSliderSelector::setButtonLook (juce::LookAndFeel& look)
{
    for (auto* b : buttons)
        b->setLookAndFeel (&look);
}

void VykHiddenSliderSelector::setButtonColours (juce::Colour off, juce::Colour on, juce::Colour textOff,
                                                juce::Colour textOn)
{
    for (auto* b : buttons)
    {
        b->setColour (juce::TextButton::buttonColourId, off);
        b->setColour (juce::TextButton::buttonOnColourId, on);
        b->setColour (juce::TextButton::textColourOffId, textOff);
        b->setColour (juce::TextButton::textColourOnId, textOn);
    }
}

bool VykHiddenSliderSelector::setAttachment (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    attachment.reset();
    if (apvts.getParameter (id) == nullptr)
        return false;
    attachment = std::make_unique<vyk::SliderAttachment> (apvts, id, hiddenSlider, std::initializer_list<juce::Component*> { this });

    const double v = hiddenSlider.getValue();
    // Truncates and clamps: with four buttons 2.7 gives 2, 9 gives 3, and a non-finite value gives
    // 0. Without buttons i is 0 and the check below skips the lighting.
    const int i = std::isfinite (v) ? juce::jlimit (0, juce::jmax (0, buttons.size() - 1), (int) v) : 0;
    currentIndex = i;
    if (juce::isPositiveAndBelow (i, buttons.size()))
        buttons[i]->setToggleState (true, juce::dontSendNotification);
    // Runs even if the index is the same as before, so a derived class receives its starting
    // state.
    indexApplied (i);
    return true;
}

int VykHiddenSliderSelector::indexOf (juce::Button* b) const
{
    if (indexFrom == IndexFrom::property)
    {
        const auto* v = b->getProperties().getVarPointer ("index");
        return v != nullptr ? (int) *v : 0;
    }
    return texts.indexOf (b->getButtonText());
}

int VykHiddenSliderSelector::getLitButton() const
{
    for (int i = 0; i < buttons.size(); ++i)
        if (buttons[i]->getToggleState())
            return i;
    return -1;
}

void VykHiddenSliderSelector::buttonClicked (juce::Button* b)
{
    if (b == nullptr || ! b->getToggleState())
        return;
    const int i = indexOf (b);
    // currentIndex is set before the slider, so when the async notification arrives followSlider
    // finds nothing new and indexApplied isn't run twice for one click. Clicking the lit button
    // again leaves the slider alone but still calls indexApplied.
    if (i >= 0 && i != currentIndex)
    {
        currentIndex = i;
        hiddenSlider.setValue ((double) i, juce::sendNotificationAsync);
    }
    indexApplied (currentIndex);
}

bool VykHiddenSliderSelector::followSlider()
{
    const double v = hiddenSlider.getValue();
    // Unlike in setAttachment, a value outside the buttons is ignored, not clamped: with four
    // buttons 3.9 lights the last one and 4.0 changes nothing.
    if (! std::isfinite (v) || v < 0.0 || v >= (double) buttons.size())
        return false;
    const int i = (int) v;
    if (i == currentIndex && buttons[i]->getToggleState())
        return false;
    currentIndex = i;
    buttons[i]->setToggleState (true, juce::dontSendNotification);
    return true;
}

void VykHiddenSliderSelector::sliderValueChanged (juce::Slider*)
{
    // Only the immediate mode reports through indexApplied; the other two just relight the
    // buttons.
    switch (refresh)
    {
        case Refresh::immediate:
            if (followSlider())
                indexApplied (currentIndex);
            break;
        case Refresh::timer:
            // Not restarted while running, so a burst of changes is shown at most one
            // period late.
            if (! isTimerRunning (refreshTimer))
                startTimer (refreshTimer, refreshMs);
            break;
        case Refresh::async:
            triggerAsyncUpdate();
            break;
    }
}

void VykHiddenSliderSelector::timerCallback (int id)
{
    // One tick aligns the buttons; the next change starts the timer again, so an idle
    // selector costs nothing.
    stopTimer (id);
    followSlider();
}

void VykHiddenSliderSelector::handleAsyncUpdate()
{
    followSlider();
}

void VykHiddenSliderSelector::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);
}

void VykHiddenSliderSelector::resized()
{
    // Must run first, as it fills buttonBounds. Buttons beyond that list get empty bounds and so
    // disappear.
    resize_guiBounds();
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (i < (int) buttonBounds.size() ? buttonBounds[(size_t) i] : juce::Rectangle<int>());
}
