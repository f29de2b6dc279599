#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"
#include "gui/lookandfeel/KnobPathHelper.h"
#include "gui/lookandfeel/FxUnitShared.h"

// The rotary knob at the centre of every modulatable knob: thin track, dark body with a
// light pointer, up to two modulation rings (properties "Mod1"/"Mod2", colour ids
// textBoxHighlight and track), a centre mark and "-"/"+" labels for the bipolar names,
// a hover frame and the name as caption. A knob named "----" or disabled is inactive.
// Three variants share the drawing; hold them through juce::SharedResourcePointer.
class VykCLAF_FxKnobBase : public VykCLAF_Base
{
public:
    struct Variant
    {
        float diameter; // knob diameter as a fraction of the usable side
        float captionTop; // start of the caption band, fraction of the height
        bool hasCaption;
        bool marksOnlyWhenActive;
        bool gradientFromBodyTop;
        bool bodyOutline;
        float captionHeight; // caption point height, fraction of the band
        float labelInset; // end-label inset, fraction of the width
    };

    explicit VykCLAF_FxKnobBase (Variant);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    static constexpr double trackStart = 1.2, trackEnd = 2.8; // in units of pi

private:
    Variant variant;
    juce::SharedResourcePointer<FxUnitShared> fxUnitShared;
    KnobPathHelper knobPaths;
};

class VykCLAF_FxKnob4 : public VykCLAF_FxKnobBase
{
public:
    VykCLAF_FxKnob4();
};

class VykCLAF_FxKnobFlat : public VykCLAF_FxKnobBase
{
public:
    VykCLAF_FxKnobFlat();
};

class VykCLAF_NoLabelKnob : public VykCLAF_FxKnobBase
{
public:
    VykCLAF_NoLabelKnob();
};
