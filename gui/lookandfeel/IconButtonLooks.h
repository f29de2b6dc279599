#pragma once

#include "gui/lookandfeel/LookAndFeelBase.h"
#include "gui/lookandfeel/LfoWavePath.h"

// Buttons that show a vector symbol instead of a caption. The symbol is chosen by the
// toggle state, the button text ("R", "<", "onoff", "Sync", "Phi", "Exp", "Sat", wave
// names) or a property ("reduce", "iconindex"). Colours: the button's colour ids.
#define VYK_ICON_BUTTON_LOOK(ClassName)                                                                                 \
    class ClassName : public VykCLAF_Base                                                                               \
    {                                                                                                                   \
    public:                                                                                                             \
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override; \
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;                        \
    };

VYK_ICON_BUTTON_LOOK (VykCLAF_PowerButton2)
VYK_ICON_BUTTON_LOOK (VykCLAF_EuclidPowerButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_MenuButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_RcButton2)
VYK_ICON_BUTTON_LOOK (VykCLAF_FxArrowButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_SyncButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_ShowHideArrowButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_UpDownButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_CloseButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_ArrowButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_ModPanelPopupButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_LockButton2)
VYK_ICON_BUTTON_LOOK (VykCLAF_MidiCtrlButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_StepActButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_SvgIconButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_RecButton)
VYK_ICON_BUTTON_LOOK (VykCLAF_LfoButton)

#undef VYK_ICON_BUTTON_LOOK

// LFO waveform selector: strokes the waveform path named by the button text.
class VykCLAF_WaveformButton : public VykCLAF_Base
{
public:
    VykCLAF_WaveformButton();
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool over, bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool over, bool down) override;

private:
    juce::SharedResourcePointer<LfoWavePath> wavePaths;
    float strokeWidth = 1.0f;
};

namespace vyklook
{
// Symbol rectangles of the icon buttons for a button of size w x h.
juce::Rectangle<float> powerRect (float w, float h, float k, bool sync);
juce::Rectangle<float> randomRect (float w, float h);
juce::Rectangle<float> fxArrowRect (float w, float h);
juce::Rectangle<float> lockRect (const juce::Component&);
// Icon of the icon selector for a value of "iconindex" (0 wave, 1 camera, 2 swatch, 3 key).
juce::Path iconForIndex (int index);
} // namespace vyklook
