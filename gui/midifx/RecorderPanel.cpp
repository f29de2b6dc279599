/*
 * Lets the user arm the MIDI recorder, type a record length and drag out the finished take. A
 * click on the record button writes the armed flag in the shared MidiRecData and starts a poll,
 * which waits for that flag to clear and then shows the export icon if there is a take. Changes of
 * the recorder's state value arrive separately, through an async update that shows or hides the
 * controls. The length goes from the typed text through parseTypedLength() to the knob, and
 * lengthText() turns the knob's value back into text.
 */
#include "gui/midifx/RecorderPanel.h"
#include "core/ParamText.h"
#include "gui/base/EditorActions.h"
#include <cmath>
#include "core/UnitParams.h"

//============================================================================== knob
RecLengKnob::RecLengKnob()
{
    setTooltip ("Sets the recording length. 0~128");
}

void RecLengKnob::mouseDown (const juce::MouseEvent& e)
{
    // Popup and Ctrl clicks open nothing and start no timer.
    if (e.mods.isPopupMenu() || e.mods.isCtrlDown())
        return;
    openResetCountWndw();
    // While the call-out is being opened the knob may get no mouseExit, so timerCallback() checks
    // every 300 ms whether the pointer has left, then repaints once and stops.
    startTimer (300);
}

void RecLengKnob::timerCallback()
{
    if (! isMouseOver (true))
    {
        stopTimer();
        repaint();
    }
}

std::optional<double> RecLengKnob::parseTypedLength (const juce::String& text)
{
    // Only truly empty text means "no change". Text of blanks alone passes this test, is trimmed
    // to nothing and gives 0.
    if (text.isEmpty())
        return std::nullopt;
    const auto t = text.trim();
    // A sign or point counts only with something after it, so "-" gives 0. "12abc" gives 12, "-5"
    // ends as 0 and "200" as 128.
    const bool startsWithNumber = t.isNotEmpty() && (juce::CharacterFunctions::isDigit (t[0]) || ((t[0] == '-' || t[0] == '+' || t[0] == '.') && t.length() > 1));
    double v = startsWithNumber ? t.getDoubleValue() : 0.0;
    // Must come before jlimit(), whose comparisons are false for NaN and would let it through. NaN
    // becomes 0 here, positive infinity 128.
    if (! std::isfinite (v))
        v = v > 0 ? 128.0 : 0.0;
    return juce::jlimit (0.0, 128.0, v);
}

void RecLengKnob::openResetCountWndw()
{
    auto window = std::make_unique<VykRecLengCountWndw> ("Enter the record length (0~128)", colorTheme->getColor (vykcolor::panelBackground),
                                                         juce::Colour (0xffdddddd), *this);
    auto* editor = VykEditorActions::editorComponentOf (*this);
    // The call-out needs the editor as its parent. On this early return the unique_ptr deletes the
    // window that was just built.
    if (editor == nullptr)
        return;
    const int h = editor->getHeight();
    // Both sides follow the editor's height, so the shape stays the same at any scale: a height of
    // 1000 gives 250 by 130.
    window->setSize ((int) (h * 0.25), (int) (h * 0.13));
    // Inside the editor, so that it closes with it.
    auto& box = VykMarquill2_GuiBase::launchCallOut (std::move (window), *this, *editor);
    box.setColour (juce::BubbleComponent::backgroundColourId, colorTheme->getColor (vykcolor::panelBackground));
}

//============================================================================== call-out
VykRecLengCountWndw::VykRecLengCountWndw (const juce::String& t, juce::Colour background, juce::Colour text,
                                          RecLengKnob& k)
    : title (t), bgColour (background), textColour (text), knob (&k)
{
    addAndMakeVisible (editor);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    editor.setColour (juce::TextEditor::backgroundColourId, bgColour.brighter (0.1f));
    editor.setColour (juce::TextEditor::outlineColourId, bgColour.brighter (0.15f));
    editor.onReturnKey = [this]
    { returnPressed(); };
    // An opaque component has to paint its whole area, which is why paint() begins with fillAll().
    setOpaque (true);
}

void VykRecLengCountWndw::returnPressed()
{
    // Empty text leaves the knob alone and only closes the box. The knob pointer turns null when
    // the knob is deleted, so it is tested before use. The synchronous notification lets the
    // knob's listeners see the new length before the box is dismissed.
    if (auto v = RecLengKnob::parseTypedLength (editor.getText()); v && knob != nullptr)
        knob->setValue (*v, juce::sendNotificationSync);
    if (auto* box = findParentComponentOfClass<juce::CallOutBox>())
        box->dismiss();
}

void VykRecLengCountWndw::paint (juce::Graphics& g)
{
    g.fillAll (bgColour);
    g.setColour (textColour.withAlpha (0.8f));
    juce::Font font (juce::Typeface::Ptr (VykCLAF_Base::getEmbeddedTypeface ("SemiBold")));
    // The text height comes from titleArea, so resized() must have run first.
    font.setHeight ((float) titleArea.getHeight() * 0.85f);
    font.setBold (true);
    g.setFont (font);
    g.drawFittedText (title, titleArea, juce::Justification::centred, 1, 0.5f);
}

void VykRecLengCountWndw::resized()
{
    const int W = getWidth(), H = getHeight();
    // At 250 by 130 the inner area is 236 by 102. The title strip takes 38 of that height and
    // keeps 31 after its bottom trim; the text field ends up 142 by 43.
    auto inner = getLocalBounds().reduced ((int) (0.03 * W), (int) (0.11 * H));
    const int h = inner.getHeight();
    auto top = inner.removeFromTop (juce::jmin (h, (int) (0.38 * h)));
    titleArea = top.withTrimmedBottom ((int) (0.2 * top.getHeight()));
    const int r = inner.getHeight();
    auto rest = inner.removeFromBottom (juce::jmin (r, (int) (0.95 * r)));
    rest.removeFromTop (juce::jmin (rest.getHeight(), (int) (0.15 * rest.getHeight())));
    editorArea = rest.reduced ((int) (0.2 * getLocalBounds().reduced ((int) (0.03 * W), 0).getWidth()),
                               (int) (0.09 * rest.getHeight()));
    editor.setBounds (editorArea);
}

//============================================================================== panel
VykMarq2_RecorderPanel::VykMarq2_RecorderPanel (MidiRecData& d) : recData (d)
{
    // Added without being made visible: the icon appears only once timerCallback() finds a take.
    addChildComponent (exportItem);

    auto setUpLabel = [this] (juce::Label& l, const juce::String& text, double size, const char* face)
    {
        addAndMakeVisible (l);
        l.setText (text, juce::dontSendNotification);
        l.setLookAndFeel (&labelLook.get());
        l.setJustificationType (juce::Justification::centred);
        l.setOpaque (true);
        l.setColour (juce::Label::backgroundColourId, fixedColor (vykcolor::panelBackground));
        l.setColour (juce::Label::textColourId, juce::Colour (0xfffdede4).withAlpha (0.5f));
        l.getProperties().set ("fontsize", size);
        l.getProperties().set ("fontface", face);
    };
    setUpLabel (titleLabel, "Midi Recorder", 0.9, "Medium");
    setUpLabel (lengthLabel, "Record Length", 0.7, "Regular");
    setUpLabel (hintLabel, "Drag and drop this icon to\nyour host's midi/inst track", 0.26, "Regular");
    hintLabel.setJustificationType (juce::Justification::centredLeft);
    // setUpLabel() made it visible; from here on the hint is shown and hidden together with
    // exportItem.
    hintLabel.setVisible (false);

    addAndMakeVisible (recButton);
    recButton.setLookAndFeel (&buttonLook.get());
    // The button flips its own state before onClick runs, so getToggleState() there is already the
    // new state.
    recButton.setClickingTogglesState (true);
    recButton.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::panelBackground));
    recButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffe95464));
    recButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xfffdede4).withAlpha (0.3f));
    recButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffe95464));
    recButton.setOpaque (true);
    recButton.setTooltip ("1: Press host sequencer stop button, 2: Sets the recording length, 3: Turn on this button, "
                          "4: Press the host play button");
    recButton.onClick = [this]
    {
        // Switching off by hand takes the same path as switching on: the poll starts, finds the
        // flag clear at its next tick and shows the take, if there is one.
        recData.recArmed.store (recButton.getToggleState());
        startTimer (pollTimer, pollMs);
    };

    addAndMakeVisible (lengthKnob);
    lengthKnob.setName ("RecLeng");
    lengthKnob.setLookAndFeel (&knobLook.get());
    lengthKnob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    lengthKnob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // Angles are in radians, clockwise from the top: 1.3 pi to 2.7 pi, or 234 to 486 degrees, a
    // sweep of 252 degrees.
    lengthKnob.setRotaryParameters (4.08407f, 8.482301f, true);
    lengthKnob.setColour (juce::Slider::backgroundColourId, fixedColor (vykcolor::panelBackground));
    lengthKnob.setColour (juce::Slider::textBoxTextColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    lengthKnob.setColour (juce::Slider::textBoxOutlineColourId, fixedColor (vykcolor::fxPanelBackground).brighter (0.1f));
    lengthKnob.setOpaque (true);

    setOpaque (true);
    // The mirror shares the recorder's value source, so changes made there reach valueChanged().
    // The listener is added after referTo(), so linking up causes no callback; the start check
    // below picks up the initial state instead.
    stateMirror.referTo (recData.stateValue);
    stateMirror.addListener (this);

    startTimer (startCheckTimer, startCheckMs);
}

VykMarq2_RecorderPanel::~VykMarq2_RecorderPanel()
{
    // Timers and the pending update go first, so that no callback reaches a half-dismantled panel.
    stopTimer (pollTimer);
    stopTimer (startCheckTimer);
    cancelPendingUpdate();
    stateMirror.removeListener (this);
    // Let go while lengthKnob, which it is tied to, still exists.
    lengthAttachment.reset();
    // The looks are shared objects that may be deleted with their last user, so the components
    // drop them before the members are destroyed.
    for (auto* l : { &titleLabel, &lengthLabel, &hintLabel })
        l->setLookAndFeel (nullptr);
    recButton.setLookAndFeel (nullptr);
    lengthKnob.setLookAndFeel (nullptr);
}

juce::String VykMarq2_RecorderPanel::lengthText (double value)
{
    // The value is limited before the cast because converting a double outside float's range is
    // undefined. NaN and infinity are shown as 0.
    return vykparamtext::recordLength (std::isfinite (value) ? (float) juce::jlimit (-1.0e6, 1.0e6, value) : 0.0f);
}

void VykMarq2_RecorderPanel::setAttachment (juce::AudioProcessorValueTreeState& state)
{
    // The old attachment is released before a new one is made, so two never drive the knob at
    // once. Without a length parameter the knob stays unattached.
    lengthAttachment.reset();
    if (state.getParameter (vykparams::idOf<vykparams::Recorder> (vykparams::Recorder::length)) != nullptr)
        lengthAttachment = std::make_unique<vyk::SliderAttachment> (state, vykparams::idOf<vykparams::Recorder> (vykparams::Recorder::length), lengthKnob);
    // Set after the attachment is made, so this function stands even if attaching installs one of
    // its own. Assigning it does not refresh the text, hence updateText().
    lengthKnob.textFromValueFunction = [] (double v)
    { return lengthText (v); };
    lengthKnob.updateText();
    lengthKnob.repaint();
}

void VykMarq2_RecorderPanel::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::panelBackground));
}

void VykMarq2_RecorderPanel::timerCallback (int id)
{
    if (id == startCheckTimer)
    {
        // This timer would repeat, so it is stopped at its first tick. It hides the button if the
        // transport was already running when the panel was made.
        stopTimer (startCheckTimer);
        recButton.setVisible ((int) stateMirror.getValue() == 0);
        return;
    }
    // Still armed: keep polling.
    if (id != pollTimer || recData.recArmed.load())
        return;
    stopTimer (pollTimer);
    // Changed without notification, since a click callback would store the flag and start the poll
    // again.
    if (recButton.getToggleState())
        recButton.setToggleState (false, juce::dontSendNotification);
    const bool take = recData.hasTake.load();
    exportItem.setVisible (take);
    hintLabel.setVisible (take);
}

void VykMarq2_RecorderPanel::valueChanged (juce::Value&)
{
    cancelPendingUpdate();
    // Several quick changes collapse into one update, which reads the value when it runs and so
    // acts on the latest state.
    triggerAsyncUpdate();
}

void VykMarq2_RecorderPanel::handleAsyncUpdate()
{
    const int state = (int) stateMirror.getValue();
    // Running while armed: a new take is starting, so the old take's icon and hint go away until
    // the poll ends.
    if (state == 1 && recButton.getToggleState())
    {
        exportItem.setVisible (false);
        hintLabel.setVisible (false);
    }
    else if (state == 1)
    {
        // Running but not armed: the button is hidden, so recording cannot be armed in the middle
        // of a run.
        recButton.setVisible (false);
    }
    else
    {
        recButton.setVisible (true);
    }
}

void VykMarq2_RecorderPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();
    // Sizes are whole pixels cut from the remaining area, so the order of the cuts matters. At 200
    // by 200 the inner area is 188 by 188, the title 24 high, the gap 27 and the control row 62.
    auto inner = getLocalBounds().reduced ((int) (0.03 * W), (int) (0.033 * H));
    const int h = inner.getHeight();
    titleLabel.setBounds (inner.removeFromTop (juce::jmin (h, (int) (0.13 * h))));
    inner.removeFromTop ((int) (0.17 * inner.getHeight()));
    auto row = inner.removeFromTop (juce::jmin (inner.getHeight(), (int) (0.31 * H)));

    const int innerW = row.getWidth();
    // The right half holds label and knob. Removing it shrinks row to the left half, which the
    // button's width and the icon's width below are based on.
    auto right = row.removeFromRight ((int) (0.5 * innerW));
    const int halfW = right.getWidth();
    auto labelArea = right.removeFromTop ((int) (0.45 * row.getHeight()));
    lengthLabel.setBounds (labelArea.withTrimmedBottom (labelArea.getHeight() / 4));
    auto knobArea = right.reduced ((int) (0.15 * halfW), 0);
    lengthKnob.setBounds (knobArea.withTrimmedBottom ((int) (0.2 * knobArea.getHeight())));

    const int leftW = row.getWidth();
    recButton.setBounds (row.reduced ((int) (0.2 * leftW), 0));

    auto bottom = inner.removeFromBottom ((int) (0.8 * inner.getHeight()));
    // Continuing the example, leftW is 94, so the icon is 44 wide and 48 high at x 20, and the
    // hint starts at x 70 with a width of 124.
    const int iconW = leftW - 2 * (int) (0.27 * leftW);
    const int pad = (int) (0.1 * bottom.getHeight());
    const int iconH = bottom.getHeight() - 2 * pad;
    const int iconX = recButton.getX() - (int) (0.11 * iconW);
    exportItem.setBounds (iconX, bottom.getY() + pad, juce::jmax (0, iconW), juce::jmax (0, iconH));
    // Capped at the right edge so that the hint's width cannot go negative in a narrow panel.
    const int hintX = juce::jmin (exportItem.getRight() + (int) (0.15 * iconW), bottom.getRight());
    hintLabel.setBounds (hintX, bottom.getY(), bottom.getRight() - hintX, bottom.getHeight());
}
