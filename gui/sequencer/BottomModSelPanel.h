#pragma once

#include "gui/base/GuiBase.h"
#include "gui/lookandfeel/IconButtonLooks.h"

// The 2 x 2 grid of icon buttons left of the sequencer area's bottom strip: modulation
// strip, snapshots, MIDI trigger, MIDI map. A click shows that page and stores its
// index as "modsnapwndw" in the UI state, so the editor reopens on it.
class BottomModSelPanel : public VykMarquill2_GuiBase
{
public:
    static constexpr int numButtons = 4;

    BottomModSelPanel();
    ~BottomModSelPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;

    // What a click on button i does (also when it is already lit).
    void buttonPressed (int i);

    juce::TextButton& getButton (int i) { return buttons[(size_t) juce::jlimit (0, numButtons - 1, i)]; }

    std::array<juce::Rectangle<int>, numButtons> buttonBounds;

private:
    juce::SharedResourcePointer<VykCLAF_SvgIconButton> look;
    std::array<juce::TextButton, numButtons> buttons;
};
