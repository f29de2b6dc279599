#pragma once

#include "gui/sequencer/SeqCtrlPanels.h"
#include "gui/sequencer/DarkCtrlPanel.h"

// The control strip at the left of the sequencer area: one control panel per mode, in
// mode order, as pages of a tab component without a tab bar; the page follows the
// sequencer mode. Colour set 0.
class CtrlPanel : public VykMarquill2_GuiBase
{
public:
    static constexpr int numModes = 6;

    CtrlPanel();
    ~CtrlPanel() override;

    // Binds every mode's control panel. False when an ID is not a parameter.
    bool setAttachments (juce::AudioProcessorValueTreeState&);
    // Shows the control panel of mode 0..5 (other values change nothing).
    void showMode (int mode);

    void paint (juce::Graphics&) override;
    void resized() override;

    AcidSeq_CtrlPanel acidPanel;
    DarkSeq_CtrlPanel darkPanel;
    M5816Seq_CtrlPanel m5816Panel;
    Step16Seq_CtrlPanel step16Panel;
    HexaSeq_CtrlPanel hexaPanel;
    EuclidSeq_CtrlPanel euclidPanel;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
};
