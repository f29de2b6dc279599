#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/GuiBase.h"
#include "gui/base/ModulatableKnob.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/lookandfeel/ModKnobLooks.h"
#include "gui/lookandfeel/SliderLooks.h"
#include "gui/lookandfeel/ModSliderLooks.h"
#include "gui/modulation/LfoWaveDisp.h"
#include "engines/modulation/LfoData.h"
#include "gui/base/ParamAttachments.h"

// The eight wave buttons of the LFO editor (2 x 4, one lit), bound to the wave
// parameter through a hidden slider.
class LFO_WaveformButton : public VykMarquill2_GuiBase
{
public:
    explicit LFO_WaveformButton (int unitIndex);
    ~LFO_WaveformButton() override;

    // Binds the hidden slider to `parameterId`; false when the ID is unknown.
    bool setAttachment (juce::AudioProcessorValueTreeState&, const juce::String& parameterId);

    void paint (juce::Graphics&) override;
    void resized() override;
    void sliderValueChanged (juce::Slider*) override;
    void buttonClicked (juce::Button*) override;
    void updateCompColor() override;
    void handleAsyncUpdate() override;

    juce::SharedResourcePointer<VykCLAF_WaveformButton> waveLook;
    int currentWave = 0;
    std::array<juce::TextButton, 8> buttons;
    juce::Slider waveSelector;

private:
    void requestRedraw();
    std::unique_ptr<vyk::SliderAttachment> attachment;
};

// LFO editor of one unit: wave buttons, rate, phase, offset and jitter knobs, the sync,
// invert, square and saturate toggles, width and smooth, and the waveform display with
// the running phase. Timer 0 debounces display redraws (10 ms), timer 1 polls the phase
// (60 ms) while the editor is showing.
class LfoUnitPanel : public VykMarquill2_GuiBase
{
public:
    LfoUnitPanel (LfoData<float>&, int unitIndex);
    ~LfoUnitPanel() override;

    // Binds the eleven "mod" + N + "_lfo_" parameters; false when any ID is unknown.
    bool setAttachments (juce::AudioProcessorValueTreeState&, int unitIndex);
    LfoDrawPramStates getPramStatesForDrawPath() const;
    // Schedules a display redraw (10 ms, one per burst).
    void updateWaveDisp();
    // Runs the phase line's timer while true.
    void controlPhasePosUpdateTimer (bool on);

    // The rate knob's caption: note length when synced, otherwise the free rate
    // ("0.44 Hz", padded to five characters before "Hz").
    static juce::String rateCaption (double value, bool synced);

    void visibilityChanged() override;
    void parentHierarchyChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int) override;
    void resize_guiBounds() override;

    juce::SharedResourcePointer<VykCLAF_FlatKnob> flatKnobLook;
    juce::SharedResourcePointer<VykCLAF_LfoButton> lfoButtonLook;
    juce::SharedResourcePointer<VykCLAF_SliderLabel> sliderLabelLook;
    juce::SharedResourcePointer<VykCLAF_SmthSlider> smoothLook;
    juce::SharedResourcePointer<VykCLAF_HoriSlider> horiSliderLook;

    LFO_WaveformButton waveButtons;
    FxKnob rateKnob, phaseKnob, offsetKnob, jitterKnob, widthSlider, smoothKnob;
    juce::TextButton syncButton, invertButton, squareButton, saturateButton;
    juce::Label widthLabel;
    LfoWaveDispPanel waveDisplay;
    const juce::Colour unitColour;
    const int unit;

private:
    void setUpKnob (FxKnob&, const juce::String& name);
    void setUpToggle (juce::TextButton&, const juce::String& text, const juce::String& tooltip);

    LfoData<float>& data;
    float lastPhase = 0.0f;
    juce::OwnedArray<vyk::SliderAttachment> sliderAttachments;
    juce::OwnedArray<vyk::ButtonAttachment> buttonAttachments;
    juce::Rectangle<int> displayRect, waveRect, widthRect, labelRect, smoothRect;
    juce::Array<juce::Rectangle<int>> buttonRects, knobRects;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LfoUnitPanel)
};
