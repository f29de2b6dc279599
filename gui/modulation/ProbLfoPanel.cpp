/*
 * Builds, binds and lays out the controls of one probability LFO unit. The constructor styles the
 * controls but leaves them unbound; setAttachments ties them to the parameters and then refreshes
 * whatever depends on a toggle. Changes to the range rows run down one chain: rateSyncChanged
 * calls rangeButtonVisibleChange, which calls updateRangeValDisp, where the minimum and maximum
 * texts are formatted. Layout has two halves: resize_guiBounds computes rectangles into lists, and
 * resized hands them out by index, so the order of the lists and of the component tables must
 * agree.
 */
#include "gui/modulation/ProbLfoPanel.h"
#include "gui/modulation/ModAttach.h"
#include <cmath>
#include "core/UnitParams.h"

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;
using SA = vyk::SliderAttachment;
using BA = vyk::ButtonAttachment;
} // namespace

// The display is built on a reference to data.levelValue, so data must outlive the panel.
VykMod_ProbLfoPanel::VykMod_ProbLfoPanel (ProbLfoData<float>& data, int unit)
    : display (data.levelValue)
{
    // The index is added to the first unit colour below, so it is clamped to the four units first;
    // 7 becomes 3 and -1 becomes 0.
    unitIndex = juce::jlimit (0, 3, unit);
    unitColour = fixedColor (vykcolor::modUnitColors + unitIndex);
    baseColor = unitColour;
    background = themeColor (vykcolor::panelBackground);
    addAndMakeVisible (display);
    display.backgroundColour = unitColour.brighter (0.1f);

    bars = std::make_unique<VykProbLFO_WaveProbSliderPanel> (unitIndex);
    addAndMakeVisible (*bars);

    for (auto* s : { &rateRange, &phaseRange })
    {
        addAndMakeVisible (*s);
        s->setSliderStyle (juce::Slider::TwoValueHorizontal);
        s->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // Both ends of a range are stored as 0..1 in steps of 0.001. The conversion to percent or
        // Hz happens in phaseRangeText and rateRangeText, for the labels alone.
        s->setRange (0.0, 1.0, 0.001);
        s->addListener (this);
        s->setColour (juce::Slider::thumbColourId, unitColour.brighter (0.1f).withAlpha (1.0f));
        s->setColour (juce::Slider::trackColourId, unitColour.brighter (0.5f).withAlpha (0.39f));
        s->setColour (juce::Slider::backgroundColourId, unitColour.darker (0.9f));
        s->setColour (juce::Slider::textBoxOutlineColourId, unitColour.withAlpha (0.35f));
        s->setColour (juce::Slider::textBoxTextColourId, background);
        s->setColour (juce::Slider::rotarySliderOutlineColourId, unitColour.withAlpha (0.7f));
    }
    // sliderValueChanged tells the two range sliders apart by these IDs. setAttachments gives
    // other controls their parameter ID as component ID but leaves these two as they are.
    rateRange.setComponentID ("range_rate");
    phaseRange.setComponentID ("range_phase");

    for (auto* b : { &rateRangePower, &phaseRangePower })
    {
        addAndMakeVisible (*b);
        b->setButtonText ("P");
        b->setLookAndFeel (&powerLook.get());
        b->setClickingTogglesState (true);
        b->addListener (this);
        b->setOpaque (true);
        b->setColour (juce::TextButton::buttonOnColourId, unitColour.brighter (0.2f));
        b->setColour (juce::TextButton::textColourOnId, unitColour.brighter (0.35f));
        b->setColour (juce::TextButton::buttonColourId, background);
        b->setColour (juce::TextButton::textColourOffId, unitColour.darker (0.7f));
    }
    // buttonClicked recognises the power buttons by these names. The component ID would not do for
    // this, because setAttachments replaces it with the parameter ID.
    rateRangePower.setName ("rate");
    phaseRangePower.setName ("phase");
    rateRangePower.setTooltip ("Prob > Rate  :  turn on this, the rate value of the lfo will be randomized within selected range, when new cycle period is triggered");
    phaseRangePower.setTooltip ("Prob > Phase  :  turn on this, the phase value of the lfo will be randomized within selected range, when new cycle period is triggered");

    for (auto* s : { &rateBox, &phaseBox })
    {
        addAndMakeVisible (*s);
        s->setLookAndFeel (&numbBoxLook.get());
        s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // The sweep runs from 1.3 pi to 2.7 pi, which is 1.4 pi or 252 degrees, and the last
        // argument makes a drag stop at the ends instead of wrapping round.
        s->setRotaryParameters (1.3f * pi, 2.7f * pi, true);
        s->setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
        s->setOpaque (true);
        s->setRange (0.0, 1.0, 0.01);
        s->setColour (juce::Slider::trackColourId, unitColour);
        s->setColour (juce::Slider::backgroundColourId, unitColour.darker (0.1f));
        s->setColour (juce::Slider::textBoxOutlineColourId, unitColour);
        s->setColour (juce::Slider::textBoxTextColourId, background);
        s->setColour (juce::Slider::rotarySliderOutlineColourId, unitColour.withAlpha (0.7f));
    }
    rateBox.setName ("LFO Rate");
    phaseBox.setName ("Percent");

    const char* texts[] = { "Sync", "Phi", "Exp", "Sat" };
    juce::TextButton* options[] = { &syncButton, &phiButton, &expButton, &satButton };
    // texts and options are parallel tables: entry k of one belongs to entry k of the other.
    for (int k = 0; k < 4; ++k)
    {
        auto* b = options[k];
        addAndMakeVisible (*b);
        b->setButtonText (texts[k]);
        b->setLookAndFeel (&lfoButtonLook.get());
        b->setOpaque (true);
        b->setClickingTogglesState (true);
        b->setColour (juce::TextButton::buttonOnColourId, unitColour.brighter (0.1f));
        b->setColour (juce::TextButton::buttonColourId, background);
        b->setColour (juce::TextButton::textColourOnId, background.darker (0.1f));
        b->setColour (juce::TextButton::textColourOffId, unitColour.darker (0.5f));
    }
    // Sync has an effect inside the panel, on the rate box and the rate range texts, so it gets a
    // handler; the other three option buttons are just bound to parameters.
    syncButton.onClick = [this]
    { rateSyncChanged(); };
    phiButton.setTooltip ("Phase Invert  :  inverts the waveform phase");
    expButton.setTooltip ("Square Mode  :  switches square mode on/off");
    satButton.setTooltip ("Saturation  :  switches saturation on/off");

    const char* labelTexts[] = { "Rate", "Sync", "Phase", "Invert", "Square", "Saturate" };
    // Shared set-up of the twelve labels. Mouse clicks pass through them, and since they are
    // declared opaque they need the solid background colour set here.
    auto setUpLabel = [this] (juce::Label& l, const juce::String& text)
    {
        addAndMakeVisible (l);
        l.setText (text, juce::dontSendNotification);
        l.setLookAndFeel (&paramLabelLook.get());
        l.setEditable (false);
        l.setInterceptsMouseClicks (false, false);
        l.setJustificationType (juce::Justification::centredLeft);
        l.setOpaque (true);
        l.setColour (juce::Label::backgroundColourId, background);
        l.setColour (juce::Label::textColourId, unitColour);
    };
    for (int k = 0; k < 6; ++k)
        setUpLabel (paramLabels[(size_t) k], labelTexts[k]);
    setUpLabel (rateRangeTitle, "Prob Rate Range");
    setUpLabel (phaseRangeTitle, "Prob Phase Range");
    for (auto* l : { &rateMinLabel, &rateMaxLabel, &phaseMinLabel, &phaseMaxLabel })
    {
        setUpLabel (*l, "---");
        // This has to follow setUpLabel, which sets left justification.
        l->setJustificationType (juce::Justification::centred);
    }

    // Brings the range rows into line with their switches. It runs after the labels are set up,
    // because setUpLabel gives them the plain unit colour and would undo the dimmed or bright one
    // chosen here.
    rangeButtonVisibleChange (0, rateRangePower.getToggleState());
    rangeButtonVisibleChange (1, phaseRangePower.getToggleState());
    setOpaque (true);
}

VykMod_ProbLfoPanel::~VykMod_ProbLfoPanel()
{
    cancelPendingUpdate();
    // Attachments refer to the sliders and buttons, so they are dropped while those still exist.
    // The bars go afterwards, together with the attachments they own.
    buttonAttachments.clear();
    rangeAttachments.clear();
    sliderAttachments.clear();
    bars.reset();
    // JUCE expects that no component still points to a look when it is deleted, so the controls
    // let go of the shared looks before this panel gives up its hold on them.
    for (auto* b : { &rateRangePower, &phaseRangePower, &syncButton, &phiButton, &expButton, &satButton })
        b->setLookAndFeel (nullptr);
    rateBox.setLookAndFeel (nullptr);
    phaseBox.setLookAndFeel (nullptr);
    for (auto& l : paramLabels)
        l.setLookAndFeel (nullptr);
    for (auto* l : { &rateRangeTitle, &phaseRangeTitle, &rateMinLabel, &rateMaxLabel, &phaseMinLabel, &phaseMaxLabel })
        l->setLookAndFeel (nullptr);
}

// Can be called again to bind to another unit: the old attachments are cleared first, so a control
// does not follow two parameters at once. A missing parameter makes the result false but does not
// stop the remaining controls from being bound. Colours and unitIndex stay as the constructor set
// them.
bool VykMod_ProbLfoPanel::setAttachments (juce::AudioProcessorValueTreeState& state, int unit)
{
    bool ok = true;
    const int u = juce::jlimit (0, 3, unit);
    buttonAttachments.clear();
    rangeAttachments.clear();
    sliderAttachments.clear();

    using P = vykparams::ProbLfo;
    // The component ID is set even when no attachment could be made.
    auto slider = [&] (juce::Slider& s, int position)
    {
        const auto& id = vykmod::unitId<P> (u, position);
        if (auto a = vykmod::attach<SA> (state, id, s, ok))
            sliderAttachments.add (a.release());
        s.setComponentID (id);
    };
    // setId is true for the sync and power buttons; invert, saturate and square keep the component
    // ID they had.
    auto button = [&] (juce::Button& b, int position, bool setId)
    {
        const auto& id = vykmod::unitId<P> (u, position);
        if (auto a = vykmod::attach<BA> (state, id, b, ok))
            buttonAttachments.add (a.release());
        if (setId)
            b.setComponentID (id);
    };
    // One slider follows two parameters here, so both must exist before the attachment is made; if
    // either is missing, neither end is bound. The slider's component ID is left alone because
    // sliderValueChanged depends on it.
    auto range = [&] (juce::Slider& s, int minPosition, int maxPosition)
    {
        const auto &minId = vykmod::unitId<P> (u, minPosition), &maxId = vykmod::unitId<P> (u, maxPosition);
        if (state.getParameter (minId) == nullptr || state.getParameter (maxId) == nullptr)
            ok = false;
        else
            rangeAttachments.add (new TwoValueSliderAttachment (state, minId, maxId, s));
    };

    slider (rateBox, P::rate);
    slider (phaseBox, P::phase);
    button (syncButton, P::sync, true);
    button (rateRangePower, P::rateRangeOn, true);
    button (phaseRangePower, P::phaseRangeOn, true);
    range (rateRange, P::rateRangeMin, P::rateRangeMax);
    range (phaseRange, P::phaseRangeMin, P::phaseRangeMax);
    button (phiButton, P::invert, false);
    button (satButton, P::sat, false);
    button (expButton, P::squ, false);
    // The call stands to the left of && so that the bars are bound even when an earlier control
    // has already failed.
    ok = bars->setAttachments (state, u) && ok;

    for (int pass = 0; pass < 2; ++pass)
    {
        rangeButtonVisibleChange (0, rateRangePower.getToggleState());
        rangeButtonVisibleChange (1, phaseRangePower.getToggleState());
    }
    // Carries the sync state after binding over to the rate box; it also refreshes the rate range
    // row once more, since the Hz texts depend on sync.
    rateSyncChanged();
    return ok;
}

void VykMod_ProbLfoPanel::rangeButtonVisibleChange (int which, bool on)
{
    if (which != 0 && which != 1)
        return;
    auto& s = which == 0 ? rateRange : phaseRange;
    s.setEnabled (on);
    s.setAlpha (on ? 1.0f : 0.38f);
    (which == 0 ? rateRangeTitle : phaseRangeTitle)
        .setColour (juce::Label::textColourId, on ? unitColour.brighter (0.2f) : unitColour.darker (0.5f));
    updateRangeValDisp (which, on);
}

juce::String VykMod_ProbLfoPanel::phaseRangeText (double v)
{
    // Converting NaN or infinity to int is undefined, so such values read as 0.
    if (! std::isfinite (v))
        v = 0.0;
    // The product is taken in float on purpose of rounding: 0.29 times 100 comes to 29 in float,
    // whereas in double it lies just below 29 and the cast would cut it to 28.
    return juce::String ((int) ((float) v * 100.0f)).paddedLeft ('0', 3) + "%";
}

// Maps 0..1 linearly to 0.01..20 Hz and cuts to two decimals. For 0.5 the frequency is 10.005,
// which times 100 is 1000.5, floored to 1000, so the text is "10.00" and ends up as "10Hz". The
// ends give "0.01Hz" and "20Hz".
juce::String VykMod_ProbLfoPanel::rateRangeText (double v)
{
    if (! std::isfinite (v))
        v = 0.0;
    // Narrowing to float absorbs tiny double errors, so a product a hair below 2000 is not floored
    // to 1999.
    const float product = (float) ((v * 19.99 + 0.01) * 100.0);
    const double hz = std::floor ((double) product) * 0.01;
    auto text = juce::String (hz, 2);
    // Zeros go first and the point second: "10.00" becomes "10." and then "10". The point stops
    // the first trim from eating the zero of the 10, which is why text without a point is left
    // alone.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text + "Hz";
}

void VykMod_ProbLfoPanel::updateRangeValDisp (int which, bool on)
{
    if (which != 0 && which != 1)
        return;
    auto& s = which == 0 ? rateRange : phaseRange;
    auto& minLabel = which == 0 ? rateMinLabel : phaseMinLabel;
    auto& maxLabel = which == 0 ? rateMaxLabel : phaseMaxLabel;
    // While sync is on, the rate texts are left as they stand and just the colours follow.
    // rateSyncChanged comes back here through rangeButtonVisibleChange, so the Hz texts are
    // written again once sync goes off.
    if (which == 1 || ! syncButton.getToggleState())
    {
        auto text = [&] (double v)
        { return ! on ? juce::String ("---") : which == 1 ? phaseRangeText (v)
                                                          : rateRangeText (v); };
        minLabel.setText (text (s.getMinValue()), juce::dontSendNotification);
        maxLabel.setText (text (s.getMaxValue()), juce::dontSendNotification);
    }
    const auto colour = on ? unitColour.brighter (0.2f) : unitColour.darker (0.5f);
    minLabel.setColour (juce::Label::textColourId, colour);
    maxLabel.setColour (juce::Label::textColourId, colour);
}

// rateBox has no text box, so the suffix serves to carry the sync state on the slider itself, and
// the repaint is requested explicitly. The range row is refreshed too, because its texts depend on
// sync.
void VykMod_ProbLfoPanel::rateSyncChanged()
{
    rateBox.setTextValueSuffix (syncButton.getToggleState() ? "sync" : "nosync");
    rateBox.repaint();
    rangeButtonVisibleChange (0, rateRangePower.getToggleState());
}

// The constructor registers the panel as listener on the two range sliders, so rateBox and
// phaseBox do not report here.
void VykMod_ProbLfoPanel::sliderValueChanged (juce::Slider* s)
{
    if (s == nullptr)
        return;
    // A range that is switched off keeps reading "---" whatever its values do.
    if (s->getComponentID() == "range_rate")
        updateRangeValDisp (0, rateRangePower.getToggleState());
    else if (s->getComponentID() == "range_phase")
        updateRangeValDisp (1, phaseRangePower.getToggleState());
}

// Handles the two power buttons, matched by the names given in the constructor.
void VykMod_ProbLfoPanel::buttonClicked (juce::Button* b)
{
    if (b == nullptr)
        return;
    if (b->getName() == "rate")
        rangeButtonVisibleChange (0, b->getToggleState());
    else if (b->getName() == "phase")
        rangeButtonVisibleChange (1, b->getToggleState());
}

void VykMod_ProbLfoPanel::resize_guiBounds()
{
    // Unchanged bounds need no new layout, but the lists must have been filled at least once; the
    // second test lets the first call through even when the panel's size is still zero.
    if (getLocalBounds() == guiBounds && ! controlCells.isEmpty())
        return;
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();
    // Turns a top and bottom edge into a top and a height. If rounding on a very small panel puts
    // the bottom above the top, the height becomes 0 instead of negative.
    auto span = [] (int a, int b)
    { return std::make_pair (juce::jmin (a, b), juce::jmax (b - a, 0)); };

    // The left 62 percent holds the bars and range rows, the rest the display and the control
    // grid.
    const int leftW = (int) (0.62 * W);
    separator.clear();
    separator.startNewSubPath ((float) leftW, 0.0f);
    separator.lineTo ((float) leftW, (float) H);

    const int m = (int) (0.018 * W);
    const int iw = juce::jmax (leftW - 2 * m, 0), ix = m;
    {
        auto [top, h] = span (1, (int) (0.65 * H));
        barsRect = { ix, top, iw, h };
    }
    const int blockTop0 = (int) (0.65 * H) + juce::jmax ((int) (0.04 * H), 3);
    auto [blockTop, bh] = span (blockTop0, (int) (0.97 * H));
    // Rounds the half width up, so with an odd iw the two groups share one pixel but still end at
    // the right edge. With iw 295, both are 148 wide, the second starts 147 further right, and 147
    // + 148 = 295.
    const int gw0 = iw - iw / 2;
    rangeRects.clear();
    for (int group = 0; group < 2; ++group)
    {
        const int left = ix + group * (iw / 2);
        const int gm = (int) (0.1 * gw0);
        const int gw = juce::jmax (gw0 - 2 * gm, 0), gx = left + gm;
        const int th = (int) (0.23 * bh);
        const juce::Rectangle<int> power (gx + (int) (0.055 * gw), blockTop, th, th);
        const int titleX = power.getRight() + juce::jmax ((int) (0.05 * gw), 1);
        const juce::Rectangle<int> title (titleX, blockTop, juce::jmax (gx + gw - titleX, 0), th);
        const juce::Rectangle<int> slider (gx, blockTop + th + juce::jmax ((int) (0.085 * bh), 1), gw, (int) (0.36 * bh));
        auto [rowTop, rowH] = span (slider.getBottom() + juce::jmax ((int) (0.1 * bh), 1), (int) (0.953 * H));
        // The width is what remains after the maximum label's offset, so that label ends flush
        // with the slider. With gw 120 the offset is 72 and both labels are 48 wide.
        const int vw = gw - (int) (0.6 * gw);
        // resized reads these back as rangeRects[g * 5 + k], so the order of the five and their
        // number must match its perRange table.
        rangeRects.add (power);
        rangeRects.add (title);
        rangeRects.add (slider);
        rangeRects.add ({ gx, rowTop, vw, rowH });
        rangeRects.add ({ gx + (int) (0.6 * gw), rowTop, vw, rowH });
    }

    const int rx = leftW + juce::jmax ((int) (0.02 * leftW), 1);
    const int rw = juce::jmax (W - rx, 0);
    const int dx = rx + (int) (0.05 * rw), dw = juce::jmax (rw - 2 * (int) (0.05 * rw), 0);
    displayRect = { dx, (int) (0.05 * H), dw, (int) (0.33 * H) };

    auto [areaTop, ah] = span (displayRect.getBottom() + juce::jmax ((int) (0.048 * H), 1), (int) (0.95 * H));
    const int cw = (int) (0.37 * dw), cg = (int) (0.39 * cw);
    const int rh = (int) (0.31 * ah), rg = (int) (0.19 * rh);
    // Centres the two columns and three rows in the area below the display, sharing out the pixels
    // lost to rounding.
    const int col0 = dx + (dw - 2 * cw - cg) / 2, row0 = areaTop + (ah - 3 * rh - 2 * rg) / 2;
    labelCells.clear();
    controlCells.clear();
    // Pairs of column and row, filling the grid row by row. The sequence must match labelTexts in
    // the constructor and controls in resized.
    const int order[6][2] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 }, { 0, 2 }, { 1, 2 } };
    for (auto& cell : order)
    {
        const int cx = col0 + cell[0] * (cw + cg), cy = row0 + cell[1] * (rh + rg);
        // A cell is split into label, gap and control at 33, 13 and 54 percent. With rh 50 that
        // gives 16, 6 and 27 pixels.
        const int lh = (int) (0.33 * rh);
        labelCells.add ({ cx, cy, cw, lh });
        controlCells.add ({ cx, cy + lh + (int) (0.13 * rh), cw, (int) (0.54 * rh) });
    }
}

void VykMod_ProbLfoPanel::resized()
{
    // Must come first, since the setBounds calls below read the rectangles it computes.
    resize_guiBounds();
    bars->setBounds (barsRect);
    display.setBounds (displayRect);
    juce::Component* perRange[2][5] = { { &rateRangePower, &rateRangeTitle, &rateRange, &rateMinLabel, &rateMaxLabel },
                                        { &phaseRangePower, &phaseRangeTitle, &phaseRange, &phaseMinLabel, &phaseMaxLabel } };
    for (int g = 0; g < 2; ++g)
        for (int k = 0; k < 5; ++k)
            perRange[g][k]->setBounds (rangeRects[g * 5 + k]);
    juce::Component* controls[] = { &rateBox, &syncButton, &phaseBox, &phiButton, &expButton, &satButton };
    for (int k = 0; k < 6; ++k)
    {
        const auto lc = labelCells[k], cc = controlCells[k];
        paramLabels[(size_t) k].setBounds (lc.isEmpty() ? juce::Rectangle<int>() : lc);
        controls[k]->setBounds (cc.isEmpty() ? juce::Rectangle<int>() : cc);
    }
}

void VykMod_ProbLfoPanel::paint (juce::Graphics& g)
{
    g.fillAll (background);
    // The separator path supplies position and length; with no height, as before the first layout,
    // there is nothing to dash.
    const auto b = separator.getBounds();
    if (b.getHeight() <= 0.0f)
        return;
    // Dash and gap are both 4 percent of the height, so the pattern scales with the panel: 12.4
    // pixels each at a height of 310.
    const float dash[] = { 0.04f * (float) getHeight(), 0.04f * (float) getHeight() };
    juce::Path dashed;
    juce::Path line;
    line.startNewSubPath (b.getX(), b.getY());
    line.lineTo (b.getX(), b.getBottom());
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, line, dash, 2);
    g.setColour (unitColour.darker (0.5f));
    // createDashedStroke has already turned the line into the outline of its dashes, so the result
    // is filled, not stroked.
    g.fillPath (dashed);
}
