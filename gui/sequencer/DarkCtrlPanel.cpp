/*
 * Builds the controls of the Dark mode: two button selectors, each with a pair of modulation
 * circles at its right, and the panel that arranges them together with knobs and labels. A
 * selector computes its rectangles in resize_guiBounds and places its circles in resized. Binding
 * runs from the panel down to the controls by parameter ID, and a selector's circles derive their
 * source and depth IDs from the selector's own ID. The knob range parameter is bound to a knob and
 * to a selector here, so both show one value.
 */
#include "gui/sequencer/DarkCtrlPanel.h"
#include "core/ChoiceNames.h"
#include "core/UnitParams.h"

namespace
{
// Rounds toward zero, so a small size can give 0: fraction (0.03f, 30) is 0. Callers that need at
// least one pixel apply jmax themselves.
int fraction (float f, int size) { return (int) (f * (float) size); }

void standardColours (VykHiddenSliderSelector& s)
{
    s.setButtonColours (s.themeColor (vykcolor::panelBackground), juce::Colour (0xffdddddd), juce::Colour (0xff909090), juce::Colour (0xff121212));
    s.fillColour = s.themeColor (vykcolor::panelBackground);
}

// Both circles are bound before the results are combined, so a missing ID for slot 1 still leaves
// slot 2 working.
bool bindSlots (VykPairOfModKnobs& slots, juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    const bool a = slots.circle1.setAttachments (apvts, vykparams::sourceId (id, 1), vykparams::depthId (id, 1));
    const bool b = slots.circle2.setAttachments (apvts, vykparams::sourceId (id, 2), vykparams::depthId (id, 2));
    return a && b;
}

// The circle column at the right of a selector: the strip without its left tenth, inset.
juce::Rectangle<int> slotRect (juce::Rectangle<int> strip)
{
    // A strip 56 wide and 30 high loses 5 pixels at the left and has a side inset of 0, which
    // leaves 51 by 28. The jmax calls keep tiny strips from giving negative sizes.
    const int sw = strip.getWidth(), sh = strip.getHeight();
    const int cut = juce::jmin (sw, fraction (0.1f, sw)), side = fraction (0.03f, sh);
    return { strip.getX() + cut + side, strip.getY() + 1, juce::jmax (0, sw - cut - 2 * side), juce::jmax (0, sh - 2) };
}

const juce::StringArray dirTexts = vykchoices::darkDirections(), octTexts = vykchoices::darkOctaves();
const juce::StringArray rangeTexts = vykchoices::euclidPitchRanges();
} // namespace

//============================================================================== row direction / octave
DarkSeqDirTpButton::DarkSeqDirTpButton()
    : VykHiddenSliderSelector (dirTexts, IndexFrom::property, Refresh::timer, "Seq Dir")
{
    setButtonLook (look);
    standardColours (*this);
    using E = juce::Button::ConnectedEdgeFlags;
    // Neighbouring buttons are joined on their shared sides and the outer ends stay free, so the
    // three look like one bar. The table is indexed by button, so there must not be more than
    // three buttons.
    const int edges[] = { E::ConnectedOnRight, E::ConnectedOnLeft | E::ConnectedOnRight, E::ConnectedOnLeft };
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setConnectedEdges (edges[i]);
    addAndMakeVisible (modSlots);
    modSlots.setBgColor (themeColor (vykcolor::panelBackground));
    modSlots.setThumbColor (fixedColor (vykcolor::ctrlModOutline));
    setDirTpFlag (true);
}

void DarkSeqDirTpButton::setDirTpFlag (bool direction)
{
    // Swaps only the wording on the existing buttons and leaves the binding alone, so it can be
    // called before or after setAttachments. Both text lists need an entry for every button.
    directionMode = direction;
    texts = direction ? dirTexts : octTexts;
    for (int i = 0; i < buttons.size(); ++i)
    {
        buttons[i]->setButtonText (texts[i]);
        buttons[i]->setTooltip (direction ? "Changes the running direction" : "Sets the row octave +/- 1octave");
    }
}

bool DarkSeqDirTpButton::setAttachments (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    const bool a = setAttachment (apvts, id);
    // bindSlots stands first in the expression so that the circles are bound even when the
    // slider's ID was not found.
    return bindSlots (modSlots, apvts, id) && a;
}

void DarkSeqDirTpButton::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const auto area = getLocalBounds().reduced (1);
    const int X = area.getX(), Y = area.getY(), W = juce::jmax (0, area.getWidth()), H = juce::jmax (0, area.getHeight());
    // With an inner width of 200 the circles get a strip of 56, which leaves 144 for the buttons.
    // Each button is 47 wide, and the 3 pixels lost to rounding are split by ox = 1, so the bar
    // stays centred.
    const int strip = juce::jmin (W, fraction (0.28f, W));
    const int rw = W - strip, c = fraction (0.328f, rw);
    const int ox = (int) (0.5f * (float) (rw - 3 * c));
    buttonBounds.clear();
    for (int i = 0; i < 3; ++i)
        buttonBounds.push_back ({ X + ox + i * c, Y, c, H });
    slotBounds = slotRect ({ X + rw, Y, strip, H });
}

void DarkSeqDirTpButton::resized()
{
    VykHiddenSliderSelector::resized();
    // slotBounds is written only by resize_guiBounds, so that must have run for the current size
    // before this line.
    modSlots.setBounds (slotBounds);
}

//============================================================================== knob range
KnobRangeButton::KnobRangeButton()
    : VykHiddenSliderSelector (rangeTexts, IndexFrom::text, Refresh::async, "Seq Dir")
{
    setButtonLook (look);
    standardColours (*this);
    for (auto* b : buttons)
    {
        b->setTooltip ("Sets the octave range of step knobs");
        // All five buttons are marked as joined at left and right, including those at the ends of
        // the two rows.
        b->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
    }
    addAndMakeVisible (modSlots);
    modSlots.setBgColor (themeColor (vykcolor::panelBackground));
}

bool KnobRangeButton::setAttachments (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    const bool a = setAttachment (apvts, id);
    return bindSlots (modSlots, apvts, id) && a;
}

void KnobRangeButton::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const auto area = getLocalBounds().reduced (1);
    const int X = area.getX(), Y = area.getY(), W = juce::jmax (0, area.getWidth()), H = juce::jmax (0, area.getHeight());
    const int strip = juce::jmin (W, fraction (0.18f, W));
    // Cells are a third of the width and half of the height, slightly less to leave a margin. For
    // an inner area of 200 by 40, the strip takes 36, cells are 54 by 19, and the block starts 1
    // pixel in from the left and the top.
    const int rw = W - strip, c = fraction (0.33f, rw), ch = fraction (0.49f, H);
    const int ox = X + (int) (0.5f * (float) (rw - 3 * c)), oy = Y + (int) (0.5f * (float) (H - 2 * ch));
    // The order is the button index: 0 to 2 fill the upper row, 3 and 4 the lower one, and the
    // sixth cell stays empty.
    buttonBounds = { { ox, oy, c, ch }, { ox + c, oy, c, ch }, { ox + 2 * c, oy, c, ch }, { ox, oy + ch, c, ch }, { ox + c, oy + ch, c, ch } };
    slotBounds = slotRect ({ X + rw, Y, strip, H });
}

void KnobRangeButton::resized()
{
    VykHiddenSliderSelector::resized();
    modSlots.setBounds (slotBounds);
}

//============================================================================== panel
DarkSeq_CtrlPanel::DarkSeq_CtrlPanel()
{
    addAndMakeVisible (dir1);
    addAndMakeVisible (dir2);
    juce::Label* labels[] = { &stepLabel1, &stepLabel2, &octLabel1, &octLabel2 };
    const char* texts[] = { "Step  1-8", "Step  9-16", "Oct Up/Down  1-8", "Oct Up/Down  9-16" };
    for (int i = 0; i < 4; ++i)
    {
        labels[i]->setText (texts[i], juce::dontSendNotification);
        addAndMakeVisible (*labels[i]);
    }
    addAndMakeVisible (oct1);
    addAndMakeVisible (oct2);
    knobRangeLabel.setText ("Knob Range", juce::dontSendNotification);
    addAndMakeVisible (knobRangeLabel);
    addAndMakeVisible (knobRangeSelector);
    dir1.setDirTpFlag (true);
    dir2.setDirTpFlag (true);
    // A selector starts out in direction mode, so the octave pair has to be switched over
    // explicitly.
    oct1.setDirTpFlag (false);
    oct2.setDirTpFlag (false);

    for (auto* l : { &stepLabel1, &stepLabel2, &octLabel1, &octLabel2, &knobRangeLabel })
    {
        // The labels refer to the shared look without owning it. Any label added to this list must
        // also go into the one in the destructor.
        l->setLookAndFeel (&labelLook.get());
        l->setJustificationType (juce::Justification::centred);
        l->setOpaque (true);
        l->setColour (juce::Label::backgroundColourId, themeColor (vykcolor::panelBackground));
        l->setColour (juce::Label::textColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    }

    constexpr int right = layoutSlotsRight;
    setUpKnob (clkMul, "Clk Mul", "Multiply the clock speed", right);
    setUpKnob (shuffle, "Shuffle", "Sets the shuffle amount +/-100%", right);
    setUpKnob (velo, "Velo", "Sets the base velocity value", right);
    setUpKnob (gate, "Gate", "Sets the gate factor value", right);
    setUpKnob (knobRange, "Knob Range", "Sets the octave range of the step knobs", right);
    setUpKnob (reset, "Reset", "Sets the reset step count. After reset count the sequencer will restart from the start step.",
               right);
    setUpKnob (pShift, "P-Shift", "Shift the pitch values", right);
    setOpaque (true);
}

DarkSeq_CtrlPanel::~DarkSeq_CtrlPanel()
{
    // labelLook is declared after the labels and is therefore released before they are destroyed,
    // so the labels have to let go of it here.
    for (auto* l : { &stepLabel1, &stepLabel2, &octLabel1, &octLabel2, &knobRangeLabel })
        l->setLookAndFeel (nullptr);
}

bool DarkSeq_CtrlPanel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = VykSeqCtrlPanelBase::setAttachments (apvts);
    ok = knobRange.setAttachments (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::darkKnobRng)) && ok;
    // Set after the binding, so it replaces any text function the binding may have installed. The
    // stored value counts from 0 and the text from 1: 2 reads "3oct", 7 is held at "5oct", and a
    // non-finite value reads "1oct".
    knobRange.knob.textFromValueFunction = [] (double v)
    { return juce::String (juce::jlimit (0, 4, std::isfinite (v) ? (int) v : 0) + 1) + "oct"; };
    // Refreshes the text already shown, which was made before the new function was in place.
    knobRange.knob.updateText();
    ok = dir1.setAttachments (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::darkDir1)) && ok;
    ok = dir2.setAttachments (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::darkDir2)) && ok;
    ok = oct1.setAttachments (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::darkOct1)) && ok;
    ok = oct2.setAttachments (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::darkOct2)) && ok;
    ok = knobRangeSelector.setAttachments (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::darkKnobRng)) && ok;
    return ok;
}

void DarkSeq_CtrlPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
    // The frames come from calcGuiBaseStuff, so the path is empty until the first layout.
    if (! framePath.isEmpty())
    {
        g.setColour (themeColor (vykcolor::panelBackground).brighter (0.2f));
        g.strokePath (framePath, juce::PathStrokeType (1.0f));
    }
}

// Works from top to bottom: two framed selector groups, then three rows of two knobs below them.
// Each part starts from the bottom of the one above, so the order of the steps matters.
void DarkSeq_CtrlPanel::calcGuiBaseStuff()
{
    const int w = juce::jmax (0, getWidth()), h = juce::jmax (0, getHeight());
    const int gA = juce::jmax (fraction (0.018f, h), 1), gB = juce::jmax (fraction (0.013f, h), 1),
              gC = juce::jmax (fraction (0.022f, h), 1);
    const float fx = 0.03f * (float) w, fw = (float) w - 0.06f * (float) w, ft = 0.01f * (float) w;
    const int cx = fraction (0.085f, w), cw = juce::jmax (0, w - 2 * fraction (0.085f, w));
    const int lh = fraction (0.038f, h), s = fraction (0.061f, h);

    // One selector group from a frame top: label, direction, octave; returns the group bottom.
    auto group = [&] (float top, juce::Label& label, DarkSeqDirTpButton& dir, DarkSeqDirTpButton& oct)
    {
        // For a height of 520 and a frame top of 2, gB is 6, gC 11, lh 19 and s 31. The label then
        // sits at 8, the direction at 33 to 64 and the octave at 70 to 101, and the group ends at
        // 112.
        const int ly = juce::roundToInt ((float) gB + top);
        label.setBounds (cx, ly, cw, lh);
        dir.setBounds (cx, ly + lh + gB, cw, s);
        oct.setBounds (cx, dir.getBottom() + gB, cw, s);
        return (float) (oct.getBottom() + gC);
    };
    const float bottom1 = group (ft, stepLabel1, dir1, oct1);
    const juce::Rectangle<float> frame1 (fx, ft, juce::jmax (0.0f, fw), juce::jmax (0.0f, bottom1 - ft));
    // The space between the frames is 9 percent of the first frame's height: a frame from 2 to 112
    // puts the second one at 121.9.
    const float top2 = frame1.getBottom() + 0.09f * frame1.getHeight();
    const float bottom2 = group (top2, stepLabel2, dir2, oct2);
    const juce::Rectangle<float> frame2 (fx, top2, juce::jmax (0.0f, fw), juce::jmax (0.0f, bottom2 - top2));
    framePath.clear();
    framePath.addRoundedRectangle (frame1, 2.0f);
    framePath.addRoundedRectangle (frame2, 2.0f);

    const auto box = frame1.getUnion (frame2);
    // The knobs start under the union of both frames. In the 520 pixel example the union ends at
    // 232, and gA = 9 plus 3 more puts the first row at 244.
    const int top = juce::roundToInt (box.getY()) + juce::roundToInt (box.getHeight()) + gA + fraction (0.113f, s);
    const int kh = fraction (0.158f, h);
    // Splits the width into two columns with the same margin m on both sides of each. A width of
    // 200 gives half = 100, m = 11, a knob width of 78 and a right column that starts at 111.
    const int half = juce::jmin (w, fraction (0.5f, w));
    const int m = fraction (0.11f, w - half);
    const int lw = juce::jmax (0, w - half - 2 * m), rx = w - half + m;
    shuffle.setBounds (m, top, lw, kh);
    pShift.setBounds (rx, top, juce::jmax (0, half - 2 * m), kh);
    velo.setBounds (m, top + kh + gA, lw, kh);
    gate.setBounds (rx, top + kh + gA, lw, kh);
    knobRange.setBounds (m, top + 2 * (kh + gA), lw, kh);
    reset.setBounds (rx, top + 2 * (kh + gA), lw, kh);

    // These children are still added and bound, but empty bounds keep them from being drawn or
    // clicked. Giving one a place means taking it off this list as well.
    for (juce::Component* hidden : { (juce::Component*) &clkMul, (juce::Component*) &octLabel1, (juce::Component*) &octLabel2,
                                     (juce::Component*) &knobRangeLabel, (juce::Component*) &knobRangeSelector })
        hidden->setBounds ({});
}
