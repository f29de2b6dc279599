#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include "core/VykTypes.h"

class NoteHandler;

// The MIDI-effect rack: runs the effect units in the stored order over each block's
// notes. Placeholder until the effect units exist: notes pass through unchanged.
class VykMidiFX_MainEngine
{
public:
    void prepare (const juce::dsp::ProcessSpec&) {}
    void reset() {}

    void processBlock (juce::MidiBuffer& /*midiIn*/, juce::MidiBuffer& /*midiOut*/, NoteHandler&,
                       std::vector<NoteEvent>& /*notes*/, juce::dsp::AudioBlock<float>& /*modBlock*/,
                       std::vector<KeyTriggerEvent>& /*keyTriggers*/, int /*channel*/,
                       double /*samplesPerBeat*/, int /*n*/) {}

    void processNoteOff (juce::MidiBuffer& /*midiOut*/, std::vector<NoteOffEvent>& /*offs*/,
                         std::vector<EchoNoteOff>& /*echoOffs*/, int /*channel*/, int /*n*/) {}
};
