/*
 * Builds the scale unit's panel and ties its root knob, root-shift switch and preset arrows to the
 * map editor. A root change goes from the knob through rootChanged to the note label and the map
 * editor, which then refreshes its table display. Saving builds a unit tree from the shared scale
 * data, both for a parent tree and for preset XML, while loading returns through
 * updateFxStateFromVt. Layout runs the base class's part first and then derives this panel's
 * positions from contentArea.
 */
#include "gui/midifx/ScalePanel.h"
#include "core/UnitParams.h"

VykMidiFX_Scaler::VykMidiFX_Scaler (juce::ValueTree scaleTree, MidiFxScaleData& d)
    : mapEditor (scaleTree, d), scaleData (d)
{
    presetExtension = ".midifxscale";
    presetFolder = defaultPresetFolder (3);
    titleLabel.setText ("Scale", juce::dontSendNotification);
    widthFactor = 0.295;

    addAndMakeVisible (mapEditor);

    addAndMakeVisible (rootLabel);
    // The label does not own its look, so the destructor sets it back to null.
    rootLabel.setLookAndFeel (&labelLook.get());
    rootLabel.setText ("C", juce::dontSendNotification);
    rootLabel.setJustificationType (juce::Justification::centredRight);
    rootLabel.setColour (juce::Label::textColourId, fixedColor (vykcolor::lightText));
    rootLabel.setColour (juce::Label::backgroundColourId, fixedColor (vykcolor::fxInnerBackground));
    rootLabel.setOpaque (true);

    addAndMakeVisible (rootKnob);
    rootKnob.knob.setName ("Root");
    rootKnob.setBgColor (fixedColor (vykcolor::fxInnerBackground));
    rootKnob.circle1.setOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    rootKnob.circle2.setOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    rootKnob.knob.setColour (juce::Slider::thumbColourId, fixedColor (vykcolor::fxKnobThumb));
    rootKnob.knob.setTooltip ("Sets the root key");
    // Runs on a notified value change from whatever source, not just on a mouse drag.
    rootKnob.knob.onValueChange = [this]
    { rootChanged(); };

    addAndMakeVisible (rootShiftButton);
    rootShiftButton.setTooltip ("Transpose the incoming notes with root value then applies the scale filter");
    rootShiftButton.setLookAndFeel (&rootShiftLook.get());
    rootShiftButton.setClickingTogglesState (true);
    rootShiftButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight
                                       | juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    rootShiftButton.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::fxPanelBackground).darker (1.5f));
    rootShiftButton.setColour (juce::TextButton::buttonOnColourId, fixedColor (vykcolor::fxPanelBackground).brighter (2.0f));
    rootShiftButton.setColour (juce::TextButton::textColourOffId, fixedColor (vykcolor::fxPanelBackground).brighter (0.3f));
    rootShiftButton.setColour (juce::TextButton::textColourOnId, fixedColor (vykcolor::fxPanelBackground).darker (0.5f));
    rootShiftButton.setOpaque (true);
    // JUCE also calls onClick when setToggleState changes the state with a notification, so the
    // reset in initializeControls refreshes the table too.
    rootShiftButton.onClick = [this]
    { mapEditor.updateScaleTableForStepDisp(); };

    for (auto* b : { &prevButton, &nextButton })
    {
        addAndMakeVisible (b);
        b->setLookAndFeel (&arrowLook.get());
        b->setTooltip ("Cycle through scale preset files");
        b->setOpaque (true);
        b->setColour (juce::TextButton::buttonOnColourId, fixedColor (vykcolor::fxPanelBackground).brighter (0.7f));
        b->setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::fxInnerBackground));
        b->setColour (juce::TextButton::textColourOffId, fixedColor (vykcolor::fxPanelBackground).brighter (1.0f));
        b->setColour (juce::TextButton::textColourOnId, fixedColor (vykcolor::fxPanelBackground).darker (1.0f));
    }
    // The capture fixes the direction when each lambda is made, so one body serves both arrows:
    // false for prevButton, true for nextButton.
    for (auto* b : { &prevButton, &nextButton })
        b->onClick = [this, next = b == &nextButton]
        {
            // Read at click time, so that stepping starts from the preset linked now and not from
            // the one linked at construction.
            auto current = presetLink.targetPath();
            presetSelectArrow (next, current, presetFolder);
        };

    // Holds because paint fills the whole area before anything else; JUCE will not draw what lies
    // behind the panel.
    setOpaque (true);
}

VykMidiFX_Scaler::~VykMidiFX_Scaler()
{
    // Dropped before the looks are cleared, so the parameter no longer drives the button during
    // teardown.
    rootShiftAttachment.reset();
    rootLabel.setLookAndFeel (nullptr);
    for (auto* b : { &rootShiftButton, &prevButton, &nextButton })
        b->setLookAndFeel (nullptr);
}

// The label and the map editor both take their root from here, so they cannot disagree. A knob
// value of 4.9 gives 4, and 13 gives 11.
int VykMidiFX_Scaler::currentRoot() const
{
    return juce::jlimit (0, 11, (int) rootKnob.knob.getValue());
}

void VykMidiFX_Scaler::rootChanged()
{
    const int root = currentRoot();
    rootLabel.setText (noteNames[root], juce::dontSendNotification);
    // The new root is handed over before the refresh, so the refresh does not run with the old
    // one.
    mapEditor.setCurRoot (root);
    mapEditor.updateScaleTableForStepDisp();
}

void VykMidiFX_Scaler::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    setPowerButtonAttach (state, vykparams::idOf<vykparams::Scale> (vykparams::Scale::onoff));
    rootKnob.setAttachments (state, vykparams::idOf<vykparams::Scale> (vykparams::Scale::root));
    // The old attachment must go before a new one is made, or two would be bound to the button for
    // a moment. If the parameter does not exist, the pointer stays null and the button works
    // unattached.
    rootShiftAttachment.reset();
    if (state.getParameter (vykparams::idOf<vykparams::Scale> (vykparams::Scale::rootShift)) != nullptr)
        rootShiftAttachment = std::make_unique<vyk::ButtonAttachment> (state, vykparams::idOf<vykparams::Scale> (vykparams::Scale::rootShift), rootShiftButton);
    // Done by hand because attaching a knob that already shows the parameter's value changes
    // nothing and so need not call rootChanged. The table refresh follows from
    // onoffButtonStateChange below.
    const int root = currentRoot();
    rootLabel.setText (noteNames[root], juce::dontSendNotification);
    mapEditor.setCurRoot (root);
    onoffButtonStateChange (powerButton.getToggleState());
}

void VykMidiFX_Scaler::onoffButtonStateChange (bool on)
{
    mapEditor.setEnabled (on);
    mapEditor.repaint();
    rootKnob.setEnabled (on);
    rootShiftButton.setEnabled (on);
    rootLabel.setVisible (on);
    // Comes last, after the enabled states are set; setAttachments also relies on it for its
    // refresh.
    mapEditor.updateScaleTableForStepDisp();
}

void VykMidiFX_Scaler::initializeControls()
{
    // Synchronous notification makes the button's callbacks finish before the next line. A button
    // that is already in the wanted state sends nothing.
    minimizeButton.setToggleState (false, juce::sendNotificationSync);
    powerButton.setToggleState (true, juce::sendNotificationSync);
    titleLabel.setText ("Scale", juce::dontSendNotification);
    rootKnob.initKnobUnit (0.0);
    rootShiftButton.setToggleState (false, juce::sendNotificationSync);
    mapEditor.initialize();
}

void VykMidiFX_Scaler::addLocalVtToParentVt (juce::ValueTree& parent)
{
    // A ValueTree is a handle to shared data, so the caller's tree gains the child. With no undo
    // manager the append is not an undo step.
    parent.appendChild (makeUnitTree (scaleData), nullptr);
}

std::unique_ptr<juce::XmlElement> VykMidiFX_Scaler::getXmlStateForSaveingPreset (const juce::String& name)
{
    auto xml = makeUnitTree (scaleData).createXml();
    // createXml gives null for an invalid tree, and the caller then receives that null.
    if (xml != nullptr)
        xml->setAttribute ("presetname", name);
    return xml;
}

void VykMidiFX_Scaler::updateFxStateFromVt (const juce::ValueTree& tree)
{
    loadGlobalState (tree);
    // A tree without this property leaves the present map as it is.
    if (tree.hasProperty ("fx_scale_table"))
        mapEditor.loadScaleMapFromString (tree["fx_scale_table"].toString());
}

void VykMidiFX_Scaler::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxPanelBackground));
    paintGlobalStuff (g);
    // The path is empty while the panel is minimised, so the inner plate is skipped.
    if (! backgroundPath.isEmpty())
    {
        g.setColour (fixedColor (vykcolor::fxInnerBackground));
        g.fillPath (backgroundPath);
    }
    dDFocusPaint (g);
}

void VykMidiFX_Scaler::resized()
{
    resizeGlobalStuff();
    calcGuiBaseStuff();
}

void VykMidiFX_Scaler::calcGuiBaseStuff()
{
    // Cleared before the early return, so a minimised panel does not keep painting its old plate.
    backgroundPath.clear();
    if (isMinimised())
        return;

    const int ax = contentArea.getX(), ay = contentArea.getY(), aw = contentArea.getWidth(), ah = contentArea.getHeight();
    // For a content area 300 wide and 200 high at x 0, g is 7 and the editor becomes 186 by 186 at
    // x 10. It is square as long as the area is at least as wide as it is high.
    const int g = juce::jmax ((int) (0.038f * ah), 2);
    const int ew = juce::jmax (juce::jmin (ah, aw) - 2 * g, 0), eh = juce::jmax (ah - 2 * g, 0);
    const int ex = ax + g + juce::jmax ((int) (0.02f * ew), 1), ey = ay + g;
    mapEditor.setBounds (ex, ey, ew, eh);

    // The right column takes what the editor leaves, less a tenth on each side: with er 196 and ar
    // 300, cw is 104, ix 206 and iw 84. The limits keep sizes from going negative in a narrow
    // panel.
    const int er = ex + ew, ar = ax + aw, cw = juce::jmax (ar - er, 0);
    const int ix = juce::jmin (er, ar) + (int) (0.1f * cw), iw = juce::jmax (cw - 2 * (int) (0.1f * cw), 0);
    const int iy = ay + (int) (0.03f * ah), ih = juce::jmax (ah - 2 * (int) (0.03f * ah), 0);

    const int rowH = juce::jmin ((int) (0.18f * ih), ih);
    const int rowW = iw - (int) (0.05f * iw);
    const int arrowsW = juce::jmin ((int) (0.6f * rowW), rowW);
    const int bx = ix + (int) (0.1f * arrowsW), bw = juce::jmax (arrowsW - 2 * (int) (0.1f * arrowsW), 0);
    const int by = iy + (int) (0.15f * rowH), bh = juce::jmax (rowH - 2 * (int) (0.15f * rowH), 0);
    // Both arrows get the same width and the rest is the gap between them: bw 50 gives 22 each and
    // a gap of 6.
    const int lw = juce::jmin ((int) (0.45f * bw), bw), rw = juce::jmin (bw - lw, lw);
    prevButton.setBounds (bx, by, lw, bh);
    nextButton.setBounds (bx + bw - rw, by, rw, bh);

    const int labelH = rowH - (int) (0.1f * rowH);
    rootLabel.setBounds (ix + arrowsW - 1, iy, juce::jmax (0, rowW - arrowsW), labelH);

    const int kh = (int) (0.515f * ah), kw = (int) (0.69f * kh);
    const int kx = ix + iw / 2 - kw / 2, ky = iy + labelH + (int) (0.07f * labelH);
    rootKnob.setBounds (kx, ky, kw, kh);

    // The switch fills the space under the knob. If the knob reaches the bottom, below is 0 and
    // the switch gets no height.
    const int kb = ky + kh, bottom = ay + ah, below = juce::jmax (bottom - kb, 0);
    const int t = (int) (0.15f * below), b2 = juce::jmax (below - 2 * t, 0);
    rootShiftButton.setBounds (kx + 2, juce::jmin (kb, bottom) + t, juce::jmax (kw - 4, 0), b2 - (int) (0.15f * b2));

    // The plate is measured against the whole panel, not contentArea, and starts at the editor's
    // right edge. With 100 pixels left over it is 86 wide with 7 on either side.
    const float W = (float) getWidth(), H = (float) getHeight();
    const float left = juce::jmin ((float) er, W), bw2 = juce::jmax (W - (float) er, 0.0f);
    backgroundPath.addRoundedRectangle (left + 0.07f * bw2, 0.025f * H, juce::jmax (bw2 - 0.14f * bw2, 0.0f),
                                        juce::jmax (H - 0.05f * H, 0.0f), 2.0f);
}
