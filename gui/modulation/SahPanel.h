#pragma once

#include <deque>
#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/base/VykComboBox.h"
#include "gui/lookandfeel/ModButtonLooks.h"
#include "gui/lookandfeel/ModSliderLooks.h"
#include "gui/lookandfeel/ModMenuLabelLooks.h"
#include "engines/modulation/SahData.h"
#include "gui/base/ParamAttachments.h"

// Trace of the sample-and-hold output: two published samples per 40 ms tick, 130 per
// sweep. Polls only while showing.
class VykSah_WaveDispPanel : public VykMarquill2_GuiBase
{
public:
    explicit VykSah_WaveDispPanel (SahData<float>&);
    ~VykSah_WaveDispPanel() override;

    // Queues a sample for the next handleWaveDisp.
    void pushValue (float v) { pendingValues.push_back (v); }
    // Adds the queued samples to the trace.
    void handleWaveDisp();
    void updateRunning();
    juce::Path getTracePath() const { return tracePath; }
    unsigned int getSweepCounter() const noexcept { return sweepCounter; }
    juce::Rectangle<float> getTraceArea() const noexcept { return traceArea; }

    void timerCallback (int) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override { updateRunning(); }
    void parentHierarchyChanged() override { updateRunning(); }

private:
    SahData<float>& data;
    std::deque<float> pendingValues;
    unsigned int sweepCounter = 0;
    static constexpr unsigned int maxCounter = 129;
    bool restartFlag = false, newSegmentFlag = true;
    juce::Path tracePath;
    juce::Rectangle<float> traceArea;
    float strokeWidth = 1.0f;
    juce::Rectangle<int> repaintArea;
};

// Sample-and-hold editor of one unit: source waveform, phase, rate and sync; sampling
// rate, sync and smoothing; the output trace.
class VykMod_SahPanel : public VykMarquill2_GuiBase
{
public:
    VykMod_SahPanel (SahData<float>&, int unitIndex);
    ~VykMod_SahPanel() override;

    // Binds the seven "mod" + N + "_sah_..." parameters; false when any ID is unknown.
    bool setAttachment (juce::AudioProcessorValueTreeState&, int unitIndex);
    // which: 0 source half, 1 sampling half: its rate box follows its sync button.
    void rateSyncChanged (int which);

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;
    void visibilityChanged() override { display.updateRunning(); }

    juce::SharedResourcePointer<VykMod2_CLAF_FlatButton> flatButtonLook;
    juce::SharedResourcePointer<VykMod2_CLAF_NumbBoxSlider> numbBoxLook;
    juce::SharedResourcePointer<VykMod2_CLAF_ParamLabel> paramLabelLook;
    juce::SharedResourcePointer<VykMod2_CLAF_FlatMenu> flatMenuLook;
    juce::SharedResourcePointer<VykMod2_CLAF_SectionLabel> sectionLabelLook;

    VykSah_WaveDispPanel display;
    VykComboBox waveBox { "Speed: Sets the source waveform" };
    juce::Slider phaseKnob, srcRateKnob, dstRateKnob, smoothKnob;
    juce::TextButton srcSyncButton, dstSyncButton;
    std::array<juce::Label, 8> paramLabels;
    std::array<juce::Label, 2> sectionLabels;

private:
    void applyWaveVisibility();

    juce::Colour unitColour;
    std::unique_ptr<vyk::ComboBoxAttachment> waveAttachment;
    juce::OwnedArray<vyk::SliderAttachment> sliderAttachments;
    juce::OwnedArray<vyk::ButtonAttachment> buttonAttachments;
    juce::Rectangle<int> displayRect;
    std::array<juce::Rectangle<int>, 2> sectionRects;
    std::array<juce::Rectangle<int>, 8> labelRects;
    std::array<juce::Rectangle<int>, 7> controlRects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMod_SahPanel)
};
