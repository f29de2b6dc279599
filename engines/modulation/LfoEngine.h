#pragma once

#include "engines/modulation/ModEngineBase.h"
#include "core/DspHelpers.h"
#include "engines/modulation/LfoData.h"
#include "engines/modulation/BlockReads.h"

// Smooth random signal: a ramp from the previous random target to a new one, with a new
// target drawn at every sample where its own phase wraps.
template <typename T>
class RndSigGen
{
public:
    // With `scratch` (at least `capacity` samples, written and read within each call) or,
    // when it is nullptr, scratch of its own.
    void prepare (const juce::dsp::ProcessSpec& spec, int capacity, T* scratch = nullptr);
    // Adds n samples of the signal (times the amplitude) into dest, which the caller clears.
    void processBlock (T* dest, int numSamples) noexcept;

    void setRandomSeed (juce::int64 seed)
    {
        random.setSeed (seed);
        fixedSeed = true;
    }

    vyk::vykdsp::VykPhasor<T> phasor;
    T amplitude = 0;

private:
    juce::HeapBlock<T> ownPhases;
    T* phases = nullptr;
    int capacity = 0;
    T lastPhase = 0; // the phase of the last sample written
    T startValue = 0, targetValue = 0;
    juce::Random random;
    bool fixedSeed = false;
};

// LFO: one of eight tabulated waves, free or synced, with invert, square, saturate,
// jitter, smoothing, width and offset stages.
template <typename T>
class VykMod_LfoEngine final : public VykMod2_SkippingEngine<T, VykMod_LfoEngine<T>>
{
    friend class VykMod2_SkippingEngine<T, VykMod_LfoEngine<T>>;

public:
    VykMod_LfoEngine (LfoData<T>& data, int unitIndex);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void initialize() override;
    void syncToHost (double ppq) override;
    void setBpm (double newBpm) override;

    // Also fixes the jitter generator's draws.
    void setRandomSeed (juce::int64 seed) override
    {
        VykMod2_EngineBase<T>::setRandomSeed (seed);
        jitterGen.setRandomSeed (seed + 1);
    }

    // Free: 0.01 * 2000^rate Hz; synced: the synced length at the phasor's tempo * 1.0001.
    double computeRate() const noexcept;

    // Reads without jitter and smoothing (their state follows the signal).
    bool beginReads (double ppq, bool isPlaying, const VykModLoop& loop, int numSamples) override;
    T readAt (int i) const noexcept override;
    bool readPeak (T& peak) const noexcept override;

    vyk::vykdsp::VykPhasor<T> phasor;
    RndSigGen<T> jitterGen;

private:
    void updateRate() noexcept;
    // The host position and the phase offset, at the start of every block.
    void startBlock (double ppq, bool isPlaying, const VykModLoop& loop) noexcept;
    // The stages after the table for a block read without rendering.
    T shapeAt (float phase) const noexcept;
    // A skipped block without jitter and smoothing only moves the phase on.
    void render (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying, const VykModLoop& loop,
                 int numSamples, bool write);

    LfoData<T>& data;
    VykMod_WaveTables tables;
    T* phaseScratch = nullptr;
    T* jitterScratch = nullptr;
    vyk::vykdsp::VykSlide slide;
    VykRateMemo rateMemo;
    bool tempoChanged = true; // or the sample rate: the rate is worked out again

    // The settings of a block read without rendering.
    struct Reading
    {
        const VykMod_WaveTable* table = nullptr;
        bool invert = false, square = false, saturate = false;
        float width = 1.0f, offset = 0.0f;
        int n = 0;
    } reading;
};
