#pragma once

// Stand-in for the MIDI-effect rack until its panels exist: an empty area of the right
// size and fill with the operations the main panel calls. Replace this header by the
// real panel; the main panel only uses what is declared here.

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/shell/GuiBase.h"
#include "gui/shell/EditorModels.h"

class VykMidiFX_MainPanel : public VykMarquill2_GuiBase
{
public:
    VykMidiFX_MainPanel (juce::AudioProcessorValueTreeState&, juce::UndoManager&, juce::ValueTree midifx,
                         juce::ValueTree velocurve, juce::ValueTree scale, const VykRackModels&,
                         juce::ValueTree midiMapState)
    {
        juce::ignoreUnused (midifx, velocurve, scale, midiMapState);
        setOpaque (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (fixedColor (5)); }

    // Removes all units unless the rack is locked.
    void reset() { ++resetCount; }
    // Reloads the rack from the state trees after a state load.
    void presetChanged() { ++presetChangeCount; }

    int resetCount = 0, presetChangeCount = 0;
};
