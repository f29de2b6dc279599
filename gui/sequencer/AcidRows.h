#pragma once

#include "gui/base/ModulatableKnob.h"
#include "gui/base/PairOfModKnobs.h"
#include "gui/sequencer/OctSlider.h"
#include "gui/sequencer/StepColumns.h"
#include "gui/lookandfeel/FxKnobLooks.h"
#include "gui/lookandfeel/SliderLooks.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/base/ParamAttachments.h"
#include "core/UnitParams.h"

// The Acid pitch column: per step a pitch knob with its two modulation circles, the
// note name under it and the five-cell octave selector.
class AcidSeq_PitchOctx16Panel : public VykMarquill2_GuiBase
{
public:
    AcidSeq_PitchOctx16Panel();
    ~AcidSeq_PitchOctx16Panel() override;

    // Knob n: "seq_pitch" n with its slots; selector n: "seq_oct" n.
    bool setAttachments (juce::AudioProcessorValueTreeState&);
    void setBaseBoundsList (const juce::RectangleList<int>&);
    // Rotates pitches (with both slots) and octaves by one step.
    void stepShift (int direction);
    // Names every knob's pitch again (after the scale changed).
    void updateNoteNames();

    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    juce::SharedResourcePointer<VykCLAF_NoLabelKnob> knobLook;
    juce::SharedResourcePointer<VykCLAF_OctSlider> octLook;
    juce::SharedResourcePointer<VykCLAF_SeqPitchLabel> labelLook;
    std::array<std::unique_ptr<VykModulatableKnob>, 16> knobs;
    std::array<juce::Label, 16> labels;
    std::array<OctSlider, 16> octaves;
    juce::RectangleList<int> baseList, knobList, labelList, octList;

private:
    juce::OwnedArray<vyk::SliderAttachment> attachments;
};

// The modulation slots of one Acid step that have no knob of their own: octave,
// accent, slide and on/off ("Prob"), a label and a pair of circles each.
class AcidSeq_ButtonModUnit : public VykMarquill2_GuiBase
{
public:
    static constexpr int families[] = { vykparams::Acid::oct, vykparams::Acid::acc, vykparams::Acid::sld, vykparams::Acid::on };

    AcidSeq_ButtonModUnit();
    ~AcidSeq_ButtonModUnit() override;

    // Pair k: both slots of families[k] + step (1..16).
    bool setAttachments (juce::AudioProcessorValueTreeState&, int step);

    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    juce::SharedResourcePointer<VykCLAF_ButtonModLabel> labelLook;
    std::array<juce::Label, 4> labels;
    std::array<std::unique_ptr<VykPairOfModKnobs>, 4> pairs;
    juce::RectangleList<int> labelList, pairList;
};

// The 16 modulation units of the Acid editor, one per step column.
class AcidSeq_ButtonModx16Panel : public VykMarquill2_GuiBase
{
public:
    AcidSeq_ButtonModx16Panel();

    bool setAttachments (juce::AudioProcessorValueTreeState&);
    void setBaseBoundsList (const juce::RectangleList<int>&);

    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    std::array<AcidSeq_ButtonModUnit, 16> units;
    juce::RectangleList<int> baseList, rowList;
};
