/*
 * Builds the editor page that stacks the pitch, octave, velocity, gate, action, probability and
 * lock rows over one shared set of 16 step columns, with the randomise column beside them.
 * Binding, shifting and colouring are passed on to the rows. On a resize, calcGuiBaseStuff divides
 * the height, hands the column list to the rows and places some of them itself, while resized
 * places the others from stored bounds.
 */
#include "gui/sequencer/Step16Panel.h"
#include "core/UnitParams.h"

//============================================================================== randomise column
Step16Seq_RndPanel::Step16Seq_RndPanel()
    : VykRndColumn (3, "Shift Left: Shifts step values left", "Shift Right: Shifts step values right")
{
}

void Step16Seq_RndPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int w = getWidth(), h = getHeight();
    const int m = (int) (0.1f * (float) w);
    const int b = juce::jmax (0, w - 2 * m);
    // At 45 x 610, m is 4, b 37 and r 36. The sixth button starts as a strip of the same size and
    // is then reduced by s = 5 on each side, to 27 x 26.
    const int r = juce::jmax (0, (int) (0.06f * (float) h));
    rndList.clear();
    for (float k : { 0.15f, 0.418f, 0.495f, 0.575f, 0.74f })
        rndList.addWithoutMerging ({ m, (int) (k * (float) h), b, r });
    const int s = (int) (0.16f * (float) r);
    rndList.addWithoutMerging (juce::Rectangle<int> (m, (int) (0.915f * (float) h), b, r).reduced (s));
    const int ay = (int) (0.023f * (float) h);
    const int ah = juce::jmax (0, (int) (0.88f * (float) r));
    // The right arrow takes what rounding leaves over: b = 37 gives 18 and 19.
    const int half = juce::jmin (b, (int) (0.5f * (float) b));
    arrowList.clear();
    arrowList.addWithoutMerging ({ m, ay, half, ah });
    arrowList.addWithoutMerging ({ m + half, ay, b - half, ah });
}

void Step16Seq_RndPanel::resized()
{
    calcGuiBaseStuff();
    // A list drops empty rectangles, so the buttons only get places when all fit.
    const bool all = rndList.getNumRectangles() == (int) rndButtons.size();
    for (int k = 0; k < (int) rndButtons.size(); ++k)
        rndButtons[(size_t) k].setBounds (all ? rndList.getRectangle (k) : juce::Rectangle<int>());
    leftButton.setBounds (VykStepColumns::at (arrowList, 0));
    rightButton.setBounds (VykStepColumns::at (arrowList, 1));
}

//============================================================================== editor
VykMarq2_Step16Panel::VykMarq2_Step16Panel (const juce::Value& stepPos)
    : VykStepModePage (3), ledStrip (stepPos)
{
    for (juce::Component* c : std::initializer_list<juce::Component*> { &pitchRow, &octRow, &veloRow, &gateRow, &actionRow,
                                                                        &lockRow, &probRow, &ledStrip, &rndColumn })
        addAndMakeVisible (c);
    setOpaque (true);
}

bool VykMarq2_Step16Panel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = pitchRow.setAttachments (apvts);
    // The row is called before ok is tested, so the remaining rows are still bound after one has
    // failed. lockRow takes no part in the binding.
    ok = octRow.setAttachments (apvts, vykparams::rowOf<vykparams::Step16> (vykparams::NoteRows::oct)) && ok;
    ok = veloRow.setAttachments (apvts, vykparams::rowOf<vykparams::Step16> (vykparams::NoteRows::velo)) && ok;
    ok = gateRow.setAttachments (apvts, vykparams::rowOf<vykparams::Step16> (vykparams::NoteRows::gate)) && ok;
    ok = actionRow.setAttachments (apvts) && ok;
    ok = probRow.setAttachments (apvts, vykparams::rowOf<vykparams::Step16> (vykparams::Step16::prob)) && ok;
    return ok;
}

void VykMarq2_Step16Panel::stepShift (int direction)
{
    // actionRow takes its own rowLock inside this lock, so code that needs both must take them in
    // the same order. The locks shift too, which keeps each one with its step's values.
    const juce::ScopedLock sl (panelLock);
    pitchRow.stepShift (direction);
    octRow.stepShift (direction);
    veloRow.stepShift (direction);
    gateRow.stepShift (direction);
    actionRow.stepShift (direction);
    lockRow.stepShift (direction);
    probRow.stepShift (direction);
}

void VykMarq2_Step16Panel::scaleIsUpdated()
{
    pitchRow.updateNoteNames();
}

void VykMarq2_Step16Panel::calcGuiBaseStuff()
{
    auto rows = layoutColumns (ledFraction);
    const int H = getHeight();
    const auto& list = columns.relative;

    // Shares are taken from the height still left. With rows 610 high and H = 650, pitch gets 225,
    // q is 48 for each of the next three strips, the actions get 190, and 51 remain for
    // probability and locks; g is 9.
    pitchBounds = rows.removeFromTop (juce::jmin (rows.getHeight(), (int) (0.37f * (float) rows.getHeight())));
    const int g = juce::jmax (2, (int) (0.014f * (float) H));
    const int q = juce::jmax (0, (int) (0.125f * (float) rows.getHeight()));
    auto lessGap = [g] (juce::Rectangle<int> r)
    { return r.withTrimmedTop (juce::jmin (g, r.getHeight())); };

    pitchRow.setBaseBoundsList (list);
    for (auto* row : { &octRow, &veloRow, &gateRow })
    {
        // The list must arrive before setBounds, because a size change runs the row's resized at
        // once.
        row->setBaseBoundsList (list);
        row->setBounds (lessGap (rows.removeFromTop (juce::jmin (q, rows.getHeight()))));
    }
    actionRow.setBaseBoundsList (list);
    actionRow.setBounds (lessGap (rows.removeFromTop (juce::jmin (rows.getHeight(), (int) (0.79f * (float) rows.getHeight())))));
    probRow.setBaseBoundsList (list);
    // octRow must already have its new height here: 48 less a gap of 9 is 39, so this strip is 23
    // high, and 14 after its own gap.
    probBounds = lessGap (rows.removeFromTop (juce::jmin (rows.getHeight(), juce::roundToInt (0.6f * (float) octRow.getHeight()))));
    lockRow.setBaseBoundsList (list);
    lockBounds = lessGap ({ rows.getX(), rows.getY(), rows.getWidth(), juce::jmax (0, H - 1 - rows.getY()) });
    ledStrip.setBaseBoundsList (list);
}

void VykMarq2_Step16Panel::resized()
{
    calcGuiBaseStuff();
    pitchRow.setBounds (pitchBounds);
    lockRow.setBounds (lockBounds);
    ledStrip.setBounds (columns.ledStrip);
    rndColumn.setBounds (columns.rndColumn);
    probRow.setBounds (probBounds);
}

void VykMarq2_Step16Panel::colorMapping()
{
    VykMarquill2_GuiBase* children[] = { &ledStrip, &rndColumn, &pitchRow, &lockRow, &octRow, &veloRow, &gateRow,
                                         &actionRow, &probRow };
    for (auto* c : children)
    {
        // colorSet is copied first so that the child maps its colours from the new set.
        c->colorSet = colorSet;
        c->colorMapping();
    }
    bgColor = themeColor (vykcolor::rowBackground);
    repaint();
}
