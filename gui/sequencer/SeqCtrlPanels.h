#pragma once

#include "gui/sequencer/ResetKnob.h"
#include "gui/sequencer/SeqDirButton.h"
#include "gui/lookandfeel/SeqCtrlKnobLook.h"

// Value texts of the control-strip knobs (v in the parameter's own range).
// The control panel of one sequencer mode: the global playing controls of the shared
// sequencer control data ("seq_..." IDs), each mode with its own selection and layout.
// The clock-multiplier knob is bound but never given a place. Colour set 0.
class VykSeqCtrlPanelBase : public VykMarquill2_GuiBase
{
public:
    // Binds every knob by its name and the selectors to their IDs. False when an ID of
    // this panel is not a parameter.
    virtual bool setAttachments (juce::AudioProcessorValueTreeState&);

    void paint (juce::Graphics&) override;
    void resized() override;
    virtual void calcGuiBaseStuff() = 0;

    // The knob whose main knob has this name, or nullptr.
    VykModulatableKnob* knobNamed (const juce::String& name) const;

    static constexpr int layoutSlotsBelow = 0, layoutSlotsRight = 1;

protected:
    // Sets up a knob as every control panel does and lists it.
    void setUpKnob (VykModulatableKnob&, const juce::String& name, const juce::String& tooltip, int layoutType);
    void setUpSelector (juce::Component&);

    // Column geometry shared by the layouts.
    struct Columns
    {
        int leftX, WL, rightX, WR, KH, G, H;
    };
    Columns columns (float p, float k, float g) const;

    // The knobs are members of the derived panels and are gone before this base's
    // destructor runs; they go before knobLook too, so no knob outlives its look.
    juce::SharedResourcePointer<VykCLAF_SeqCtrlKnob> knobLook;
    std::vector<VykModulatableKnob*> knobs;
    SeqDirButton* dirSelector = nullptr;
    GlobalStepButton* veloSelector = nullptr;
    GlobalStepButton* gateSelector = nullptr;
};

class HexaSeq_CtrlPanel : public VykSeqCtrlPanelBase
{
public:
    HexaSeq_CtrlPanel();
    void calcGuiBaseStuff() override;

    VykModulatableKnob clkMul, shuffle, velo, gate, acc;
    ResetKnob reset;
    VykModulatableKnob pShift;
};

class AcidSeq_CtrlPanel : public VykSeqCtrlPanelBase
{
public:
    AcidSeq_CtrlPanel();
    void calcGuiBaseStuff() override;

    SeqDirButton dir;
    VykModulatableKnob clkMul, shuffle, start, size, velo, gate, acc;
    ResetKnob reset;
    VykModulatableKnob pShift;
};

class M5816Seq_CtrlPanel : public VykSeqCtrlPanelBase
{
public:
    M5816Seq_CtrlPanel();
    void calcGuiBaseStuff() override;

    SeqDirButton dir;
    VykModulatableKnob clkMul, shuffle, start, size, velo, gate;
    ResetKnob reset;
    VykModulatableKnob pShift;
    GlobalStepButton veloMode, gateMode;
};

// The Step16 and Euclid panels: shuffle and pitch-shift on top, velocity and gate under
// them with their global/step selectors, reset at the bottom. Each mode gives its
// proportions.
class VykSeqVeloGateCtrlPanel : public VykSeqCtrlPanelBase
{
public:
    void calcGuiBaseStuff() override;

    VykModulatableKnob clkMul, shuffle, velo, gate;
    ResetKnob reset;
    VykModulatableKnob pShift;
    GlobalStepButton veloMode, gateMode;

protected:
    // Fractions of the panel: column padding, knob height and gap (as columns() takes
    // them), top of the first row, and the selector strip against the knob height.
    struct Layout
    {
        float pad, knobH, gap, top, selector;
        bool pShiftRightWidth;
    };
    explicit VykSeqVeloGateCtrlPanel (Layout);

private:
    const Layout layout;
};

class Step16Seq_CtrlPanel : public VykSeqVeloGateCtrlPanel
{
public:
    Step16Seq_CtrlPanel();
};

// Its gate selector's second button reads "Track" (each track's own value).
class EuclidSeq_CtrlPanel : public VykSeqVeloGateCtrlPanel
{
public:
    EuclidSeq_CtrlPanel();
};
