#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <array>
#include <tuple>
#include "gui/base/GuiBase.h"
#include "gui/base/EditorModels.h"
#include "gui/shell/MenuPanel.h"
#include "gui/shell/BottomPanel.h"
#include "gui/shell/SeqModeMainPanel.h"
#include "gui/midifx/MidiFxMainPanel.h"

// Fills the editor window: menu bar, sequencer area, MIDI-effect rack and bottom panel,
// from top to bottom. Passes the editor's preset, reset and initialise events on to the
// areas and keeps the scale mapping that the scale effect publishes, through which the
// panels below show pitch names.
class VykMarquill2_MainPanel : public VykMarquill2_GuiBase,
                               public VykScaledPitchSource
{
public:
    VykMarquill2_MainPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree uiState, int colourSet,
                            const juce::Value& stepPos, const juce::Value& chainerPos, const VykSeqAreaModels&,
                            juce::UndoManager&, juce::ValueTree midifx, juce::ValueTree velocurve,
                            juce::ValueTree scale, const VykRackModels&, juce::ValueTree midiMapState,
                            const juce::Value& presetName);
    ~VykMarquill2_MainPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // Timer 0 (one-shot): the sequencer area refreshes its note names.
    void timerCallback (int id) override;
    void resize_guiBounds() override;

    // After a state or preset load.
    void presetChanged();
    // After "Initialize All Param Values": the rack removes its units.
    void reset();
    // After "Initialize All Param Values": the sequencer area is told, then the note names refresh.
    void initButtonClicked();
    // The scale effect's published mapping; the note names refresh 100 ms later.
    void updateScaleStuff (std::array<int, 12> table, std::tuple<int, bool> rootAndFlag);
    // Pitch class of `n` through the published mapping (negative when the mapping says so).
    int getScaledPitchVal (int n) const override;

    // "bottompanel" of the UI-state tree: 1 (also when absent) = bottom panel shown.
    static bool isBottomPanelShown (const juce::ValueTree& uiState);

    juce::Rectangle<int> menuBounds, seqBounds, rackBounds, bottomBounds;

    VykMidiFX_MainPanel rack;
    VykMarquill2_BottomPanel bottomPanel;
    VykMarquill2_MenuPanel menuBar;
    juce::ValueTree uiState;
    std::unique_ptr<VykMarq2_SeqModeMainPanel> seqArea;
    int scaleRoot = 0;
    bool scaleFlag = false;
    std::array<int, 12> scaleTable { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };

    static constexpr int initRefreshMs = 10, scaleRefreshMs = 100;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykMarquill2_MainPanel)
};
