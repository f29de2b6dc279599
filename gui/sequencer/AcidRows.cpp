/*
 * Builds the pitch column and the modulation units of the Acid editor, both repeated over 16
 * steps. The owner first gives a row its list of step columns and then its bounds; resized() turns
 * the two into rectangles for the controls. Arrays count steps from 0 while parameter ids count
 * from 1, so the binding code adds one. Values reach the controls through the attachments, and a
 * pitch knob's change callback keeps the note name under it up to date. A step shift moves pitches
 * and octaves through the controls themselves, not through the parameters directly.
 */
#include "gui/sequencer/AcidRows.h"
#include "gui/sequencer/StepStrips.h"
#include "core/UnitParams.h"

//============================================================================== pitch column
AcidSeq_PitchOctx16Panel::AcidSeq_PitchOctx16Panel()
{
    for (size_t n = 0; n < 16; ++n)
    {
        auto& k = knobs[n];
        k = std::make_unique<VykModulatableKnob>();
        addAndMakeVisible (*k);
        k->knob.setName ("Pitch");
        k->setNoLabelType (true);
        k->knob.setLookAndFeel (&knobLook.get());
        k->knob.setTooltip ("Set the step pitch value");

        auto& l = labels[n];
        addAndMakeVisible (l);
        // Only a starting text: the knob's callback below writes the real name when the value
        // changes.
        l.setText ("C", juce::dontSendNotification);
        l.setLookAndFeel (&labelLook.get());
        l.setJustificationType (juce::Justification::centred);
        l.setOpaque (true);
        // The label names the knob's pitch (through the current scale when inside the editor).
        k->knob.onValueChange = [this, n]
        { labels[n].setText (getPitchDisp (knobs[n]->knob.getValue()), juce::dontSendNotification); };
    }
    for (auto& o : octaves)
    {
        addAndMakeVisible (o);
        o.setLookAndFeel (&octLook.get());
        o.setTooltip ("Sets the step octave +/- 2 octaves");
        o.setOpaque (true);
    }
    setOpaque (true);
}

AcidSeq_PitchOctx16Panel::~AcidSeq_PitchOctx16Panel()
{
    // The attachments refer to the octave sliders, so they go first. The controls then let go of
    // the shared look-and-feel objects, which JUCE does not want deleted while a component still
    // uses them.
    attachments.clear();
    for (auto& k : knobs)
        k->knob.setLookAndFeel (nullptr);
    for (auto& l : labels)
        l.setLookAndFeel (nullptr);
    for (auto& o : octaves)
        o.setLookAndFeel (nullptr);
}

bool AcidSeq_PitchOctx16Panel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    // Drops earlier bindings first, so that a second call does not leave a slider tied to two
    // attachments.
    attachments.clear();
    bool ok = true;
    for (int n = 0; n < 16; ++n)
    {
        const auto num = juce::String (n + 1);
        ok = knobs[(size_t) n]->setAttachments (apvts, vykparams::stepId (vykparams::rowOf<vykparams::Acid> (vykparams::Acid::pitch), n + 1)) && ok;
        // A missing octave parameter leaves that selector unbound and makes the result false, but
        // the remaining steps are still bound.
        if (vykstep::hasParam (apvts, vykparams::stepId (vykparams::rowOf<vykparams::Acid> (vykparams::Acid::oct), n + 1)))
            attachments.add (new vyk::SliderAttachment (apvts, vykparams::stepId (vykparams::rowOf<vykparams::Acid> (vykparams::Acid::oct), n + 1), octaves[(size_t) n]));
        else
            ok = false;
    }
    return ok;
}

void AcidSeq_PitchOctx16Panel::setBaseBoundsList (const juce::RectangleList<int>& list)
{
    // Only stores the columns. They take effect at the next resized(), so the owner sets them
    // before the bounds.
    if (&list != &baseList)
        baseList = list;
}

void AcidSeq_PitchOctx16Panel::stepShift (int direction)
{
    // All steps are read before one is written; shifting in place would overwrite values still to
    // be moved. With direction 0 step 1 receives the values of step 2, and step 16 those of step
    // 1.
    std::array<VykModValues, 16> pitches;
    std::array<double, 16> octs;
    for (size_t n = 0; n < 16; ++n)
    {
        knobs[n]->getAllVal (pitches[n]);
        octs[n] = octaves[n].getValue();
    }
    const auto p = vykstep::rotated (pitches, direction);
    const auto o = vykstep::rotated (octs, direction);
    for (size_t n = 0; n < 16; ++n)
    {
        knobs[n]->setAllVals (p[n]);
        // The synchronous notification tells the slider's listeners of the new octave before the
        // loop goes on, just as if the user had moved it.
        octaves[n].setValue (o[n], juce::sendNotificationSync);
    }
}

void AcidSeq_PitchOctx16Panel::updateNoteNames()
{
    // A new scale changes the names but not the knob values, so the change callbacks do not run
    // and the texts have to be set here.
    for (size_t n = 0; n < 16; ++n)
        labels[n].setText (getPitchDisp (knobs[n]->knob.getValue()), juce::dontSendNotification);
}

void AcidSeq_PitchOctx16Panel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const auto col1 = VykStepColumns::at (baseList, 0);
    const int cw = col1.getWidth();
    const int H = getHeight();
    // The gap follows the height of the first step column, not of this row, and is at least 2
    // pixels. Without columns there is no height to take it from, so it is 2.
    const int g = baseList.isEmpty() ? 2 : juce::jmax (2, (int) (0.019f * (float) col1.getHeight()));
    // The knob's height comes from the column width, the label's from the knob, and the octave
    // selector gets the rest. With columns 41 wide, a row 209 high and a gap of 7: K = 58, so the
    // knob is 51 high; L = 14, so the label starts at y 59 and is 13 high; rest = 137.
    const int K = juce::jmin (H, (int) (1.43f * (float) cw));
    const int kg = juce::jmin (K, g);
    const int L = juce::jmax (0, juce::jmin (H - K, (int) (0.28f * (float) (K - kg))));
    const int rest = juce::jmax (0, H - K - L);
    const int og = juce::jmin (rest, g);
    knobList.clear();
    labelList.clear();
    octList.clear();
    for (int n = 0; n < 16; ++n)
    {
        const int x = VykStepColumns::at (baseList, n).getX();
        knobList.addWithoutMerging ({ x, kg, cw, K - kg });
        labelList.addWithoutMerging ({ x, K + 1, cw, juce::jmax (0, L - 1) });
        // The selector keeps one pixel free above and below. In the example above, oh = 137 - 7 -
        // 2 = 128 and the selector spans y 80 to 208 in a row of 209. If nothing is left after
        // that border, the border is given up and the bare remainder is used.
        const int oh = rest - og - 2;
        octList.addWithoutMerging (oh > 0 ? juce::Rectangle<int> (x, K + L + og + 1, cw, oh)
                                          : juce::Rectangle<int> (x, K + L + og, cw, juce::jmax (0, rest - og)));
    }
}

void AcidSeq_PitchOctx16Panel::resized()
{
    calcGuiBaseStuff();
    for (int n = 0; n < 16; ++n)
    {
        // Lists drop empty rectangles: without room every control is empty at x = 0.
        knobs[(size_t) n]->setBounds (VykStepColumns::at (knobList, n));
        const auto l = VykStepColumns::at (labelList, n);
        // The label is one pixel narrower than its column on either side; below a width of 3
        // nothing would remain, so it becomes 0.
        labels[(size_t) n].setBounds (l.getX() + 1, l.getY(), l.getWidth() >= 3 ? l.getWidth() - 2 : 0, l.getHeight());
        octaves[(size_t) n].setBounds (VykStepColumns::at (octList, n));
    }
}

void AcidSeq_PitchOctx16Panel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void AcidSeq_PitchOctx16Panel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (size_t n = 0; n < 16; ++n)
    {
        auto& k = *knobs[n];
        k.setBgColor (themeColor (vykcolor::rowBackground));
        k.knob.setColour (juce::Slider::thumbColourId, themeColor (vykcolor::knobThumb));
        k.setTrkBgColor (themeColor (vykcolor::knobTrack));
        k.circle1.setOutlineColor (themeColor (vykcolor::modCircleOutline));
        k.circle2.setOutlineColor (themeColor (vykcolor::modCircleOutline));
        labels[n].setColour (juce::Label::backgroundColourId, themeColor (vykcolor::noteLabelBackground));
        labels[n].setColour (juce::Label::textColourId, themeColor (vykcolor::noteLabelText));
        auto& o = octaves[n];
        o.setColour (juce::Slider::backgroundColourId, themeColor (vykcolor::rowBackground));
        o.setColour (juce::Slider::thumbColourId, accentColor);
        o.setColour (juce::Slider::rotarySliderOutlineColourId, themeColor (vykcolor::octaveOutline));
        o.setColour (juce::Slider::rotarySliderFillColourId, themeColor (vykcolor::rowBackground));
    }
    repaint();
}

//============================================================================== modulation unit
AcidSeq_ButtonModUnit::AcidSeq_ButtonModUnit()
{
    // Entry k names the modulation target families[k], so the two lists must keep the same order.
    // The last text, "Prob", stands for the on/off family.
    const char* texts[] = { "Oct", "Acc", "Sld", "Prob" };
    for (size_t k = 0; k < 4; ++k)
    {
        auto& l = labels[k];
        addAndMakeVisible (l);
        l.setText (texts[k], juce::dontSendNotification);
        l.setEditable (false);
        l.setLookAndFeel (&labelLook.get());
        l.setJustificationType (juce::Justification::centred);
        l.setOpaque (true);
        pairs[k] = std::make_unique<VykPairOfModKnobs> (true);
        addAndMakeVisible (*pairs[k]);
    }
    setOpaque (true);
}

AcidSeq_ButtonModUnit::~AcidSeq_ButtonModUnit()
{
    // Only the labels were given the shared look here, so only they have to let go of it.
    for (auto& l : labels)
        l.setLookAndFeel (nullptr);
}

bool AcidSeq_ButtonModUnit::setAttachments (juce::AudioProcessorValueTreeState& apvts, int step)
{
    bool ok = true;
    for (size_t k = 0; k < 4; ++k)
    {
        // The base id comes from the family and the step, which counts from 1. Each circle then
        // needs two parameters derived from it, a source and a depth: circle1 uses slot 1 and
        // circle2 slot 2. A failed pair does not stop the others.
        const auto id = vykparams::stepId (vykparams::rowOf<vykparams::Acid> (families[k]), step);
        ok = pairs[k]->circle1.setAttachments (apvts, vykparams::sourceId (id, 1), vykparams::depthId (id, 1)) && ok;
        ok = pairs[k]->circle2.setAttachments (apvts, vykparams::sourceId (id, 2), vykparams::depthId (id, 2)) && ok;
    }
    return ok;
}

void AcidSeq_ButtonModUnit::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    // Keeps a border of 2 pixels left and right and 1 above and below. A unit of 41 x 131 leaves W
    // = 37 and H = 129, hence r = 27, q = 4 and a label width of 14.
    const int W = juce::jmax (0, getWidth() - 4), H = juce::jmax (0, getHeight() - 2);
    const int r = (int) (0.215f * (float) H);
    const int q = juce::jmax (1, (int) (0.038f * (float) H));
    const int lw = juce::jmin (W, (int) (0.39f * (float) W));
    // Centres the four lines and their three gaps: (129 - 108 - 12) / 2 is cut to 4, so y0 = 5 and
    // the lines start at 5, 36, 67 and 98. The circles begin at x 17, one pixel after the label,
    // and are 22 wide.
    const int y0 = 1 + (int) ((float) (H - 4 * r - 3 * q) * 0.5f);
    labelList.clear();
    pairList.clear();
    for (int k = 0; k < 4; ++k)
    {
        const int y = y0 + k * (r + q);
        labelList.addWithoutMerging ({ 2, y, lw, r });
        pairList.addWithoutMerging ({ 2 + lw + 1, y, juce::jmax (0, W - lw - 1), r });
    }
}

void AcidSeq_ButtonModUnit::resized()
{
    calcGuiBaseStuff();
    for (int k = 0; k < 4; ++k)
    {
        labels[(size_t) k].setBounds (VykStepColumns::at (labelList, k));
        pairs[(size_t) k]->setBounds (VykStepColumns::at (pairList, k));
    }
}

void AcidSeq_ButtonModUnit::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void AcidSeq_ButtonModUnit::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (size_t k = 0; k < 4; ++k)
    {
        labels[k].setColour (juce::Label::backgroundColourId, themeColor (vykcolor::rowBackground));
        labels[k].setColour (juce::Label::textColourId, themeColor (vykcolor::stepIndicator));
        pairs[k]->setBgColor (themeColor (vykcolor::rowBackground));
        pairs[k]->setThumbColor (themeColor (vykcolor::modCircleOutline));
    }
    repaint();
}

//============================================================================== modulation row
AcidSeq_ButtonModx16Panel::AcidSeq_ButtonModx16Panel()
{
    for (auto& u : units)
        addAndMakeVisible (u);
    setOpaque (true);
}

bool AcidSeq_ButtonModx16Panel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = true;
    // Units count from 0, steps from 1. The call comes before "&& ok", so all 16 units are tried
    // even after a failure.
    for (int n = 0; n < 16; ++n)
        ok = units[(size_t) n].setAttachments (apvts, n + 1) && ok;
    return ok;
}

void AcidSeq_ButtonModx16Panel::setBaseBoundsList (const juce::RectangleList<int>& list)
{
    if (&list != &baseList)
        baseList = list;
}

void AcidSeq_ButtonModx16Panel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    // Combines the shared columns with this row's own height, so it has to be worked out again
    // whenever the height changes.
    rowList = VykStepColumns::rowList (baseList, getHeight());
}

void AcidSeq_ButtonModx16Panel::resized()
{
    calcGuiBaseStuff();
    for (int n = 0; n < 16; ++n)
        units[(size_t) n].setBounds (VykStepColumns::at (rowList, n));
}

void AcidSeq_ButtonModx16Panel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void AcidSeq_ButtonModx16Panel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (auto& u : units)
    {
        // A unit maps its colours from its own colorSet, so it needs the row's set before
        // colorMapping() runs.
        u.colorSet = colorSet;
        u.colorMapping();
    }
    repaint();
}
