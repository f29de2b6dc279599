/*
 * Builds the control panels of the sequencer modes from one shared base. A derived constructor
 * registers its knobs with setUpKnob() and points the base at the selectors it has; only after
 * that can setAttachments() bind them. Knobs are matched to parameters by name through
 * knobBindings(), so the names are keys as well as labels. On a resize the base stores the bounds
 * and calls the panel's calcGuiBaseStuff(), which places the controls from the two-column geometry
 * that columns() returns.
 */
#include "gui/sequencer/SeqCtrlPanels.h"
#include <cmath>
#include <cstdio>
#include "core/UnitParams.h"

//============================================================================== base
namespace
{
struct KnobBinding
{
    const char* name;
    int position; // in the control data's list
};

// Links a knob's name to its parameter. The spelling must match the name given to setUpKnob(): a
// knob with no entry here stays unbound, and setAttachments() does not report it.
const std::vector<KnobBinding>& knobBindings()
{
    static const std::vector<KnobBinding> table {
        { "Clk Mul", vykparams::SeqCtrl::clkMul },
        { "Shuffle", vykparams::SeqCtrl::shuffle },
        { "Start", vykparams::SeqCtrl::start },
        { "Size", vykparams::SeqCtrl::size },
        { "Velo", vykparams::SeqCtrl::velo },
        { "Gate", vykparams::SeqCtrl::gate },
        { "Acc", vykparams::SeqCtrl::acc },
        { "Reset", vykparams::SeqCtrl::reset },
        { "P-Shift", vykparams::SeqCtrl::pitchShift },
    };
    return table;
}

// Tooltips used by more than one panel; the "Start" texts differ by mode and stand in the
// constructors.
const char* const clkMulTip = "Multiply the clock speed";
const char* const shuffleTip = "Sets the shuffle amount +/-100%";
const char* const veloTip = "Sets the base velocity value";
const char* const gateTip = "Sets the gate factor value";
const char* const accTip = "Sets the accent level";
const char* const resetTip = "Sets the reset step count. After reset count the sequencer will restart from the start step.";
const char* const pShiftTip = "Shift the pitch values";
const char* const sizeTip = "Sets the step Size";
} // namespace

// Call once per knob, from the derived constructor. The list keeps a plain pointer and owns
// nothing, so the knob has to be a member of the panel. The colours set here are read at that
// moment.
void VykSeqCtrlPanelBase::setUpKnob (VykModulatableKnob& k, const juce::String& name, const juce::String& tooltip,
                                     int layoutType)
{
    addAndMakeVisible (k);
    k.knob.setName (name);
    k.layoutType = layoutType;
    k.knob.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    k.knob.setLookAndFeel (&knobLook.get());
    k.setBgColor (themeColor (vykcolor::panelBackground));
    k.setTrkBgColor (themeColor (vykcolor::windowFill).darker (0.1f));
    k.circle1.setOutlineColor (fixedColor (vykcolor::ctrlModOutline));
    k.circle2.setOutlineColor (fixedColor (vykcolor::ctrlModOutline));
    k.knob.setTooltip (tooltip);
    knobs.push_back (&k);
}

// Only shows the component. Unlike a knob it is not listed, so the constructor must also set
// dirSelector, veloSelector or gateSelector for it to be bound.
void VykSeqCtrlPanelBase::setUpSelector (juce::Component& c)
{
    addAndMakeVisible (c);
}

VykModulatableKnob* VykSeqCtrlPanelBase::knobNamed (const juce::String& name) const
{
    // Exact, case-sensitive match; the first knob registered under the name wins.
    for (auto* k : knobs)
        if (k->knob.getName() == name)
            return k;
    return nullptr;
}

bool VykSeqCtrlPanelBase::setAttachments (juce::AudioProcessorValueTreeState& apvts)
{
    bool ok = true;
    for (auto* k : knobs)
    {
        for (const auto& b : knobBindings())
        {
            if (k->knob.getName() != b.name)
                continue;
            // The value text is the parameter's own, as the host shows it.
            ok = k->setAttachments (apvts, vykparams::idOf<vykparams::SeqCtrl> (b.position)) && ok;
            k->knob.updateText();
            k->knob.repaint();
        }
    }
    // A selector pointer stays null in a panel without that selector, which is then skipped and
    // does not count as a failure.
    if (dirSelector != nullptr)
        ok = dirSelector->setAttachments (apvts) && ok;
    if (veloSelector != nullptr)
        ok = veloSelector->setAttachment (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::veloGlobal)) && ok;
    if (gateSelector != nullptr)
        ok = gateSelector->setAttachment (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::gateGlobal)) && ok;
    return ok;
}

void VykSeqCtrlPanelBase::paint (juce::Graphics& g)
{
    // The panels are opaque, so the fill must cover everything. The colour is fetched at every
    // paint.
    g.fillAll (themeColor (vykcolor::panelBackground));
}

void VykSeqCtrlPanelBase::resized()
{
    // The bounds are stored first so that the layout call can use them.
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    calcGuiBaseStuff();
}

// Splits the panel into two padded columns and turns k and g into a row height and gap. With 300 x
// 400 and (0.1, 0.168, 0.038), 13 pixels are taken off the height, so H is 387; the columns start
// at 15 and 165, both 120 wide, with KH 65 and G 14. At a width of 301 the left half takes the odd
// pixel: WL is 121, WR 120.
VykSeqCtrlPanelBase::Columns VykSeqCtrlPanelBase::columns (float p, float k, float g) const
{
    const int w = juce::jmax (0, getWidth()), h = juce::jmax (0, getHeight());
    const int m = juce::jmin (h, (int) ((float) h * 0.034f));
    Columns c;
    c.H = h - m;
    const int half = juce::jmin (w, (int) ((float) w * 0.5f));
    const int pad = (int) (p * (float) (w - half));
    c.leftX = pad;
    c.WL = juce::jmax (0, w - half - 2 * pad);
    c.rightX = w - half + pad;
    c.WR = juce::jmax (0, half - 2 * pad);
    c.KH = (int) (k * (float) c.H);
    // At least one pixel, so rows never touch in a small panel.
    c.G = juce::jmax ((int) (g * (float) c.H), 1);
    return c;
}

//============================================================================== panels
namespace
{
constexpr int below = VykSeqCtrlPanelBase::layoutSlotsBelow, right = VykSeqCtrlPanelBase::layoutSlotsRight;
}

// With no direction, velocity or gate selector, the base's three selector pointers stay null here.
HexaSeq_CtrlPanel::HexaSeq_CtrlPanel()
{
    setUpKnob (clkMul, "Clk Mul", clkMulTip, below);
    setUpKnob (shuffle, "Shuffle", shuffleTip, below);
    setUpKnob (velo, "Velo", veloTip, below);
    setUpKnob (gate, "Gate", gateTip, below);
    setUpKnob (acc, "Acc", accTip, below);
    setUpKnob (reset, "Reset", resetTip, below);
    setUpKnob (pShift, "P-Shift", pShiftTip, below);
    setOpaque (true);
}

// Three rows of two knobs. At 300 x 400 a row is 104 high with a gap of 15, so the rows start at
// 27, 146 and 265.
void HexaSeq_CtrlPanel::calcGuiBaseStuff()
{
    const auto c = columns (0.19f, 0.271f, 0.039f);
    const int y1 = (int) ((float) c.H * 0.07f), y2 = y1 + c.KH + c.G, y3 = y2 + c.KH + c.G;
    // Empty bounds keep the knob off the panel while it stays in the list, so it is still bound.
    clkMul.setBounds ({});
    shuffle.setBounds (c.leftX, y1, c.WL, c.KH);
    pShift.setBounds (c.rightX, y1, c.WR, c.KH);
    velo.setBounds (c.leftX, y2, c.WL, c.KH);
    gate.setBounds (c.rightX, y2, c.WL, c.KH);
    acc.setBounds (c.leftX, y3, c.WL, c.KH);
    reset.setBounds (c.rightX, y3, c.WL, c.KH);
}

AcidSeq_CtrlPanel::AcidSeq_CtrlPanel()
{
    setUpSelector (dir);
    // Lets the base bind the selector; adding it as a child is not enough.
    dirSelector = &dir;
    setUpKnob (clkMul, "Clk Mul", clkMulTip, right);
    setUpKnob (shuffle, "Shuffle", shuffleTip, right);
    setUpKnob (start, "Start", "Sets the sequencer start step", right);
    setUpKnob (size, "Size", sizeTip, right);
    setUpKnob (velo, "Velo", veloTip, right);
    setUpKnob (gate, "Gate", gateTip, right);
    setUpKnob (acc, "Acc", accTip, right);
    setUpKnob (reset, "Reset", resetTip, right);
    setUpKnob (pShift, "P-Shift", pShiftTip, right);
    setOpaque (true);
}

// The direction selector spans the top, with four knob rows below it. At 300 x 400 it is 270 x 59
// at (15, 8); the rows start at 81 and repeat every 79 pixels, so the last one runs from 318 to
// 383.
void AcidSeq_CtrlPanel::calcGuiBaseStuff()
{
    const auto c = columns (0.1f, 0.168f, 0.038f);
    const int w = juce::jmax (0, getWidth());
    const int dx = (int) ((float) w * 0.05f), dy = (int) ((float) c.H * 0.023f);
    const int D = (int) ((float) c.H * 0.155f);
    dir.setBounds (dx, dy, juce::jmax (0, w - 2 * dx), D);
    const int y1 = D + dy + juce::jmax (c.G, (int) ((float) c.H * 0.03f));
    const int step = c.KH + c.G;
    clkMul.setBounds ({});
    shuffle.setBounds (c.leftX, y1, c.WL, c.KH);
    pShift.setBounds (c.rightX, y1, c.WR, c.KH);
    start.setBounds (c.leftX, y1 + step, c.WL, c.KH);
    size.setBounds (c.rightX, y1 + step, c.WL, c.KH);
    velo.setBounds (c.leftX, y1 + 2 * step, c.WL, c.KH);
    gate.setBounds (c.rightX, y1 + 2 * step, c.WL, c.KH);
    acc.setBounds (c.leftX, y1 + 3 * step, c.WL, c.KH);
    reset.setBounds (c.rightX, y1 + 3 * step, c.WL, c.KH);
}

// No accent knob is registered, so knobNamed ("Acc") returns nullptr for this panel.
M5816Seq_CtrlPanel::M5816Seq_CtrlPanel()
{
    setUpSelector (dir);
    dirSelector = &dir;
    setUpKnob (clkMul, "Clk Mul", clkMulTip, right);
    setUpKnob (shuffle, "Shuffle", shuffleTip, right);
    setUpKnob (start, "Start", "Sets the start step", right);
    setUpKnob (size, "Size", sizeTip, right);
    setUpKnob (velo, "Velo", veloTip, right);
    setUpKnob (gate, "Gate", gateTip, right);
    setUpKnob (reset, "Reset", resetTip, right);
    setUpKnob (pShift, "P-Shift", pShiftTip, right);
    setUpSelector (veloMode);
    setUpSelector (gateMode);
    veloSelector = &veloMode;
    gateSelector = &gateMode;
    setOpaque (true);
}

// Direction selector, two knob rows, velocity and gate with a selector strip under them, then
// reset. At 300 x 400 the knob rows start at 76, 145 and 214, the strips at 282 and the reset knob
// at 332.
void M5816Seq_CtrlPanel::calcGuiBaseStuff()
{
    const auto c = columns (0.1f, 0.16f, 0.021f);
    const int w = juce::jmax (0, getWidth());
    const int dx = (int) ((float) w * 0.06f), dy = (int) ((float) c.H * 0.013f);
    const int D = (int) ((float) c.H * 0.15f);
    dir.setBounds (dx, dy, juce::jmax (0, w - 2 * dx), D);
    const int y1 = D + dy + c.G + (int) ((float) D * 0.1f);
    const int step = c.KH + c.G;
    clkMul.setBounds ({});
    shuffle.setBounds (c.leftX, y1, c.WL, c.KH);
    pShift.setBounds (c.rightX, y1, c.WR, c.KH);
    start.setBounds (c.leftX, y1 + step, c.WL, c.KH);
    size.setBounds (c.rightX, y1 + step, c.WL, c.KH);
    const int y3 = y1 + 2 * step;
    velo.setBounds (c.leftX, y3, c.WL, c.KH);
    gate.setBounds (c.rightX, y3, c.WL, c.KH);
    // s is the space set aside for the strip and u the part of it left empty above. A knob height
    // of 61 gives s 48 and u 6, so the strip is 42 high.
    const int s = (int) ((float) c.KH * 0.79f), u = juce::jmin (s, (int) ((float) s * 0.135f));
    const int sy = y3 + c.KH + u + 1;
    // Takes a tenth of the column off twice, making the strip narrower than the knob above: 96 for
    // a column of 120.
    const int sw = juce::jmax (0, c.WL - 2 * (int) ((float) c.WL * 0.1f));
    veloMode.setBounds (c.leftX, sy, sw, s - u);
    gateMode.setBounds (c.rightX, sy, sw, s - u);
    reset.setBounds (c.leftX, sy + (s - u) + c.G, c.WL, c.KH);
}

VykSeqVeloGateCtrlPanel::VykSeqVeloGateCtrlPanel (Layout l)
    : layout (l)
{
    setUpKnob (clkMul, "Clk Mul", clkMulTip, below);
    setUpKnob (shuffle, "Shuffle", shuffleTip, below);
    setUpKnob (velo, "Velo", veloTip, below);
    setUpKnob (gate, "Gate", gateTip, below);
    setUpKnob (reset, "Reset", resetTip, below);
    setUpKnob (pShift, "P-Shift", pShiftTip, below);
    setUpSelector (veloMode);
    setUpSelector (gateMode);
    veloSelector = &veloMode;
    gateSelector = &gateMode;
    setOpaque (true);
}

// The fractions come from the derived panel; the order of the rows is fixed here. With Step16's
// values at 300 x 400, the knobs are 101 high and start at 19 and 128, the strips run from 235 to
// 279, and reset starts at 287.
void VykSeqVeloGateCtrlPanel::calcGuiBaseStuff()
{
    const auto c = columns (layout.pad, layout.knobH, layout.gap);
    const int y1 = (int) ((float) c.H * layout.top), y2 = y1 + c.KH + c.G;
    clkMul.setBounds ({});
    shuffle.setBounds (c.leftX, y1, c.WL, c.KH);
    // The two widths differ only when the panel's width is odd, by the pixel that the left half
    // takes.
    pShift.setBounds (c.rightX, y1, layout.pShiftRightWidth ? c.WR : c.WL, c.KH);
    velo.setBounds (c.leftX, y2, c.WL, c.KH);
    gate.setBounds (c.rightX, y2, c.WL, c.KH);
    const int s = (int) ((float) c.KH * layout.selector), u = juce::jmin (s, (int) ((float) s * 0.135f));
    veloMode.setBounds (c.leftX, y2 + c.KH + u, c.WL, s - u);
    gateMode.setBounds (c.rightX, y2 + c.KH + u, c.WL, s - u);
    // s already includes the empty part u, so reset lies exactly one gap below the strips.
    reset.setBounds (c.leftX, y2 + c.KH + c.G + s, c.WL, c.KH);
}

Step16Seq_CtrlPanel::Step16Seq_CtrlPanel()
    : VykSeqVeloGateCtrlPanel ({ 0.205f, 0.261f, 0.023f, 0.05f, 0.5f, true })
{
}

EuclidSeq_CtrlPanel::EuclidSeq_CtrlPanel()
    : VykSeqVeloGateCtrlPanel ({ 0.2f, 0.265f, 0.025f, 0.025f, 0.55f, false })
{
    // Index 1 is the second button. The base constructor has finished by now, so the selector is
    // already built and only its caption changes.
    gateMode.getButton (1).setButtonText ("Track");
}
