#pragma once

#include "engines/midifx/HarmonizerData.h"

// Adds the active voices to every note of the block (harmony list) and, when it
// runs after the note echo, to the echoes already made in this block (echo list).
class VykMidiFX_HarmonizerEngine : public VykMidiFxProcBase
{
public:
    explicit VykMidiFX_HarmonizerEngine (MidiFxHarmonizerData& d) : data (d) {}

    void processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>& events,
                        std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                        juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>& triggers,
                        double samplesPerBeat, int channel, int numSamples) override;

    // Fills the voice list for this block; false when no voice is active.
    bool prepareHarmPitchVel (juce::dsp::AudioBlock<float>& modBlock, int pos);
    // Whether a voice's interval or velocity ratio is modulated.
    bool isModulated() const noexcept;

    struct Voice
    {
        int interval;
        float ratio;
    };
    std::array<Voice, MidiFxHarmonizerData::numVoices> voices {};
    int numActiveVoices = 0;

private:
    MidiFxHarmonizerData& data;
};
