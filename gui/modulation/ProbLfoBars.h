#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/ModSliderLooks.h"
#include "gui/lookandfeel/ModMenuLabelLooks.h"
#include "gui/base/ParamAttachments.h"

// The eight wave probabilities of a probability LFO as bars with wave icons; the values
// are drawn by dragging across the bars (one complete press per drag step).
class VykProbLFO_WaveProbSliderPanel : public VykMarquill2_GuiBase
{
public:
    explicit VykProbLFO_WaveProbSliderPanel (int unitIndex);
    ~VykProbLFO_WaveProbSliderPanel() override;

    // Binds bar k to "mod" + N + "_plfo_wp" + (k + 1); false when any ID is unknown.
    bool setAttachments (juce::AudioProcessorValueTreeState&, int unitIndex);
    // The first bar whose bounds contain p, or nullptr.
    juce::Slider* getSliderAtLocation (juce::Point<int> p);

    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    juce::SharedResourcePointer<VykMod2_CLAF_ProbLFO_ProbSlider> barLook;
    juce::SharedResourcePointer<VykMod2_CLAF_WaveformLabel> iconLook;
    std::array<juce::Slider, 8> bars;
    std::array<juce::Label, 8> icons;

private:
    juce::Slider* pointerBar = nullptr;
    juce::Array<juce::Rectangle<int>> barRects, iconRects;
    juce::OwnedArray<vyk::SliderAttachment> attachments;
};

// The probability LFO's output as a trace sweeping left to right (66 steps of 40 ms),
// polled from the engine's published level while showing.
class VykProbLFO_WaveDispPanel : public VykMarquill2_GuiBase
{
public:
    explicit VykProbLFO_WaveDispPanel (std::atomic<float>& level);
    ~VykProbLFO_WaveDispPanel() override;

    // Adds one step of the trace for `level`.
    void createImg (float level);
    // Starts the poll timer while showing, stops it otherwise.
    void updateRunning();
    juce::Path getTracePath() const;
    unsigned int getStepCount() const noexcept { return stepCounter; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void visibilityChanged() override { updateRunning(); }
    void parentHierarchyChanged() override { updateRunning(); }
    void timerCallback (int) override;

    juce::Colour backgroundColour { 0xffffffff };

private:
    std::atomic<float>& levelSource;
    bool restart = true, newStroke = true;
    unsigned int stepCounter = 0;
    static constexpr unsigned int stepLimit = 65;
    juce::Rectangle<float> plot;
    float thickness = 1.0f;
    juce::Path trace;
    juce::Image image;
    juce::CriticalSection lock;
};
