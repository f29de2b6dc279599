#pragma once

// Stand-ins for the snapshot, MIDI trigger and MIDI map pages of the sequencer area's
// bottom strip until the performance panels exist: empty areas with the operations the
// sequencer area calls. Replace them by the real panels.

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/shell/GuiBase.h"

class VykPerformancePlaceholder : public VykMarquill2_GuiBase
{
public:
    explicit VykPerformancePlaceholder (juce::ValueTree midiMap) : midiMapState (midiMap) { setOpaque (true); }

    void setAttachments (juce::AudioProcessorValueTreeState&) {}
    void paint (juce::Graphics& g) override { g.fillAll (fixedColor (5)); }

    juce::ValueTree midiMapState;
};

class VykMarq2_SnapMainPanel : public VykPerformancePlaceholder
{
public:
    VykMarq2_SnapMainPanel (const juce::Value& chainerPos, juce::ValueTree midiMap)
        : VykPerformancePlaceholder (midiMap) { chainerPosition.referTo (chainerPos); }

    juce::Value chainerPosition;
};

class VykMarq2_MidiTrigMainPanel : public VykPerformancePlaceholder { using VykPerformancePlaceholder::VykPerformancePlaceholder; };
class VykMarq2_MidiMapMainPanel : public VykPerformancePlaceholder { using VykPerformancePlaceholder::VykPerformancePlaceholder; };
