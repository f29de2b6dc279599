#pragma once

#include <gtest/gtest.h>
#include <vector>
#include "engines/modulation/ModHandler.h"

namespace modtest
{
constexpr double sampleRate = 48000.0;

inline juce::dsp::ProcessSpec spec (int blockSize, double sr = sampleRate)
{
    return { sr, (juce::uint32) blockSize, 1 };
}

// The song's time of the blocks a test plays, told block by block as a host tells it: a
// position, a tempo and, when loopEnd > loopStart, a loop. Blocks that go on from where
// the last one ended go on; others start, jump or wrap (SongTime decides).
struct Song
{
    explicit Song (double sr = sampleRate) { time.prepare (sr); }
    const SongTime& at (double ppq, int n, double bpm = 120.0, double loopStart = 0.0, double loopEnd = 0.0)
    {
        SongTime::HostBlock b;
        b.n = n;
        b.ppq = ppq;
        b.bpm = bpm;
        b.looping = loopEnd > loopStart;
        b.loopStart = loopStart;
        b.loopEnd = loopEnd;
        time.begin (b);
        return time;
    }
    SongTime time;
};

// Quarter notes covered by n samples at a tempo.
inline double quarters (int n, double bpm, double sr = sampleRate) { return n / sr * bpm / 60.0; }

// Renders `total` samples of one engine in blocks, advancing the host position.
template <typename Engine>
std::vector<float> render (Engine& engine, int total, int blockSize, double bpm = 120.0, double startPpq = 0.0,
                           bool playing = true)
{
    std::vector<float> out ((size_t) total, -1.0f);
    juce::HeapBlock<float> buffer ((size_t) blockSize);
    double ppq = startPpq;
    for (int pos = 0; pos < total; pos += blockSize)
    {
        const int n = std::min (blockSize, total - pos);
        float* channels[] = { buffer.get() };
        juce::dsp::AudioBlock<float> block (channels, 1, (size_t) n);
        engine.processBlock (block, ppq, playing, {}, n);
        std::copy (buffer.get(), buffer.get() + n, out.begin() + pos);
        ppq += quarters (n, bpm);
    }
    return out;
}

// A setting of an engine's rate and the tempo with it.
struct RateStep
{
    const char* suffix;
    float value, bpm;
};

// Applies each step in turn (set (suffix, value), then the tempo), renders a block and
// expects the engine's phasor at the rate the engine works out for those settings.
template <typename Engine, typename Set>
void expectEveryRateStepApplies (Engine& engine, const std::vector<RateStep>& steps, Set&& set)
{
    for (const auto& st : steps)
    {
        set (st.suffix, st.value);
        engine.setBpm (st.bpm);
        render (engine, 480, 480, st.bpm);
        EXPECT_EQ (engine.phasor.getTargetRate(), engine.computeRate()) << st.suffix << " " << st.value << " at " << st.bpm;
    }
}

// Number of downward jumps larger than `size` (wraps of a rising wave).
inline int countDrops (const std::vector<float>& v, size_t from, size_t to, float size = 0.5f)
{
    int drops = 0;
    for (size_t i = std::max<size_t> (from, 1); i < std::min (to, v.size()); ++i)
        if (v[i - 1] - v[i] > size)
            ++drops;
    return drops;
}

// All data models of the modulation block and a handler on them.
struct Rig
{
    Rig()
    {
        global.createParamMap();
        macros.createParamMap();
        for (int k = 0; k < 4; ++k)
        {
            lfo[k].createParamMap (k);
            prob[k].createParamMap (k);
            step[k].createParamMap (k);
            mpe[k].createParamMap (k);
            sah[k].createParamMap (k);
        }
        handler = std::make_unique<VykMarq2_ModHandler<float>> (global, lfo[0], lfo[1], lfo[2], lfo[3],
                                                                prob[0], prob[1], prob[2], prob[3],
                                                                step[0], step[1], step[2], step[3],
                                                                mpe[0], mpe[1], mpe[2], mpe[3],
                                                                sah[0], sah[1], sah[2], sah[3], macros, sigState);
    }

    ModGlobalData<float> global;
    LfoData<float> lfo[4];
    ProbLfoData<float> prob[4];
    StepLfoData<float> step[4];
    MpeData<float> mpe[4];
    SahData<float> sah[4];
    MacroData<float> macros;
    ModSigState sigState;
    std::unique_ptr<VykMarq2_ModHandler<float>> handler;
    Song song;
};
} // namespace modtest
