#pragma once

#include "engines/modulation/ModEngineBase.h"
#include "core/DspHelpers.h"
#include "engines/modulation/ProbLfoData.h"
#include "engines/modulation/BlockReads.h"

// Probability LFO: at every cycle start draws a wave by weight, a random level, and
// optionally a rate and a phase offset within ranges, then plays that cycle.
//
// Synced to the tempo, its cycles lie on the song's timeline: the phase runs on from
// sample to sample as the song does, each cycle taking the rate it drew (or the rate
// knob's note length) at once from its first sample, and a block that goes on from the
// last goes on as it was. Where the host started, jumped or wrapped (a block after a stop
// too), the phase is put where the running cycle's note length has it at that position.
// Nothing of it depends on where blocks start.
template <typename T>
class VykMod_ProbLfoEngine final : public VykMod2_SkippingEngine<T, VykMod_ProbLfoEngine<T>>
{
    friend class VykMod2_SkippingEngine<T, VykMod_ProbLfoEngine<T>>;

public:
    VykMod_ProbLfoEngine (ProbLfoData<T>& data, int unitIndex);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void initialize() override;
    void syncToHost (double ppq) override;
    void setBpm (double newBpm) override;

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
    // Synced: the rate in Hz of a note length (normalised) at the phasor's tempo; the rate
    // knob's runs a hair fast, as the LFO's does, drawn ones do not.
    double syncedHz (float norm, bool drawn) const noexcept;
    // Synced: the running cycle plays a note length at once, its phase kept.
    void playSyncedRate (float norm, bool drawn) noexcept;
    // Synced and playing: goes on as it was while the song goes on, or puts the phase at
    // the position where the host started, jumped or wrapped (`relocated`).
    void followSong (double ppq, bool relocated) noexcept;
    // Puts the phase where the running cycle's note length has it at a host position (a
    // millionth of a quarter note before a cycle's start counts as on it).
    void alignTo (double ppq) noexcept;
    // A new cycle at the phasor's next sample: the draws, and, synced, the new rate from
    // where the last cycle ended (between the samples) or, at a block that put the phase
    // at the host position, from that position.
    void startCycle (bool atRealignment) noexcept;
    // The signal at a phase of the running cycle, through every stage.
    T valueAt (double phase) const noexcept;
    // The host position, pending rate and phase ranges, at the start of every block.
    void startBlock (double ppq, bool isPlaying, const VykModLoop& loop) noexcept;
    // Advances the phase and makes the same random draws; the level display keeps its value.
    // Every cycle starts at its own sample.
    void render (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying, const VykModLoop& loop,
                 int numSamples, bool write);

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
    // Synced: the note length the running cycle plays (normalised) and whether it was drawn.
    float cycleRate = 0.0f;
    bool cycleRateDrawn = false;
    // Synced and playing: the phase follows the song's position. Unknown before the first
    // block and after a stop, a rate knob's change or a switch to sync.
    bool songKnown = false;
    // The tempo changed since the last block; this block put the phase at the host
    // position `realignedAt`.
    bool tempoMoved = false, realigned = false;
    double realignedAt = 0.0;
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
