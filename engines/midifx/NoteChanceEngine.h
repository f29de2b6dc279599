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

    // Seeded once, at random, when the unit is made (tests set a seed of their own): the
    // draws go to the notes one by one in the order they sound, so a seed gives the same
    // notes their draws at any block size.
    juce::Random random;

private:
    VykNotesInTime notesInTime;
    MidiFxNoteChanceData& data;
    std::array<bool, MidiFxNoteChanceData::numKeys> keys;
};
