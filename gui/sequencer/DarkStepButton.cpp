/*
 * Keeps two radio groups of three buttons in step with two sliders that carry the groups' values.
 * A click runs through groupButtonClicked to the group's slider, and the slider's change comes
 * back through groupSliderChanged to light the button. A change that starts at the bound parameter
 * enters at the slider and takes only the second half of that path. Each half acts only on a
 * difference, which ends the round trip.
 */
#include "gui/sequencer/DarkStepButton.h"
#include <cmath>
#include "core/ChoiceNames.h"
#include "core/UnitParams.h"

namespace
{
struct ButtonInfo
{
    const char* tooltip;
    int edges;
};
using E = juce::Button::ConnectedEdgeFlags;
// Entries follow ButtonIndex, three per group. The flags name the sides that touch another button:
// entry 1, the middle of the left column, has neighbours above, below and on the right.
const ButtonInfo buttonInfo[] = {
    { "This step will be triggered", E::ConnectedOnRight | E::ConnectedOnBottom },
    { "This step will not be triggered", E::ConnectedOnRight | E::ConnectedOnTop | E::ConnectedOnBottom },
    { "This step will be skipped", E::ConnectedOnRight | E::ConnectedOnTop },
    { "Normal step", E::ConnectedOnLeft | E::ConnectedOnBottom },
    { "Jump step", E::ConnectedOnLeft | E::ConnectedOnTop | E::ConnectedOnBottom },
    { "Sequencer will stop here", E::ConnectedOnLeft | E::ConnectedOnTop },
};
// JUCE applies a radio group among the children of one parent. All six buttons share this parent,
// so the groups need different ids, while other step columns can reuse the same two.
constexpr int radioIds[] = { 1000, 1001 };

// The button index a slider value stands for, or -1 for a value outside 0..2.
int indexOfValue (double v)
{
    // The finite test is needed because NaN passes both comparisons and would reach the cast.
    // Fractions truncate: 2.9 gives 2, 3.0 gives -1.
    if (! std::isfinite (v) || v < 0.0 || v >= 3.0)
        return -1;
    return (int) v;
}
} // namespace

DarkSeq_StepButton::DarkSeq_StepButton()
{
    for (int i = 0; i < numButtons; ++i)
    {
        auto& b = buttons[(size_t) i];
        const int group = i / 3, index = i % 3;
        addAndMakeVisible (b);
        // The captions are the names the host shows for the group's values.
        b.setButtonText ((group == 0 ? vykchoices::darkTriggers() : vykchoices::darkFlows())[index]);
        b.setLookAndFeel (&look.get());
        b.setTooltip (buttonInfo[i].tooltip);
        b.setRadioGroupId (radioIds[group], juce::dontSendNotification);
        b.setClickingTogglesState (true);
        b.setConnectedEdges (buttonInfo[i].edges);
        b.setOpaque (true);
        b.onClick = [this, group, index]
        { groupButtonClicked (group, index); };
    }
    sliderA.onValueChange = [this]
    { groupSliderChanged (0); };
    sliderB.onValueChange = [this]
    { groupSliderChanged (1); };
    setOpaque (true);
    colorMapping();
}

DarkSeq_StepButton::~DarkSeq_StepButton()
{
    attachments.clear();
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
}

// A missing ID leaves its group unbound but the other group is still tried. The closing
// groupSliderChanged call matters for value 0: the slider already stands at 0, so binding may
// cause no change callback.
bool DarkSeq_StepButton::setAttachments (juce::AudioProcessorValueTreeState& apvts, int stepNumber)
{
    attachments.clear();
    const juce::String ids[] = { vykparams::stepId (vykparams::rowOf<vykparams::Dark> (vykparams::Dark::trigger), stepNumber), vykparams::stepId (vykparams::rowOf<vykparams::Dark> (vykparams::Dark::flow), stepNumber) };
    bool ok = true;
    for (int group = 0; group < 2; ++group)
    {
        if (apvts.getParameter (ids[group]) == nullptr)
        {
            ok = false;
            continue;
        }
        attachments.push_back (std::make_unique<vyk::SliderAttachment> (
            apvts, ids[group], slider (group),
            std::initializer_list<juce::Component*> { &button (group, 0), &button (group, 1), &button (group, 2) }));
        // Show the value the parameter already holds.
        groupSliderChanged (group);
    }
    return ok;
}

// JUCE also sends a click for the radio button being switched off. Its index still equals the
// slider's value at that moment, so the comparison drops it and only the newly lit button writes.
void DarkSeq_StepButton::groupButtonClicked (int group, int index)
{
    auto& s = slider (group);
    if (index != indexOfValue (s.getValue()))
        s.setValue ((double) index, juce::sendNotificationSync);
}

void DarkSeq_StepButton::groupSliderChanged (int group)
{
    const int index = indexOfValue (slider (group).getValue());
    if (index < 0)
        return;
    auto& b = button (group, index);
    // Without a notification the click handler stays silent, yet the radio group still switches
    // the other two buttons off.
    if (! b.getToggleState())
        b.setToggleState (true, juce::dontSendNotification);
}

void DarkSeq_StepButton::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();
    // Two rows of pixels stay free, and the truncated remainders are split to centre the block.
    // With W = 100 and H = 92, h is 90, each button is 49 by 29, x is 1 and y is 2.
    const int h = juce::jmax (H, 2) - 2;
    const int bh = (int) (0.33f * (float) h), bw = juce::jmax (0, (int) (0.49f * (float) W));
    const int x = (int) (0.5f * (float) (W - 2 * bw)), y = (int) (0.5f * (float) (h - 3 * bh)) + 1;
    for (int i = 0; i < numButtons; ++i)
        buttons[(size_t) i].setBounds (x + (i / 3) * bw, y + (i % 3) * bh, bw, juce::jmax (0, bh));
}

void DarkSeq_StepButton::resized()
{
    calcGuiBaseStuff();
}

void DarkSeq_StepButton::paint (juce::Graphics& g)
{
    // The component is declared opaque, so this has to cover its whole area.
    g.fillAll (themeColor (vykcolor::rowBackground));
}

void DarkSeq_StepButton::colorMapping()
{
    for (auto& b : buttons)
    {
        b.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::rowBackground));
        b.setColour (juce::TextButton::buttonOnColourId, accentColor);
        b.setColour (juce::TextButton::textColourOffId, accentColor);
        b.setColour (juce::TextButton::textColourOnId, themeColor (vykcolor::rowBackground).darker (0.6f));
    }
    repaint();
}
