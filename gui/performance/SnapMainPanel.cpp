/*
 * Lays out and drives the tab that joins the snapshot buttons, the MIDI switch with its note
 * range, and the chainer. Two shared sources feed it: the chainer position, which decides what the
 * buttons light, and the MIDI map tree, which decides the note text. Parameters arrive only with
 * setAttachments; until then a position change resolves to -1. Both listeners are registered in
 * the constructor and removed first in the destructor.
 */
#include "gui/performance/SnapMainPanel.h"
#include "gui/performance/MidiMapNotes.h"
#include "core/UnitParams.h"

VykMarq2_SnapMainPanel::VykMarq2_SnapMainPanel (const juce::Value& chainerPos, juce::ValueTree midiMapState)
    : chainer (chainerPos), midiMapTree (midiMapState)
{
    addAndMakeVisible (snapButtons);

    for (auto* label : { &titleLabel, &noteRangeLabel })
    {
        addAndMakeVisible (label);
        label->setLookAndFeel (&labelLook.get());
        label->setColour (juce::Label::backgroundColourId, themeColor (vykcolor::panelBackground));
        label->setColour (juce::Label::textColourId, themeColor (vykcolor::fxPanelBackground).brighter (1.3f));
        label->setOpaque (true);
    }
    titleLabel.setText ("Pattern Snapshot", juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    noteRangeLabel.setJustificationType (juce::Justification::centred);

    addAndMakeVisible (midiCtrlToggle);
    midiCtrlToggle.setLookAndFeel (&toggleLook.get());
    midiCtrlToggle.setClickingTogglesState (true);
    midiCtrlToggle.setTooltip ("Set the midi control on/off,  you can select the snapshot via mapped midi note input");
    midiCtrlToggle.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    midiCtrlToggle.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
    midiCtrlToggle.setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::panelBackground).brighter (0.2f));
    midiCtrlToggle.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    midiCtrlToggle.setOpaque (true);
    // Also runs when the attachment sets the toggle for a parameter change.
    midiCtrlToggle.onClick = [this]
    { noteRangeLabel.setVisible (midiCtrlToggle.getToggleState()); };

    addAndMakeVisible (chainer);
    // referTo makes this member share the caller's value source, so later position changes arrive
    // here. The listener is added afterwards, so the rebinding itself does not call back into a
    // panel under construction.
    chainerPosition.referTo (chainerPos);
    chainerPosition.addListener (this);
    midiMapTree.addListener (this);
    setOpaque (true);
    updateTrigNoteDisp();
}

VykMarq2_SnapMainPanel::~VykMarq2_SnapMainPanel()
{
    midiMapTree.removeListener (this);
    chainerPosition.removeListener (this);
    toggleAttachment.reset();
    midiCtrlToggle.onClick = nullptr;
    titleLabel.setLookAndFeel (nullptr);
    noteRangeLabel.setLookAndFeel (nullptr);
    midiCtrlToggle.setLookAndFeel (nullptr);
}

void VykMarq2_SnapMainPanel::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    snapButtons.setAttachment (state, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::snapshot));
    chainer.setAttachments (state);
    // The old attachment goes before a new one is made, so a repeated call does not leave the
    // toggle bound twice.
    toggleAttachment.reset();
    if (state.getParameter (vykparams::idOf<vykparams::SnapChainer> (vykparams::SnapChainer::snapMidi)) != nullptr)
        toggleAttachment = std::make_unique<vyk::ButtonAttachment> (state, vykparams::idOf<vykparams::SnapChainer> (vykparams::SnapChainer::snapMidi), midiCtrlToggle);
    else
        jassertfalse;
    // Set directly because onClick runs only when the toggle changes state; a parameter that
    // already matches the toggle would not update the label.
    noteRangeLabel.setVisible (midiCtrlToggle.getToggleState());
    // Held as a plain pointer, so the state must outlive its use here. It must be set before the
    // update below, which would otherwise get -1.
    params = &state;
    updatePlayingSnapshot();
}

void VykMarq2_SnapMainPanel::valueChanged (juce::Value& v)
{
    // A listener is handed a temporary Value, so the match is made on the shared source and not on
    // the address.
    if (v.refersToSameSourceAs (chainerPosition))
        updatePlayingSnapshot();
    else
        VykMarquill2_GuiBase::valueChanged (v);
}

int VykMarq2_SnapMainPanel::chainerSnapshotAt (int position) const
{
    // Rejects -1 (nothing plays) as well as 16 and above.
    if (params == nullptr || ! juce::isPositiveAndBelow (position, 16))
        return -1;
    // Gives the parameter in its own units instead of 0..1. A missing parameter gives -1, which
    // the checks below treat as off or as no snapshot.
    auto plain = [this] (const juce::String& id)
    {
        auto* p = params->getParameter (id);
        return p == nullptr ? -1.0f : p->convertFrom0to1 (p->getValue());
    };
    if (plain (vykparams::idOf<vykparams::SnapChainer> (vykparams::SnapChainer::onoff)) <= 0.5f)
        return -1;
    // Positions count from 0 and step ids from 1, so position 0 reads step 1. A step value of 3.7
    // then gives snapshot index 3, and 14 is limited to 11.
    const float step = plain (vykparams::stepId (vykparams::rowOf<vykparams::SnapChainer> (vykparams::SnapChainer::steps), position + 1));
    // As the engine reads it: whole snapshots, a step set above 11 plays the twelfth.
    return step < 0.0f ? -1 : juce::jlimit (0, SnapshotButton::numSnapshots - 1, (int) step);
}

void VykMarq2_SnapMainPanel::updatePlayingSnapshot()
{
    const auto v = chainerPosition.getValue();
    // A value that was never set is void and is treated as not playing; converting it to int would
    // give 0, the first step.
    snapButtons.showInstead (v.isVoid() ? -1 : chainerSnapshotAt ((int) v));
}

void VykMarq2_SnapMainPanel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // The arguments are ignored: any property change in the tree rereads the note, and an
    // unrelated one just writes the same text.
    updateTrigNoteDisp();
}

void VykMarq2_SnapMainPanel::updateTrigNoteDisp()
{
    // The stored note is the first of twelve, so 36 shows the range 36 to 47. Limiting the start
    // to 116 keeps the upper end at 127, the highest MIDI note: 120 shows 120 to 127.
    const int v = vykmidimap::noteOf (midiMapTree, vykmidimap::snapshotKey);
    const juce::String text = vykmidimap::isNote (v)
                                  ? getNoteStr (v) + " to " + getNoteStr (juce::jmin (v, 116) + 11)
                                  : juce::String ("--------");
    noteRangeLabel.setText (text, juce::dontSendNotification);
}

void VykMarq2_SnapMainPanel::paint (juce::Graphics& g)
{
    // The panel is marked opaque, so it must fill its whole area itself.
    g.fillAll (themeColor (vykcolor::panelBackground));
}

void VykMarq2_SnapMainPanel::resized()
{
    calcGuiBaseStuff();
}

void VykMarq2_SnapMainPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();
    // With W = 1002 and H = 100, m is 3, aw is 1000 and ah is 94. The chainer then gets cw = 650
    // starting at x = 351, before its own inset, and the left part keeps L = 350.
    const int m = juce::jmax (1, (int) (0.03 * H));
    const int aw = juce::jmax (0, W - 2), ah = juce::jmax (0, H - 2 * m);

    // Chainer on the right.
    const int cw = (int) (0.65 * aw);
    auto chainerArea = juce::Rectangle<int> (1 + aw - cw, m, cw, ah).reduced (1);
    chainerArea.removeFromLeft (juce::jmax (1, (int) (0.015 * chainerArea.getWidth())));
    chainer.setBounds (chainerArea);

    // Left part: control row on top, the snapshot buttons below.
    const int L = aw - cw;
    // For ah = 94 the control row is r = 34 high, and the buttons start at y = 45 with height 50,
    // which leaves a gap between the two.
    const int t = (int) (0.4 * ah);
    const int r = t - (int) (0.1 * t);
    const int u = ah - t;
    const int b = (int) (0.92 * u);
    snapButtons.setBounds (1, m + ah - b, L, b - (int) (0.05 * b));

    const int gap = (int) (0.04 * L);
    const int R0 = L - gap;
    const int h = (int) (0.5 * R0);
    titleLabel.setBounds (1 + gap, m, R0 - h, r);

    int x = 1 + gap + R0 - h;
    // The toggle is a square of side r unless the width runs out. The range label is then placed
    // from its right edge, x + left, so its 7 % cut opens a gap on the toggle side.
    const int toggleGap = (int) (0.1 * h);
    x += toggleGap;
    const int tw = juce::jmin (h - toggleGap, r);
    midiCtrlToggle.setBounds (x, m, tw, r);
    x += tw;
    const int R = h - toggleGap - tw;
    const int left = R - (int) (0.13 * R);
    const int lw = (int) (0.93 * left);
    noteRangeLabel.setBounds (x + left - lw, m, lw, r);
}
