#pragma once

#include "gui/modulation/ModUnitPanel.h"
#include "gui/modulation/MacroPanels.h"
#include "engines/modulation/ModGlobalData.h"
#include "gui/base/MotionTimer.h"

// The modulation strip ("Mod" page of the sequencer area): four unit tiles, the macro
// knobs and the macro buttons. It polls the unit levels every 40 ms while it is showing,
// the transport runs and a unit is on.
class VykMarq2_ModMainPanel : public VykMarquill2_GuiBase
{
public:
    VykMarq2_ModMainPanel (juce::ValueTree uiState, ModSigState& state);
    ~VykMarq2_ModMainPanel() override;

    // Binds tiles, macro knobs and macro buttons; false when any ID is unknown.
    bool setAttachments (juce::AudioProcessorValueTreeState&);
    // After a state or preset load: re-reads the macro button modes.
    void presetChanged();
    // The host transport's running value: the levels move only while it is true.
    void setTransport (const juce::Value& running) { levelTimer.whileTrue (running); }

    void paint (juce::Graphics&) override;
    void resized() override;
    void resize_guiBounds() override;
    void timerCallback (int) override;

    juce::Array<juce::Rectangle<int>> tileRects;
    std::array<std::unique_ptr<VykMarq2_ModUnitPanel>, 4> tiles;
    VykMarq2_MacroKnobPanel macroKnobs;
    VykMarq2_MacroButtonPanel macroButtons;

private:
    ModSigState& modSig;
    juce::Rectangle<int> knobPanelRect, buttonPanelRect;
    VykMotionTimer levelTimer { *this, 0, 40 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarq2_ModMainPanel)
};
