#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"
#include "gui/lookandfeel/KnobPathHelper.h"

// Linear-slider looks (each overrides drawLinearSlider only).

// Vertical pitch slider of the Step16 editor: framed column, thumb bar, and the two
// modulation depths ("Mod1"/"Mod2") as vertical bars from the thumb.
class VykCLAF_Step16StepSlider : public VykCLAF_Base
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    // No inset: the thumb position runs over the whole height, and the look keeps the
    // thumb inside its frame itself.
    int getSliderThumbRadius (juce::Slider&) override { return 0; }

    // Thumb centre for the framework's thumb position within a slider of `height`.
    static float thumbCentre (float sliderPos, int height, float thumbHeight) noexcept;
};

// Vertical level fader with a rectangular thumb and corner marks on hover.
class VykCLAF_MixLevSlider : public VykCLAF_Base
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    KnobPathHelper knobPaths;
};

// Horizontal line slider with a round thumb kept between 7 % and 93 % of the width.
class VykCLAF_HoriSlider : public VykCLAF_Base
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

private:
    juce::Rectangle<int> bounds;
    float trackWidth = 0.0f;
};

// Five-cell octave selector (-2..+2): the cell of the value is filled.
class VykCLAF_OctSlider : public VykCLAF_Base
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    // Cell 0..4 of a value, or -1 for none.
    static int selectedCell (double value) noexcept;
};

// Vertical probability bar with rounded top corners.
class VykCLAF_ProbLFO_ProbSlider : public VykCLAF_Base
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};

// Bar of a multi-slider: faint column, gradient bar from the value down, bright value line.
class VykCLAF_MSlider : public VykCLAF_Base
{
public:
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
};
