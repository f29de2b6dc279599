#pragma once

#include "engines/pipeline/StepTimeline.h"

#include <gtest/gtest.h>
#include <vector>
#include "core/ProcBase.h"
#include "engines/pipeline/SeqCtrlData.h"

namespace vyktest
{
// The single event a call appended, and the running step it published.
struct StepResult
{
    int step = -1;
    NoteEvent note;
    int numEvents = 0;
};

// Drives one mode engine the way the main engine calls it: a control unit, a 12-channel
// modulation block, the published running step and the step counter, which advances
// once per call that holds a clock step. Two ways to run it: one call per block with a
// step at `offset` (call, process), or a stretch of samples cut into blocks with a clock
// step every stepLen() samples from `firstStep` on, collecting every sounding note with
// its absolute position and the running step after each clock step (run, runSteps).
class SeqDriver
{
public:
    struct Timing
    {
        double sampleRate;
        int maxBlock;
        double samplesPerTick, ticksPerStep;
    };
    // 48 kHz at 120 bpm in sixteenths (6000 samples a step), blocks of up to 8192.
    static constexpr Timing grid { 48000.0, 8192, 50.0, 120.0 };
    // 120 samples a step, blocks of 256.
    static constexpr Timing shortSteps { 48000.0, 256, 1.0, 120.0 };

    explicit SeqDriver (Timing t = grid)
        : maxBlock (t.maxBlock), samplesPerTick (t.samplesPerTick), ticksPerStep (t.ticksPerStep), sampleRate (t.sampleRate)
    {
        modBuffer.clear();
        notes.reserve (64);
        // The song's steps last stepLen() samples: sixteenths of a bar's cycle where that
        // tempo is one a host plays (120 BPM for 6,000 samples at 48 kHz), else triplet
        // sixteenths of a quarter's cycle (1,000 BPM for 120 samples).
        const double len = juce::jmax (1, stepLen());
        const bool sixteenths = 15.0 * sampleRate / len <= 1000.0;
        bpm = sixteenths ? 15.0 * sampleRate / len : 2.5 * sampleRate / len;
        stepGrid.setCycle (sixteenths ? 4.0 : 1.0, sixteenths ? 1.0 : 1.5);
        stepQuarters = sixteenths ? 0.25 : 1.0 / 24.0;
        song.prepare (sampleRate);
    }
    explicit SeqDriver (VykSeqEngBase& e, Timing t = grid) : SeqDriver (t) { attach (e); }

    // Prepares and resets the engine and hands it the modulation block.
    void attach (VykSeqEngBase& e)
    {
        engine = &e;
        engine->prepare ({ sampleRate, (juce::uint32) maxBlock, 2 });
        engine->setModBuf (juce::dsp::AudioBlock<float> (modBuffer));
        engine->reset();
    }

    //==============================================================================
    // The engine call: `numSamples` samples, a step at `stepOffset` when `trig`.
    const std::vector<NoteEvent>& process (bool trig, int stepOffset, int numSamples)
    {
        notes.clear();
        bool t = trig;
        subStep = false;
        int off = stepOffset;
        // The song's steps as the engine reads them: every step stepLen() samples long,
        // the last clock step at its sample and step count. The song's time counts from
        // that step's start, where a host put the song.
        if (trig)
        {
            anchorKey = stepCounter;
            anchorAt = clockPos + stepOffset;
        }
        song.reset();
        song.begin ({ juce::jmax (0, numSamples), (double) anchorKey * stepQuarters, bpm });
        timeline.song = &song;
        timeline.grid = &stepGrid;
        timeline.swing = nullptr;
        timeline.wraps = 0;
        timeline.from = (int) (clockPos - anchorAt);
        timeline.length = numSamples;
        timeline.stepKey = trig ? anchorKey : -1;
        timeline.relocated = false;
        timeline.valid = true;
        engine->timeline = &timeline;
        clockPos += juce::jmax (0, numSamples);
        engine->processSeqBlock (notes, t, subStep, 0, samplesPerTick, 0, stepValue, ticksPerStep, off, stepCounter,
                                 resetCount, snapshot, ctrl, numSamples);
        trigAfter = t;
        offsetAfter = off;
        if (trig)
            ++stepCounter;
        return notes;
    }
    // One whole block with a step at `offset`, or without one.
    const std::vector<NoteEvent>& process (bool trig) { return process (trig, offset, maxBlock); }

    // One block, with a step at `stepOffset` (trig set) or without one, in unit `snap`.
    StepResult call (bool trig = true, int stepOffset = 10, int reset = 0, int snap = 0)
    {
        resetCount = reset;
        snapshot = snap;
        process (trig, stepOffset, maxBlock);
        StepResult r;
        r.step = (int) stepValue.getValue();
        r.numEvents = (int) notes.size();
        if (! notes.empty())
            r.note = notes.front();
        return r;
    }

    // The published steps of `count` successive steps.
    std::vector<int> steps (int count, int snap = 0)
    {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            out.push_back (call (true, 10, 0, snap).step);
        return out;
    }

    //==============================================================================
    struct Hit
    {
        long long pos;
        NoteEvent e;
    };

    int stepLen() const { return (int) (samplesPerTick * ticksPerStep); }

    // Runs `numSamples` samples in blocks of `blockSize`; every call appends at least one
    // event (more when later sub-steps of a divided step fall due in it), in time order.
    void run (long long numSamples, int blockSize)
    {
        const long long len = stepLen();
        for (long long pos = 0; pos < numSamples; pos += blockSize)
        {
            const int n = (int) std::min<long long> (blockSize, numSamples - pos);
            long long next = firstStep;
            if (pos > firstStep)
                next = firstStep + ((pos - firstStep + len - 1) / len) * len;
            const bool clockStep = next < pos + n;
            process (clockStep, clockStep ? (int) (next - pos) : 0, n);
            EXPECT_GE (notes.size(), 1u) << "an event per call, block at " << pos;
            int last = 0;
            for (const auto& e : notes)
                if (! e.isRest())
                {
                    EXPECT_GE (e.sampleOffset, last) << "block at " << pos;
                    last = e.sampleOffset;
                    EXPECT_GE (e.sampleOffset, 0);
                    EXPECT_LT (e.sampleOffset, n);
                    hits.push_back ({ pos + e.sampleOffset, e });
                }
            if (clockStep)
            {
                EXPECT_FALSE (subStep) << "a clock step is never a sub-step";
                stepValues.push_back ((int) stepValue.getValue());
            }
        }
    }

    // Runs `numSteps` clock steps with blocks small enough to hold one step start each.
    void runSteps (int numSteps, int blockSize = 256) { run (firstStep + (long long) numSteps * stepLen(), blockSize); }

    //==============================================================================
    // Fills one modulation channel (source number `src`, 1..12) with a constant.
    void setModChannel (int src, float value)
    {
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (src - 1), value, maxBlock);
    }

    const int maxBlock;
    double samplesPerTick, ticksPerStep;

    VykSeqEngBase* engine = nullptr;
    SeqCtrlDataUnit ctrl;
    juce::AudioBuffer<float> modBuffer { 12, maxBlock };
    juce::Value stepValue { juce::var (-99) };
    int stepCounter = 0, resetCount = 0, snapshot = 0;
    int offset = 10; // of the step in a whole-block call
    long long firstStep = 0; // of the first clock step in a run
    bool subStep = false; // the last call reported a sub-step
    bool trigAfter = false; // the last call's step flag and offset as the engine left them
    int offsetAfter = 0;

    std::vector<NoteEvent> notes; // the last call's events
    std::vector<Hit> hits; // every sounding note of the runs with its absolute position
    std::vector<int> stepValues; // the running step after each clock step of the runs

private:
    double sampleRate;
    double bpm = 120.0, stepQuarters = 0.25; // the song's tempo and step length
    SongTime song; // the timeline's
    StepGrid stepGrid;
    StepTimeline timeline;
    long long clockPos = 0, anchorAt = 0; // samples played; where the last clock step started
    juce::int64 anchorKey = 0;
};

inline std::vector<int> seq (std::initializer_list<int> l) { return l; }
} // namespace vyktest
