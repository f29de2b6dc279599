#pragma once

#include <gtest/gtest.h>
#include "engines/pipeline/SeqCtrlData.h"
#include "core/ProcBase.h"

// Drives one mode engine the way the main engine does: a control unit, a 12-channel
// modulation block and one processSeqBlock call per sequencer step.
namespace vyktest
{
struct StepResult
{
    int step = -1; // the published running step after the call
    NoteEvent note; // the single event the call appended
    int numEvents = 0;
};

class SeqRig
{
public:
    static constexpr int blockSize = 256;
    static constexpr double samplesPerTick = 1.0, ticksPerStep = 120.0; // 120 samples a step

    explicit SeqRig (VykSeqEngBase& e) : engine (e)
    {
        modBuffer.clear();
        juce::dsp::ProcessSpec spec { 48000.0, (juce::uint32) blockSize, 2 };
        engine.prepare (spec);
        engine.setModBuf (juce::dsp::AudioBlock<float> (modBuffer));
        engine.reset();
        stepValue = -99;
    }

    // One block with a step at `offset` (trig set) or without one.
    StepResult call (bool trig = true, int offset = 10, int resetCount = 0, int snapshot = 0)
    {
        notes.clear();
        bool t = trig, sub = false;
        int off = offset;
        engine.processSeqBlock (notes, t, sub, 0, samplesPerTick, 0, stepValue, ticksPerStep, off,
                                stepCounter, resetCount, snapshot, ctrl, blockSize);
        if (trig)
            ++stepCounter;
        StepResult r;
        r.step = (int) stepValue.getValue();
        r.numEvents = (int) notes.size();
        if (! notes.empty())
            r.note = notes.front();
        return r;
    }

    // The published steps of `count` successive steps.
    std::vector<int> steps (int count, int snapshot = 0)
    {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            out.push_back (call (true, 10, 0, snapshot).step);
        return out;
    }

    // Fills one modulation channel (source number `src`, 1..12) with a constant.
    void setModChannel (int src, float value)
    {
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (src - 1), value, blockSize);
    }

    VykSeqEngBase& engine;
    SeqCtrlDataUnit ctrl;
    juce::AudioBuffer<float> modBuffer { 12, blockSize };
    std::vector<NoteEvent> notes;
    juce::Value stepValue;
    int stepCounter = 0;
};

inline std::vector<int> seq (std::initializer_list<int> l) { return l; }
} // namespace vyktest
