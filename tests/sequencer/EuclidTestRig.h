#pragma once

#include <gtest/gtest.h>
#include "engines/pipeline/SeqCtrlData.h"
#include "engines/sequencer/EuclidEngine.h"

// Drives the Euclid engine directly: a data model, a control unit, a 12-channel
// modulation block and one processSeqBlock call per step.
class EuclidRig : public ::testing::Test
{
protected:
    static constexpr int blockSize = 512;
    static constexpr double samplesPerTick = 44100.0 * 0.5 / 480.0; // 120 bpm
    static constexpr double ticksPerStep = 120.0; // sixteenth notes
    static constexpr double samplesPerStep = samplesPerTick * ticksPerStep;

    EuclidSeqData data;
    SeqCtrlDataUnit ctrl;
    juce::AudioBuffer<float> modBuffer { 12, blockSize };
    VykMarq2_EuclidEngine engine { data };
    juce::Value stepValue;
    int stepCounter = 0;
    int resetCount = 0;
    int snapshot = 0;
    int offset = 10;

    void SetUp() override
    {
        data.createParamMap();
        modBuffer.clear();
        engine.prepare ({ 44100.0, (juce::uint32) blockSize, 2 });
        engine.setModBuf (juce::dsp::AudioBlock<float> (modBuffer));
        engine.reset();
    }

    void set (const juce::String& id, double v, int snap = 0) { ASSERT_TRUE (data.isContain (id, v, snap)) << id; }
    static juce::String trk (int n, const char* suffix) { return "euclid_trk" + juce::String (n) + suffix; }

    // Modulation source `src` (1..12) at full positive depth on slot 1 of a track group;
    // the channel holds `level` everywhere, so the group reads m = level.
    void modulate (const juce::String& groupId, int src, float level, double depth = 1.0)
    {
        set (groupId + "_modsrc1", src);
        set (groupId + "_moddep1", depth);
        juce::FloatVectorOperations::fill (modBuffer.getWritePointer (src - 1), level, blockSize);
    }

    std::vector<NoteEvent> block (bool trig)
    {
        std::vector<NoteEvent> notes;
        notes.reserve (64);
        bool t = trig, sub = false;
        int off = offset;
        engine.processSeqBlock (notes, t, sub, 0, samplesPerTick, 0, stepValue, ticksPerStep, off,
                                stepCounter, resetCount, snapshot, ctrl, blockSize);
        if (trig)
            ++stepCounter;
        return notes;
    }
    std::vector<NoteEvent> step() { return block (true); }

    static std::vector<int> noteNumbers (const std::vector<NoteEvent>& notes)
    {
        std::vector<int> out;
        for (auto& e : notes)
            out.push_back (e.note);
        return out;
    }

    // Only track `n` sounds; the rhythm is read back as x/. over `len` steps.
    void soloTrack (int n)
    {
        for (int i = 1; i <= 4; ++i)
            set (trk (i, "_onoff"), i == n ? 1.0 : 0.0);
    }
    std::string playedRhythm (int len)
    {
        std::string s;
        for (int i = 0; i < len; ++i)
            s += step().empty() ? '.' : 'x';
        return s;
    }
};
