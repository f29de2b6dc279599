#pragma once

#include "gui/base/ModulatableKnob.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/base/ParamAttachments.h"

// The number box's slider: a value that is not a number shows as the minimum.
class VykNumbBoxSlider : public juce::Slider
{
public:
    VykNumbBoxSlider() : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox) {}
    ~VykNumbBoxSlider() override { setLookAndFeel (nullptr); }
    void valueChanged() override;
};

// Number box of a modulatable value with one or two modulation circles at its right.
// It binds the value ID and both slots' IDs (also with one circle shown); the box name
// chooses the value format of the number-box looks.
class VykModulatableNumbBox : public VykMarquill2_GuiBase
{
public:
    // The flag is stored only; circleCount is 1 or 2 (others show no circle).
    VykModulatableNumbBox (juce::String boxName, bool flag, int circleCount);
    ~VykModulatableNumbBox() override;

    bool setAttachments (juce::AudioProcessorValueTreeState&, const juce::String& id);
    // 0: named box look; 1: min/max box look; other values change nothing.
    void changeLnf (int);

    void getAllVal (VykModValues&) const;
    void setAllVals (const VykModValues&);
    // 0 value, 1/2 depth of circle 1/2 (with or without a source), 3/4 source of circle 1/2.
    void setValue (int which, float v);
    void initKnobUnit (float v);

    void setNumbBoxTextColor (juce::Colour);
    void setTextColor (juce::Colour);
    void setNumbBoxOutlineColor (juce::Colour);
    void setBgColor (juce::Colour);
    void setBoxBgColor (const juce::Colour&);
    void setModknobOutlineColor (juce::Colour);

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    static void computeLayout (int W, int H, int circleCount, juce::Rectangle<int>& box,
                               std::vector<juce::Rectangle<int>>& circles);

    juce::SharedResourcePointer<VykCLAF_NumbBoxSliderNoLabel> namedBoxLook;
    juce::SharedResourcePointer<VykCLAF_MinMaxNumbBoxSlider> minMaxBoxLook;
    juce::SharedResourcePointer<VykCLAF_ModKnob2> modKnob2Look;
    juce::Rectangle<int> knobBounds;
    std::vector<juce::Rectangle<int>> circleBounds;
    VykNumbBoxSlider numbBox;
    FxModKnob circle1, circle2;
    const bool flag;
    const juce::String boxName;
    const int circleCount;
    juce::Colour background { 0xff202020 };

private:
    std::unique_ptr<vyk::SliderAttachment> valueAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykModulatableNumbBox)
};
