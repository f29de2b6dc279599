#pragma once

#include "core/ProcBase.h"
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/sequencer/DarkSeqData.h"

// Plays the Dark mode: two rows of eight steps, each cycle the upper row (steps 1-8) in
// its own direction and then the bottom row (9-16) in its own. Jump flow buttons loop the
// sequence, a Stop button halts it; trigger buttons silence a step (Off) or remove it from
// the sequence (Skip).
class VykMarq2_DarkEngine : public VykSeqEngBase
{
public:
    explicit VykMarq2_DarkEngine (DarkSeqData& data);

    void prepare (const juce::dsp::ProcessSpec& s) override { spec = s; }
    void reset() override;
    void setModBuf (const juce::dsp::AudioBlock<float>& block) override { modBuf = block; }

    void processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, int step,
                          double samplesPerTick, int barCount, juce::Value& stepValue,
                          double ticksPerStep, int& offset, int stepCounter, int resetCount,
                          int snapshot, SeqCtrlDataUnit& ctrl, int n) override;

    // The two row directions after their modulation.
    void processModulation1 (const juce::dsp::AudioBlock<float>& mod, const SeqCtrlDataUnit& ctrl,
                             double& dir1, double& dir2, int sampleOffset) const;
    struct StepValues
    {
        float pitch, oct1, oct2, knobRange, velo, gate, pshift;
    };
    void processModulation2 (const juce::dsp::AudioBlock<float>& mod, const SeqCtrlDataUnit& ctrl,
                             StepValues& v, int step, int snapshot, int sampleOffset) const;

    // Chooses the next step (0..15) with row directions dir1, dir2 (0 forward, 1 backward,
    // 2 random); -1 when nothing plays.
    int stepProcess (int dir1, int dir2, int snapshot);

    // Refills both row lists and reshuffles both random orders.
    void generateStepTrigList() noexcept;

    // Seeds the row random source now and at every reset (reproducible runs); without it
    // the source is seeded randomly at construction and at every reset.
    void setRandomSeed (juce::int64 seed) noexcept;

    int getLastStep() const noexcept { return lastStep; }

    // Longest step search before giving up for this call; a legitimate search needs at
    // most two passes over the 16 list entries.
    static constexpr int maxSearchTurns = 64;
    static constexpr int maxRandomWalk = 32;

private:
    // Positions still to play in a row, consumed from the front; fixed storage.
    struct RowList
    {
        std::array<int, 8> items {};
        int head = 0, tail = 0;
        bool empty() const noexcept { return head >= tail; }
        int front() const noexcept { return items[(size_t) head]; }
        void popFront() noexcept { ++head; }
        void clear() noexcept { head = tail = 0; }
        void fill (int first) noexcept
        {
            for (int i = 0; i < 8; ++i)
                items[(size_t) i] = first + i;
            head = 0;
            tail = 8;
        }
    };

    // The random-row jump rule: the step a random row plays at list position x.
    int randomRowStep (bool upper, int x, int jumps, int first, int last) const noexcept;
    void reseed() noexcept;

    DarkSeqData& data;
    bool listsDirty = false;
    RowList upperStepList, bottomStepList;
    std::array<int, 8> upperRndOrder { 0, 1, 2, 3, 4, 5, 6, 7 };
    std::array<int, 8> bottomRndOrder { 8, 9, 10, 11, 12, 13, 14, 15 };
    juce::dsp::AudioBlock<float> modBuf;
    int lastStep = -1;
    juce::Random rowRandom;
    bool fixedSeed = false;
    juce::int64 seedValue = 0;
};
