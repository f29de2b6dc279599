#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"

// Number boxes: sliders drawn through the rotary hook as a value box (or a bar).

// Outlined box whose value text is chosen by the component name ("PitchShift",
// "VeloRatio", "Range", "Velo", "Oct", "Gate", "Clock" ...); "Pitch Rnd" and "Diffuse"
// add a value bar behind the text.
class VykCLAF_NumbBoxSliderNoLabel : public VykCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    struct ValueText
    {
        juce::String text;
        float heightFactor;
    };
    // Text and point-height factor for a box name, value and the slider's own text.
    static ValueText valueText (const juce::String& name, double value, const juce::String& ownText);
};

// Rounded, filled box with the slider's own value text.
class VykCLAF_MinMaxNumbBoxSlider : public VykCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

// Tag-shaped box showing the snapshot a chainer step plays, numbered from one.
class VykCLAF_ChainerStepNumbBoxSliderl : public VykCLAF_Base
{
public:
    VykCLAF_ChainerStepNumbBoxSliderl();
    // The text of a step's value ("1" for 0), the host's text of the step.
    static juce::String valueText (double value);
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    juce::Path tag;
};

// Plain value text with a hover rectangle.
class VykCLAF_NoteEchoNumbBox : public VykCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

// Horizontal probability bar for values 0..1.
class VykCLAF_ProbSlider : public VykCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};
