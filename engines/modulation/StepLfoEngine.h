#pragma once

#include "engines/modulation/ModEngineBase.h"
#include "core/DspHelpers.h"
#include "engines/modulation/BlockReads.h"
#include "engines/modulation/StepLfoData.h"

// Step LFO: a 16-step pattern locked to the host position. Each step plays one of 13
// shapes scaled by its value, at the pattern's step rate or at a rate of its own, with
// swing, a start step and a window size, whose steps are counted from the song's start.
// Follows the host's loop wrap: the loop start's step starts at the wrap, and no step
// starts early from past the loop's end.
template <typename T>
class VykMod_StepLfoEngine final : public VykMod2_SkippingEngine<T, VykMod_StepLfoEngine<T>>
{
    friend class VykMod2_SkippingEngine<T, VykMod_StepLfoEngine<T>>;

public:
    struct NoteLength
    {
        float notesPerBar, factor;
    };
    static constexpr int numSpeeds = 25, numMode1Rates = 25, orderSize = 64;

    VykMod_StepLfoEngine (StepLfoData<T>& data, int unitIndex);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;
    void initialize() override;
    void syncToHost (double ppq) override;
    void setBpm (double newBpm) override;

    // Entry of the pattern speed table ("_slfo_spd" 0..24) and of the mode-1 rate table
    // ("_slfo_m1_r" 1..25 -> entry 0..24).
    static NoteLength speedEntry (int index) noexcept;
    static NoteLength mode1Entry (int index) noexcept;

    void setPatternRate() noexcept;
    void updateMode1Rates() noexcept;

    int getCycleCounter() const noexcept { return cycleCounter; }
    float getPatternStepRate() const noexcept { return patternStepRate; }
    // Sample of the last block at which its last new step started, or -1.
    int getLastStepStart() const noexcept { return lastStepStart; }

    // Reads of a block with at most one new step, whose steps each hold one value.
    bool beginReads (double ppq, bool isPlaying, const VykModLoop& loop, int numSamples) override;
    T readAt (int i) const noexcept override;
    bool readPeak (T& peak) const noexcept override;

    vyk::vykdsp::VykPhasor<double> patternPhasor, stepPhasor;
    vyk::vykdsp::VykSwinger swinger;

private:
    int orderIndex (juce::int64 position, int size, int start) const noexcept;
    double stepRateFor (int step, int mode) const noexcept;

    // A step starts this many samples before the pattern phase crosses into it, so that a
    // sequencer step at the same song position reads the new step's value.
    static constexpr int lead = 30;

    // What a block does to the pattern up to its first new step: where that step starts
    // (-1: none), the pattern state after it, and where the search for the next one goes on.
    struct Plan
    {
        int newStepAt = -1, storedRawStep = -1, currentStep = 0, cycleCounter = 0, searchFrom = 0;
        bool done = false; // the block has no further new step
    };
    // The host position and pending rate changes, at the start of every block.
    void startBlock (double ppq, bool isPlaying, const VykModLoop& loop) noexcept;
    // The pattern settings and the running step's settings, every block.
    void loadSettings() noexcept;
    // The raw step (0..15) of a pattern phase.
    static constexpr double stepScale = 15.99999999;
    static int rawStepOf (double phase) noexcept { return juce::jlimit (0, 15, (int) (phase * stepScale)); }
    // Whether samples first..limit-1 (the first at pattern phase atFirst, in `step`) stay in
    // that step: the phase rises less than half a turn, without wrapping, and ends in it.
    bool staysInStep (double atFirst, int first, int limit, int step) const noexcept
    {
        const double atLast = patternPhaseAt (limit - 1);
        return atLast >= atFirst && rawStepOf (atLast) == step
               && (double) (limit - first) * patternPhasor.getIncrement() < 0.5;
    }
    // How many samples after `limit` surely still hold `step` (which samples limit - 1 and
    // before hold): without swing the phase rises by the increment each sample, so all up
    // to a few samples before its boundary do. The blocks after need not search them.
    int holdsPast (int limit, int step) const noexcept
    {
        const double increment = patternPhasor.getIncrement();
        if (settings.swing != 0.5f || step < 0 || ! (increment > 0.0))
            return 0;
        const double boundary = juce::jmin (1.0, (double) (step + 1) / stepScale);
        const double samples = (boundary - patternPhasor.phaseAt (limit - 1)) / increment - 4.0;
        return samples > 0.0 ? (int) juce::jmin (samples, 1.0e6) : 0;
    }
    // The pattern phase (with swing) at sample i of the block, or after it (the phasor
    // not yet advanced; it never glides).
    double patternPhaseAt (int i) const noexcept
    {
        const double p = patternPhasor.phaseAt (i);
        return settings.swing != 0.5f ? swinger.map (p) : p;
    }
    double patternPhaseAt (int i, juce::int64& turns) const noexcept
    {
        const double p = patternPhasor.phaseAt (i, turns);
        return settings.swing != 0.5f ? swinger.map (p) : p;
    }
    // The pattern's turns from the song's start to sample i of the block.
    int cycleAt (int i) const noexcept
    {
        juce::int64 turns = 0;
        patternPhasor.phaseAt (i, turns);
        return turnsBefore + (int) (turns / 2);
    }
    // The next step start of a block of n samples after `from` (a plan with the state the
    // block starts with, or the one a previous call gave), or a plan with newStepAt -1.
    // Changes nothing.
    Plan nextStep (const Plan& from, int n, const VykModLoop& loop) const noexcept;
    Plan blockStart() const noexcept;
    // The plan of a block at whose first sample the host loop starts again.
    Plan wrapStart (const VykModLoop& loop) const noexcept;
    // Follows the pattern and the steps as processBlock() does, without writing the signal.
    void render (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying, const VykModLoop& loop,
                 int numSamples, bool write);

    StepLfoData<T>& data;
    VykMod_WaveTables tables;
    std::array<int, orderSize> order {};
    double* stepScratch = nullptr;
    float patternStepRate = 1.0f;
    int cycleCounter = 0, storedRawStep = -1, currentStep = 0, lastStepStart = -1;
    int turnsBefore = 0; // the pattern's turns from the song's start to the block's start
    // The first sample of the next block from which a step boundary is looked for: the
    // lead of the last block may have reached past its end.
    int searchCarry = 0;
    int curWave = 0;
    float curValue = 0.0f;
    bool curOn = true;
    struct Settings
    {
        int mode = 0, start = 0, size = 15;
        float swing = 0.5f;
    } settings;
    // A block read without rendering.
    vykreads::SplitBlock<T> reads;
};
