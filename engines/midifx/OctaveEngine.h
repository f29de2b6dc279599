/*
 * Declares the engine that shifts a block's notes by the octave setting, read afresh in each
 * block.
 */
#pragma once

#include "engines/midifx/OctaveData.h"

// Moves every note of the block by whole octaves.
class VykMidiFX_OctEngine : public VykMidiFxProcBase
{
public:
    explicit VykMidiFX_OctEngine (MidiFxOctData& d) : data (d) {}

    void processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>& events,
                        std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                        juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>& triggers,
                        double samplesPerBeat, int channel, int numSamples) override;

private:
    // Held by reference, so the settings must outlive the engine.
    MidiFxOctData& data;
};
