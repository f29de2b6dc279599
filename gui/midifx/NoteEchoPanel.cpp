/*
 * Builds the echo unit's editor, with eight step columns above a framed row of knobs, and keeps it
 * in step with the plugin's parameters. Edits travel through the attachments made in
 * setAttachments(), while a stored tree comes in through updateFxStateFromVt(), which moves the
 * controls with notification so that the same listeners run. Two controls also steer the view: the
 * Sync toggle picks which of two stacked delay knobs shows, and the repeat knob sets how many step
 * columns are enabled. Layout ends in calcGuiBaseStuff(), which gives steps its column list before
 * its bounds.
 */
#include "gui/midifx/NoteEchoPanel.h"
#include "core/UnitParams.h"

VykMidiFX_NoteEcho::VykMidiFX_NoteEcho (MidiFxNoteEchoData& d) : data (d)
{
    titleLabel.setText ("Note Echo", juce::dontSendNotification);
    widthFactor = 0.43;
    presetExtension = ".midifxnecho";
    presetFolder = defaultPresetFolder (6);

    addAndMakeVisible (steps);
    setUpLabel (repeatLabel, "Repeat");
    setUpKnob (repeatKnob, "Repeat");
    setUpKnob (syncDelayKnob, "Delay");
    setUpKnob (freeDelayKnob, "Delay_ftime");
    repeatKnob.onValueChange = [this]
    { repeatChanged(); };
    setUpLabel (delayLabel, "Delay");
    setUpLabel (offsetLabel, "Offset");
    setUpKnob (offsetKnob, "Offset");
    setUpLabel (pitchLabel, "Pitch");
    setUpKnob (pitchKnob, "Pitch");

    addAndMakeVisible (syncButton);
    syncButton.setLookAndFeel (&syncLook.get());
    syncButton.setClickingTogglesState (true);
    syncButton.setTooltip ("Delay Time Sync: Sync to host bpm");
    syncButton.setColour (juce::TextButton::buttonOnColourId, fixedColor (vykcolor::panelBackground));
    syncButton.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::fxInnerBackground));
    syncButton.setColour (juce::TextButton::textColourOffId, fixedColor (vykcolor::panelBackground).darker (1.5f));
    syncButton.setColour (juce::TextButton::textColourOnId, fixedColor (vykcolor::panelBackground).brighter (3.5f));
    syncButton.setOpaque (true);
    // This also fires on hover and press, so syncChanged() must give the same result when
    // repeated.
    syncButton.onStateChange = [this]
    { syncChanged(); };

    setOpaque (true);
    syncChanged();
    repeatChanged();
}

VykMidiFX_NoteEcho::~VykMidiFX_NoteEcho()
{
    // Attachments go while the controls they point to are still whole. The looks are unhooked
    // next, because a control does not own its look and JUCE expects no component to use one that
    // is being destroyed.
    syncAttachment.reset();
    sliderAttachments.clear();
    for (auto* s : { &syncDelayKnob, &freeDelayKnob, &offsetKnob, &repeatKnob, &pitchKnob })
        s->setLookAndFeel (nullptr);
    for (auto* l : { &delayLabel, &offsetLabel, &repeatLabel, &pitchLabel })
        l->setLookAndFeel (nullptr);
    syncButton.setLookAndFeel (nullptr);
}

void VykMidiFX_NoteEcho::setUpKnob (juce::Slider& s, const juce::String& name)
{
    addAndMakeVisible (s);
    s.setLookAndFeel (&knobLook.get());
    s.setName (name);
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // Angles in radians clockwise from the top: 1.3 pi to 2.7 pi is a sweep of 252 degrees with
    // the gap at the bottom. The last argument stops a drag at either end.
    s.setRotaryParameters (4.08407f, 8.482301f, true);
    s.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    s.setPopupMenuEnabled (true);
    s.setOpaque (true);
    s.setColour (juce::Slider::backgroundColourId, fixedColor (vykcolor::fxNumberBoxBackground));
    s.setColour (juce::Slider::textBoxTextColourId, fixedColor (vykcolor::fxPanelBackground).darker (0.6f));
    s.setColour (juce::Slider::textBoxOutlineColourId, fixedColor (vykcolor::fxPanelBackground).brighter (2.0f));
}

void VykMidiFX_NoteEcho::setUpLabel (juce::Label& l, const juce::String& text)
{
    addAndMakeVisible (l);
    l.setText (text, juce::dontSendNotification);
    l.setLookAndFeel (&titleLook.get());
    l.setJustificationType (juce::Justification::centred);
    l.setColour (juce::Label::backgroundColourId, fixedColor (vykcolor::fxInnerBackground));
    l.setColour (juce::Label::textColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    l.setOpaque (true);
}

// Both delay knobs have the same bounds, so exactly one may be visible. The hidden one keeps its
// value.
void VykMidiFX_NoteEcho::syncChanged()
{
    syncDelayKnob.setVisible (syncButton.getToggleState());
    freeDelayKnob.setVisible (! syncButton.getToggleState());
}

void VykMidiFX_NoteEcho::repeatChanged()
{
    // A knob value of 3 enables four columns and 7 enables all eight; the cast drops any fraction.
    steps.setStepSize ((int) repeatKnob.getValue() + 1);
}

// Old knob and Sync attachments are dropped before new ones are made, so no control is bound
// twice. A control whose parameter is missing stays unbound. The closing calls settle the view
// even when binding changed no value and so fired no callback.
void VykMidiFX_NoteEcho::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    setPowerButtonAttach (state, vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::onoff));
    sliderAttachments.clear();
    const std::pair<juce::Slider*, juce::String> knobs[] = {
        { &syncDelayKnob, vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::syncTime) },
        { &freeDelayKnob, vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::freeTime) },
        { &offsetKnob, vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::offset) },
        { &repeatKnob, vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::repeat) },
        { &pitchKnob, vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::pitch) },
    };
    for (const auto& [knob, id] : knobs)
        if (state.getParameter (id) != nullptr)
            sliderAttachments.push_back (std::make_unique<vyk::SliderAttachment> (state, id, *knob));
    syncAttachment.reset();
    if (state.getParameter (vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::sync)) != nullptr)
        syncAttachment = std::make_unique<vyk::ButtonAttachment> (state, vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::sync), syncButton);
    steps.setAttachments (state);
    syncChanged();
    repeatChanged();
    onoffButtonStateChange (powerButton.getToggleState());
}

// The defaults are set through the controls, so listeners hear of each change at once. Setting
// repeat to 3 runs repeatChanged() and leaves four columns enabled, though all eight have been
// reset.
void VykMidiFX_NoteEcho::initializeControls()
{
    minimizeButton.setToggleState (false, juce::sendNotificationSync);
    powerButton.setToggleState (true, juce::sendNotificationSync);
    steps.initialize();
    syncDelayKnob.setValue (0.0, juce::sendNotificationSync);
    freeDelayKnob.setValue (0.0, juce::sendNotificationSync);
    syncButton.setToggleState (true, juce::sendNotificationSync);
    offsetKnob.setValue (0.0, juce::sendNotificationSync);
    repeatKnob.setValue (3.0, juce::sendNotificationSync);
    pitchKnob.setValue (0.0, juce::sendNotificationSync);
}

void VykMidiFX_NoteEcho::minimizedButtonClicked()
{
    VykMidiFxPanelBase::minimizedButtonClicked();
    const juce::ScopedLock sl (steps.velocityRow.lock);
    // A bar still held here would get a mouseUp from the row's next press, drag or exit, so
    // folding the panel forgets it.
    steps.velocityRow.current = nullptr;
}

void VykMidiFX_NoteEcho::onoffButtonStateChange (bool on)
{
    for (auto* s : { &syncDelayKnob, &offsetKnob, &repeatKnob, &pitchKnob })
        s->setEnabled (on);
    // This flag sits on the container, while repeatChanged() sets flags on the single columns.
    // JUCE counts a component as enabled only if its parents are too, so switching back on
    // restores just the columns within the repeat count.
    steps.setEnabled (on);
}

void VykMidiFX_NoteEcho::updateFxStateFromVt (const juce::ValueTree& tree)
{
    loadGlobalState (tree);
    // Going through toString() accepts a number or its text. NaN and infinity become 0 so that
    // they can't reach a slider. On false, v still holds the previous value, hence the test before
    // each use.
    auto read = [&tree] (const juce::String& id, double& v)
    {
        if (! tree.hasProperty (id))
            return false;
        v = tree.getProperty (id).toString().getDoubleValue();
        if (! std::isfinite (v))
            v = 0.0;
        return true;
    };
    double v = 0.0;
    if (read (vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::syncTime), v))
        syncDelayKnob.setValue (v, juce::sendNotificationSync);
    if (read (vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::freeTime), v))
        freeDelayKnob.setValue (v, juce::sendNotificationSync);
    if (read (vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::sync), v))
        syncButton.setToggleState (v > 0.5, juce::sendNotificationSync);
    if (read (vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::offset), v))
        offsetKnob.setValue (v, juce::sendNotificationSync);
    if (read (vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::repeat), v))
        repeatKnob.setValue (v, juce::sendNotificationSync);
    if (read (vykparams::idOf<vykparams::NoteEcho> (vykparams::NoteEcho::pitch), v))
        pitchKnob.setValue (v, juce::sendNotificationSync);
    steps.loadStateFromVt (tree);
    // setToggleState() sends nothing when Sync already has the loaded state, so the visibility is
    // settled here too.
    syncChanged();
}

void VykMidiFX_NoteEcho::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxPanelBackground));
    paintGlobalStuff (g);
    if (! knobFrame.isEmpty())
    {
        g.setColour (fixedColor (vykcolor::fxInnerBackground));
        g.fillRoundedRectangle (knobFrame.toFloat(), 2.0f);
    }
    dDFocusPaint (g);
}

void VykMidiFX_NoteEcho::resized()
{
    resizeGlobalStuff();
    calcGuiBaseStuff();
}

void VykMidiFX_NoteEcho::calcGuiBaseStuff()
{
    if (isMinimised())
        return;
    const float AX = (float) contentArea.getX(), AY = (float) contentArea.getY();
    const float AW = (float) contentArea.getWidth(), AH = (float) contentArea.getHeight();
    const float h = (float) getHeight();
    const float mx = 0.045f * h, my = 0.04f * h;
    const float W1 = juce::jmax (AW - 2.0f * mx, 0.0f), H1 = juce::jmax (AH - 2.0f * my, 0.0f);
    const float X1 = AX + mx, T1 = AY + my;
    const float Hs = juce::jmin (H1, 0.62f * H1);
    const int Wr = juce::roundToInt (W1);

    // Eight equal columns with seven gaps of 1 pixel; half of the remaining width goes before the
    // first. With Wr = 400, cw is 48, columns and gaps take 391, and x starts at 4 and advances by
    // 49. The rows read x from their own left edge and ignore the y given here.
    const int cw = (int) (0.1215f * (float) Wr);
    juce::RectangleList<int> columns;
    int x = (int) ((float) (Wr - 8 * cw - 7) * 0.5f);
    for (int k = 0; k < 8; ++k)
    {
        const juce::Rectangle<int> r (x, juce::roundToInt (T1), cw, juce::roundToInt (Hs));
        if (! r.isEmpty())
            columns.addWithoutMerging (r);
        x += cw + 1;
    }
    // The list must be in place first, because setBounds() triggers the layout that reads it. JUCE
    // skips resized() for an unchanged size, but then the columns are unchanged as well.
    steps.setBaseBoundsList (columns);
    steps.setBounds (juce::roundToInt (X1), juce::roundToInt (T1), Wr, juce::roundToInt (Hs));

    const float R = H1 - Hs;
    const float g = juce::jmin (R, 0.08f * R);
    knobFrame = { (double) X1, (double) (T1 + Hs + g), (double) W1, (double) (R - g) };

    const float dx = 0.035f * W1, dy = 0.11f * R;
    const int ax = juce::roundToInt (X1 + dx), ay = juce::roundToInt (T1 + Hs + dy);
    const int W2 = juce::roundToInt (juce::jmax (W1 - 2.0f * dx, 0.0f)), H2 = juce::roundToInt (juce::jmax (R - 2.0f * dy, 0.0f));
    // With W2 = 400 and H2 = 100: a1 = 10, rest = 90, L = 18, kw = 68, g2 = 25 and leftover = 35,
    // so X0 is ax + 35. Then kh = 56 and trim = 12: labels span 10 to 44 below ay and knobs 56 to
    // 100, with trim as the space between.
    const int a1 = juce::jmin (H2, (int) (0.1f * (float) H2));
    const int rest = H2 - a1;
    const int L = juce::jmin (W2, (int) (0.2f * (float) rest));
    const int kw = (int) (0.18f * (float) (W2 - L));
    const int g2 = (int) (0.37 * kw);
    const int leftover = W2 - L - 4 * kw - 3 * g2;
    const int X0 = ax + L + (int) ((float) leftover * 0.5f);
    const int kh = juce::jmin (rest, (int) (0.63f * (float) rest));
    const int trim = juce::jmin (kh, (int) (0.23f * (float) kh));
    juce::Label* labels[] = { &delayLabel, &offsetLabel, &repeatLabel, &pitchLabel };
    juce::Slider* knobs[] = { &syncDelayKnob, &offsetKnob, &repeatKnob, &pitchKnob };
    for (int j = 0; j < 4; ++j)
    {
        const int cx = X0 + j * (juce::jmax (kw, 0) + g2);
        labels[j]->setBounds (cx, ay + a1, juce::jmax (kw, 0), rest - kh);
        knobs[j]->setBounds (cx, ay + H2 - kh + trim, juce::jmax (kw, 0), kh - trim);
    }
    freeDelayKnob.setBounds (syncDelayKnob.getBounds());
    const int s = juce::jmax (kh - trim, 0);
    // A square to the left of the delay knob: with s = 44 it starts 52 pixels before X0, leaving a
    // gap of 8.
    syncButton.setBounds (X0 - (int) (1.2f * (float) s), syncDelayKnob.getY(), s, s);
}
