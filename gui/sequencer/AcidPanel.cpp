/*
 * Lays out, colours and binds the Acid step editor by passing each job on to the child rows. A
 * resize cuts the page into an LED strip, a randomise column and the step rows, hands the same
 * list of step columns to the rows and then places them, so that a step lines up from its pitch
 * knob down to its lock button. Parameter binding, step shifts, scale changes and theme colours
 * travel the same way, from the page to the rows.
 */
#include "gui/sequencer/AcidPanel.h"
#include "core/UnitParams.h"

//============================================================================== randomise column
AcidSeq_RndPanel::AcidSeq_RndPanel()
    : VykRndColumn (0, "Shifts the step values left", "Shifts the step values right")
{
}

void AcidSeq_RndPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    // Fractions are cut to whole pixels at each step. At 45 x 410 the margin is 4 and a button 37
    // x 24; the arrows start at y 9 and are 22 high (0.8 * 24 gives 19, 1.2 * 19 gives 22).
    const int w = getWidth(), h = getHeight();
    const int m = (int) (0.1f * (float) w);
    const int bw = juce::jmax (0, w - 2 * m);
    const int bh = juce::jmax (0, (int) (0.06f * (float) h));
    const float ys[] = { 0.13f, 0.38f, 0.455f, 0.53f, 0.605f, 0.68f };
    rndList.clear();
    for (float y : ys)
        rndList.addWithoutMerging ({ m, (int) (y * (float) h), bw, bh });
    const int ah = juce::jmax (0, (int) (1.2f * (float) (int) (0.8f * (float) bh)));
    const int ay = (int) (0.023f * (float) h);
    const int half = (int) (0.5f * (float) bw);
    arrowList.clear();
    arrowList.addWithoutMerging ({ m, ay, half, ah });
    // The right arrow takes what the left one leaves, so an odd width loses no pixel: 37 splits
    // into 18 and 19.
    arrowList.addWithoutMerging ({ m + half, ay, bw - half, ah });
}

void AcidSeq_RndPanel::resized()
{
    calcGuiBaseStuff();
    for (int k = 0; k < (int) rndButtons.size(); ++k)
        rndButtons[(size_t) k].setBounds (VykStepColumns::at (rndList, k));
    leftButton.setBounds (VykStepColumns::at (arrowList, 0));
    rightButton.setBounds (VykStepColumns::at (arrowList, 1));
}

//============================================================================== editor
VykMarq2_AcidPanel::VykMarq2_AcidPanel (const juce::Value& stepPos)
    : VykStepModePage (0), ledStrip (stepPos)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> { &pitchColumn, &accentRow, &slideRow, &onOffRow, &lockRow,
                                                                        &probRow, &modRow, &ledStrip, &rndColumn })
        addAndMakeVisible (c);
    ledStrip.toBack();
    setOpaque (true);
}

bool VykMarq2_AcidPanel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    // Each call stands to the left of "&& ok", so a row that fails does not keep the later ones
    // from being bound.
    bool ok = pitchColumn.setAttachments (apvts);
    ok = accentRow.setAttachments (apvts, vykparams::rowOf<vykparams::Acid> (vykparams::Acid::acc)) && ok;
    ok = slideRow.setAttachments (apvts, vykparams::rowOf<vykparams::Acid> (vykparams::Acid::sld)) && ok;
    ok = onOffRow.setAttachments (apvts, vykparams::rowOf<vykparams::Acid> (vykparams::Acid::on)) && ok;
    ok = probRow.setAttachments (apvts, vykparams::rowOf<vykparams::Acid> (vykparams::Acid::prob)) && ok;
    ok = modRow.setAttachments (apvts) && ok;
    return ok;
}

void VykMarq2_AcidPanel::stepShift (int direction)
{
    pitchColumn.stepShift (direction);
    accentRow.stepShift (direction);
    slideRow.stepShift (direction);
    onOffRow.stepShift (direction);
    lockRow.stepShift (direction);
    probRow.stepShift (direction);
}

void VykMarq2_AcidPanel::scaleIsUpdated()
{
    pitchColumn.updateNoteNames();
}

void VykMarq2_AcidPanel::calcGuiBaseStuff()
{
    auto rows = layoutColumns (ledFraction);
    const int H0 = getHeight();
    const int Hr = rows.getHeight();
    pitchBounds = rows.removeFromTop (juce::jmin (rows.getHeight(), (int) (0.41f * (float) Hr)));
    const int Hm = rows.getHeight();
    const int t = (int) (0.133f * (float) Hm);
    const int g = juce::jmax (2, (int) (0.016f * (float) H0));
    // Cuts h pixels off the top of the space left and returns them without their upper gap, so h
    // includes the gap. Both cuts are clamped: a low page gives empty rows, not negative heights.
    auto take = [&rows] (int h, int gap)
    {
        auto r = rows.removeFromTop (juce::jmin (rows.getHeight(), juce::jmax (0, h)));
        r.removeFromTop (juce::jmin (r.getHeight(), gap));
        return r;
    };
    // With 510 pixels for the rows on a page 560 high, pitch takes 209, t is 40 and g is 8.
    // Accent, slide and on/off become 32 high, the probabilities 13 (21 less the gap), the
    // modulation units 131 and the lock row 26.
    accentBounds = take (t, g);
    slideBounds = take (t, g);
    onOffBounds = take (t, g);
    probBounds = take ((int) (0.68f * (float) onOffBounds.getHeight()), g);
    modBounds = take ((int) (0.835f * (float) rows.getHeight()), 2);
    lockBounds = take (rows.getHeight(), 1);

    const auto& list = columns.relative;
    pitchColumn.setBaseBoundsList (list);
    accentRow.setBaseBoundsList (list);
    slideRow.setBaseBoundsList (list);
    onOffRow.setBaseBoundsList (list);
    probRow.setBaseBoundsList (list);
    modRow.setBaseBoundsList (list);
    lockRow.setBaseBoundsList (list);
    ledStrip.setBaseBoundsList (list);
}

void VykMarq2_AcidPanel::resized()
{
    // Must come before the setBounds calls: a child's resized() can run inside setBounds and reads
    // the column list handed over here.
    calcGuiBaseStuff();
    pitchColumn.setBounds (pitchBounds);
    accentRow.setBounds (accentBounds);
    slideRow.setBounds (slideBounds);
    onOffRow.setBounds (onOffBounds);
    probRow.setBounds (probBounds);
    modRow.setBounds (modBounds);
    lockRow.setBounds (lockBounds);
    ledStrip.setBounds (columns.ledStrip);
    rndColumn.setBounds (columns.rndColumn);
}

void VykMarq2_AcidPanel::colorMapping()
{
    VykMarquill2_GuiBase* children[] = { &ledStrip, &rndColumn, &pitchColumn, &accentRow, &slideRow, &onOffRow,
                                         &probRow, &lockRow, &modRow };
    for (auto* c : children)
    {
        // The child picks its colours from colorSet, so the set goes in before the mapping runs.
        c->colorSet = colorSet;
        c->colorMapping();
    }
    bgColor = themeColor (vykcolor::rowBackground);
    repaint();
}
