#pragma once

#include "gui/sequencer/SeqCtrlPanels.h"
#include "gui/base/PairOfModKnobs.h"
#include "gui/lookandfeel/LabelLooks.h"

// Three buttons over a hidden slider: the running direction of a Dark row (">", "<", "?")
// or its octave ("-1", "0", "+1"), with the parameter's two modulation circles side by
// side at the right.
class DarkSeqDirTpButton : public VykHiddenSliderSelector
{
public:
    DarkSeqDirTpButton();

    // True: direction texts and tooltip; false: octave.
    void setDirTpFlag (bool direction);
    // Binds the hidden slider and both circles to the ID and its slot IDs.
    bool setAttachments (juce::AudioProcessorValueTreeState&, const juce::String& id);

    void resized() override;
    void resize_guiBounds() override;

    bool directionMode = true;
    VykPairOfModKnobs modSlots { true };
    juce::Rectangle<int> slotBounds;

private:
    juce::SharedResourcePointer<VykCLAF_SeqDirButton> look;
};

// Five buttons ("1oct" .. "5oct") over a hidden slider for the Dark knob range, with the
// two modulation circles stacked at the right. Refreshed from the slider asynchronously.
class KnobRangeButton : public VykHiddenSliderSelector
{
public:
    KnobRangeButton();

    bool setAttachments (juce::AudioProcessorValueTreeState&, const juce::String& id);

    void resized() override;
    void resize_guiBounds() override;

    VykPairOfModKnobs modSlots { false };
    juce::Rectangle<int> slotBounds;

private:
    juce::SharedResourcePointer<VykCLAF_SeqDirButton> look;
};

// The control panel of the Dark mode: per bank of eight steps a direction and an octave
// selector in a frame, then shuffle, pitch shift, velocity, gate, the knob range of the
// step pitch knobs and the reset count. The clock multiplier and the button form of the
// knob range are bound but get no place. Colour set 0.
class DarkSeq_CtrlPanel : public VykSeqCtrlPanelBase
{
public:
    DarkSeq_CtrlPanel();
    ~DarkSeq_CtrlPanel() override;

    bool setAttachments (juce::AudioProcessorValueTreeState&) override;
    void paint (juce::Graphics&) override;
    void calcGuiBaseStuff() override;

    DarkSeqDirTpButton dir1, dir2;
    juce::Label stepLabel1, stepLabel2, octLabel1, octLabel2;
    DarkSeqDirTpButton oct1, oct2;
    juce::Label knobRangeLabel;
    KnobRangeButton knobRangeSelector;
    VykModulatableKnob clkMul, shuffle, velo, gate, knobRange;
    ResetKnob reset;
    VykModulatableKnob pShift;
    juce::Path framePath;

private:
    juce::SharedResourcePointer<VykCLAF_ParamLabel> labelLook;
};
