#pragma once

#include "gui/base/FxModKnob.h"

// Two modulation circles, side by side or stacked, for controls that carry their own
// modulation; the owner binds the circles (circle1/circle2.setAttachments).
class VykPairOfModKnobs : public VykMarquill2_GuiBase
{
public:
    explicit VykPairOfModKnobs (bool sideBySide);

    void setBgColor (juce::Colour);
    void setThumbColor (juce::Colour);

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    juce::SharedResourcePointer<VykCLAF_ModKnob2> modKnob2Look;
    const bool sideBySide;
    std::vector<juce::Rectangle<int>> circleBounds;
    FxModKnob circle1, circle2;
    juce::Colour background { 0xff202020 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykPairOfModKnobs)
};
