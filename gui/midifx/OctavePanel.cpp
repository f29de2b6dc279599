/*
 * Sets an octave shift with one knob and mirrors it in a label. setAttachments binds the power
 * button and the knob to their parameters, while the label only follows the knob's value. Every
 * resize runs calcGuiBaseStuff, which places both children and builds the plate path that paint
 * fills.
 */
#include "gui/midifx/OctavePanel.h"
#include "core/UnitParams.h"

VykMidiFX_Oct::VykMidiFX_Oct (MidiFxOctData& d) : data (d)
{
    presetExtension = ".midifxoct";
    presetFolder = defaultPresetFolder (0);
    titleLabel.setText ("Octave", juce::dontSendNotification);
    widthFactor = 0.12;

    addAndMakeVisible (knob);
    knob.knob.setName ("Oct");
    knob.setBgColor (fixedColor (vykcolor::fxInnerBackground));
    knob.circle1.setOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    knob.circle2.setOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    knob.knob.setColour (juce::Slider::thumbColourId, fixedColor (vykcolor::fxKnobThumb));
    knob.knob.setTooltip ("Shift the octave of incoming midi notes +/- 2.");

    addAndMakeVisible (valueLabel);
    valueLabel.setLookAndFeel (&labelLook.get());
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::backgroundColourId, fixedColor (vykcolor::fxInnerBackground));
    valueLabel.setColour (juce::Label::textColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    valueLabel.setEditable (false);
    // Both now share one value source, so the label follows the knob without a listener.
    valueLabel.getTextValue().referTo (knob.knob.getValueObject());

    setOpaque (true);
}

VykMidiFX_Oct::~VykMidiFX_Oct()
{
    // The label drops its pointer to the shared look before any member is destroyed.
    valueLabel.setLookAndFeel (nullptr);
}

void VykMidiFX_Oct::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    setPowerButtonAttach (state, vykparams::idOf<vykparams::Octave> (vykparams::Octave::onoff));
    knob.setAttachments (state, vykparams::idOf<vykparams::Octave> (vykparams::Octave::octave));
    // Applied once by hand, so knob and label match the power state even if attaching reported no
    // change.
    onoffButtonStateChange (powerButton.getToggleState());
}

void VykMidiFX_Oct::initializeControls()
{
    minimizeButton.setToggleState (false, juce::sendNotificationSync);
    powerButton.setToggleState (true, juce::sendNotificationSync);
    knob.initKnobUnit (0.0);
}

void VykMidiFX_Oct::onoffButtonStateChange (bool on)
{
    knob.setEnabled (on);
    valueLabel.setVisible (on);
}

void VykMidiFX_Oct::updateFxStateFromVt (const juce::ValueTree& tree)
{
    loadGlobalState (tree);
    loadModKnobKeys (knob, tree, vykparams::idOf<vykparams::Octave> (vykparams::Octave::octave));
}

void VykMidiFX_Oct::paint (juce::Graphics& g)
{
    paintGlobalStuff (g);
    if (! platePath.isEmpty())
    {
        g.setColour (fixedColor (vykcolor::fxInnerBackground));
        g.fillPath (platePath);
    }
    dDFocusPaint (g);
}

void VykMidiFX_Oct::resized()
{
    resizeGlobalStuff();
    calcGuiBaseStuff();
}

void VykMidiFX_Oct::calcGuiBaseStuff()
{
    // Cleared before the minimised check, so paint finds an empty path and draws no plate on a
    // minimised panel.
    platePath.clear();
    if (isMinimised())
        return;

    const int W = getWidth(), H = getHeight();
    const int CX = contentArea.getX(), CY = contentArea.getY(), CW = contentArea.getWidth(), CH = contentArea.getHeight();
    // With W and CW 110 and H 310, m is 9, KW 92, KH 126 and KY 37, as the casts truncate.
    const int m = juce::jmax (1, (int) (0.09 * W));
    const int KW = juce::jmax (0, CW - 2 * m);
    const int KH = (int) (1.15 * CW);
    const int KX = CX + CW / 2 - KW / 2;
    const int KY = (int) (0.12 * H);
    knob.setBounds (KX, KY, KW, KH);

    const juce::Rectangle<float> plate ((float) (CX + 0.06 * CW), (float) (CY + 0.035 * CH),
                                        (float) juce::jmax (0.0, CW - 0.12 * CW), (float) juce::jmax (0.0, CH - 0.07 * CH));
    platePath.addRoundedRectangle (plate, 2.0f);

    // The label fills the gap under the knob. Continuing with CY 20 and CH 280: KB 163, PB 290, G
    // 127, d 19, so it starts at 182 and is 89 high. A knob reaching past the plate gives G 0 and
    // a label without height.
    const int KB = KY + KH;
    const int PB = (int) plate.getBottom();
    const int G = juce::jmax (0, PB - KB);
    const int d = (int) (0.15 * G);
    valueLabel.setBounds (KX + 1, juce::jmin (KB, PB) + d, KW > 2 ? KW - 2 : 0, juce::jmax (0, G - 2 * d));
}
