/*
 * Draws a two-octave keyboard and the transpose panel around it, with the knob holding the shift.
 * A clicked key finds its panel and sets the knob; a knob change queues an async update that
 * presses the matching key. The circle ends because setKeyDown skips a key that is already down
 * and a slider set to its present value sends no notification. Separately, the panel listens to
 * the MIDI map tree and shows the mapped key range as text.
 */
#include "gui/midifx/TransposePanel.h"
#include "core/UnitParams.h"

//============================================================================== keyboard
void myMidiKeyComp2::keyButton::paintButton (juce::Graphics& g, bool over, bool)
{
    const auto b = getLocalBounds();
    g.setColour (frameColour);
    g.fillRect (b);
    // Black keys keep a one-pixel frame, while white keys fill their bounds. Limiting the inset to
    // half the size stops a tiny key from getting a negative rectangle.
    const int r = white ? 0 : 1;
    const auto inner = b.reduced (juce::jmin (r, b.getWidth() / 2), juce::jmin (r, b.getHeight() / 2)).toFloat();
    auto c = getToggleState() ? downColour : upColour;
    if (over)
        c = c.darker (0.18f);
    g.setColour (c);
    g.fillRoundedRectangle (inner, 1.0f);
    // A released black key gets a lighter face on its upper three quarters. It is mixed from
    // upColour, not c, so the hover darkening shows on the lower quarter.
    if (! white && ! getToggleState())
    {
        g.setColour (upColour.brighter (0.15f));
        g.fillRect (inner.withHeight (0.75f * inner.getHeight()));
    }
}

myMidiKeyComp2::myMidiKeyComp2()
{
    const auto base = colorTheme->getColor (vykcolor::fxPanelBackground);
    auto setUp = [this, base] (keyButton& k, bool white, int offset)
    {
        k.white = white;
        k.noteOffset = offset;
        k.upColour = white ? base.brighter (3.0f) : base.darker (0.7f);
        k.downColour = juce::Colour (0xffe4dd43);
        k.frameColour = base.darker (1.0f);
        k.setClickingTogglesState (true);
        // The shared group id makes JUCE release the other keys when one is pressed, so at most
        // one is down. It works among siblings, so the keys must share this parent.
        k.setRadioGroupId (1000);
        addAndMakeVisible (k);
        // Capturing the key by reference is valid because keys are members of this component and
        // do not move in memory.
        k.onClick = [&k]
        {
            // When one key goes down, JUCE also notifies the key it releases. Without this check
            // the released key would write its own offset to the knob.
            if (! k.getToggleState())
                return;
            // With no such panel above the keyboard, a key lights up and sets nothing.
            if (auto* panel = k.findParentComponentOfClass<VykMidiFX_Transp>())
                panel->keyClicked (k.noteOffset);
        };
    };
    // White keys are added before black ones because later siblings lie on top. In the other order
    // the white keys would cover the black ones and take their clicks.
    for (int i = 0; i < 15; ++i)
        setUp (whiteKeys[(size_t) i], true, whiteOffsets[i]);
    for (int i = 0; i < 10; ++i)
        setUp (blackKeys[(size_t) i], false, blackOffsets[i]);
}

// Looks the offset up in the two tables, which together hold each value from 0 to 24 once, so the
// final return is not reached. Offset 13 is not white and stands at index 5 of blackOffsets, which
// gives blackKeys[5].
myMidiKeyComp2::keyButton& myMidiKeyComp2::keyAt (int k)
{
    k = juce::jlimit (0, 24, k);
    for (int i = 0; i < 15; ++i)
        if (whiteOffsets[i] == k)
            return whiteKeys[(size_t) i];
    for (int i = 0; i < 10; ++i)
        if (blackOffsets[i] == k)
            return blackKeys[(size_t) i];
    return whiteKeys[0];
}

void myMidiKeyComp2::setKeyDown (int k)
{
    // Unlike keyAt, this ignores an offset out of range instead of pressing the nearest end key.
    if (k < 0 || k > 24)
        return;
    auto& key = keyAt (k);
    // The notification runs the key's onClick, which writes k - 12 back to the knob; that changes
    // nothing when the knob already holds this whole number.
    if (! key.getToggleState())
        key.setToggleState (true, juce::sendNotificationSync);
}

void myMidiKeyComp2::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void myMidiKeyComp2::resized()
{
    const int w = getWidth(), h = getHeight();
    const int IW = w > 2 ? w - 2 : 0, IH = h >= 3 ? h - 2 : 0;
    // Fifteen keys and fourteen one-pixel gaps are centred in the width. At w 312, IW is 310, KW
    // 18 and x starts at 14; the last key ends at 298, leaving 14 on the right.
    const int KW = juce::jmax (0, (int) (0.06 * IW));
    int x = (int) (0.5 * (IW - 15 * KW - 14)) + 1;
    for (auto& k : whiteKeys)
    {
        k.setBounds (x, 1, KW, IH);
        x += KW + 1;
    }
    const int BW = juce::jmax (0, KW - 2 * (int) (0.15 * KW)), BH = IH - (int) (0.33 * IH);
    // Index of the white key to the left of each black one. It skips 2, 6, 9 and 13, where two
    // white keys a semitone apart have no black key between them.
    const int under[10] = { 0, 1, 3, 4, 5, 7, 8, 10, 11, 12 };
    // Shifting left by half the black width centres the key on the white key's right edge: with
    // that edge at 32 and BW 14 it spans 25 to 39.
    for (int i = 0; i < 10; ++i)
        blackKeys[(size_t) i].setBounds (whiteKeys[(size_t) under[i]].getRight() - BW / 2, 1, BW, BH);
}

//============================================================================== panel
VykMidiFX_Transp::VykMidiFX_Transp (MidiFxTranspData& d, juce::ValueTree midiMap) : data (d), midiMapState (midiMap)
{
    presetExtension = ".midifxtp";
    presetFolder = defaultPresetFolder (1);
    titleLabel.setText ("Transpose", juce::dontSendNotification);
    widthFactor = 0.27;

    addAndMakeVisible (keyboard);
    keyboard.background = fixedColor (vykcolor::fxPanelBackground);

    addAndMakeVisible (knob);
    knob.knob.setName ("TP");
    knob.setBgColor (fixedColor (vykcolor::fxInnerBackground));
    knob.circle1.setOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    knob.circle2.setOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    knob.knob.setColour (juce::Slider::thumbColourId, fixedColor (vykcolor::fxKnobThumb));
    knob.knob.addListener (this);
    knob.knob.setTooltip ("Transposes the incoming midi notes");

    addAndMakeVisible (valueLabel);
    valueLabel.setLookAndFeel (&valueLook.get());
    valueLabel.setJustificationType (juce::Justification::centred);
    valueLabel.setColour (juce::Label::backgroundColourId, fixedColor (vykcolor::fxInnerBackground));
    valueLabel.setColour (juce::Label::textColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    valueLabel.setEditable (false);
    // The label shares the slider's value object, so its text follows the knob without a listener.
    // It is not editable, so it cannot write back by typing.
    valueLabel.getTextValue().referTo (knob.knob.getValueObject());

    addAndMakeVisible (midiCtrlButton);
    midiCtrlButton.setLookAndFeel (&midiCtrlLook.get());
    midiCtrlButton.setClickingTogglesState (true);
    midiCtrlButton.setTooltip ("If active, you can control transpose value by midi note input");
    midiCtrlButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    midiCtrlButton.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::fxInnerBackground));
    midiCtrlButton.setColour (juce::TextButton::textColourOffId, fixedColor (vykcolor::fxInnerBackground).brighter (0.25f));
    midiCtrlButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    midiCtrlButton.setOpaque (true);
    // This callback fires for hover and press as well as for the toggle, so it just copies the
    // toggle state and may run repeatedly.
    midiCtrlButton.onStateChange = [this]
    { keyRangeLabel.setVisible (midiCtrlButton.getToggleState()); };

    addAndMakeVisible (keyRangeLabel);
    keyRangeLabel.setText ("--------", juce::dontSendNotification);
    keyRangeLabel.setLookAndFeel (&keyRangeLook.get());
    keyRangeLabel.setJustificationType (juce::Justification::centredLeft);
    keyRangeLabel.setColour (juce::Label::backgroundColourId, fixedColor (vykcolor::fxInnerBackground));
    keyRangeLabel.setColour (juce::Label::textColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    keyRangeLabel.setOpaque (true);
    keyRangeLabel.setVisible (false);

    // A ValueTree listener belongs to the handle it was added to, which is why the panel keeps its
    // own member handle and removes itself from that same one.
    midiMapState.addListener (this);
    setOpaque (true);
    // The listener reports later changes only, so the text for the present map is set here.
    updateTrigNoteDisp();
}

VykMidiFX_Transp::~VykMidiFX_Transp()
{
    // Both listeners write to child components or queue work for them, so they are cut before the
    // rest of the teardown.
    midiMapState.removeListener (this);
    knob.knob.removeListener (this);
    midiCtrlAttachment.reset();
    valueLabel.setLookAndFeel (nullptr);
    midiCtrlButton.setLookAndFeel (nullptr);
    keyRangeLabel.setLookAndFeel (nullptr);
}

void VykMidiFX_Transp::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    setPowerButtonAttach (state, vykparams::idOf<vykparams::Transpose> (vykparams::Transpose::onoff));
    knob.setAttachments (state, vykparams::idOf<vykparams::Transpose> (vykparams::Transpose::transpose));
    // Attaching a knob that already shows the parameter's value need not call sliderValueChanged,
    // so the key update is queued explicitly. Cancelling first leaves a single pending update.
    cancelPendingUpdate();
    triggerAsyncUpdate();
    onoffButtonStateChange (powerButton.getToggleState());
    midiCtrlAttachment.reset();
    if (state.getParameter (vykparams::idOf<vykparams::Transpose> (vykparams::Transpose::midiCtrl)) != nullptr)
        midiCtrlAttachment = std::make_unique<vyk::ButtonAttachment> (state, vykparams::idOf<vykparams::Transpose> (vykparams::Transpose::midiCtrl), midiCtrlButton);
    // Repeated here because the button may sit at its value already, or have no parameter, and
    // then no state change arrives.
    keyRangeLabel.setVisible (midiCtrlButton.getToggleState());
}

// The middle key, offset 12, means no shift: offset 19 gives 7 and offset 0 gives -12. The
// synchronous notification lets the knob's listeners see the value before this returns.
void VykMidiFX_Transp::keyClicked (int offset)
{
    const double v = juce::jlimit (-12.0, 12.0, (double) (offset - 12));
    knob.knob.setValue (v, juce::sendNotificationSync);
}

void VykMidiFX_Transp::sliderValueChanged (juce::Slider*)
{
    // Just queues, so a burst of changes ends in one key press and the keyboard is not altered in
    // the middle of a key's own click.
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void VykMidiFX_Transp::handleAsyncUpdate()
{
    // Reads the value at delivery, so the latest one wins. The cast drops the fraction toward zero
    // before the shift: -5 presses key 7, and -0.5 presses key 12.
    keyboard.setKeyDown ((int) knob.knob.getValue() + 12);
}

void VykMidiFX_Transp::updateTrigNoteDisp()
{
    // The default 129 lies outside the note range, so a missing property shows dashes. Going
    // through text accepts a number stored either as a number or as a string.
    const int v = midiMapState.getProperty ("midimap_tp", 129).toString().getIntValue();
    // The range covers 24 semitones above the mapped note and is capped at 127: 60 shows the names
    // of 60 and 84, while 110 shows those of 110 and 127.
    if (v < 0 || v > 127)
        keyRangeLabel.setText ("--------", juce::dontSendNotification);
    else
        keyRangeLabel.setText (getNoteStr (v) + " to " + getNoteStr (juce::jmin (v, 103) + 24), juce::dontSendNotification);
}

void VykMidiFX_Transp::initializeControls()
{
    minimizeButton.setToggleState (false, juce::sendNotificationSync);
    powerButton.setToggleState (true, juce::sendNotificationSync);
    knob.setKnobVal (0, 0.0f);
}

void VykMidiFX_Transp::onoffButtonStateChange (bool on)
{
    knob.setEnabled (on);
    keyboard.setEnabled (on);
    valueLabel.setVisible (on);
    // The keys paint the same colours whether enabled or not, so the lowered alpha is what shows
    // that the unit is off.
    const float alpha = on ? 1.0f : 0.35f;
    if (keyboard.getAlpha() != alpha)
        keyboard.setAlpha (alpha);
}

void VykMidiFX_Transp::updateFxStateFromVt (const juce::ValueTree& tree)
{
    // Only the global state and the knob's stored keys come from the tree; the MIDI map is not
    // touched here.
    loadGlobalState (tree);
    loadModKnobKeys (knob, tree, vykparams::idOf<vykparams::Transpose> (vykparams::Transpose::transpose));
}

void VykMidiFX_Transp::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxPanelBackground));
    paintGlobalStuff (g);
    if (! platePath.isEmpty())
    {
        g.setColour (fixedColor (vykcolor::fxInnerBackground));
        g.fillPath (platePath);
    }
    dDFocusPaint (g);
}

void VykMidiFX_Transp::resized()
{
    resizeGlobalStuff();
    calcGuiBaseStuff();
}

void VykMidiFX_Transp::calcGuiBaseStuff()
{
    platePath.clear();
    if (isMinimised())
        return;
    const int CX = contentArea.getX(), CY = contentArea.getY(), CW = contentArea.getWidth(), CH = contentArea.getHeight();
    // The lower 40 percent goes to the keyboard and the rest to the knob. A content height of 200
    // gives B 80 and U 120, with UB as the line between them.
    const int B = juce::jmin (CH, (int) (0.4 * CH)), U = CH - B, UB = CY + U;

    // K is the side of the knob's outer box and i its inset. With U 120 and CW 300 at CX 0, K is
    // 88, i is 9, BX 115, BW 70 and BH 104.
    const int K = (int) (0.735 * U), i = (int) (0.105 * K);
    const int boxH = U - (int) (0.09 * U);
    const int x = CX + CW / 2 - K / 2, y = CY + U / 2 - boxH / 2;
    const int BX = x + i, BY = juce::jmin (y + i, UB - 2), BW = juce::jmax (0, K - 2 * i), BH = UB - 2 - BY;

    const int AW = juce::jmax (0, CW - 2 * (int) (0.08 * B)), AH = juce::jmax (0, B - 2 * (int) (0.1 * B));
    // Each white key gets at least 2 pixels of the width, so the keyboard is never narrower than
    // 31. With AW 288 the result is 277.
    const int KW = (int) (15 * juce::jmax (2.0, 0.0641 * AW)) + 1;
    const int KH = juce::jmax (0, AH - (int) (0.12 * AH));
    const int KX = CX + CW / 2 - KW / 2, KY = UB + (int) (0.1 * B) + (int) (0.07 * KH);
    keyboard.setBounds (KX, KY, KW, KH);

    // The plate reaches from the content's top down to the keyboard's top edge, so KY has to be
    // known first.
    juce::Rectangle<float> plate ((float) CX, (float) juce::jmin (CY, KY), (float) CW, (float) juce::jmax (0, KY - CY));
    plate = plate.reduced (0.03f * (float) CW, 0.07f * plate.getHeight());
    platePath.addRoundedRectangle (plate, 2.0f);

    const int px = juce::roundToInt (plate.getX()), py = juce::roundToInt (plate.getY());
    const int pw = juce::roundToInt (plate.getWidth()), ph = juce::roundToInt (plate.getHeight());
    // The knob takes its size from the box but is centred on the plate, which can differ from the
    // box's own centre.
    knob.setBounds (px + pw / 2 - BW / 2, py + ph / 2 - BH / 2, BW, juce::jmax (0, BH));

    const int plateRight = juce::roundToInt (plate.getRight());
    // G is the free strip between the knob box and the plate's right edge. With edges at 185 and
    // 291 it is 106, so e is 24 and the value label runs from 209 to 267.
    const int G = juce::jmax (0, plateRight - (BX + BW)), e = (int) (0.23 * G), f = (int) (0.3 * BH);
    valueLabel.setBounds (juce::jmin (BX + BW, plateRight) + e, BY + f, juce::jmax (0, G - 2 * e), juce::jmax (0, BH - 2 * f));

    const int S = juce::jmin (U, (int) (0.23 * U));
    midiCtrlButton.setBounds (CX + (int) (0.07 * CW), (int) (0.075 * CW), S, S);
    // The range label starts at the switch's left edge and stops short of the knob box. When there
    // is no room, its width becomes 0 instead of negative.
    const int left = midiCtrlButton.getX(), right = BX - (int) (0.3 * S);
    keyRangeLabel.setBounds (juce::jmin (left, right), midiCtrlButton.getY() + S + (int) (0.5 * S), juce::jmax (0, right - left), (int) (0.8 * S));
}
