#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"
#include "gui/lookandfeel/KnobPathHelper.h"

// Hexa pitch knob: ticks that light up on hover, pointer, modulation rings and the note
// name of the property "Pitch". Rings are limited to 1.45 pi .. 2.55 pi.
class VykCLAF_HexaKnob : public VykCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static constexpr double ringStart = 1.45, ringEnd = 2.55; // in units of pi
};

// Macro knob of the modulation strip: faint track, value arc, pointer, hover frame
// (not for the name "Type") and the caption under the knob.
class VykCLAF_MacroKnob : public VykCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderPopupPlacement (juce::Slider&) override { return 1; }

private:
    juce::Path trackPath;
    KnobPathHelper knobPaths;
};

// Small modulation-depth knob: a pie from twelve o'clock (a gap of 0.1 rad each side
// separates negative from positive depths) and the text-value suffix as its label.
class VykCLAF_ModKnob2 : public VykCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Start and end angle of the depth pie for a slider position and rotary span; equal
    // angles (no pie) at exactly 0.5.
    static std::pair<float, float> pieAngles (float sliderPos, float span) noexcept;

private:
    KnobPathHelper knobPaths;
};

// Modulation-source circle: a target symbol while no source is assigned (empty suffix or
// disabled), else the depth pie and the source label.
class VykCLAF_ModKnob3 : public VykCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

private:
    KnobPathHelper knobPaths;
};

// Smoothing amount of the LFO editor: caption "Smooth :" over a three-digit percentage.
class VykCLAF_SmthSlider : public VykCLAF_Base
{
public:
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // "050 %" for 0.5: |floor(v * 100)| padded to three digits; non-finite values read 0.
    static juce::String percentText (double value);
    // Drawn above the percentage.
    static constexpr const char* caption = "Smooth :";
};
