#pragma once

#include "gui/base/ModNumberBox.h"
#include "gui/lookandfeel/SliderLooks.h"
#include "gui/lookandfeel/LabelLooks.h"
#include "gui/base/ParamAttachments.h"

// A titled group of 1..7 vertical weight bars of the Hexa editor, each with a label
// (icon or short text) and one modulation circle under it. The bars, the title and the
// labels ignore the mouse: the group hands its press and drag to the bar under the
// pointer, so a sideways drag sets every bar it passes to the pointer's height, also one
// that starts on the title or a label.
// Types: 0 "Step Action" ("hexa_stepact"), 1 "Center Step Action"
// ("hexa_centerstepact"), 2 "Step Octave" ("hexa_stepoct").
class HexaSeq_MSlider : public VykMarquill2_GuiBase
{
public:
    static constexpr int maxBars = 7;

    HexaSeq_MSlider (int barCount, int groupType);
    ~HexaSeq_MSlider() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void colorMapping() override;

    // Binds bar k to base ID + (k + 1) and its circle to that ID's slot 1.
    bool setAttachments (juce::AudioProcessorValueTreeState&);
    void calcGuiBaseStuff();

    // Base parameter ID of the group's type.
    juce::String baseId() const;
    // Index of the bar whose column holds the point, or -1.
    int barAt (juce::Point<int>) const;

    juce::SharedResourcePointer<VykCLAF_ProbLFO_ProbSlider> barLook;
    juce::SharedResourcePointer<VykCLAF_HexaMsliderLabel> labelLook;
    juce::SharedResourcePointer<VykCLAF_SecLabel3> titleLook;
    const int barCount, groupType;
    std::vector<juce::Rectangle<int>> columns;
    juce::Label title;
    std::array<juce::Label, maxBars> labels;
    std::array<juce::Slider, maxBars> bars;
    std::array<FxModKnob, maxBars> barKnobs;
    juce::Slider* currentBar = nullptr;
    int middleY = 0, barsTop = 0, dragLeftX = 1, dragRightX = -1;

private:
    juce::MouseEvent forwarded (const juce::MouseEvent&) const;

    juce::OwnedArray<vyk::SliderAttachment> attachments;
};

// A title above a modulatable number box with two circles (a Hexa probability).
class HexaSeq_NumbBox : public VykMarquill2_GuiBase
{
public:
    HexaSeq_NumbBox (const juce::String& titleText, juce::String tooltip);
    ~HexaSeq_NumbBox() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void colorMapping() override;

    juce::SharedResourcePointer<VykCLAF_SecLabel3> titleLook;
    juce::Label title;
    VykModulatableNumbBox numbBox { "----", true, 2 };
};
