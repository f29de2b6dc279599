#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/StepButtonLooks.h"
#include "gui/lookandfeel/TextButtonLooks.h"
#include "gui/base/ParamAttachments.h"

// The step action of one Step16 step: eight radio buttons in two columns (normal,
// divide/repeat by 2, 3, 4, mute, skip, reverse, reset) over the DIV/MUL switch that
// decides whether the counts divide the step or repeat it. The chosen action lives in
// a hidden slider (0..7) bound to "step16_stepact" n; the lit button follows it.
class Step16Seq_StepActUnit : public VykMarquill2_GuiBase
{
public:
    static constexpr int numActions = 8, radioGroup = 1000;

    Step16Seq_StepActUnit();
    ~Step16Seq_StepActUnit() override;

    // Binds the action slider and the switch of step 1..16. False when an ID is missing.
    bool setAttachments (juce::AudioProcessorValueTreeState&, int step);
    // Relabels the count buttons: "x2".."x4" with the switch on, "/2".."/4" off.
    void divMultButtonClicked();
    // Lights the button of the slider's value (no notification).
    void sliderValueChanged (juce::Slider*) override;

    // (action, switch) as a pair, for the step shift.
    std::pair<double, bool> getState() const { return { actionSlider.getValue(), divMulButton.getToggleState() }; }
    void setState (std::pair<double, bool>);
    // Index of the lit button, or -1.
    int litButton() const;

    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    juce::SharedResourcePointer<VykCLAF_Step16StepActButton> buttonLook;
    juce::SharedResourcePointer<VykCLAF_MulDivButton> switchLook;
    juce::Slider actionSlider;
    std::array<juce::TextButton, numActions> buttons;
    juce::TextButton divMulButton;

private:
    std::unique_ptr<vyk::SliderAttachment> actionAttachment;
    std::unique_ptr<vyk::ButtonAttachment> switchAttachment;
};

// The 16 step-action units of the Step16 editor, one per step column.
class Step16Seq_StepAct16Panel : public VykMarquill2_GuiBase
{
public:
    Step16Seq_StepAct16Panel();

    bool setAttachments (juce::AudioProcessorValueTreeState&);
    void setBaseBoundsList (const juce::RectangleList<int>&);
    // Rotates the 16 step actions (with their switches) by one step.
    void stepShift (int direction);

    void calcGuiBaseStuff();
    void resized() override;
    void paint (juce::Graphics&) override;
    void colorMapping() override;

    std::array<Step16Seq_StepActUnit, 16> units;
    juce::RectangleList<int> baseList, rowList;
    juce::CriticalSection rowLock;
};
