#pragma once

#include <gtest/gtest.h>
#include "tests/sequencer/SeqDriver.h"
#include "engines/sequencer/EuclidEngine.h"

// Drives the Euclid engine directly through the sequencer test driver: a data model,
// whole blocks of 512 samples at 44.1 kHz and 120 bpm, one step per call.
class EuclidRig : public ::testing::Test, protected vyktest::SeqDriver
{
protected:
    static constexpr int blockSize = 512;
    static constexpr double samplesPerStep = 44100.0 * 0.5 / 480.0 * 120.0;

    EuclidSeqData data;
    VykMarq2_EuclidEngine engine { data };

    EuclidRig() : vyktest::SeqDriver ({ 44100.0, blockSize, 44100.0 * 0.5 / 480.0, 120.0 }) {}

    void SetUp() override
    {
        data.createParamMap();
        attach (engine);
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

    std::vector<NoteEvent> block (bool trig) { return process (trig); }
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
