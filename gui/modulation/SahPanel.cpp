/*
 * Draws a sample and hold unit's two published values as a sweeping trace and builds the panel of
 * controls around it. While showing, the display polls on a 40 ms timer; handleWaveDisp turns
 * queued values into path points, and paint strokes that path. The panel styles its controls in
 * the constructor and binds them in setAttachment, after which it refreshes what depends on the
 * chosen wave and the sync buttons. resize_guiBounds computes the rectangles, and resized assigns
 * them by index, so their order must match the component tables.
 */
#include "gui/modulation/SahPanel.h"
#include "core/ChoiceNames.h"
#include "gui/modulation/ModAttach.h"
#include <cmath>
#include "core/UnitParams.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
using SA = vyk::SliderAttachment;
using BA = vyk::ButtonAttachment;
using CA = vyk::ComboBoxAttachment;
} // namespace

VykSah_WaveDispPanel::VykSah_WaveDispPanel (SahData<float>& d) : data (d)
{
    setOpaque (true);
}

VykSah_WaveDispPanel::~VykSah_WaveDispPanel()
{
    // Ends the polling before the path and queue that the callback uses are destroyed.
    stopTimer (0);
}

// isShowing also takes the parents into account, so a display inside a hidden parent does not
// poll. The interval of 40 ms gives 25 ticks a second.
void VykSah_WaveDispPanel::updateRunning()
{
    if (isShowing())
        startTimer (0, 40);
    else
        stopTimer (0);
}

void VykSah_WaveDispPanel::timerCallback (int)
{
    // Tested on each tick as well, so the timer ends itself once the display is no longer showing;
    // updateRunning starts it again.
    if (! isShowing())
    {
        stopTimer (0);
        return;
    }
    // A goes in before B, and the trace follows that order. Relaxed loads are enough because each
    // value is drawn by itself and no other data is read on the strength of it.
    pushValue (data.dispValueA.load (std::memory_order_relaxed));
    pushValue (data.dispValueB.load (std::memory_order_relaxed));
    handleWaveDisp();
    // Leaves out the outer 2 pixels, where the border drawn by paint does not change from tick to
    // tick.
    repaint (repaintArea);
}

// Empties the queue, adding one point per value. The path is kept between calls, so the trace
// grows until the counter passes maxCounter or a restart is requested; then it is cleared and
// begins again at the left edge.
void VykSah_WaveDispPanel::handleWaveDisp()
{
    while (! pendingValues.empty())
    {
        const float v = pendingValues.front();
        pendingValues.pop_front();
        ++sweepCounter;
        if (sweepCounter > maxCounter || restartFlag)
        {
            restartFlag = false;
            sweepCounter = 0;
            tracePath.clear();
            newSegmentFlag = true;
        }
        // Screen coordinates grow downwards, so the value is flipped: 1 lands on the top of the
        // plot and 0 on the bottom.
        float down = 1.0f - v;
        // Keeps NaN and infinity out of the path; such a value is drawn at the top edge.
        if (! std::isfinite (down))
            down = 0.0f;
        // The plot width stands for 128 steps: step 0 is the left edge, step 64 the middle and
        // step 128 the right edge.
        const juce::Point<float> pt ((float) sweepCounter / 128.0f * traceArea.getWidth() + traceArea.getX(),
                                     down * traceArea.getHeight() + traceArea.getY());
        if (newSegmentFlag)
        {
            newSegmentFlag = false;
            tracePath.startNewSubPath (pt);
        }
        else
            tracePath.lineTo (pt);
    }
    // The rounded path replaces the trace itself, so the next call adds its points to the rounded
    // version.
    tracePath = tracePath.createPathWithRoundedCorners (16.0f);
}

void VykSah_WaveDispPanel::paint (juce::Graphics& g)
{
    g.fillAll (baseColor);
    g.setColour (fixedColor (vykcolor::tabBackground));
    g.strokePath (tracePath, juce::PathStrokeType (strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.setColour (baseColor.darker (0.3f));
    g.drawRect (getLocalBounds(), 1);
}

void VykSah_WaveDispPanel::resized()
{
    const float W = (float) getWidth(), H = (float) getHeight();
    // Margins are 3 percent at the sides and 4.1 percent at top and bottom. At a width of 200 the
    // plot starts at 6 and is 188 wide.
    traceArea = { 0.03f * W, 0.041f * H, juce::jmax (W - 0.06f * W, 0.0f), juce::jmax (H - 0.082f * H, 0.0f) };
    strokeWidth = juce::jmax (0.019f * H, 1.0f);
    repaintArea = getLocalBounds().reduced (2);
    // The existing points are pixels of the old size, so the next value clears the trace and
    // starts a new one.
    restartFlag = true;
    updateRunning();
}

//==============================================================================
VykMod_SahPanel::VykMod_SahPanel (SahData<float>& data, int unit) : display (data)
{
    // Clamped because it is added to the first unit colour on the next line, and there are four
    // units.
    unitIndex = juce::jlimit (0, 3, unit);
    unitColour = fixedColor (vykcolor::modUnitColors + unitIndex);
    baseColor = unitColour;
    addAndMakeVisible (display);
    auto displayColour = unitColour.brighter (0.1f);
    display.setBaseColor (displayColour);

    addAndMakeVisible (waveBox);
    waveBox.setName ("Loop Speed");
    waveBox.setLookAndFeel (&flatMenuLook.get());
    waveBox.setEditableText (false);
    waveBox.setJustificationType (juce::Justification::centredLeft);
    waveBox.setScrollWheelEnabled (true);
    waveBox.setColour (juce::ComboBox::backgroundColourId, unitColour.darker (0.1f));
    waveBox.setColour (juce::ComboBox::textColourId, fixedColor (vykcolor::tabBackground));
    waveBox.setColour (juce::ComboBox::outlineColourId, unitColour.withAlpha (0.0f));
    // Item IDs start at 1 because a ComboBox uses 0 for no selection. The item index is therefore
    // the ID minus 1, and applyWaveVisibility works with the index.
    waveBox.addItemList (vykchoices::sahWaves(), 1);
    waveBox.onChange = [this]
    { applyWaveVisibility(); };

    // Each entry holds a knob, its name and its tooltip. The names are not unique, as "Percent"
    // serves both phase and smooth, so they cannot identify a knob.
    const std::pair<juce::Slider*, std::pair<const char*, const char*>> knobs[] = {
        { &phaseKnob, { "Percent", "Phase: Sets the waveform start position" } },
        { &srcRateKnob, { "Rate", "Rate: Sets the source waveform rate" } },
        { &dstRateKnob, { "SAH Rate", "Rate: Sets the sampling speed" } },
        { &smoothKnob, { "Percent", "Smooth: Smooths the sample and hold output signal" } }
    };
    for (auto& [k, text] : knobs)
    {
        addAndMakeVisible (*k);
        k->setLookAndFeel (&numbBoxLook.get());
        k->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        k->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        k->setRotaryParameters (1.3f * pi, 2.7f * pi, true);
        k->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        k->setOpaque (true);
        k->setRange (0.0, 1.0, 0.01);
        k->setColour (juce::Slider::trackColourId, unitColour);
        k->setColour (juce::Slider::backgroundColourId, unitColour.darker (0.1f));
        k->setColour (juce::Slider::textBoxOutlineColourId, unitColour);
        k->setColour (juce::Slider::textBoxTextColourId, fixedColor (vykcolor::tabBackground));
        k->setColour (juce::Slider::rotarySliderOutlineColourId, unitColour.withAlpha (0.7f));
        k->setName (text.first);
        k->setTooltip (text.second);
    }

    for (auto* b : { &srcSyncButton, &dstSyncButton })
    {
        addAndMakeVisible (*b);
        b->setLookAndFeel (&flatButtonLook.get());
        b->setOpaque (true);
        b->setClickingTogglesState (true);
        b->setTooltip ("Sync: Bpm synced state");
        b->setColour (juce::TextButton::buttonOnColourId, unitColour.brighter (0.1f));
        b->setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
        b->setColour (juce::TextButton::textColourOnId, themeColor (vykcolor::panelBackground).darker (0.1f));
        b->setColour (juce::TextButton::textColourOffId, unitColour.darker (0.5f));
        b->setButtonText ("Sync");
    }
    srcSyncButton.onClick = [this]
    { rateSyncChanged (0); };
    dstSyncButton.onClick = [this]
    { rateSyncChanged (1); };

    // Entries 0 to 6 follow the cells in resize_guiBounds; entry 7, the dashes, has no control and
    // shares the phase cell's label row.
    const char* labelTexts[] = { "Waveform", "Phase", "Rate", "Sync", "Sampling Rate", "Sync", "Smooth", "----" };
    auto setUpLabel = [this] (juce::Label& l, const juce::String& text)
    {
        addAndMakeVisible (l);
        l.setText (text, juce::dontSendNotification);
        l.setLookAndFeel (&paramLabelLook.get());
        l.setEditable (false);
        l.setInterceptsMouseClicks (false, false);
        l.setJustificationType (juce::Justification::centredLeft);
        l.setOpaque (true);
        l.setColour (juce::Label::backgroundColourId, themeColor (vykcolor::panelBackground));
        l.setColour (juce::Label::textColourId, unitColour);
    };
    for (int k = 0; k < 8; ++k)
        setUpLabel (paramLabels[(size_t) k], labelTexts[k]);
    setUpLabel (sectionLabels[0], "Source Signal");
    setUpLabel (sectionLabels[1], "Sample & Hold");
    for (auto& l : sectionLabels)
    {
        // Has to come after setUpLabel, which gave these two the left justification and look of
        // the parameter labels.
        l.setJustificationType (juce::Justification::centred);
        l.setLookAndFeel (&sectionLabelLook.get());
    }

    setOpaque (true);
    // Sets the state that depends on the buttons and the wave box, so the panel is consistent even
    // before setAttachment is called.
    rateSyncChanged (0);
    rateSyncChanged (1);
    applyWaveVisibility();
}

VykMod_SahPanel::~VykMod_SahPanel()
{
    // The attachments refer to the controls, so they are released first, while the controls still
    // exist.
    waveAttachment.reset();
    sliderAttachments.clear();
    buttonAttachments.clear();
    waveBox.setLookAndFeel (nullptr);
    for (auto* k : { &phaseKnob, &srcRateKnob, &dstRateKnob, &smoothKnob })
        k->setLookAndFeel (nullptr);
    for (auto* b : { &srcSyncButton, &dstSyncButton })
        b->setLookAndFeel (nullptr);
    for (auto& l : paramLabels)
        l.setLookAndFeel (nullptr);
    for (auto& l : sectionLabels)
        l.setLookAndFeel (nullptr);
}

// Hides the phase, source rate and source sync controls when the fifth wave is selected; their
// labels stay. With nothing selected the index is -1, so the controls remain visible. The 4 is a
// position in the list from vykchoices::sahWaves, so reordering that list means changing it here.
void VykMod_SahPanel::applyWaveVisibility()
{
    const bool notNoise = waveBox.getSelectedItemIndex() != 4;
    phaseKnob.setVisible (notNoise);
    srcRateKnob.setVisible (notNoise);
    srcSyncButton.setVisible (notNoise);
}

// which is 0 for the source rate and 1 for the sampling rate; other values are ignored. The knobs
// have no text box, so the suffix just carries the sync state on the slider, and the repaint is
// requested explicitly.
void VykMod_SahPanel::rateSyncChanged (int which)
{
    if (which != 0 && which != 1)
        return;
    auto& button = which == 0 ? srcSyncButton : dstSyncButton;
    auto& knob = which == 0 ? srcRateKnob : dstRateKnob;
    knob.setTextValueSuffix (button.getToggleState() ? "sync" : "nosync");
    knob.repaint();
}

// Can be called again for another unit, since the old attachments are released before new ones are
// made. A control that cannot be bound is skipped and the others still are. The colours stay those
// of the unit given to the constructor.
bool VykMod_SahPanel::setAttachment (juce::AudioProcessorValueTreeState& state, int unit)
{
    bool ok = true;
    const int u = juce::jlimit (0, 3, unit);
    waveAttachment.reset();
    sliderAttachments.clear();
    buttonAttachments.clear();
    waveAttachment = vykmod::attach<CA> (state, vykmod::unitId<vykparams::Sah> (u, vykparams::Sah::sourceWave), waveBox, ok);
    const std::pair<juce::Slider*, int> sliders[] = { { &phaseKnob, vykparams::Sah::sourcePhase }, { &srcRateKnob, vykparams::Sah::sourceRate }, { &dstRateKnob, vykparams::Sah::samplingRate }, { &smoothKnob, vykparams::Sah::smooth } };
    for (auto& [s, position] : sliders)
        if (auto a = vykmod::attach<SA> (state, vykmod::unitId<vykparams::Sah> (u, position), *s, ok))
            sliderAttachments.add (a.release());
    const std::pair<juce::Button*, int> buttons[] = { { &srcSyncButton, vykparams::Sah::sourceSync }, { &dstSyncButton, vykparams::Sah::samplingSync } };
    for (auto& [b, position] : buttons)
        if (auto a = vykmod::attach<BA> (state, vykmod::unitId<vykparams::Sah> (u, position), *b, ok))
            buttonAttachments.add (a.release());
    // Binding may have changed the wave and the sync buttons, so the state derived from them is
    // brought up to date last.
    applyWaveVisibility();
    rateSyncChanged (0);
    rateSyncChanged (1);
    return ok;
}

void VykMod_SahPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();
    const int g = juce::jmax ((int) (0.015 * W), 1);
    const int w0 = juce::jmax (W - g, 0) - (int) (0.55 * W);
    // Below 3 pixels the display gets no width at all, which keeps the subtraction from going
    // negative.
    const int dw = w0 < 3 ? 0 : w0 - 2;
    const int vg = juce::jmax ((int) (0.15 * H), 1);
    // Moves the display's left edge in by 5 percent while its right edge stays at g + 1 + dw, the
    // point from which L is measured. At a width of 510, dw is 221 and dcut 11, so the display
    // starts at 19, is 210 wide and ends at 229.
    const int dcut = juce::jmin (dw, (int) (0.05 * dw));
    displayRect = { g + 1 + dcut, vg, dw - dcut, juce::jmax (H - 2 * vg, 0) };

    const int L = g + 1 + dw + juce::jmax ((int) (0.024 * W), 1), R = (int) (0.988 * W);
    const int Wb = juce::jmax (R - L, 0);
    const int T = (int) (0.09 * H), B = (int) (0.92 * H), Hb = juce::jmax (B - T, 0);
    const int rg = (int) (0.065 * Hb), rh = (int) (0.205 * Hb), th = (int) (0.56 * rh);
    const int cw = (int) (0.38 * Wb), cg = (int) (0.11 * Wb);
    // Centres the two columns and the gap between them in the space right of the display.
    const int x0 = L + (Wb - cg - 2 * cw) / 2, x1 = x0 + cw + cg;
    const int right = x1 + cw;

    // y runs down the stack from here: first section title, two rows, second section title, one
    // row. Each step builds on the one before, so the order of these lines is the order on screen.
    int y = T + (Hb - 3 * rg - 4 * rh) / 2;
    sectionRects[0] = { x0, y, juce::jmax (right - x0, 0), th };
    y += th + juce::jmax ((int) (0.2 * rh), 1);
    const int row1 = y;
    y += rh + juce::jmax (rg, 1);
    const int row2 = y;
    y += rh + juce::jmax ((int) (0.3 * rh), 1);
    sectionRects[1] = { x0, y, juce::jmax (right - x0, 0), th };
    y += th + juce::jmax ((int) (0.2 * rh), 1);
    const int row3 = y;

    // The third row holds three cells instead of two. Smooth takes what is left up to the common
    // right edge: with cw 99 and x0 259, the cells start at 259, 365 and 408, and smooth is 77
    // wide to end at 485.
    const int c3 = (int) (0.9 * cw);
    const int gap3 = juce::jmax ((int) (0.2 * c3), 1);
    const int syncX = x0 + c3 + gap3, syncW = (int) (0.3 * c3);
    const int smoothX = syncX + syncW + gap3;
    // Cells: waveform, phase, source rate, source sync, sampling rate, sampling sync, smooth.
    const juce::Rectangle<int> cells[7] = { { x0, row1, cw, rh }, { x1, row1, cw, rh }, { x0, row2, cw, rh }, { x1, row2, cw, rh }, { x0, row3, c3, rh }, { syncX, row3, syncW, rh }, { smoothX, row3, juce::jmax (right - smoothX, 0), rh } };
    for (int k = 0; k < 7; ++k)
    {
        const auto c = cells[k];
        const int h = c.getHeight();
        // The control starts at 41 percent of the cell and the label ends a small gap above it.
        // For a height of 60 the label is 19 high, the gap 5 and the control 36.
        const int labelBottom = c.getY() + (int) (0.41 * h) - juce::jmax ((int) (0.09 * h), 1);
        labelRects[(size_t) k] = { c.getX(), c.getY(), c.getWidth(), juce::jmax (labelBottom - c.getY(), 0) };
        const int controlTop = c.getY() + (int) (0.41 * h);
        controlRects[(size_t) k] = { c.getX(), controlTop, c.getWidth(), juce::jmax (c.getBottom() - controlTop, 0) };
    }
    // "----" takes the right 0.4 of the phase label.
    auto& phaseLabel = labelRects[1];
    const int dashW = (int) (0.4 * phaseLabel.getWidth());
    // Placed before the phase label is narrowed, because getRight would move with the new width. A
    // label 99 wide splits into 60 for the phase text and 39 for the dashes.
    labelRects[7] = { phaseLabel.getRight() - dashW, phaseLabel.getY(), dashW, phaseLabel.getHeight() };
    phaseLabel.setWidth (phaseLabel.getWidth() - dashW);
}

void VykMod_SahPanel::resized()
{
    resize_guiBounds();
    display.setBounds (displayRect);
    sectionLabels[0].setBounds (sectionRects[0]);
    sectionLabels[1].setBounds (sectionRects[1]);
    for (int k = 0; k < 8; ++k)
        paramLabels[(size_t) k].setBounds (labelRects[(size_t) k]);
    // Same order as the cells in resize_guiBounds; the first seven parameter labels follow it as
    // well.
    juce::Component* controls[] = { &waveBox, &phaseKnob, &srcRateKnob, &srcSyncButton, &dstRateKnob, &dstSyncButton, &smoothKnob };
    for (int k = 0; k < 7; ++k)
        controls[k]->setBounds (controlRects[(size_t) k]);
}

void VykMod_SahPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
}
