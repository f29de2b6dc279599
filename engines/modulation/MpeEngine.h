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

    // Synced while the song plays, the phase is where each sample lies in the cycle of the
    // synced length on the song's grid, from the song's time (a position within the song
    // time's noise before a cycle's start lies on it): the same at every sample whatever
    // the blocks are, and a cycle starts on the sample in which its start lies.
    bool followsSong (bool isPlaying, const VykModLoop& loop) const noexcept
    {
        return isPlaying && loop.song != nullptr && phasor.isSynced();
    }
    double songPhase (SongTime::Ticks position) const noexcept
    {
        return (double) SongTime::pastGrid (position, syncedCycle) / (double) syncedCycle;
    }
    // The phases of a block read from the song, as the phasor of a block read from its own
    // phase gives them (for the block's maximum).
    struct SongPhases
    {
        const VykMod_MpeEngine& engine;
        const VykModLoop& loop;
        double phaseAt (int i) const noexcept { return engine.songPhase (loop.positionAt (i)); }
        double phaseAt (int i, juce::int64& turns) const noexcept
        {
            const auto position = loop.positionAt (i);
            turns = SongTime::gridIndex (position, engine.syncedCycle);
            return engine.songPhase (position);
        }
        double getIncrement() const noexcept { return loop.song->rate().ticksPerSample() / (double) engine.syncedCycle; }
    };

    MpeData<T>& data;
    float freeRate = 0.5f, syncedRateNorm = 12.0f / 27.0f;
    SongTime::Ticks syncedCycle = songtime::ticksPerQuarter; // the synced length in song ticks
    // Plays the shared zero table until the first table arrives, then `played`.
    vyk::vykdsp::VykLookupTable<T> table;
    std::vector<float> played;
    T* phaseScratch = nullptr;
    int displayCountdown = 0;
    VykRateMemo rateMemo;
    bool tempoChanged = true; // or the sample rate: the rate is worked out again
    int readLength = 0;
    VykModLoop readLoop; // the block read, when its phase follows the song
    bool readsSong = false;
    bool tableFinite = true;
};
