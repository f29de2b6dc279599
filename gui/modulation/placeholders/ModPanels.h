#pragma once

// Stand-ins for the modulation strip and the content of the floating modulation window
// until the modulation editors exist: empty areas with the operations the sequencer
// area calls. Replace them by the real panels.

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/shell/GuiBase.h"
#include "gui/shell/EditorModels.h"

class VykMarq2_ModMainPanel : public VykMarquill2_GuiBase
{
public:
    VykMarq2_ModMainPanel (juce::ValueTree uiState, ModSigState& modSig) : ui (uiState), sig (modSig) { setOpaque (true); }

    void setAttachments (juce::AudioProcessorValueTreeState&) {}
    // After a state or preset load.
    void presetChanged() { ++presetChangeCount; }
    void paint (juce::Graphics& g) override { g.fillAll (fixedColor (5)); }

    int presetChangeCount = 0;

private:
    juce::ValueTree ui;
    ModSigState& sig;
};

class ModFloatingWndw : public VykMarquill2_GuiBase
{
public:
    explicit ModFloatingWndw (const VykSeqAreaModels& m) : models (m) { setOpaque (true); }

    void setAttachments (juce::AudioProcessorValueTreeState&) {}
    // Shows unit 0..3.
    void setModUnitIndex (int unit) { modUnitIndex = juce::jlimit (0, 3, unit); repaint(); }
    int getModUnitIndex() const noexcept { return modUnitIndex; }
    // Clears the envelope points of every unit editor.
    void initButtonClicked() { ++initCount; }
    // After a state or preset load.
    void presetChanged() { ++presetChangeCount; }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1e2123)); }

    int initCount = 0, presetChangeCount = 0;

private:
    VykSeqAreaModels models;
    int modUnitIndex = 0;
};
