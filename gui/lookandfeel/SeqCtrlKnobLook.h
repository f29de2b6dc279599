#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"
#include "gui/lookandfeel/KnobPathHelper.h"
#include "gui/lookandfeel/FxUnitShared.h"

// Rotary knob of the sequencer control strips: arc track, modulation rings, the value
// text (the slider's text-from-value) in the middle, a pointer at the rim (none for the
// name "Reset"), hover frame, caption, and for bipolar names a centre marker and "-"/"+".
class VykCLAF_SeqCtrlKnob : public VykCLAF_Base
{
public:
    VykCLAF_SeqCtrlKnob() = default;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static constexpr double trackStart = 1.2, trackEnd = 2.8; // in units of pi

private:
    juce::SharedResourcePointer<FxUnitShared> fxUnitShared;
    KnobPathHelper knobPaths;
};
