#pragma once

// Stand-in for the sequencer area until its panels exist: an empty area of the right
// size and fill with the operations the main panel calls. Replace this header by the
// real panel; the main panel only uses what is declared here.

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/shell/GuiBase.h"
#include "gui/shell/EditorModels.h"

class VykMarq2_SeqModeMainPanel : public VykMarquill2_GuiBase
{
public:
    VykMarq2_SeqModeMainPanel (juce::AudioProcessorValueTreeState&, juce::ValueTree uiState, int colourSet,
                               const juce::Value& stepPos, const juce::Value& chainerPos,
                               const VykSeqAreaModels&, juce::ValueTree midiMapState)
    {
        juce::ignoreUnused (uiState, stepPos, chainerPos, midiMapState);
        colorSet = colourSet;
        setOpaque (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (themeColor (5)); }

    // Clears the envelope points of the floating modulation window.
    void initButtonClicked() { ++initCount; }
    // Refreshes the scale-aware note names of the mode editors.
    void scaleIsUpdated() { ++scaleUpdateCount; }
    // Removes the floating modulation window from the editor when it is shown.
    void closeModFloatWndw() {}
    // After a state or preset load: the floating modulation window and the modulation
    // strip reload what they show.
    void presetChanged() { ++presetChangeCount; }

    // How often each call arrived (what this stand-in has to show).
    int initCount = 0, scaleUpdateCount = 0, presetChangeCount = 0;
};
