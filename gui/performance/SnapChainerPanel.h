#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/base/ParamAttachments.h"

// The strip above the chainer steps that marks the playing chainer step. It follows the
// processor's chainer-position value (-1: nothing plays), redrawing its cached image on
// every change. Message thread only.
class VykMarq2_ChainerPlayPosBar : public juce::Component,
                                   public juce::Value::Listener
{
public:
    VykMarq2_ChainerPlayPosBar (juce::Colour background, juce::Colour marker, const juce::Value& chainerPos);
    ~VykMarq2_ChainerPlayPosBar() override;

    void setStepRects (const juce::Array<juce::Rectangle<int>>& rects);
    void valueChanged (juce::Value&) override;
    // Renders the bar for position p (-1: no step marked).
    void createImg (int p);
    void paint (juce::Graphics&) override;

    // The position the bar shows, after limiting (-1 .. 15).
    int getShownPosition() const noexcept { return shownPosition; }
    juce::Value& getPositionValue() noexcept { return position; }

private:
    juce::Array<juce::Rectangle<int>> stepRects;
    juce::Colour background, marker;
    juce::Image image;
    juce::Value position;
    int shownPosition = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarq2_ChainerPlayPosBar)
};

// The 16 chainer step knobs, each naming the snapshot of its chainer step.
class VykMarq2_ChainerStepPanel : public VykMarquill2_GuiBase
{
public:
    static constexpr int numSteps = 16;

    VykMarq2_ChainerStepPanel();
    ~VykMarq2_ChainerStepPanel() override;

    void setAttachments (juce::AudioProcessorValueTreeState&);
    // Enables the knobs 0 .. size (the chain's length is size + 1).
    void setStepSize (int size);
    void setStepRects (const juce::Array<juce::Rectangle<int>>& rects);

    void paint (juce::Graphics&) override;
    void resized() override;

    juce::Slider& getStep (int i) noexcept { return steps[(size_t) i]; }

private:
    juce::SharedResourcePointer<VykCLAF_ChainerStepNumbBoxSliderl> stepLook;
    juce::Array<juce::Rectangle<int>> stepRects;
    std::array<juce::Slider, numSteps> steps;
    juce::OwnedArray<vyk::SliderAttachment> attachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarq2_ChainerStepPanel)
};

// The snapshot chainer: power, chain length, how many sequencer steps each chainer step
// lasts, the 16 step knobs and the bar marking the playing step.
class VykMarq2_SnapChainerMainPanel : public VykMarquill2_GuiBase
{
public:
    explicit VykMarq2_SnapChainerMainPanel (const juce::Value& chainerPos);
    ~VykMarq2_SnapChainerMainPanel() override;

    void setAttachments (juce::AudioProcessorValueTreeState&);

    void paint (juce::Graphics&) override;
    void resized() override;
    void calcGuiBaseStuff();

    // Value texts of the two knobs.
    static juce::String sizeText (double value);
    static juce::String stepIncText (double value);

    juce::SharedResourcePointer<VykCLAF_SnapButtonLabel> labelLook;
    juce::SharedResourcePointer<VykCLAF_EuclidPowerButton> powerLook;
    juce::SharedResourcePointer<VykCLAF_NumbBoxSliderNoLabel> knobLook;
    juce::Array<juce::Rectangle<int>> stepRects;
    juce::Label titleLabel, sizeLabel, stepIncLabel;
    juce::TextButton powerButton { "Power" };
    juce::Slider sizeKnob, stepIncKnob;
    VykMarq2_ChainerStepPanel stepPanel;
    VykMarq2_ChainerPlayPosBar posBar;

private:
    std::unique_ptr<vyk::ButtonAttachment> powerAttachment;
    juce::OwnedArray<vyk::SliderAttachment> knobAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarq2_SnapChainerMainPanel)
};
