/*
 * Builds the page, lays it out and passes bindings, colours and scale changes on to its child
 * controls. The hexagon takes a strip at the right edge, three bar groups share the upper part of
 * what remains, and three boxes sit below them. A resize recomputes the child bounds and the
 * divider path, which paint then strokes over the fill.
 */
#include "gui/sequencer/HexaPanel.h"
#include "core/UnitParams.h"

VykMarq2_HexaPanel::VykMarq2_HexaPanel (const juce::Value& stepPos)
    : hexagon (stepPos),
      boxes { { { "Trigger Prob", "Set the trigger probability value, 0~100%" },
                { "Slur/Tie Prob", "Set the slur/tie probability value, 0~100%" },
                { "Accent Prob", "Set the accent probability value, 0~100%" } } }
{
    addAndMakeVisible (stepAction);
    addAndMakeVisible (centerStepAction);
    addAndMakeVisible (stepOctave);
    addAndMakeVisible (hexagon);
    for (auto& b : boxes)
        addAndMakeVisible (b);
    setOpaque (true);
}

bool VykMarq2_HexaPanel::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    // Same order as the boxes in the constructor, because ID i is bound to box i.
    const juce::String ids[] = { vykparams::idOf<vykparams::Hexa> (vykparams::Hexa::trigProb), vykparams::idOf<vykparams::Hexa> (vykparams::Hexa::slurProb), vykparams::idOf<vykparams::Hexa> (vykparams::Hexa::accProb) };
    bool ok = true;
    // The call stands left of && so that a control is still bound after an earlier one failed.
    for (size_t i = 0; i < boxes.size(); ++i)
        ok = boxes[i].numbBox.setAttachments (apvts, ids[i]) && ok;
    ok = hexagon.setAttachments (apvts) && ok;
    ok = stepAction.setAttachments (apvts) && ok;
    ok = centerStepAction.setAttachments (apvts) && ok;
    ok = stepOctave.setAttachments (apvts) && ok;
    return ok;
}

void VykMarq2_HexaPanel::scaleIsUpdated()
{
    for (auto& k : hexagon.knobs)
        k.scaleIsUpdated();
}

void VykMarq2_HexaPanel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    VykMarquill2_GuiBase* children[] = { &hexagon, &stepAction, &centerStepAction, &stepOctave,
                                         &boxes[0], &boxes[1], &boxes[2] };
    for (auto* c : children)
    {
        c->colorSet = colorSet;
        c->colorMapping();
    }
    repaint();
}

void VykMarq2_HexaPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int X = 0, Y = 0, W = getWidth(), H = getHeight();
    const int s = juce::jmin (W, H);
    hexagon.setBounds (X + W - s, Y, s, H);
    // Layout runs again on each resize, so old lines must go or they would pile up in the path.
    dividers.clear();
    dividers.addLineSegment ({ (float) (X + W - s), (float) Y, (float) (X + W - s), (float) (Y + H) }, 0.5f);

    // At 800 x 400, s is 400, L is 398 and T is 320. When the page is no wider than it is high, L
    // is 0 and the left-hand controls shrink to no width.
    const int L = juce::jmax (0, W - s - 2);
    const int T = juce::jmin (H, (int) (0.8f * (float) H));
    dividers.addLineSegment ({ (float) X, (float) (Y + T), (float) (X + L), (float) (Y + T) }, 0.5f);

    const int m = (int) (0.06f * (float) T);
    const int G = juce::jmax (T - 2 * m, 0);
    // The middle group gets what the outer two leave: L = 398 gives c = c2 = 115 and Mw = 168.
    const int c = juce::jmin (L, (int) (0.29f * (float) L));
    const int c2 = juce::jmin (L - c, c);
    const int Mw = L - c - c2;
    const int i = juce::jmax (1, (int) (0.05f * (float) c));
    const int mi = (int) (0.05f * (float) Mw);
    stepAction.setBounds (X + juce::jmin (c, i), Y + m, c - juce::jmin (c, i), G);
    centerStepAction.setBounds (X + c + mi, Y + m, juce::jmax (Mw - 2 * mi, 0), G);
    stepOctave.setBounds (X + L - c2, Y + m, juce::jmax (c2 - i, 0), G);

    const int r = juce::jmin (H - T, 1);
    const int B = H - T - r;
    const int vm = (int) (0.07f * (float) B);
    const int BW = juce::jmax (L, 2) - 2;
    const int bw = (int) (0.16f * (float) BW);
    const int g = (int) (0.08f * (float) BW);
    const int BH = juce::jmax (B - 2 * vm, 0);
    const int o = juce::jmin (BH, (int) (0.1f * (float) BH));
    const int by = Y + T + r + vm + o;
    // Centres three boxes and two gaps: BW = 396 gives bw = 63 and g = 31, so 145 pixels are left
    // over and bx starts at 73.
    int bx = X + (int) (0.5 * (double) (BW - 2 * g - 3 * bw)) + 1;
    for (auto& box : boxes)
    {
        box.setBounds (bx, by, juce::jmax (bw, 0), BH - o);
        bx += juce::jmax (bw, 0) + g;
    }
}

void VykMarq2_HexaPanel::resized()
{
    calcGuiBaseStuff();
}

void VykMarq2_HexaPanel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
    g.setColour (bgColor.darker (0.35f));
    g.strokePath (dividers, juce::PathStrokeType (1.0f));
}
