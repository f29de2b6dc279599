#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"
#include "gui/lookandfeel/KnobPathHelper.h"
#include "gui/lookandfeel/LfoWavePath.h"
#include "gui/lookandfeel/FxUnitShared.h"

// Slider looks of the modulation editors. What a number box shows is chosen by the
// slider's component name and, for rates, its text-value suffix ("nosync": free rate).

// Flat rotary knob with its name as caption ("Type": no caption, no arc; "----": inactive;
// bipolar names: centre gap and "-"/"+" marks).
class VykCLAF_FlatKnob : public VykCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    juce::SharedResourcePointer<FxUnitShared> fxUnitShared;
    KnobPathHelper knobPaths;
};

// Number box: "LFO Rate"/"Rate" and "SAH Rate" (free rate in Hz or note length),
// "Smth", "Percent", "Offset"; any other name shows no text.
class VykMod2_CLAF_NumbBoxSlider : public VykCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // The text shown for a component name, text-value suffix and value.
    static juce::String textFor (const juce::String& name, const juce::String& suffix, double value);
};

// Probability bar: a value bar rising from the bottom of a vertical slider.
class VykMod2_CLAF_ProbLFO_ProbSlider : public VykCLAF_Base
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};

// Number box with corner brackets: "Start ", "Size ", "loopSpdHz", "stepratemode2",
// "Swing"; any other name shows no text.
class VykMod2_CLAF_NumbBoxSlider2 : public VykCLAF_Base
{
public:
    VykMod2_CLAF_NumbBoxSlider2();
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static juce::String textFor (const juce::String& name, double value);

private:
    juce::Path brackets;
};

// Step bar of the step-LFO editor: the step shape whose index is the text-value suffix
// ("0".."12"), scaled by the value.
class VykMod2_CLAF_WaveSlider : public VykCLAF_Base
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawLinearSliderBackground (juce::Graphics&, int, int, int, int, float, float, float,
                                     juce::Slider::SliderStyle, juce::Slider&) override {}

private:
    juce::SharedResourcePointer<LfoWavePath> wavePaths;
};
