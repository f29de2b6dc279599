/*
 * Shows the MIDI trigger controls and the mapped trigger note. Two sources feed the panel: the map
 * tree, which it listens to from construction on and which sets the note text, and the host
 * parameters, which setAttachments binds to the power button and the mode row. Until that call the
 * buttons drive no parameter. The mode row only supplies its buttons and their numbers; its base
 * class follows and writes the parameter.
 */
#include "gui/performance/MidiTrigPanel.h"
#include "gui/performance/MidiMapNotes.h"
#include "core/ChoiceNames.h"
#include "core/UnitParams.h"

//============================================================================== mode buttons
MidiTrigModeButton::MidiTrigModeButton() : VykMarq2_RadioParamRow ("Midi Trig Mode")
{
    for (int i = 0; i < numModes; ++i)
    {
        auto* b = new juce::TextButton();
        // indexOfButton reads this number back and the base row writes it as the parameter value,
        // so it must equal the button's place in the row.
        b->getProperties().set ("index", i);
        addRowButton (b, vykchoices::midiTrigModes()[i], {});
        // Neighbours are joined at their shared edges: button 0 on its right, button 1 on both
        // sides, button 2 on its left.
        int edges = 0;
        if (i > 0)
            edges |= juce::Button::ConnectedOnLeft;
        if (i < numModes - 1)
            edges |= juce::Button::ConnectedOnRight;
        b->setConnectedEdges (edges);
    }
}

int MidiTrigModeButton::indexOfButton (juce::Button& b) const
{
    const auto v = b.getProperties()["index"];
    return v.isVoid() ? 0 : (int) v;
}

//============================================================================== panel
VykMarq2_MidiTrigMainPanel::VykMarq2_MidiTrigMainPanel (juce::ValueTree midiMapState) : midiMapTree (midiMapState)
{
    addAndMakeVisible (modeButtons);

    auto setUpLabel = [this] (juce::Label& label, const juce::String& text, juce::LookAndFeel& look, juce::Justification j)
    {
        addAndMakeVisible (label);
        label.setText (text, juce::dontSendNotification);
        label.setLookAndFeel (&look);
        label.setJustificationType (j);
        label.setColour (juce::Label::backgroundColourId, themeColor (vykcolor::panelBackground));
        label.setColour (juce::Label::textColourId, themeColor (vykcolor::fxPanelBackground).brighter (1.3f));
        label.setOpaque (true);
    };
    setUpLabel (titleLabel, "Midi Trigger", labelLook.get(), juce::Justification::centredLeft);
    setUpLabel (captionLabel, "Trig Note", labelLook.get(), juce::Justification::centred);
    setUpLabel (noteLabel, {}, labelLook.get(), juce::Justification::centred);
    const char* texts[] = { "Mode1: The Trig note will start/stop the sequence",
                            "Mode2: When the trig note is held down, the sequence will play",
                            "Mode3: Each trig note increases the clock by one increment" };
    for (int i = 0; i < 3; ++i)
        setUpLabel (modeTexts[i], texts[i], modeTextLook.get(), juce::Justification::centredLeft);

    addAndMakeVisible (powerButton);
    powerButton.setLookAndFeel (&powerLook.get());
    powerButton.setClickingTogglesState (true);
    powerButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    powerButton.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
    powerButton.setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::panelBackground).brighter (0.2f));
    powerButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    powerButton.setOpaque (true);

    // A listener hears only of later changes, so the first text is fetched by the direct call that
    // follows.
    midiMapTree.addListener (this);
    updateTrigNoteDisp();
    setOpaque (true);
}

VykMarq2_MidiTrigMainPanel::~VykMarq2_MidiTrigMainPanel()
{
    // The listener and the attachment go first, so that neither reaches a control while the panel
    // is being taken apart.
    midiMapTree.removeListener (this);
    powerAttachment.reset();
    for (auto* label : { &titleLabel, &captionLabel, &noteLabel, &modeTexts[0], &modeTexts[1], &modeTexts[2] })
        label->setLookAndFeel (nullptr);
    powerButton.setLookAndFeel (nullptr);
}

void VykMarq2_MidiTrigMainPanel::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    // The old attachment ends before a new one is made, so the button is not bound twice at once.
    // An unknown ID leaves it unbound and trips the assertion in a debug build.
    powerAttachment.reset();
    if (state.getParameter (vykparams::idOf<vykparams::MidiTrig> (vykparams::MidiTrig::onoff)) != nullptr)
        powerAttachment = std::make_unique<vyk::ButtonAttachment> (state, vykparams::idOf<vykparams::MidiTrig> (vykparams::MidiTrig::onoff), powerButton);
    else
        jassertfalse;
    modeButtons.setAttachment (state, vykparams::idOf<vykparams::MidiTrig> (vykparams::MidiTrig::mode));
}

void VykMarq2_MidiTrigMainPanel::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    // The changed property is not checked: when another one changed, reading the note again gives
    // the same text.
    updateTrigNoteDisp();
}

void VykMarq2_MidiTrigMainPanel::updateTrigNoteDisp()
{
    // No fallback is passed, so a missing note reads as 129 and shows dashes, just like an
    // unassigned 128. The map panel would take 48 for the missing one.
    const int v = vykmidimap::noteOf (midiMapTree, vykmidimap::trigKey);
    noteLabel.setText (vykmidimap::isNote (v) ? getNoteStr (v) : juce::String ("--------"), juce::dontSendNotification);
}

void VykMarq2_MidiTrigMainPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
}

void VykMarq2_MidiTrigMainPanel::resized()
{
    calcGuiBaseStuff();
}

void VykMarq2_MidiTrigMainPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();
    const int m = juce::jmax (1, (int) (0.03 * H));
    const int A = juce::jmax (0, W - 2), AH = juce::jmax (0, H - 2 * m);

    // At 800 x 80 the margin is 2, the left column 176, the note column 124 and the text column
    // 498 wide. The upper row takes 28 of the 76 usable rows, with controls 26 high.
    const int Rw = (int) (0.78 * A);
    const int L = A - Rw;
    const int c = (int) (0.2 * Rw);
    const int Rr = Rw - c;
    const int t = (int) (0.38 * AH);
    const int r = t - (int) (0.1 * t);
    const int u = AH - t;

    powerButton.setBounds ((int) (0.07 * W) - (int) (1.5 * r), m, r, r);
    titleLabel.setBounds ((int) (0.07 * W), m, L - (int) (0.25 * L), r);

    const int B = (int) (0.92 * u);
    const int B2 = B - (int) (0.038 * B);
    modeButtons.setBounds (2, m + AH - B + (int) (0.1 * B2), juce::jmax (0, L - 2), juce::jmax (0, B2 - 2 * (int) (0.1 * B2)));

    captionLabel.setBounds (1 + L, m, c, r);
    noteLabel.setBounds (1 + L, m + t + (int) (0.1 * u), c, juce::jmax (0, u - 2 * (int) (0.1 * u)));

    const int tx = 1 + L + c + (int) (0.035 * Rr);
    const int th = (int) (0.3 * AH), g = (int) (0.03 * AH);
    // At that size three texts of 22 and two gaps of 2 use 70 of the 76 rows. Half of the 6 left
    // over goes above, so the texts start at 5, 29 and 53.
    const int y0 = m + (int) (0.5 * (AH - 2 * g - 3 * th));
    for (int i = 0; i < 3; ++i)
        modeTexts[i].setBounds (tx, y0 + i * (th + g), Rr - (int) (0.035 * Rr), th);
}
