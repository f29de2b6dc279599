#pragma once

#include "gui/base/GuiBase.h"
#include "gui/shell/TooltipComponent.h"
#include "gui/lookandfeel/LabelLooks.h"

// The strip at the bottom of the editor: an info icon and the tooltip bar.
class VykMarquill2_BottomPanel : public VykMarquill2_GuiBase
{
public:
    VykMarquill2_BottomPanel();
    ~VykMarquill2_BottomPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // Background = colour-table entry 1; both labels take it, with text 0xffdddddd.
    void updateCompColor() override;
    void resize_guiBounds() override;

    // Declared before the labels that use them, so they outlive the labels.
    juce::SharedResourcePointer<VykCLAF_InfoSvgLabel> infoLook;
    juce::SharedResourcePointer<VykCLAF_TooltipLabel> tooltipLook;

    juce::Rectangle<int> infoBounds, tooltipBounds;
    juce::Label infoLabel;
    juce::Colour background { 0xff202020 };
    TooltipComponent tooltipBar { nullptr };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarquill2_BottomPanel)
};
