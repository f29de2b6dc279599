#pragma once

#include "core/ProcBase.h"
#include "engines/sequencer/HexaSeqData.h"

// The Hexa mode: a random walk over seven pitch cells (a centre and a ring of six).
// On each step it moves to the next cell by the unit's weights, then decides whether
// the step sounds, its octave, accent and tie.
class VykMarq2_HexaEngine : public VykSeqEngBase
{
public:
    static constexpr int baseNote = 48;
    static constexpr int probTableSize = 17;

    explicit VykMarq2_HexaEngine (HexaSeqData& data);

    void prepare (const juce::dsp::ProcessSpec& s) override { spec = s; }
    void reset() override;
    // Seeds the random source now and at every reset (reproducible runs); without it the
    // source is seeded randomly at construction and at every reset.
    void setRandomSeed (juce::int64 seed) noexcept;
    void processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, int step,
                          double samplesPerTick, int barCount, juce::Value& stepValue,
                          double ticksPerStep, int& sampleOffset, int stepCounter, int resetCount,
                          int snapshot, SeqCtrlDataUnit& ctrl, int numSamples) override;
    void setModBuf (const juce::dsp::AudioBlock<float>& block) override { modBlock = block; }

    // Steps of the walk, exposed for tests.
    // The snapshot's weights in percent, in probTable (worked out again only when one of
    // the weights it reads differs from the last call's).
    void prepareProbTable (int snapshot) noexcept;
    // Appends the group's weights (0 moves, 1 centre, 2 octaves) with their modulation.
    void processProbTableModulation (const juce::dsp::AudioBlock<float>& block, SeqCtrlDataUnit& ctrl, int group,
                                     std::vector<int>& out, int snapshot, int sampleIndex);
    void stepProcess (const juce::dsp::AudioBlock<float>& block, SeqCtrlDataUnit& ctrl, int& next,
                      int snapshot, int sampleIndex);
    void processModulation2 (const juce::dsp::AudioBlock<float>& block, SeqCtrlDataUnit& ctrl, float& pitch,
                             float& accProb, float& slurProb, float& velo, float& gate, float& acc,
                             float& pshift, int cell, int snapshot, int sampleIndex);

    int curCell = -1;
    std::array<int, probTableSize> probTable {};
    HexaSeqData& engineData;
    juce::dsp::AudioBlock<float> modBlock;

private:
    int drawWeighted (const int* weights, int count, int fallbackRange) noexcept;

    // The weights probTable was worked out from, bit for bit.
    std::array<float, probTableSize> probInputs {};
    bool probKnown = false;
    std::vector<int> weightList; // reserved at construction; at most seven entries
    bool fixedSeed = false;
    juce::int64 seedValue = 0;
};
