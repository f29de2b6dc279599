#pragma once

#include "engines/modulation/ModEngineBase.h"
#include "core/DspHelpers.h"
#include "engines/modulation/ProbLfoData.h"
#include "engines/modulation/BlockReads.h"

// Probability LFO: at every cycle start draws a wave by weight, a random level, and
// optionally a rate and a phase offset within ranges, then plays that cycle.
template <typename T>
class VykMod_ProbLfoEngine : public VykMod2_SkippingEngine<T>
{
public:
    VykMod_ProbLfoEngine (ProbLfoData<T>& data, int unitIndex);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void initialize() override;
    void syncToHost (double ppq) override;
    void setBpm (float newBpm) override;

    // Draws a wave index 0..7 by the cached integer weights (all equal when they sum to 0).
    int probWaveform() noexcept;
    void probRate() noexcept;
    void updatePhasorRate() noexcept;
    void probProcessMain() noexcept;

    double getPhaseOffset() const noexcept { return phaseOffset; }

    // Reads of a block within one cycle (a new cycle draws its wave).
    bool beginReads (double ppq, bool isPlaying, const VykModLoop& loop, int numSamples) override;
    T readAt (int i) const noexcept override;
    bool readPeak (T& peak) const noexcept override;

    vyk::vykdsp::VykPhasor<T> phasor;

private:
    void setOffset (double v) noexcept;
    // The signal at a phase of the running cycle, through every stage.
    T valueAt (double phase) const noexcept;
    // The host position, pending rate and phase ranges, at the start of every block.
    void startBlock (double ppq, bool isPlaying) noexcept override;
    // Advances the phase and makes the same random draws; the level display keeps its value.
    // Every cycle starts at its own sample.
    void render (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying, const VykModLoop& loop,
                 int numSamples, bool write) override;

    // vykreads::nextWrap (phasor, 1, limit) for the steady phasor. Where the rest of the
    // turn runs out is worked out once per anchor: a block that ends well before it has no
    // cycle start, which most blocks know from that alone.
    int nextCycleStart (int limit) noexcept;

    ProbLfoData<T>& data;
    VykMod_WaveTables tables;
    // The phasor's sample (counted from its anchor wrapAnchor) where the increment says its
    // phase wraps, worked out at sample wrapFrom: no sample after that and two before the
    // guess wraps.
    juce::int64 wrapGuess = 0, wrapFrom = 0;
    juce::uint64 wrapAnchor = 0;
    bool wrapKnown = false;
    int currentWave = -1;
    T randomValue = 0;
    // The phase (without offset) at the last sample the phasor ran through; 1 before the
    // first, so that the first sample starts a cycle.
    double lastPhase = 1.0, phaseOffset = 0.0;
    // The value setOffset() was last given (NaN before the first).
    double lastOffsetSet = std::numeric_limits<double>::quiet_NaN();
    // Only for the level display's jitter.
    juce::Random displayRandom;
    std::array<int, ProbLfoData<T>::numWaves> cachedWeights {};
    T* phaseScratch = nullptr;

    // The settings of a block read without rendering.
    struct Reading
    {
        bool invert = false, square = false, saturate = false;
        int n = 0;
    } reading;
};
