#pragma once

#include "gui/midifx/MidiFxPanelBase.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/midifx/NoteEchoStepCtrls.h"
#include "engines/midifx/NoteEchoData.h"
#include "gui/base/ParamAttachments.h"

// Panel of the note echo unit: the eight echo steps on top; below them the delay (a
// note value with "Sync" on, a free time with it off), the offset, the repeat count
// (which enables repeat + 1 step columns) and the pitch climb.
class VykMidiFX_NoteEcho : public VykMidiFxPanelBase
{
public:
    explicit VykMidiFX_NoteEcho (MidiFxNoteEchoData&);
    ~VykMidiFX_NoteEcho() override;

    void setAttachments (juce::AudioProcessorValueTreeState&) override;
    void initializeControls() override;
    void minimizedButtonClicked() override;
    MidiFxDataModelBase* unitModel() override { return &data; }
    void updateFxStateFromVt (const juce::ValueTree& tree) override;
    void onoffButtonStateChange (bool on) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void calcGuiBaseStuff();

    juce::SharedResourcePointer<VykCLAF_MinMaxNumbBoxSlider> knobLook;
    juce::SharedResourcePointer<VykCLAF_SyncButton> syncLook;
    juce::Rectangle<double> knobFrame;
    NoteEcho_StepCtrlPanel steps;
    juce::Label delayLabel;
    juce::Slider syncDelayKnob, freeDelayKnob;
    juce::TextButton syncButton { "Sync" };
    juce::Label offsetLabel;
    juce::Slider offsetKnob;
    juce::Label repeatLabel;
    juce::Slider repeatKnob;
    juce::Label pitchLabel;
    juce::Slider pitchKnob;
    MidiFxNoteEchoData& data;

private:
    void setUpKnob (juce::Slider&, const juce::String& name);
    void setUpLabel (juce::Label&, const juce::String& text);
    void syncChanged();
    void repeatChanged();

    std::vector<std::unique_ptr<vyk::SliderAttachment>> sliderAttachments;
    std::unique_ptr<vyk::ButtonAttachment> syncAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMidiFX_NoteEcho)
};
