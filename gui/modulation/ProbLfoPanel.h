#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/lookandfeel/ModButtonLooks.h"
#include "gui/lookandfeel/ModSliderLooks.h"
#include "gui/lookandfeel/ModMenuLabelLooks.h"
#include "gui/modulation/ProbLfoBars.h"
#include "gui/modulation/TwoValueSliderAttachment.h"
#include "engines/modulation/ProbLfoData.h"
#include "gui/base/ParamAttachments.h"

// Probability LFO editor of one unit: wave probability bars, rate and phase with sync,
// phase invert, square and saturate, and the randomised rate and phase ranges.
class VykMod_ProbLfoPanel : public VykMarquill2_GuiBase
{
public:
    VykMod_ProbLfoPanel (ProbLfoData<float>&, int unitIndex);
    ~VykMod_ProbLfoPanel() override;

    // Binds every control to "mod" + N + "_plfo_..."; false when any ID is unknown.
    bool setAttachments (juce::AudioProcessorValueTreeState&, int unitIndex);
    // which: 0 rate range, 1 phase range.
    void rangeButtonVisibleChange (int which, bool on);
    void updateRangeValDisp (int which, bool on);
    void rateSyncChanged();

    // Texts of the range value labels: phase "050%", rate "10Hz" (linear 0.01..20 Hz).
    static juce::String phaseRangeText (double value);
    static juce::String rateRangeText (double value);

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override { display.updateRunning(); }
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void resize_guiBounds() override;

    juce::SharedResourcePointer<VykMod2_CLAF_ParamLabel> paramLabelLook;
    juce::SharedResourcePointer<VykCLAF_LfoButton> lfoButtonLook;
    juce::SharedResourcePointer<VykMod2_CLAF_NumbBoxSlider> numbBoxLook;
    juce::SharedResourcePointer<VykMod2_CLAF_PowerButton> powerLook;

    juce::Slider rateRange, phaseRange;
    juce::TextButton rateRangePower, phaseRangePower;
    std::array<juce::Label, 6> paramLabels;
    juce::Label rateRangeTitle, phaseRangeTitle;
    juce::Label rateMinLabel, rateMaxLabel, phaseMinLabel, phaseMaxLabel;
    juce::Slider rateBox, phaseBox;
    juce::TextButton syncButton, phiButton, expButton, satButton;
    VykProbLFO_WaveDispPanel display;
    std::unique_ptr<VykProbLFO_WaveProbSliderPanel> bars;

private:
    juce::Colour unitColour, background;
    juce::OwnedArray<vyk::SliderAttachment> sliderAttachments;
    juce::OwnedArray<TwoValueSliderAttachment> rangeAttachments;
    juce::OwnedArray<vyk::ButtonAttachment> buttonAttachments;
    juce::Rectangle<int> barsRect, displayRect;
    juce::Array<juce::Rectangle<int>> rangeRects; // power, title, slider, min, max per range
    juce::Array<juce::Rectangle<int>> labelCells, controlCells;
    juce::Path separator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMod_ProbLfoPanel)
};
