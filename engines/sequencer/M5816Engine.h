#pragma once

#include "core/ProcBase.h"
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/pipeline/StepTimeline.h"
#include "engines/sequencer/M5816SeqData.h"
#include <random>

// The M5816 mode: walks the 16 steps of the current snapshot inside the control unit's
// window and direction, passes over skipped steps and plays each step plain ("x1"),
// divided into 2..4 sub-steps inside one clock step ("/2".."/4") or repeated over 2..4
// clock steps ("x2".."x4"). Sub-steps can be off or connected into one held note.
class VykMarq2_M5816Engine : public VykSeqEngBase
{
public:
    // A small fixed-capacity list of step offsets, consumed from the front.
    struct StepList
    {
        std::array<int, 16> v {};
        int head = 0, count = 0;

        bool empty() const noexcept { return count == 0; }
        int front() const noexcept { return v[(size_t) head]; }
        void popFront() noexcept
        {
            if (count > 0)
            {
                ++head;
                --count;
            }
        }
        void clear() noexcept
        {
            head = 0;
            count = 0;
        }
        void push (int x) noexcept
        {
            if (head + count < 16)
                v[(size_t) (head + count++)] = x;
        }
        void fillAscending() noexcept
        {
            clear();
            for (int i = 0; i < 16; ++i)
                v[(size_t) i] = i;
            count = 16;
        }
    };

    // The sub-steps of the running step.
    struct StepCountHandler
    {
        enum Mode
        {
            idle = 0,
            divided = 1,
            repeated = 2
        };

        int mode = idle;
        int step = -1;
        double fraction = 1.0;
        int divisions = 1; // divided: the sub-steps of the step
        // divided: where the step starts on the song's timeline (a step count and a
        // fraction of a step), known from the first call that looks for its sub-steps.
        bool anchored = false;
        juce::int64 anchorKey = -1;
        double anchorFraction = 0.0;
        // Remaining sub-steps in order: low byte the on flag, high byte connect-to-next.
        std::array<juce::uint16, 4> subs {};
        int subsHead = 0, subsCount = 0;

        void resetState() noexcept;
        bool hasSubs() const noexcept { return subsCount > 0; }
        int numSubs() const noexcept { return subsCount; }
        bool subOn (int i) const noexcept { return (subs[(size_t) (subsHead + i)] & 0xff) != 0; }
        bool subConnected (int i) const noexcept { return (subs[(size_t) (subsHead + i)] >> 8) != 0; }
        void removeFirst() noexcept
        {
            if (subsCount > 0)
            {
                ++subsHead;
                --subsCount;
            }
        }
        // The sample, in a call of n samples, of the divided step's next sub-step when it
        // falls due in that call, and moves on past it; -1 when none is due. Sub-step k of
        // m starts k / m of the way through the step on the song's timeline (`timeline`).
        // `stepOffset`: the sample of the call in which the step itself started (-1 when
        // it started in an earlier call); a sub-step that starts no later than that (a
        // start or loop wrap inside the step) is passed over. After a relocation that
        // starts no step, the sub-steps left are dropped.
        int takeDueSubStep (const StepTimeline* timeline, int n, int stepOffset) noexcept;

        // Loads a step's sub-steps: last + 1 entries with the given on and connect flags;
        // a sub-step after a connection is held, not struck again.
        // Where the sub-steps fall comes from the song's timeline (takeDueSubStep).
        void setState (int newMode, int last, int newStep, const bool* onFlags, const bool* connectFlags) noexcept;
        // The same from an M5816 unit's switches and connections.
        void setState (const M5816DataUnit& unit, int newMode, int last, int newStep) noexcept;
    };

    explicit VykMarq2_M5816Engine (M5816SeqData& dataModel);
    ~VykMarq2_M5816Engine() override = default;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override { spec = newSpec; }
    void reset() override;
    void setModBuf (const juce::dsp::AudioBlock<float>& block) override { modBuf = block; }

    void processSeqBlock (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, int step,
                          double samplesPerTick, int barCount, juce::Value& stepValue,
                          double ticksPerStep, int& offset, int stepCounter, int resetCount,
                          int snapshot, SeqCtrlDataUnit& ctrl, int n) override;

    void stepProcess (int& step, int direction, int start, int size, int snapshot);
    NoteEvent generateTrigNoteInfo (int step, const juce::dsp::AudioBlock<float>& block, SeqCtrlDataUnit& ctrl,
                                    double samplesPerTick, double ticksPerStep, bool& trig, int snapshot, int offset);
    void generateStepTrigList() noexcept;
    void generateRndStepList (int count) noexcept;

    void processModulation1 (const juce::dsp::AudioBlock<float>& block, SeqCtrlDataUnit& ctrl,
                             double& direction, double& start, double& size, int offset) const noexcept;
    // Modulates a step's pitch, octave, velocity, gate and the pitch shift; shared with
    // the Step16 engine, whose note rows have the same layout.
    static void processModulation2 (const VykProcBase& eng, const juce::dsp::AudioBlock<float>& block,
                                    const SeqCtrlDataUnit& ctrl, const StepNoteRows& rows,
                                    float& pitch, float& octave, float& velocity, float& gate,
                                    bool veloIsGlobal, bool gateIsGlobal, float& pitchShift, int step, int offset) noexcept;

    // Seeds the generator that shuffles the non-repeating random order.
    void seedShuffle (juce::uint32 seed) noexcept { shuffleRng.seed (seed); }

    M5816SeqData& data;
    StepList fwdStepList, bwdStepList;
    std::array<int, 16> rndStepList {}; // consumed from the back
    int rndCount = 0;
    int stepListCursor = -1;
    static constexpr int stepCountTable[7] = { 4, 3, 2, 1, 2, 3, 4 };
    juce::dsp::AudioBlock<float> modBuf;
    StepCountHandler stepCountHandler;

    // The modulation view narrowed to the current block.
    juce::dsp::AudioBlock<float> blockView (int n) const noexcept;

    static int nearest (double x) noexcept;
    // Truncation toward zero limited to [lo, hi]; a non-finite value gives 0 (limited).
    static int truncLimited (double x, int lo, int hi) noexcept;
    static NoteEvent restEvent() noexcept { return NoteEvent::rest(); }

private:
    // The call's step or sub-step (processSeqBlock without the later sub-steps).
    void processCall (std::vector<NoteEvent>& notes, bool& trig, double samplesPerTick, juce::Value& stepValue,
                      double ticksPerStep, int& offset, int stepCounter, int resetCount,
                      int snapshot, SeqCtrlDataUnit& ctrl, int n);
    // The sub-steps of a divided step that fall due later in the same call, each at its
    // own sample.
    void playDueSubSteps (std::vector<NoteEvent>& notes, bool& trig, bool& subStep, double samplesPerTick,
                          double ticksPerStep, int snapshot, SeqCtrlDataUnit& ctrl, int n, int stepOffset);
    bool playable (int s) const noexcept { return s >= stepBoundsFirst && s < stepBoundsEnd; }
    void publishStep (juce::Value& stepValue, int s);

    std::mt19937 shuffleRng;
};
