/*
 * Builds the Dark step page: two banks of eight step units, each bank with a column of randomise
 * buttons at its left. Bindings and colours travel down from page to bank to unit. The running
 * step arrives through a shared juce::Value, and the page turns it into LED changes in the bank
 * that holds the step. Commands travel the other way: the randomise and shift buttons look up the
 * editor's action interface through their parents, and randomising also collects the lock buttons
 * of the whole page. Step numbers must be assigned before binding, because the parameter IDs are
 * made from them.
 */
#include "gui/sequencer/DarkPanel.h"
#include "gui/base/EditorActions.h"
#include <cmath>
#include "core/ParamText.h"
#include "core/UnitParams.h"

namespace
{
int fraction (float f, int size) { return (int) (f * (float) size); }

// The origin moves by the full inset even when the size is already used up: a width of 10 with dx
// = 6 gives width 0, never a negative one.
juce::Rectangle<int> reducedBy (juce::Rectangle<int> r, int dx, int dy)
{
    return { r.getX() + dx, r.getY() + dy, juce::jmax (0, r.getWidth() - 2 * dx), juce::jmax (0, r.getHeight() - 2 * dy) };
}

// The index is also the target number of the randomise button beside the label, so the order
// cannot be changed for looks alone.
const char* const rowNames[] = { "Pitch", "Button1", "Button2", "All" };
} // namespace

//============================================================================== LED
StepLed::StepLed()
{
    // The LED fills its whole area, so the unit behind it need not be repainted when it changes.
    // Mouse clicks pass through to the parent.
    setOpaque (true);
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

void StepLed::setState (bool on)
{
    // Clearing a bank calls this for all eight LEDs, and the test limits the repaint to those that
    // were lit.
    if (state == on)
        return;
    state = on;
    repaint();
}

void StepLed::paint (juce::Graphics& g)
{
    g.fillAll (state ? onColour : offColour);
}

//============================================================================== step unit
DarkSeq_StepUnit::DarkSeq_StepUnit()
{
    addAndMakeVisible (led);

    addAndMakeVisible (pitch);
    pitch.knob.setName ("Pitch");
    pitch.knob.setLookAndFeel (&knobLook.get());
    pitch.knob.setTooltip ("Sets the step pitch value");
    pitch.setNoLabelType (true);

    addAndMakeVisible (noteLabel);
    noteLabel.setText ("C", juce::dontSendNotification);
    noteLabel.setLookAndFeel (&labelLook.get());
    noteLabel.setJustificationType (juce::Justification::centred);
    noteLabel.setOpaque (true);

    addAndMakeVisible (stepLabel);
    stepLabel.setText ("1", juce::dontSendNotification);
    stepLabel.setLookAndFeel (&labelLook.get());
    stepLabel.setJustificationType (juce::Justification::centred);
    stepLabel.setOpaque (true);

    addAndMakeVisible (lock);
    lock.setButtonText ("Lock");
    lock.setLookAndFeel (&lockLook.get());
    lock.setTooltip ("If lock, this step will ignore randomize action");
    // The lock is not bound to a parameter in setAttachments. Its toggle state is what
    // lockedSteps() reads when a row is randomised.
    lock.setClickingTogglesState (true);
    lock.setOpaque (true);

    addAndMakeVisible (stepButtons);
    // Covers changes of the knob only. A change of the octave range alters the note as well and
    // comes in through setKnobRange.
    pitch.knob.onValueChange = [this]
    { updateNoteLabel(); };
    setOpaque (true);
}

int DarkSeq_StepUnit::semitonesFor (double pitch, int range)
{
    // The pitch parameter's own reading (its host text names the same note).
    return vykparamtext::darkSemitones (std::isfinite (pitch) ? (float) pitch : 0.0f, (float) juce::jlimit (0, 4, range));
}

void DarkSeq_StepUnit::setKnobRange (int range)
{
    // Stored as received; semitonesFor limits it to 0..4 when the note is worked out.
    knobRange = range;
    updateNoteLabel();
}

void DarkSeq_StepUnit::updateNoteLabel()
{
    // The label names the note without its octave: 14 semitones give index 2, the same as 2
    // semitones.
    noteLabel.setText (getPitchDisp (semitonesFor (pitch.knob.getValue(), knobRange) % 12), juce::dontSendNotification);
}

DarkSeq_StepUnit::~DarkSeq_StepUnit()
{
    // The children do not own their looks, so the links are cut before any member is destroyed.
    pitch.knob.setLookAndFeel (nullptr);
    noteLabel.setLookAndFeel (nullptr);
    stepLabel.setLookAndFeel (nullptr);
    lock.setLookAndFeel (nullptr);
}

bool DarkSeq_StepUnit::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    const auto n = juce::String (stepIndex + 1);
    // stepIndex counts from 0 while the parameter IDs count from 1. It has to be final at this
    // point, since a later change would leave the unit bound to the old step.
    const bool a = pitch.setAttachments (apvts, vykparams::stepId (vykparams::rowOf<vykparams::Dark> (vykparams::Dark::pitch), stepIndex + 1));
    const bool b = stepButtons.setAttachments (apvts, stepIndex + 1);
    return a && b;
}

void DarkSeq_StepUnit::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const auto r = reducedBy (getLocalBounds(), 1, 1);
    const int x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();

    // The upper 57.3 percent holds knob, labels, LED and lock, and the rest holds the step
    // buttons. An inner height of 200 gives T = 114 and G = 1, so the button area starts at 115
    // and is 85 high. G is at least one pixel unless no height is left.
    const int T = juce::jmin (h, fraction (0.573f, h));
    const int G = juce::jmin (juce::jmax (fraction (0.02f, h - T), 1), h - T);
    stepButtons.setBounds (reducedBy ({ x, y + T + G, w, h - T - G }, 1, 1));

    // The upper part is split into a left column of 41 percent and the knob: an inner width of 80
    // gives 32 and 48.
    const int L = juce::jmin (w, fraction (0.41f, w));
    const int kt = fraction (0.045f, T);
    pitch.setBounds (x + L, y + kt, w - L, juce::jmax (0, T - 2 * kt));

    // Divides the left column from top to bottom. With T = 114, U is 68 and N is 34: the step
    // number fills the top 28 pixels, and the LED is a narrow bar, 6 high, that starts at 37.
    const int U = juce::jmin (T, fraction (0.6f, T)), B = T - U;
    const int N = juce::jmin (U, fraction (0.5f, U));
    stepLabel.setBounds (x, y, L - fraction (0.5f, L), N - fraction (0.2f, N));
    const auto ledArea = reducedBy ({ x, y + N, L, U - N }, fraction (0.2f, U - N), fraction (0.1f, U - N));
    led.setBounds (ledArea.getX(), ledArea.getY(), ledArea.getWidth() - fraction (0.25f, ledArea.getWidth()),
                   ledArea.getHeight() - fraction (0.81f, ledArea.getHeight()));

    const int c = juce::jmax (L - 1, 0);
    const int noteTop = y + U + juce::jmin (fraction (0.2f, B), B);
    const auto note = reducedBy ({ x, noteTop, c, y + T - noteTop }, fraction (0.1f, c), 1);
    noteLabel.setBounds (note);
    const int ledBottom = led.getBottom();
    // The lock fills what remains between LED and note label, so both must be placed first. In the
    // example that is 43 to 78, and the inset of 5 leaves a button 25 high.
    lock.setBounds (reducedBy ({ x, ledBottom, c, juce::jmax (note.getY() - ledBottom, 0) }, fraction (0.2f, c),
                               fraction (0.175f, c)));
}

void DarkSeq_StepUnit::resized()
{
    calcGuiBaseStuff();
}

void DarkSeq_StepUnit::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::rowBackground));
}

void DarkSeq_StepUnit::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    // The set number is handed over before the call, so that the step buttons map their colours
    // with the unit's set and not with their previous one.
    stepButtons.colorSet = colorSet;
    stepButtons.colorMapping();
    pitch.setBgColor (themeColor (vykcolor::rowBackground));
    pitch.knob.setColour (juce::Slider::thumbColourId, themeColor (vykcolor::knobThumb));
    pitch.setTrkBgColor (themeColor (vykcolor::knobTrack));
    pitch.circle1.setOutlineColor (themeColor (vykcolor::modCircleOutline));
    pitch.circle2.setOutlineColor (themeColor (vykcolor::modCircleOutline));
    noteLabel.setColour (juce::Label::backgroundColourId, themeColor (vykcolor::noteLabelBackground));
    noteLabel.setColour (juce::Label::textColourId, themeColor (vykcolor::noteLabelText));
    stepLabel.setColour (juce::Label::backgroundColourId, themeColor (vykcolor::rowBackground));
    stepLabel.setColour (juce::Label::textColourId, themeColor (vykcolor::noteLabelText));
    lock.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::stepButton));
    lock.setColour (juce::TextButton::buttonOnColourId, accentColor);
    lock.setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::stepButtonTextOff).withAlpha (0.8f));
    lock.setColour (juce::TextButton::textColourOnId, accentColor.brighter (0.1f));
    repaint();
}

//============================================================================== randomise column
void DarkSeq_RndPanel::VykRndRstButton::mouseDown (const juce::MouseEvent&)
{
    // The command is sent on the press, without going through the base class's mouseDown. The
    // modifier keys held at that moment decide the reset argument.
    const int reset = resetForCurrentModifiers();
    // The page is needed for its lock bits, which cover all 16 steps, whichever bank the button is
    // in. Outside a page or without an editor the press does nothing.
    auto* page = findParentComponentOfClass<VykMarq2_DarkPanel>();
    if (page == nullptr)
        return;
    auto* editor = VykEditorActions::find (*page);
    if (editor == nullptr)
        return;
    editor->randomiseSeqRow (1, target, reset, bankFlag, page->lockedSteps());
}

DarkSeq_RndPanel::DarkSeq_RndPanel (bool upper)
    : upperFlag (upper)
{
    // The loop index ties button, target and label together. All four rows are made for both
    // banks; the layout later gives the fourth one no space in the lower bank.
    for (int i = 0; i < 4; ++i)
    {
        auto& b = rndButtons[(size_t) i];
        b.target = i;
        b.mode = 1;
        b.bankFlag = upper;
        b.flag = upper;
        addAndMakeVisible (b);
        b.setButtonText ("R");
        b.setLookAndFeel (&buttonLook.get());
        b.setOpaque (true);

        auto& l = rowLabels[(size_t) i];
        addAndMakeVisible (l);
        l.setText (rowNames[i], juce::dontSendNotification);
        l.setLookAndFeel (&labelLook.get());
        l.setJustificationType (juce::Justification::centred);
        l.setOpaque (true);
    }

    addAndMakeVisible (shiftLeft);
    shiftLeft.setButtonText ("<");
    shiftLeft.setTooltip ("Shifts the step values left");
    // Direction 0 means left and 1 means right, the values shiftSteps passes on to the editor.
    shiftLeft.onClick = [this]
    { shiftSteps (0); };
    addAndMakeVisible (shiftRight);
    shiftRight.setButtonText (">");
    shiftRight.setTooltip ("Shifts the step values right");
    shiftRight.onClick = [this]
    { shiftSteps (1); };
    for (auto* b : { &shiftLeft, &shiftRight })
    {
        b->setLookAndFeel (&arrowLook.get());
        b->setOpaque (true);
    }

    // The range knob has no value to edit (no parameter, nothing reads it), so it stays
    // off the page rather than offer a control that does nothing.
    addChildComponent (range);
    range.setName ("Range");
    range.setLookAndFeel (&rangeLook.get());
    range.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    range.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // Angles run clockwise from the top, so this is a sweep of 252 degrees, centred on the top,
    // with the gap at the bottom.
    range.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
    range.setRange (0.0, 1.0);
    range.setValue (1.0, juce::dontSendNotification);
    range.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    range.setOpaque (true);
    setOpaque (true);
}

DarkSeq_RndPanel::~DarkSeq_RndPanel()
{
    for (auto& b : rndButtons)
        b.setLookAndFeel (nullptr);
    for (auto& l : rowLabels)
        l.setLookAndFeel (nullptr);
    shiftLeft.setLookAndFeel (nullptr);
    shiftRight.setLookAndFeel (nullptr);
    range.setLookAndFeel (nullptr);
}

void DarkSeq_RndPanel::shiftSteps (int direction)
{
    // No bank is passed here, unlike in the randomise command. Without an editor among the parents
    // the click has no effect.
    if (auto* editor = VykEditorActions::find (*this))
        editor->rotateStepValues (1, direction);
}

// Stacks the rows from the top, with each position derived from the one before. A height of 210
// gives rh = 23 and gp = 9, which puts the rows at 17, 90, 131 and 172.
void DarkSeq_RndPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int w = getWidth(), h = getHeight();
    const int dx = fraction (0.01f, w), wp = juce::jmax (0, w - 2 * dx);
    const int hp = juce::jmax (0, h - 2 * fraction (0.03f, h));
    const int rh = juce::jmin (hp, fraction (0.12f, hp));
    const int gp = juce::jmax (fraction (0.045f, h), 1);
    const int bw = juce::jmin (wp, fraction (0.33f, wp));
    const int y0 = fraction (0.083f, h);
    const int one = juce::jmin (bw, 1);

    auto row = [&] (int i, int y)
    {
        rowLabels[(size_t) i].setBounds (dx, y, wp - bw, rh);
        rndButtons[(size_t) i].setBounds (dx + wp - bw + one, y, bw - one, rh);
    };
    row (0, y0);
    // The hidden range knob keeps its slot between the first and second row. Taking these lines
    // out would move every row below it, and the rows are meant to keep their distances.
    const int knobTop = y0 + rh + gp;
    range.setBounds (dx + fraction (0.2f, wp), knobTop, juce::jmax (0, wp - 2 * fraction (0.2f, wp)), rh);
    const int y1 = knobTop + rh + 2 * gp, y2 = y1 + rh + 2 * gp, y3 = y2 + rh + 2 * gp;
    row (1, y1);
    row (2, y2);

    // The last slot differs by bank: the upper one shows the "All" row, the lower one the two
    // shift arrows. The unused controls get empty bounds, which also clears any earlier placement.
    if (upperFlag)
    {
        row (3, y3);
        shiftLeft.setBounds ({});
        shiftRight.setBounds ({});
    }
    else
    {
        rowLabels[3].setBounds ({});
        rndButtons[3].setBounds ({});
        // The arrows may not run past 98.5 percent of the height: at 210 the wanted 30 is less
        // than the 34 left below y3, so 30 is used.
        const int sh = juce::jmax (0, juce::jmin (fraction (0.145f, h), fraction (0.985f, h) - y3));
        const int wpp = juce::jmax (0, wp - 2 * fraction (0.1f, wp));
        const int lw = juce::jmin (wpp, fraction (0.5f, wpp));
        shiftLeft.setBounds (dx + fraction (0.1f, wp), y3, lw, sh);
        shiftRight.setBounds (dx + fraction (0.1f, wp) + lw, y3, wpp - lw, sh);
    }
}

void DarkSeq_RndPanel::resized()
{
    calcGuiBaseStuff();
}

void DarkSeq_RndPanel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void DarkSeq_RndPanel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    // The arrows and the randomise buttons have different types, so they are gathered as plain
    // Button pointers to share one colour loop.
    std::vector<juce::Button*> all { &shiftLeft, &shiftRight };
    for (auto& b : rndButtons)
        all.push_back (&b);
    for (auto* b : all)
    {
        b->setColour (juce::TextButton::buttonColourId, bgColor);
        b->setColour (juce::TextButton::buttonOnColourId, accentColor);
        b->setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::randomButtonText));
        b->setColour (juce::TextButton::textColourOnId, accentColor);
    }
    for (auto& l : rowLabels)
    {
        l.setColour (juce::Label::backgroundColourId, bgColor);
        l.setColour (juce::Label::textColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    }
    range.setColour (juce::Slider::backgroundColourId, bgColor);
    range.setColour (juce::Slider::trackColourId, bgColor);
    range.setColour (juce::Slider::textBoxOutlineColourId, bgColor);
    range.setColour (juce::Slider::textBoxTextColourId, themeColor (vykcolor::windowFill).brighter (0.5f));
    repaint();
}

//============================================================================== bank
DarkSeq_UpperBottomPanel::DarkSeq_UpperBottomPanel (bool upper)
    : upperFlag (upper), rndPanel (upper)
{
    for (auto& u : units)
        addAndMakeVisible (u);
    addAndMakeVisible (rndPanel);
    setUpperBottomFlag (upper);
    setOpaque (true);
}

// Numbers the units of the bank: in the lower bank, i = 3 becomes stepIndex 11 with the label
// "12". Call it before setAttachments. The randomise column is not touched and keeps the flag it
// was constructed with.
void DarkSeq_UpperBottomPanel::setUpperBottomFlag (bool upper)
{
    upperFlag = upper;
    for (int i = 0; i < 8; ++i)
    {
        auto& u = units[(size_t) i];
        u.stepIndex = (upper ? 0 : 8) + i;
        u.stepLabel.setText (juce::String (u.stepIndex + 1), juce::dontSendNotification);
    }
}

bool DarkSeq_UpperBottomPanel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = true;
    for (auto& u : units)
        ok = u.setAttachments (apvts) && ok;
    return ok;
}

void DarkSeq_UpperBottomPanel::setStepLedState (int index, bool on)
{
    // A negative index clears the whole bank and ignores the flag; an index of 8 or more changes
    // nothing.
    if (index < 0)
    {
        for (auto& u : units)
            u.led.setState (false);
    }
    else if (index < 8)
    {
        units[(size_t) index].led.setState (on);
    }
}

void DarkSeq_UpperBottomPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int w = getWidth(), h = getHeight();
    const auto inner = reducedBy (getLocalBounds(), fraction (0.008f, w), fraction (0.041f, h));
    const int W = inner.getWidth(), H = inner.getHeight();
    const int rw = juce::jmin (W, fraction (0.07f, W));
    rndPanel.setBounds (inner.getX(), inner.getY(), rw, H);

    // Eight units and seven gaps share what the randomise column leaves. For an inner width of
    // 1000, rw is 70 and R is 929, so u = 103 and g = 12. The 21 pixels lost to rounding are
    // halved, and the first unit starts 10 pixels in.
    const int gap = juce::jmin (1, W - rw);
    const int R = W - rw - gap;
    const int left = inner.getX() + rw + gap;
    const int u = fraction (0.111f, R), g = fraction (0.013f, R);
    const int first = left + (int) (0.5f * (float) (R - 8 * u - 7 * g));
    for (int i = 0; i < 8; ++i)
        units[(size_t) i].setBounds (first + i * (u + g), inner.getY(), juce::jmax (0, u), H);
}

void DarkSeq_UpperBottomPanel::resized()
{
    calcGuiBaseStuff();
}

void DarkSeq_UpperBottomPanel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void DarkSeq_UpperBottomPanel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    // The page sets this bank's colorSet first; here the same number goes on to the units and the
    // randomise column.
    for (auto& u : units)
    {
        u.colorSet = colorSet;
        u.colorMapping();
    }
    rndPanel.colorSet = colorSet;
    rndPanel.colorMapping();
    repaint();
}

//============================================================================== page
VykMarq2_DarkPanel::VykMarq2_DarkPanel (const juce::Value& stepPos)
{
    // Shares the caller's value source, so later changes to it reach valueChanged. Listening
    // starts afterwards, so the switch of source calls nothing back during construction.
    stepValue.referTo (stepPos);
    stepValue.addListener (this);
    addAndMakeVisible (upperBank);
    addAndMakeVisible (lowerBank);
    upperBank.setUpperBottomFlag (true);
    lowerBank.setUpperBottomFlag (false);
    setOpaque (true);
}

VykMarq2_DarkPanel::~VykMarq2_DarkPanel()
{
    // The attachment's callback captures this page and walks through its units, so it goes before
    // anything it touches.
    knobRangeAttachment.reset();
    stepValue.removeListener (this);
}

bool VykMarq2_DarkPanel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    const bool a = upperBank.setAttachments (apvts);
    const bool b = lowerBank.setAttachments (apvts);
    // Drops the old callback before the new lookup. If the parameter is missing, the banks stay
    // bound, the range no longer follows anything, and the result is false.
    knobRangeAttachment.reset();
    auto* range = apvts.getParameter (vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::darkKnobRng));
    if (range == nullptr)
        return false;
    knobRangeAttachment = std::make_unique<juce::ParameterAttachment> (
        *range, [this] (float v)
        { setKnobRange (std::isfinite (v) ? (int) v : 0); },
        nullptr);
    // Sends the current value through the callback at once; otherwise the note labels would keep
    // their earlier range until the parameter next changed.
    knobRangeAttachment->sendInitialUpdate();
    return a && b;
}

void VykMarq2_DarkPanel::setKnobRange (int range)
{
    for (auto* bank : { &upperBank, &lowerBank })
        for (auto& u : bank->units)
            u.setKnobRange (range);
}

juce::uint32 VykMarq2_DarkPanel::lockedSteps() const
{
    // Bit n stands for stepIndex n across both banks: with steps 1 and 10 locked the result is 1 +
    // 512 = 513. The range test keeps the shift within 16 bits.
    juce::uint32 bits = 0;
    for (const auto* bank : { &upperBank, &lowerBank })
        for (const auto& u : bank->units)
            if (u.lock.getToggleState() && juce::isPositiveAndBelow (u.stepIndex, 16))
                bits |= 1u << u.stepIndex;
    return bits;
}

void VykMarq2_DarkPanel::setLed (int step, bool on)
{
    // Step 11 becomes index 3 of the lower bank. A negative step would reach only the upper bank,
    // which is why valueChanged clears both banks itself.
    if (step >= 8)
        lowerBank.setStepLedState (step - 8, on);
    else
        upperBank.setStepLedState (step, on);
}

void VykMarq2_DarkPanel::valueChanged (juce::Value&)
{
    // While the page is hidden, neither the LEDs nor previousStep change, so the two still agree
    // when it is shown again and the next change turns off the right LED.
    if (! isShowing())
        return;
    // Values above 15 count as 15 and all negative ones as -1, so repeated stop values end at the
    // comparison below.
    int step = juce::jmin (stepValue.toString().getIntValue(), 15);
    if (step < 0)
        step = -1;
    if (step == previousStep)
        return;

    if (step >= 0)
    {
        // The two steps differ here, so turning off the old LED cannot hit the new one. Going from
        // 7 to 8 lights the first unit of the lower bank and darkens the last of the upper.
        setLed (step, true);
        if (previousStep >= 0)
            setLed (previousStep, false);
    }
    else
    {
        upperBank.setStepLedState (-1, false);
        lowerBank.setStepLedState (-1, false);
    }
    previousStep = step;
}

void VykMarq2_DarkPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const float w = (float) getWidth(), h = (float) getHeight();
    const float half = 0.5f * h;
    const float mx = juce::jmax (0.005f * w, 1.0f), my = juce::jmax (0.025f * half, 1.0f);
    // Both frames have the same size, the second one moved down by half the height. A page of 1000
    // by 400 gives a frame at 5, 5 of 990 by 190 and its twin at y = 205.
    const juce::Rectangle<float> frame1 (mx, my, juce::jmax (0.0f, w - 2 * mx), juce::jmax (0.0f, half - 2 * my));
    const auto frame2 = frame1.translated (0.0f, half);
    framePath.clear();
    framePath.addRoundedRectangle (frame1, 2.0f);
    framePath.addRoundedRectangle (frame2, 2.0f);

    auto inside = [] (juce::Rectangle<float> f)
    {
        // The banks are opaque and are painted over the page, so they stay 2 pixels inside the
        // frame. The 1.5 pixel outline reaches only 0.75 inward and remains visible.
        f = { f.getX() + 2.0f, f.getY() + 2.0f, juce::jmax (0.0f, f.getWidth() - 4.0f), juce::jmax (0.0f, f.getHeight() - 4.0f) };
        return juce::Rectangle<int> (juce::roundToInt (f.getX()), juce::roundToInt (f.getY()), juce::roundToInt (f.getWidth()),
                                     juce::roundToInt (f.getHeight()));
    };
    upperBank.setBounds (inside (frame1));
    lowerBank.setBounds (inside (frame2));
}

void VykMarq2_DarkPanel::resized()
{
    calcGuiBaseStuff();
}

void VykMarq2_DarkPanel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
    g.setColour (bgColor.brighter (0.35f));
    g.strokePath (framePath, juce::PathStrokeType (1.5f));
}

void VykMarq2_DarkPanel::colorMapping()
{
    // bgColor is used by paint for both the fill and the lighter frame lines, so a new colour set
    // takes effect only once this has run.
    bgColor = themeColor (vykcolor::rowBackground);
    for (auto* bank : { &upperBank, &lowerBank })
    {
        bank->colorSet = colorSet;
        bank->colorMapping();
    }
    repaint();
}
