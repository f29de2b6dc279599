/*
 * Shows and edits six harmony voices, each with a pitch box and a velocity box. A voice's index
 * determines the parameter ids of its two boxes, and both the attachments and the loading of
 * presets go through those ids, so the index has to be set before either. The panel passes
 * attachment, reset, enabling and loading on to all its voices and stacks them in its content
 * area, inside one common frame.
 */
#include "gui/midifx/HarmonizerPanel.h"
#include "core/UnitParams.h"

//============================================================================== voice strip
HarmCtrlUnit2::HarmCtrlUnit2()
{
    numberLabel.setText ("1", juce::dontSendNotification);
    pLabel.setText ("P", juce::dontSendNotification);
    vLabel.setText ("V", juce::dontSendNotification);
    for (auto* l : { &numberLabel, &pLabel, &vLabel })
    {
        addAndMakeVisible (l);
        l->setLookAndFeel (&labelLook.get());
        l->setColour (juce::Label::textColourId, fixedColor (vykcolor::lightText));
        l->setColour (juce::Label::backgroundColourId, fixedColor (vykcolor::fxInnerBackground));
        l->setOpaque (true);
        l->setJustificationType (l == &numberLabel ? juce::Justification::centredLeft : juce::Justification::centred);
    }
    for (auto* box : { &pitchBox, &veloBox })
    {
        addAndMakeVisible (box);
        box->changeLnf (1);
        box->setBgColor (fixedColor (vykcolor::fxInnerBackground));
        box->setBoxBgColor (fixedColor (vykcolor::fxNumberBoxBackground));
        box->setTextColor (fixedColor (vykcolor::fxPanelBackground).darker (0.6f));
        box->setNumbBoxOutlineColor (fixedColor (vykcolor::fxPanelBackground).brighter (2.0f));
        box->setModknobOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    }
    // Opaque means the parent is not painted behind the strip, so paint() has to fill the whole
    // area.
    setOpaque (true);
    // Fills both id lists for the first voice, so they hold ids even before the panel assigns the
    // real index.
    setUnitIndex (0);
    numberLabel.setText ("1", juce::dontSendNotification);
}

HarmCtrlUnit2::~HarmCtrlUnit2()
{
    // The labels let go of the shared look before labelLook gives up its hold, which destroys the
    // look if this strip was its last user.
    for (auto* l : { &numberLabel, &pLabel, &vLabel })
        l->setLookAndFeel (nullptr);
}

void HarmCtrlUnit2::setUnitIndex (int index)
{
    // Out-of-range indices are clamped, so the parameter index below stays within the six voices.
    // Index 2 shows "3:" and addresses parameter firstVoice + 2 * voiceSize + member.
    voiceIndex = juce::jlimit (0, 5, index);
    const juce::String k (voiceIndex + 1);
    numberLabel.setText (k + ":", juce::dontSendNotification);
    auto ids = [this] (int member)
    {
        using P = vykparams::Harmonizer;
        const auto& v = vykparams::idOf<P> (P::firstVoice + voiceIndex * P::voiceSize + member);
        // The order matters: the position in this list is the slot number that updateStateFromVt
        // passes to setValue.
        return juce::StringArray { v, vykparams::depthId (v, 1), vykparams::depthId (v, 2), vykparams::sourceId (v, 1), vykparams::sourceId (v, 2) };
    };
    pitchIds = ids (vykparams::Harmonizer::interval);
    veloIds = ids (vykparams::Harmonizer::velRatio);
}

void HarmCtrlUnit2::updateStateFromVt (const juce::ValueTree& tree)
{
    auto apply = [&tree] (VykModulatableNumbBox& box, const juce::String& id, int j)
    {
        // A key the tree lacks leaves its control as it is, so a partial preset changes only what
        // it names.
        if (! tree.hasProperty (id))
            return;
        float v = tree.getProperty (id).toString().getFloatValue();
        if (! std::isfinite (v))
            return;
        // Slots 1 and 2 are modulation depths, 3 and 4 modulation sources. A stored depth of 1.7
        // becomes 1, and a source of -3 becomes 0. Slot 0, the value itself, is passed on
        // unclamped.
        if (j == 1 || j == 2)
            v = juce::jlimit (-1.0f, 1.0f, v);
        else if (j > 2)
            v = juce::jlimit (0.0f, (float) FxModKnob::numSources, v);
        box.setValue (j, v);
    };
    for (int j = 0; j < 5; ++j)
    {
        apply (pitchBox, pitchIds[j], j);
        apply (veloBox, veloIds[j], j);
    }
}

void HarmCtrlUnit2::calcGuiBaseStuff()
{
    // For w = 310 the number column takes 21 pixels and leaves 289: the pitch part gets 145 and
    // the velocity part 144, so the odd pixel goes left. The letters are 21 wide (0.15 * 145,
    // cut). The pitch letter starts at x = 22 and its box covers 43 to 165, one pixel short of the
    // velocity part at 166.
    const int w = getWidth(), h = getHeight();
    const int labW = juce::jmin (w, (int) (0.07 * w));
    const int skip = juce::jmin (labW, 2);
    numberLabel.setBounds (skip, 0, labW - skip, h);

    const int rem = w - labW;
    const int half = juce::jmin (rem, (int) (0.5 * rem));
    const int lw = (int) (0.15 * (rem - half));
    auto place = [h, lw] (int x, int width, juce::Label& letter, juce::Component& box)
    {
        // Taking the maximum first keeps the inner width at 0 or more in very narrow strips.
        const int inner = juce::jmax (width, 2) - 2;
        const int l = juce::jmin (lw, inner);
        letter.setBounds (x + 1, 0, l, h);
        box.setBounds (x + 1 + l, 0, inner - l, h);
    };
    place (labW, rem - half, pLabel, pitchBox);
    place (w - half, half, vLabel, veloBox);
}

void HarmCtrlUnit2::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxInnerBackground));
}

//============================================================================== panel
VykMidiFX_Harmonizer::VykMidiFX_Harmonizer (MidiFxHarmonizerData& d) : VykMidiFxPlatedPanel (d)
{
    for (int i = 0; i < 6; ++i)
    {
        addAndMakeVisible (voices[(size_t) i]);
        // Must come before setAttachments, which uses the ids this call creates.
        voices[(size_t) i].setUnitIndex (i);
    }
    presetExtension = ".midifxharm";
    presetFolder = defaultPresetFolder (2);
    titleLabel.setText ("Harmonizer", juce::dontSendNotification);
    widthFactor = 0.3;
    setOpaque (true);
}

void VykMidiFX_Harmonizer::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    setPowerButtonAttach (state, vykparams::idOf<vykparams::Harmonizer> (vykparams::Harmonizer::onoff));
    for (auto& v : voices)
    {
        v.pitchBox.setAttachments (state, v.pitchIds[0]);
        v.veloBox.setAttachments (state, v.veloIds[0]);
    }
    // Applied directly, so the voices match the button even if attaching it caused no change of
    // state.
    onoffButtonStateChange (powerButton.getToggleState());
}

void VykMidiFX_Harmonizer::initializeControls()
{
    minimizeButton.setToggleState (false, juce::sendNotificationSync);
    powerButton.setToggleState (true, juce::sendNotificationSync);
    for (auto& v : voices)
    {
        // Every voice starts with a pitch shift of 0 and a velocity ratio of 1.
        v.pitchBox.initKnobUnit (0.0f);
        v.veloBox.initKnobUnit (1.0f);
    }
}

void VykMidiFX_Harmonizer::onoffButtonStateChange (bool on)
{
    for (auto& v : voices)
        v.setEnabled (on);
}

void VykMidiFX_Harmonizer::updateFxStateFromVt (const juce::ValueTree& tree)
{
    loadGlobalState (tree);
    for (auto& v : voices)
        v.updateStateFromVt (tree);
}

void VykMidiFX_Harmonizer::calcGuiBaseStuff()
{
    // Cleared ahead of the minimised check, so no frame from the full-size layout is left over.
    framePath.clear();
    if (isMinimised())
        return;
    const int x0 = contentArea.getX(), y0 = contentArea.getY(), W = contentArea.getWidth(), H = contentArea.getHeight();
    const int mx = (int) (0.029 * W);
    const int sw = juce::jmax (0, W - 2 * mx), sh = juce::jmax (0, (int) (0.131 * H));
    const int g = juce::jmax (1, (int) (0.026 * H));
    // Centres the six strips and five gaps. For H = 400 a strip is 52 high and a gap 10, together
    // 362, so the first strip starts 19 below the top and 19 stay free at the bottom.
    int y = y0 + (int) ((H - 6 * sh - 5 * g) * 0.5);
    for (auto& v : voices)
    {
        v.setBounds (x0 + mx, y, sw, sh);
        y += sh + g;
    }
    // The frame is inset by 2 % of the width and the strips by 2.9 %, so it runs just outside
    // them.
    framePath.addRoundedRectangle ((float) (x0 + 0.02 * W), (float) (y0 + 0.015 * H), (float) juce::jmax (W - 2 * 0.02 * W, 0.0),
                                   (float) juce::jmax (H - 2 * 0.015 * H, 0.0), 2.0f);
}
