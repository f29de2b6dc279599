#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/StepButtonLooks.h"
#include "gui/base/ParamAttachments.h"

// The lower part of a Dark step column: two radio groups of three buttons, "On", "Off",
// "Skip" (how the step triggers) and "Cont", "Jump", "Stop" (how the sequence flows on
// from it). Each group is carried by a hidden slider whose value is the index of the lit
// button, so a parameter attachment binds the group; buttons and slider follow each other
// directly. Message thread only.
class DarkSeq_StepButton : public VykMarquill2_GuiBase
{
public:
    enum ButtonIndex
    {
        on,
        off,
        skip,
        cont,
        jump,
        stop,
        numButtons
    };

    DarkSeq_StepButton();
    ~DarkSeq_StepButton() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colorMapping() override;

    // Binds slider A to "darkseq_buttona" + step and slider B to "darkseq_buttonb" + step
    // (step 1..16) and lights the buttons of their values. False when an ID is missing.
    bool setAttachments (juce::AudioProcessorValueTreeState&, int stepNumber);
    void calcGuiBaseStuff();

    // Group 0 (left, slider A) or 1 (right, slider B): the click of button `index` (0..2).
    void groupButtonClicked (int group, int index);
    // The group's slider changed: the button of its value comes on.
    void groupSliderChanged (int group);

    juce::Slider& slider (int group) { return group == 0 ? sliderA : sliderB; }
    juce::TextButton& button (int group, int index) { return buttons[(size_t) (3 * group + index)]; }

    juce::SharedResourcePointer<VykCLAF_StepButton2> look;
    std::array<juce::TextButton, numButtons> buttons;
    juce::Slider sliderA, sliderB;

private:
    std::vector<std::unique_ptr<vyk::SliderAttachment>> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DarkSeq_StepButton)
};
