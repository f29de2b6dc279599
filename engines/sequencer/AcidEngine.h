#pragma once

#include "core/ProcBase.h"
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/sequencer/AcidSeqData.h"
#include <random>

// Plays the Acid mode: on each sequencer step it picks the next of 16 steps by direction,
// start and size, decides whether the step sounds (on switch, probability) and turns it
// into one note from pitch, octave and pitch shift; accent raises the velocity, slide ties
// the note into the next one.
class VykMarq2_AcidEngine : public VykSeqEngBase
{
public:
    explicit VykMarq2_AcidEngine (AcidSeqData& data);

    void prepare (const juce::dsp::ProcessSpec& s) override { spec = s; }
    void reset() override;
    void setModBuf (const juce::dsp::AudioBlock<float>& block) override { modBuf = block; }

    void processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, int step,
                          double samplesPerTick, int barCount, juce::Value& stepValue,
                          double ticksPerStep, int& offset, int stepCounter, int resetCount,
                          int snapshot, SeqCtrlDataUnit& ctrl, int n) override;

    // Direction, start and size after their modulation.
    void processModulation1 (const juce::dsp::AudioBlock<float>& mod, const SeqCtrlDataUnit& ctrl,
                             double& dir, double& start, double& size, int sampleOffset) const;
    // The step's and the control unit's note values after their modulation.
    struct StepValues
    {
        float pitch, oct, acc, sld, velo, gate, accLevel, pshift;
    };
    void processModulation2 (const juce::dsp::AudioBlock<float>& mod, const SeqCtrlDataUnit& ctrl,
                             StepValues& v, int step, int snapshot, int sampleOffset) const;

    // Chooses the next step for direction `dir`, start `start` and `size` steps (1..16);
    // -1 when none.
    int stepProcess (int dir, int start, int size);

    // Pass lists back to 0..15.
    void generateStepTrigList() noexcept;
    // A new shuffled order of 0..n-1 for the non-repeating random direction.
    void generateRndStepList (int n) noexcept;

    // Longest step search before giving up for this call.
    static constexpr int maxSearchTurns = 64;
    static constexpr int maxRndRejections = 256;

private:
    // A list of up to 16 step offsets consumed from the front (pass lists) or the back
    // (random order); fixed storage, so refills never allocate.
    struct StepList
    {
        std::array<int, 16> items {};
        int head = 0, tail = 0;
        bool empty() const noexcept { return head >= tail; }
        int front() const noexcept { return items[(size_t) head]; }
        void popFront() noexcept { ++head; }
        int popBack() noexcept { return items[(size_t) --tail]; }
        void clear() noexcept { head = tail = 0; }
        void fill (int n) noexcept
        {
            clear();
            for (int i = 0; i < n; ++i)
                items[(size_t) i] = i;
            tail = n;
        }
    };

    AcidSeqData& data;
    StepList fwdStepList, bwdStepList, rndStepList;
    juce::dsp::AudioBlock<float> modBuf;
};
