#pragma once

#include "engines/midifx/TransposeData.h"

// Moves every note of the block by up to an octave either way.
class VykMidiFX_TranspEngine : public VykMidiFxProcBase
{
public:
    explicit VykMidiFX_TranspEngine (MidiFxTranspData& d) : data (d) {}

    void processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>& events,
                        std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                        juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>& triggers,
                        double samplesPerBeat, int channel, int numSamples) override;

private:
    MidiFxTranspData& data;
};
