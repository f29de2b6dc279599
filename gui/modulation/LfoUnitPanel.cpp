/*
 * Shows one of four LFO units and ties its controls to the parameters. The eight wave buttons act
 * as a single choice through waveSelector, a slider that carries the parameter attachment: a click
 * sets the slider, and a slider change comes back to the buttons asynchronously. Controls that
 * shape the drawn wave call updateWaveDisp, which gathers changes on timer 0 before the display
 * renews its path; the display is given getPramStatesForDrawPath as its source of values. Timer 1
 * polls the running phase in LfoData and moves the phase line while the panel is showing. The
 * controls are bound to parameters only once setAttachments has been called.
 */
#include "gui/modulation/LfoUnitPanel.h"
#include "core/ParamText.h"
#include "gui/modulation/ModAttach.h"
#include <cmath>
#include "core/ChoiceNames.h"
#include "core/UnitParams.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
using SA = vyk::SliderAttachment;
using BA = vyk::ButtonAttachment;
} // namespace

//==============================================================================
LFO_WaveformButton::LFO_WaveformButton (int unit)
{
    unitIndex = juce::jlimit (0, 3, unit);
    // JUCE's connected-edge flags (1 left, 2 right, 4 top, 8 bottom) for two rows of four buttons.
    // The first button has neighbours to its right and below, hence 2 | 8.
    const int edges[] = { 2 | 8, 1 | 2 | 8, 1 | 2 | 8, 1 | 8, 2 | 4, 1 | 2 | 4, 1 | 2 | 4, 1 | 4 };
    for (int k = 0; k < 8; ++k)
    {
        auto& b = buttons[(size_t) k];
        addAndMakeVisible (b);
        b.setButtonText (vykchoices::lfoWaves()[k]);
        // Turning one button on turns the others of the group off. JUCE applies a radio group
        // among children of the same parent, so several units can use the same id.
        b.setRadioGroupId (1000);
        b.setLookAndFeel (&waveLook.get());
        b.setClickingTogglesState (true);
        b.setToggleState (false, juce::dontSendNotification);
        b.setTooltip ("Waveform: Changes the LFO waveform");
        b.setOpaque (true);
        b.setConnectedEdges (edges[k]);
        b.addListener (this);
    }
    waveSelector.setName ("Waveform");
    waveSelector.setSliderStyle (juce::Slider::LinearHorizontal);
    waveSelector.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // One whole step per wave, matching the button indices 0 to 7.
    waveSelector.setRange (0.0, 7.0, 1.0);
    waveSelector.addListener (this);
    buttons[0].setToggleState (true, juce::dontSendNotification);
    setOpaque (true);
}

LFO_WaveformButton::~LFO_WaveformButton()
{
    // The order matters: no late update may reach an object being destroyed, and the attachment
    // refers to waveSelector, so it goes while the slider is still whole.
    cancelPendingUpdate();
    attachment.reset();
    waveSelector.removeListener (this);
    for (auto& b : buttons)
    {
        b.removeListener (this);
        b.setLookAndFeel (nullptr);
    }
}

// Returns false when the state has no such parameter; the buttons then still switch the drawn wave
// but are tied to nothing.
bool LFO_WaveformButton::setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId)
{
    bool ok = true;
    // The old attachment goes first, so that two never drive the same slider.
    attachment.reset();
    if (state.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<SA> (state, parameterId, waveSelector, std::initializer_list<juce::Component*> { this });
    else
        ok = false;
    waveSelector.onValueChange = [this]
    { requestRedraw(); };
    for (auto& b : buttons)
        b.setComponentID (parameterId);
    // Called directly rather than triggered, so the buttons already match the slider when this
    // returns.
    handleAsyncUpdate();
    return ok;
}

// Looks the panel up through the parents; while the buttons are not inside one, the request is
// dropped.
void LFO_WaveformButton::requestRedraw()
{
    if (auto* owner = findParentComponentOfClass<LfoUnitPanel>())
        owner->updateWaveDisp();
}

// A lit button swaps the scheme: coloured ground with text in the tab background colour, and the
// reverse when unlit.
void LFO_WaveformButton::updateCompColor()
{
    const auto unitColour = fixedColor (vykcolor::modUnitColors + unitIndex);
    for (auto& b : buttons)
    {
        b.setColour (juce::TextButton::buttonOnColourId, baseColor);
        b.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::tabBackground));
        b.setColour (juce::TextButton::textColourOffId, unitColour);
        b.setColour (juce::TextButton::textColourOnId, fixedColor (vykcolor::tabBackground));
    }
}

// Looks for the lit button instead of reading the argument, so the outcome does not depend on
// which button of the group sent the callback. Clicking the fifth button sets the slider to 4.
void LFO_WaveformButton::buttonClicked (juce::Button*)
{
    for (int k = 0; k < 8; ++k)
        if (buttons[(size_t) k].getToggleState())
        {
            // Sent synchronously, so the slider's listeners have run before currentWave is set and
            // the redraw is requested.
            waveSelector.setValue (k, juce::sendNotificationSync);
            currentWave = k;
            break;
        }
    requestRedraw();
}

// Puts the button update off to the message loop; several changes in quick succession end in one
// update.
void LFO_WaveformButton::sliderValueChanged (juce::Slider*)
{
    cancelPendingUpdate();
    triggerAsyncUpdate();
}

void LFO_WaveformButton::handleAsyncUpdate()
{
    const double raw = waveSelector.getValue();
    // Converting a NaN or infinite value to int is undefined in C++, so such a value counts as
    // wave 0.
    const int v = std::isfinite (raw) ? (int) raw : 0;
    if (v == -1)
        return;
    // No notification here: otherwise setting the buttons would call buttonClicked and write back
    // to the slider.
    for (int k = 0; k < 8; ++k)
        buttons[(size_t) k].setToggleState (k == v, juce::dontSendNotification);
    currentWave = v;
}

void LFO_WaveformButton::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::tabBackground));
}

// Two rows of four, centred. At 412 x 52 a button is 100 x 24 and the grid starts at 6, 3, so
// button 5 (second row, second column) lies at 106, 27.
void LFO_WaveformButton::resized()
{
    const int w = getWidth(), h = getHeight();
    const int bh = (int) ((juce::jmax (h, 2) - 2) * 0.49f);
    const int bw = (int) (juce::jmax (w - 2, 0) * 0.245f);
    const int x0 = (int) (0.5f * (float) (w - 4 * bw));
    const int y0 = (int) (0.5f * (float) (h - 2 * bh)) + 1;
    for (int k = 0; k < 8; ++k)
        buttons[(size_t) k].setBounds (x0 + (k % 4) * bw, y0 + (k / 4) * bh, bw, bh);
    // Taken straight from the slider, without waiting for a button update that may still be
    // pending.
    currentWave = (int) waveSelector.getValue();
    requestRedraw();
}

//==============================================================================
LfoUnitPanel::LfoUnitPanel (LfoData<float>& d, int unitIndex_)
    : waveButtons (unitIndex_),
      waveDisplay ([this]
                   { return getPramStatesForDrawPath(); },
                   colorTheme->getColor (vykcolor::modUnitColors + juce::jlimit (0, 3, unitIndex_))),
      unitColour (colorTheme->getColor (vykcolor::modUnitColors + juce::jlimit (0, 3, unitIndex_))),
      unit (juce::jlimit (0, 3, unitIndex_)),
      data (d)
{
    unitIndex = unit;
    auto colour = unitColour;
    addAndMakeVisible (waveButtons);
    waveButtons.setBaseColor (colour);
    addAndMakeVisible (waveDisplay);
    waveDisplay.setBaseColor (colour);

    setUpKnob (rateKnob, "Rate");
    setUpKnob (phaseKnob, "Phase");
    setUpKnob (offsetKnob, "Offset");
    setUpKnob (jitterKnob, "Jitter");
    rateKnob.setTooltip ("Rate: Sets the lfo speed");
    phaseKnob.setTooltip ("Phase: Controls the waveform start phase position");
    offsetKnob.setTooltip ("Offset: Adds the offset to the LFO signal");
    jitterKnob.setTooltip ("Jitter: Adds some randomness to the LFO signal");
    // The popup shows on dragging and on hovering, where it stays for 2000 ms. Its text comes from
    // the function that setAttachments installs.
    rateKnob.setPopupDisplayEnabled (true, true, this, 2000);
    // Phase and offset enter the drawn wave and so ask for a redraw. Rate and jitter are not part
    // of the drawn states and do not.
    phaseKnob.onValueChange = [this]
    { updateWaveDisp(); };
    offsetKnob.onValueChange = [this]
    { updateWaveDisp(); };

    setUpToggle (syncButton, "Sync", "Rate Sync: LFO speed will sync to the host bpm speed");
    setUpToggle (invertButton, "Phi", "Invert: inverts the LFO signal");
    setUpToggle (squareButton, "Exp", "Square Root: Squares the LFO signal");
    setUpToggle (saturateButton, "Sat", "Saturat: Saturates the LFO signal");
    // Sync is left out, since it has no part in the drawn states.
    for (auto* b : { &invertButton, &squareButton, &saturateButton })
        b->onClick = [this]
        { updateWaveDisp(); };

    addAndMakeVisible (widthSlider);
    widthSlider.setName ("Width");
    widthSlider.setLookAndFeel (&horiSliderLook.get());
    widthSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    widthSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    widthSlider.setOpaque (true);
    widthSlider.setColour (juce::Slider::backgroundColourId, fixedColor (vykcolor::tabBackground));
    widthSlider.setColour (juce::Slider::rotarySliderOutlineColourId, unitColour.withAlpha (0.3f));
    widthSlider.setColour (juce::Slider::trackColourId, unitColour);
    widthSlider.setColour (juce::Slider::thumbColourId, unitColour);
    widthSlider.setTooltip ("Width: Controls the amp width of the LFO signal");
    widthSlider.onValueChange = [this]
    { updateWaveDisp(); };

    addAndMakeVisible (widthLabel);
    widthLabel.setText ("Width", juce::dontSendNotification);
    widthLabel.setEditable (false);
    widthLabel.setLookAndFeel (&sliderLabelLook.get());
    widthLabel.setJustificationType (juce::Justification::centred);
    widthLabel.setOpaque (true);
    widthLabel.setColour (juce::Label::textColourId, unitColour);
    widthLabel.setColour (juce::Label::backgroundColourId, fixedColor (vykcolor::tabBackground));

    setUpKnob (smoothKnob, "smooth");
    // Must follow setUpKnob, which gives every knob flatKnobLook; this replaces it for the smooth
    // knob.
    smoothKnob.setLookAndFeel (&smoothLook.get());
    smoothKnob.setTooltip ("Smooth: Smooths the LFO signal");
    setOpaque (true);
}

// Timers stop first, then the attachments go while the controls they refer to still exist, and
// last the controls let go of their looks.
LfoUnitPanel::~LfoUnitPanel()
{
    stopTimer (0);
    stopTimer (1);
    while (! buttonAttachments.isEmpty())
        buttonAttachments.removeLast();
    while (! sliderAttachments.isEmpty())
        sliderAttachments.removeLast();
    for (auto* s : { &rateKnob, &phaseKnob, &offsetKnob, &jitterKnob, &widthSlider, &smoothKnob })
        s->setLookAndFeel (nullptr);
    for (auto* b : { &syncButton, &invertButton, &squareButton, &saturateButton })
        b->setLookAndFeel (nullptr);
    widthLabel.setLookAndFeel (nullptr);
}

void LfoUnitPanel::setUpKnob (FxKnob& knob, const juce::String& name)
{
    addAndMakeVisible (knob);
    knob.setName (name);
    knob.setLookAndFeel (&flatKnobLook.get());
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // JUCE measures these angles clockwise from the top: 1.2 pi is 216 degrees and 2.8 pi is 504,
    // that is 144, so the knob sweeps 288 degrees and leaves a gap of 72 at the bottom. The last
    // argument stops a drag at the ends instead of wrapping round.
    knob.setRotaryParameters (1.2f * pi, 2.8f * pi, true);
    knob.setOpaque (true);
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, unitColour);
    knob.setColour (juce::Slider::backgroundColourId, fixedColor (vykcolor::tabBackground));
    knob.setColour (juce::Slider::trackColourId, unitColour);
    knob.setColour (juce::Slider::textBoxTextColourId, unitColour);
}

void LfoUnitPanel::setUpToggle (juce::TextButton& b, const juce::String& text, const juce::String& tooltip)
{
    addAndMakeVisible (b);
    b.setButtonText (text);
    b.setLookAndFeel (&lfoButtonLook.get());
    b.setClickingTogglesState (true);
    b.setOpaque (true);
    b.setColour (juce::TextButton::buttonOnColourId, unitColour);
    b.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::tabBackground));
    b.setColour (juce::TextButton::textColourOffId, unitColour);
    b.setColour (juce::TextButton::textColourOnId, fixedColor (vykcolor::tabBackground));
    b.setTooltip (tooltip);
}

// Synced values return their text without padding or unit. Otherwise the number is filled up to
// five characters, so a three-character text gets two spaces before "Hz". A value that is not
// finite is shown as 0.
juce::String LfoUnitPanel::rateCaption (double v, bool synced)
{
    // The rate parameter's own texts (the host shows them too), the number padded to line up.
    const float x = std::isfinite (v) ? (float) v : 0.0f;
    if (synced)
        return vykparamtext::syncedRate (x);
    auto text = vykparamtext::lfoRateHz (x);
    while (text.length() < 5)
        text << " ";
    return text + "Hz";
}

// Connects what it can and returns false if something could not be attached; a failure does not
// stop the controls after it. Calling it again replaces the earlier attachments.
bool LfoUnitPanel::setAttachments (juce::AudioProcessorValueTreeState& state, int unitIndex_)
{
    bool ok = true;
    const int u = juce::jlimit (0, 3, unitIndex_);
    // The call stands to the left of &&, so it runs whatever ok holds.
    ok = waveButtons.setAttachment (state, vykmod::unitId<vykparams::Lfo> (u, vykparams::Lfo::wave)) && ok;
    // The old attachments are removed before new ones are made for the same controls.
    sliderAttachments.clear();
    buttonAttachments.clear();
    const std::pair<FxKnob*, int> sliders[] = { { &rateKnob, vykparams::Lfo::rate }, { &phaseKnob, vykparams::Lfo::phase }, { &offsetKnob, vykparams::Lfo::offset }, { &jitterKnob, vykparams::Lfo::jitter }, { &widthSlider, vykparams::Lfo::width }, { &smoothKnob, vykparams::Lfo::smooth } };
    // A null result is skipped, and the array takes over the released pointer of the others.
    for (auto& [slider, position] : sliders)
        if (auto a = vykmod::attach<SA> (state, vykmod::unitId<vykparams::Lfo> (u, position), *slider, ok))
            sliderAttachments.add (a.release());
    const std::pair<juce::TextButton*, int> toggles[] = { { &syncButton, vykparams::Lfo::sync },
                                                          { &invertButton, vykparams::Lfo::invert },
                                                          { &squareButton, vykparams::Lfo::square },
                                                          { &saturateButton, vykparams::Lfo::saturate } };
    for (auto& [button, position] : toggles)
        if (auto a = vykmod::attach<BA> (state, vykmod::unitId<vykparams::Lfo> (u, position), *button, ok))
            buttonAttachments.add (a.release());

    // Set after the attach loop, so this caption stays in force whatever an attachment installed.
    // The sync button is read at each call, so the text follows its state at that moment.
    rateKnob.textFromValueFunction = [this] (double v)
    { return rateCaption (v, syncButton.getToggleState()); };
    rateKnob.setColour (juce::Slider::backgroundColourId, themeColor (vykcolor::panelBackground));
    // A new text function alone does not renew the text already shown.
    rateKnob.updateText();
    updateWaveDisp();
    return ok;
}

// Reads the controls rather than the parameters; only currentWave is a cached value, kept by the
// wave buttons.
LfoDrawPramStates LfoUnitPanel::getPramStatesForDrawPath() const
{
    LfoDrawPramStates s;
    s.wave = waveButtons.currentWave;
    s.offset = (float) offsetKnob.getValue();
    s.phase = (float) phaseKnob.getValue();
    s.width = (float) widthSlider.getValue();
    s.invert = invertButton.getToggleState();
    s.square = squareButton.getToggleState();
    s.saturate = saturateButton.getToggleState();
    return s;
}

// Each call restarts the wait, so a burst of changes closer than 10 ms apart leads to one new path
// after the last of them.
void LfoUnitPanel::updateWaveDisp()
{
    startTimer (0, 10);
}

void LfoUnitPanel::controlPhasePosUpdateTimer (bool on)
{
    // Every 60 ms is about 17 looks at the phase per second.
    if (on)
        startTimer (1, 60);
    else
        stopTimer (1);
}

// isVisible() tells only about this component's own flag. A hidden parent is noticed in
// timerCallback, which then stops the timer.
void LfoUnitPanel::visibilityChanged()
{
    controlPhasePosUpdateTimer (isVisible());
}

void LfoUnitPanel::parentHierarchyChanged()
{
    // Opening the window again restarts the phase line of the shown editor.
    if (isShowing())
        startTimer (1, 60);
}

// Timer 0 is the delayed redraw and runs once; timer 1 is the phase poll and repeats until the
// panel is no longer showing.
void LfoUnitPanel::timerCallback (int id)
{
    if (id == 0)
    {
        stopTimer (0);
        waveDisplay.updatePath();
        return;
    }
    if (id != 1)
        return;
    // Hiding a parent does not call visibilityChanged here, so the poll ends itself.
    // visibilityChanged or parentHierarchyChanged starts it again.
    if (! isShowing())
    {
        stopTimer (1);
        return;
    }
    // Relaxed order is enough, because this single value is read by itself and no other data
    // depends on it.
    const float p = data.phaseValue.load (std::memory_order_relaxed);
    // An unchanged phase, as with a stopped LFO, causes no update of the overlay.
    if (p == lastPhase)
        return;
    lastPhase = p;
    waveDisplay.phaseOverlay.setCurPhasePos (p);
}

// Computes the rectangles that resized hands out: wave display above the wave buttons on the left;
// toggles, knobs and the slider row on the right. Sizes are truncated to whole pixels step by
// step, so later values build on rounded ones, and the limits keep widths and heights from going
// negative in a tiny panel.
void LfoUnitPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const float W = (float) getWidth(), H = (float) getHeight();
    auto tr = [] (float v)
    { return (int) v; };

    const float m = juce::jlimit (1.0f, 3.0f, 0.005f * W);
    const float m2 = juce::jlimit (1.0f, 3.5f, 1.5f * m);
    const float m3 = juce::jlimit (1.3f, 3.5f, 0.002f * juce::jmax (W - 2.0f * m, 0.0f));
    // The lower border: H - m2 - m3 in a normal panel, but not less than m2 + m3 when the height
    // is too small for both margins.
    const float B = m2 + m3 + juce::jmax (H - 2.0f * m2 - 2.0f * m3, 0.0f);

    // The display takes 65 percent of the left column. At 810 x 305: a = 28, y = 30, b = 295, h =
    // 244 and d = 158.
    const int a = tr (0.035f * W), y = tr (0.1f * H), b = juce::jmax (tr (0.365f * W), 0);
    const int h = juce::jmax (tr (0.9f * H) - y, 0);
    const int d = juce::jmin (h, tr (0.65f * (float) h));
    displayRect = { a, y, b, d };
    const int g = juce::jmin (h - d, tr (0.07f * (float) d));
    // The wave buttons end a tenth of the remaining height above the lower border. In the same
    // example g = 11, L = 292 and wtop = 199, which leaves a height of 93.
    const int L = tr (B - (float) tr (0.1f * (float) (h - d - g)));
    const int wtop = juce::jmin (y + d + g, L);
    waveRect = { a, wtop, b, juce::jmax (L - wtop, 0) };

    // The right column starts a tenth of the left column's width beyond it: x0 = 352, r = 785 and
    // cw = 433 in the example.
    const int x0 = a + b + tr (0.1f * (float) b);
    const int r = tr (0.97f * W);
    const int cx = juce::jmin (r, x0), cw = juce::jmax (r - x0, 0);
    const int cy = tr (0.07f * H), ch = juce::jmax (tr (0.96f * H) - cy, 0);

    const int bw = tr (0.2f * (float) cw), gb = tr (0.3f * (float) bw), bh = tr (0.2f * (float) ch);
    buttonRects.clear();
    knobRects.clear();
    const int kd = tr (0.18f * (float) cw), kh = tr (0.44f * (float) ch);
    const int ktop = cy + bh + tr (0.5f * (float) bh);
    // Centres four buttons and three gaps in the column: with bw = 86 and gb = 25 they need 419 of
    // 433, so the first starts at 352 + 7 = 359.
    int bx = cx + tr (0.5f * (float) (cw - 4 * bw - 3 * gb));
    for (int k = 0; k < 4; ++k)
    {
        buttonRects.add ({ bx, cy, bw, bh });
        // Each knob is centred under its button: 359 + 43 - 38 = 364 for the first, with kd = 77.
        knobRects.add ({ bx + bw / 2 - kd / 2, ktop, kd, kh });
        bx += bw + gb;
    }

    // The slider row starts below the knobs and takes what height is left: y0 = 239 and rh = 54 in
    // the example.
    const int y0 = ktop + kh + tr (0.35f * (float) bh);
    const int rh = juce::jmax (tr (0.963f * H) - y0, 0);
    const int xs = a + b + tr (0.1f * (float) bw);
    const int sw = tr (0.78f * (float) cw);
    // A quarter of the row goes to the label and the rest, less a small gap, to the slider. With
    // sw = 337: lw = 84, rest = 253, g2 = 17, so the slider is 236 wide.
    const int lw = juce::jmin (sw, tr (0.25f * (float) sw));
    const int rest = sw - lw;
    const int g2 = juce::jmin (rest, tr (0.07f * (float) rest));
    const int q = rh > 2 ? rh - 2 : 0;
    const int sy = y0 - tr (0.07f * (float) q) + 1;
    const int sh = q > 0 ? q - 1 : 0;
    widthRect = { xs + lw + g2, sy, juce::jmax (rest - g2, 0), sh };
    const int lt = tr (0.26f * (float) sh), lx = juce::jmin (lw, tr (0.3f * (float) lw));
    labelRect = { xs + lx, sy + lt, juce::jmax (lw - lx, 0), juce::jmax (sh - 2 * lt, 0) };
    const int sLeft = xs + sw + tr (0.08f * (float) sw);
    const int right = tr (0.968f * W);
    // Centred on the label's middle, so the knob lines up with the "Width" text: 250 + 12 - 27 =
    // 235 in the example.
    smoothRect = { juce::jmin (right, sLeft), labelRect.getY() + labelRect.getHeight() / 2 - rh / 2,
                   juce::jmax (right - sLeft, 0), rh };
}

void LfoUnitPanel::resized()
{
    // Has to come first, since everything below uses the rectangles it fills, including the four
    // entries of each array.
    resize_guiBounds();
    waveDisplay.setBounds (displayRect);
    waveButtons.setBounds (waveRect);
    // Toggles and knobs are paired by index, one above the other: sync over rate, invert over
    // offset, square over phase, saturate over jitter.
    juce::TextButton* toggles[] = { &syncButton, &invertButton, &squareButton, &saturateButton };
    FxKnob* knobs[] = { &rateKnob, &offsetKnob, &phaseKnob, &jitterKnob };
    for (int k = 0; k < 4; ++k)
    {
        const auto br = buttonRects[k], kr = knobRects[k];
        // In a very small panel a rectangle can have a position but no area; it is then replaced
        // by one that is zero throughout.
        toggles[k]->setBounds (br.isEmpty() ? juce::Rectangle<int>() : br);
        knobs[k]->setBounds (kr.isEmpty() ? juce::Rectangle<int>() : kr);
    }
    widthSlider.setBounds (widthRect);
    widthLabel.setBounds (labelRect);
    smoothKnob.setBounds (smoothRect);
}

// The panel is declared opaque, so it must fill its whole area itself.
void LfoUnitPanel::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::tabBackground));
}
