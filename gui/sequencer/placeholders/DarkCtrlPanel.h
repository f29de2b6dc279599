#pragma once

// Stand-in for the Dark mode's control panel until the Dark editor exists: an empty
// panel of the control strip's fill. Replace this header by the real panel.

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/shell/GuiBase.h"

class DarkSeq_CtrlPanel : public VykMarquill2_GuiBase
{
public:
    DarkSeq_CtrlPanel() { setOpaque (true); }

    bool setAttachments (juce::AudioProcessorValueTreeState&) { return true; }
    void paint (juce::Graphics& g) override { g.fillAll (themeColor (5)); }
};
