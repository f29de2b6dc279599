/*
 * Edits one action and one divide/multiply switch for each of 16 steps. In a unit the hidden
 * slider holds the chosen action: a click writes the slider, and a slider change from elsewhere
 * lights the matching button without sending a click, so the two do not chase each other. The
 * switch is bound separately and also decides the texts of the count buttons. The row creates the
 * units, lays them out on the step columns and shifts their states as pairs.
 */
#include "gui/sequencer/Step16StepAct.h"
#include "core/ChoiceNames.h"
#include "core/ParamText.h"
#include "gui/sequencer/StepStrips.h"
#include "core/UnitParams.h"

namespace
{
// The buttons' texts are the step actions' names, in value order.
struct ActionButton
{
    // Mask of juce::Button::ConnectedEdgeFlags, naming the sides that touch a neighbouring button.
    int edges;
    const char* tooltip;
};
using B = juce::Button;
const char* const countTip = "Divide/Repeat action: This step will be divided/repeated";
// The index is the action value. Entries 0 to 3 form the left column from top to bottom and 4 to 7
// the right one, matching the k and k + 4 placement in resized.
const ActionButton actionButtons[] = {
    { B::ConnectedOnRight | B::ConnectedOnBottom, "Normal" },
    { B::ConnectedOnRight | B::ConnectedOnTop | B::ConnectedOnBottom, countTip },
    { B::ConnectedOnRight | B::ConnectedOnTop | B::ConnectedOnBottom, countTip },
    { B::ConnectedOnRight | B::ConnectedOnTop, countTip },
    { B::ConnectedOnLeft | B::ConnectedOnBottom, "Mute" },
    { B::ConnectedOnLeft | B::ConnectedOnTop | B::ConnectedOnBottom, "Skip" },
    { B::ConnectedOnLeft | B::ConnectedOnTop | B::ConnectedOnBottom,
      "Reverse: The sequencer will change the running direction to backward after plays this step" },
    { B::ConnectedOnLeft | B::ConnectedOnTop, "Reset: The sequencer back to the start step. This step will not be triggered." },
};
} // namespace

//============================================================================== unit
Step16Seq_StepActUnit::Step16Seq_StepActUnit()
{
    // The range must match numActions, because the value is used directly as a button index.
    actionSlider.setRange (0.0, 7.0, 1.0);
    actionSlider.addListener (this);
    for (int i = 0; i < numActions; ++i)
    {
        auto& b = buttons[(size_t) i];
        addAndMakeVisible (b);
        b.setButtonText (vykchoices::stepActions()[i]);
        b.setConnectedEdges (actionButtons[i].edges);
        b.setTooltip (actionButtons[i].tooltip);
        // Units can share one group ID because JUCE applies a radio group only among children of
        // the same parent. divMulButton has no group, so it toggles independently.
        b.setRadioGroupId (radioGroup, juce::sendNotification);
        b.setClickingTogglesState (true);
        b.setOpaque (true);
        b.setLookAndFeel (&buttonLook.get());
        // The value is sent synchronously, so sliderValueChanged runs within the click; it finds
        // the button already lit and does nothing.
        b.onClick = [this, i]
        {
            // Turning off through the radio group is no choice of this button.
            if (buttons[(size_t) i].getToggleState())
                actionSlider.setValue ((double) i, juce::sendNotificationSync);
        };
    }
    addAndMakeVisible (divMulButton);
    divMulButton.setClickingTogglesState (true);
    divMulButton.setOpaque (true);
    divMulButton.setLookAndFeel (&switchLook.get());
    divMulButton.onClick = [this]
    { divMultButtonClicked(); };
    setOpaque (true);
}

Step16Seq_StepActUnit::~Step16Seq_StepActUnit()
{
    // The attachments refer to the slider and the switch, so they are released first, while both
    // still exist.
    actionAttachment.reset();
    switchAttachment.reset();
    actionSlider.removeListener (this);
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
    divMulButton.setLookAndFeel (nullptr);
}

bool Step16Seq_StepActUnit::setAttachments (juce::AudioProcessorValueTreeState& apvts, int step)
{
    // Old attachments go before new ones are made; otherwise, on a second call, two would briefly
    // drive the same control.
    actionAttachment.reset();
    switchAttachment.reset();
    bool ok = true;
    // A missing ID leaves just this control unbound and makes the result false; the other one is
    // still tried.
    if (vykstep::hasParam (apvts, vykparams::stepId (vykparams::rowOf<vykparams::Step16> (vykparams::Step16::stepAct), step)))
        actionAttachment = std::make_unique<vyk::SliderAttachment> (apvts, vykparams::stepId (vykparams::rowOf<vykparams::Step16> (vykparams::Step16::stepAct), step), actionSlider, std::initializer_list<juce::Component*> { this });
    else
        ok = false;
    if (vykstep::hasParam (apvts, vykparams::stepId (vykparams::rowOf<vykparams::Step16> (vykparams::Step16::divMul), step)))
        switchAttachment = std::make_unique<vyk::ButtonAttachment> (apvts, vykparams::stepId (vykparams::rowOf<vykparams::Step16> (vykparams::Step16::divMul), step), divMulButton);
    else
        ok = false;
    // Called by hand because a slider sends nothing when its value does not change: a new unit
    // bound to action 0 would otherwise show no lit button.
    sliderValueChanged (&actionSlider);
    divMultButtonClicked();
    return ok;
}

void Step16Seq_StepActUnit::divMultButtonClicked()
{
    const float multiply = divMulButton.getToggleState() ? 1.0f : 0.0f;
    // Only actions 1 to 3 depend on the switch; the other buttons keep the names given in the
    // constructor.
    for (int k = 1; k <= 3; ++k)
        buttons[(size_t) k].setButtonText (vykparamtext::stepAction ((float) k, multiply));
}

void Step16Seq_StepActUnit::sliderValueChanged (juce::Slider*)
{
    const int i = (int) actionSlider.getValue();
    // Setting a radio button on also turns off its group. Without notification no onClick runs, so
    // the slider is not written a second time.
    if (juce::isPositiveAndBelow (i, numActions) && ! buttons[(size_t) i].getToggleState())
        buttons[(size_t) i].setToggleState (true, juce::dontSendNotification);
}

int Step16Seq_StepActUnit::litButton() const
{
    for (int i = 0; i < numActions; ++i)
        if (buttons[(size_t) i].getToggleState())
            return i;
    return -1;
}

void Step16Seq_StepActUnit::setState (std::pair<double, bool> s)
{
    // Notifying here carries the shifted action on to the slider's listeners, which also moves the
    // lit button.
    actionSlider.setValue (s.first, juce::sendNotificationSync);
    divMulButton.setToggleState (s.second, juce::sendNotification);
    // Needed when the switch already has this state, since setToggleState then sends no click;
    // repeating the relabelling does no harm.
    divMultButtonClicked();
}

void Step16Seq_StepActUnit::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
}

void Step16Seq_StepActUnit::resized()
{
    calcGuiBaseStuff();
    const int w = getWidth(), h = getHeight();
    // For a 61 x 201 unit, t is 170, bw 29 and bh 41, so the block starts at x0 = 1, y0 = 3. The
    // switch gets the lower 31 pixels: m is 1, which places it at y = 171 with height 29.
    const int t = juce::jmin (h, (int) (0.85f * (float) h));
    const int bw = juce::jmax (0, (int) (0.48f * (float) w));
    const int bh = juce::jmax (0, (int) (0.245f * (float) t));
    const int x0 = (int) ((float) (w - 2 * bw) * 0.5f);
    const int y0 = (int) ((float) (t - 4 * bh) * 0.5f);
    for (int k = 0; k < 4; ++k)
    {
        buttons[(size_t) k].setBounds (x0, y0 + k * bh, bw, bh);
        buttons[(size_t) k + 4].setBounds (x0 + bw, y0 + k * bh, bw, bh);
    }
    const int m = (int) (0.05f * (float) (h - t));
    divMulButton.setBounds (1, t + m, juce::jmax (0, w - 2), juce::jmax (0, (h - t) - 2 * m));
}

void Step16Seq_StepActUnit::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void Step16Seq_StepActUnit::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    std::vector<juce::Button*> all { &divMulButton };
    for (auto& b : buttons)
        all.push_back (&b);
    for (auto* b : all)
    {
        b->setColour (juce::TextButton::buttonOnColourId, accentColor);
        b->setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::stepButton));
        b->setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::stepButtonTextOff));
        b->setColour (juce::TextButton::textColourOnId, themeColor (vykcolor::stepButtonTextOn));
    }
    // Must stay after the loop, which gives the switch the same lit text colour as the action
    // buttons.
    divMulButton.setColour (juce::TextButton::textColourOnId, accentColor.brighter (0.2f));
    repaint();
}

//============================================================================== row
Step16Seq_StepAct16Panel::Step16Seq_StepAct16Panel()
{
    for (auto& u : units)
        addAndMakeVisible (u);
    setOpaque (true);
}

bool Step16Seq_StepAct16Panel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = true;
    // Steps are numbered from 1 in the parameter IDs, hence n + 1. As the call stands before ok,
    // later units are bound even after a failure.
    for (int n = 0; n < 16; ++n)
        ok = units[(size_t) n].setAttachments (apvts, n + 1) && ok;
    return ok;
}

void Step16Seq_StepAct16Panel::setBaseBoundsList (const juce::RectangleList<int>& list)
{
    if (&list != &baseList)
        baseList = list;
}

void Step16Seq_StepAct16Panel::stepShift (int direction)
{
    const juce::ScopedLock sl (rowLock);
    // All states are read before any is written; shifting in place would overwrite a neighbour
    // before it was copied. With direction 0, step 1 receives step 2's pair and step 16 receives
    // step 1's.
    std::array<std::pair<double, bool>, 16> states;
    for (size_t n = 0; n < 16; ++n)
        states[n] = units[n].getState();
    const auto moved = vykstep::rotated (states, direction);
    for (size_t n = 0; n < 16; ++n)
        units[n].setState (moved[n]);
}

void Step16Seq_StepAct16Panel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    // Built from baseList and the current height, so setBaseBoundsList has to come before the
    // resize that should use it.
    rowList = VykStepColumns::rowList (baseList, getHeight());
}

void Step16Seq_StepAct16Panel::resized()
{
    calcGuiBaseStuff();
    for (int n = 0; n < 16; ++n)
    {
        const auto r = VykStepColumns::at (rowList, n);
        // One pixel is left free on each side, so neighbouring units stay visibly apart; the width
        // stops at 0 for very narrow columns.
        units[(size_t) n].setBounds (r.getX() + 1, r.getY(), juce::jmax (0, r.getWidth() - 2), r.getHeight());
    }
}

void Step16Seq_StepAct16Panel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void Step16Seq_StepAct16Panel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (auto& u : units)
    {
        // Each unit needs the new set before it maps its own buttons.
        u.colorSet = colorSet;
        u.colorMapping();
    }
    repaint();
}
