#pragma once

#include <gtest/gtest.h>
#include <map>
#include <set>
#include "core/ProcBase.h"
#include "engines/pipeline/SeqCtrlData.h"

namespace vyktest
{
// Drives a mode engine the way the main engine does: blocks of a fixed size, a clock
// step every `stepLen` samples from `firstStep` on, the trigger flag set on the block
// that holds a step start (with that start as the offset), and the step counter
// advanced once per clock step that is not reported as a sub-step.
struct SeqEngineRig
{
    static constexpr int maxBlock = 8192;

    struct Hit
    {
        long long pos;
        NoteEvent e;
    };

    juce::AudioBuffer<float> modBuffer { 12, maxBlock };
    SeqCtrlDataUnit ctrl;
    juce::Value stepValue { juce::var (-99) };

    double samplesPerTick = 50.0; // 48 kHz at 120 bpm
    double ticksPerStep = 120.0; // 1/16 steps: 6000 samples
    long long firstStep = 0;
    int resetCount = 0;
    int snapshot = 0;

    std::vector<Hit> hits; // every sounding note with its absolute position
    std::vector<int> stepValues; // the step value after each clock step
    int stepCounter = 0;

    SeqEngineRig() { modBuffer.clear(); }

    juce::dsp::AudioBlock<float> modBlock() { return juce::dsp::AudioBlock<float> (modBuffer); }

    int stepLen() const { return (int) (samplesPerTick * ticksPerStep); }

    void attach (VykSeqEngBase& eng)
    {
        eng.prepare ({ 48000.0, (juce::uint32) maxBlock, 2 });
        eng.setModBuf (modBlock());
        eng.reset();
    }

    // Runs `numSamples` samples in blocks of `blockSize`.
    void run (VykSeqEngBase& eng, long long numSamples, int blockSize)
    {
        std::vector<NoteEvent> notes;
        notes.reserve (8);
        const long long len = stepLen();
        for (long long pos = 0; pos < numSamples; pos += blockSize)
        {
            const int n = (int) std::min<long long> (blockSize, numSamples - pos);
            long long next = firstStep;
            if (pos > firstStep)
                next = firstStep + ((pos - firstStep + len - 1) / len) * len;
            bool trig = next < pos + n;
            const bool clockStep = trig;
            int offset = trig ? (int) (next - pos) : 0;
            bool subStep = false;
            notes.clear();
            eng.processSeqBlock (notes, trig, subStep, 0, samplesPerTick, 0, stepValue, ticksPerStep, offset,
                                 stepCounter, resetCount, snapshot, ctrl, n);
            EXPECT_EQ (notes.size(), 1u) << "one event per call, block at " << pos;
            for (const auto& e : notes)
                if (! e.isRest())
                {
                    EXPECT_GE (e.sampleOffset, 0);
                    EXPECT_LT (e.sampleOffset, n);
                    hits.push_back ({ pos + e.sampleOffset, e });
                }
            if (clockStep)
            {
                EXPECT_FALSE (subStep) << "a clock step is never a sub-step";
                stepValues.push_back ((int) stepValue.getValue());
                ++stepCounter;
            }
        }
    }

    // Runs `numSteps` clock steps with blocks small enough to hold one step start each.
    void runSteps (VykSeqEngBase& eng, int numSteps, int blockSize = 256)
    {
        run (eng, firstStep + (long long) numSteps * stepLen(), blockSize);
    }
};
} // namespace vyktest
