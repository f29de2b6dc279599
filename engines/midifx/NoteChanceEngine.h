#pragma once

#include "engines/midifx/NoteChanceData.h"

// Silences (velocity 0) notes in the target range and keys at random.
class VykMidiFX_TrigChanceEngine : public VykMidiFxProcBase
{
public:
    explicit VykMidiFX_TrigChanceEngine (MidiFxNoteChanceData& d);

    void processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>& events,
                        std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                        juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>& triggers,
                        double samplesPerBeat, int channel, int numSamples) override;

    juce::Random random;
    // Off only in tests that need a repeatable sequence.
    bool reseedEachBlock = true;

private:
    MidiFxNoteChanceData& data;
    std::array<bool, MidiFxNoteChanceData::numKeys> keys;
};
