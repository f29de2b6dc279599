#pragma once

#include "engines/modulation/ModEngineBase.h"
#include "core/DspHelpers.h"
#include "engines/modulation/MpeData.h"
#include "engines/modulation/BlockReads.h"

// Multi-point envelope: loops a drawn 1024-value table at a free rate or a synced length.
template <typename T>
class VykMod_MpeEngine final : public VykMod2_SkippingEngine<T, VykMod_MpeEngine<T>>
{
    friend class VykMod2_SkippingEngine<T, VykMod_MpeEngine<T>>;

public:
    static constexpr int displayInterval = 1000;

    VykMod_MpeEngine (MpeData<T>& data, int unitIndex);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void initialize() override;
    void syncToHost (double ppq) override;
    void setBpm (double newBpm) override;

    // Free: 0.01 * 1000^rate Hz (0.01..10 Hz). Synced step 0..26 runs from 1/64 to 16/1;
    // step 27 plays 32/1, as the editor labels it.
    double computeRate() const noexcept;

    bool beginReads (double ppq, bool isPlaying, const VykModLoop& loop, int numSamples) override;
    T readAt (int i) const noexcept override;
    bool readPeak (T& peak) const noexcept override;

    vyk::vykdsp::VykPhasor<T> phasor;

private:
    // A new table, the rate and the host position, at the start of every block.
    void startBlock (double ppq, bool isPlaying, const VykModLoop& loop) noexcept;

    // Takes a new table, follows the rate and advances the phase.
    void render (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying, const VykModLoop& loop,
                 int numSamples, bool write);

    MpeData<T>& data;
    float freeRate = 0.5f, syncedRateNorm = 12.0f / 27.0f;
    // Plays the shared zero table until the first table arrives, then `played`.
    vyk::vykdsp::VykLookupTable<T> table;
    std::vector<float> played;
    T* phaseScratch = nullptr;
    int displayCountdown = 0;
    VykRateMemo rateMemo;
    bool tempoChanged = true; // or the sample rate: the rate is worked out again
    int readLength = 0;
    bool tableFinite = true;
};
