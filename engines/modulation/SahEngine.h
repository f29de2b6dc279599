#pragma once

#include "engines/modulation/ModEngineBase.h"
#include "core/DspHelpers.h"
#include "engines/modulation/BlockReads.h"
#include "engines/modulation/SahData.h"

// Sample-and-hold: a sampling clock picks a value from a source wave (or a fresh random
// number) and holds it until the next tick, optionally smoothed.
template <typename T>
class VykMod_SahEngine : public VykMod2_EngineBase<T>
{
public:
    static constexpr int displaySpacing = 256;

    VykMod_SahEngine (SahData<T>& data, int unitIndex);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void initialize() override;
    void syncToHost (double ppq) override;
    void setBpm (double newBpm) override;
    void processBlock (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying,
                       const VykModLoop& loop, int numSamples) override;
    // Without smoothing: advances both clocks and takes a new value wherever the sampling
    // clock wraps, reading the source only at those samples.
    void skipBlock (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying,
                    const VykModLoop& loop, int numSamples) override;
    using VykMod2_EngineBase<T>::processBlock;

    // Reads without smoothing (it follows the signal) of a block with at most one tick:
    // the held value, and the new one from the sample where the sampling clock wraps.
    bool beginReads (double ppq, bool isPlaying, const VykModLoop& loop, int numSamples) override;
    T readAt (int i) const noexcept override;
    bool readPeak (T& peak) const noexcept override;

    // Applies both clocks at once (source and sampling rate and sync).
    void updateDstPhasorRate() noexcept;

    vyk::vykdsp::VykPhasor<T> sourcePhasor, samplingPhasor;

private:
    double sourceRateHz (bool withFactor) const noexcept;
    // Settings read at the start of every block; returns the source wave.
    int beginBlock (double ppq, bool isPlaying) noexcept;
    // The source wave of a block that beginReads() began, else beginBlock().
    int startBlock (double ppq, bool isPlaying) noexcept;
    // The first sample from `from` on (before n) where the sampling clock ticks, or n:
    // where its phase falls below the one at the sample before (the last block's last
    // sample for sample 0). Read before the clock moves on through the block.
    int nextTick (int from, int n) const noexcept;

    SahData<T>& data;
    VykMod_WaveTables tables;
    T* sourcePhases = nullptr;
    T* sourceValues = nullptr;
    T heldValue = 0;
    // The sampling clock's phase at the last sample it ran through.
    double lastSamplingPhase = 0.0;
    // A new tempo since the rates were last worked out.
    bool tempoChanged = false;
    vyk::vykdsp::VykSlide slide;
    int displayPos = 0;
    // A block read without rendering.
    vykreads::SplitBlock<T> reads;
};
