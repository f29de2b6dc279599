#pragma once

#include "engines/modulation/ModEngineBase.h"
#include "core/DspHelpers.h"
#include "engines/modulation/BlockReads.h"
#include "engines/modulation/StepLfoData.h"

// Step LFO: a 16-step pattern locked to the host position. Each step plays one of 13
// shapes scaled by its value, at the pattern's step rate or at a rate of its own, with
// swing, a start step and a window size. Follows the host's loop wrap.
template <typename T>
class VykMod_StepLfoEngine : public VykMod2_SkippingEngine<T>
{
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
    void setBpm (float newBpm) override;

    // Entry of the pattern speed table ("_slfo_spd" 0..24) and of the mode-1 rate table
    // ("_slfo_m1_r" 1..25 -> entry 0..24).
    static NoteLength speedEntry (int index) noexcept;
    static NoteLength mode1Entry (int index) noexcept;

    void setPatternRate() noexcept;
    void updateMode1Rates() noexcept;

    int getCycleCounter() const noexcept { return cycleCounter; }
    float getPatternStepRate() const noexcept { return patternStepRate; }
    // Sample of the last block at which a new step started, or -1.
    int getLastStepStart() const noexcept { return lastStepStart; }

    // Reads of a block whose steps each hold one value, with the pattern at a steady rate
    // and no swing.
    bool beginReads (double ppq, bool isPlaying, int loopSample, bool loopFlag, int numSamples) override;
    T readAt (int i) const noexcept override;
    bool readPeak (T& peak) const noexcept override;

    vyk::vykdsp::VykPhasor<double> patternPhasor, stepPhasor;
    vyk::vykdsp::VykSwinger swinger;

private:
    int orderIndex (juce::int64 position, int size, int start) const noexcept;
    double stepRateFor (int step, int mode) const noexcept;

    // What a block does to the pattern: where its new step starts (-1: none), and the
    // pattern state after it.
    struct Plan
    {
        int newStepAt = -1, storedRawStep = -1, currentStep = 0, cycleCounter = 0;
        double lastPatternEnd = -1.0;
    };
    // The host position and pending rate changes, at the start of every block.
    void startBlock (double ppq, bool isPlaying) noexcept override;
    // The pattern settings and the running step's settings, every block.
    void loadSettings() noexcept;
    // The block's plan from its pattern phases (nullptr: read from the steady phasor,
    // without swing) and the phase at its end. Changes nothing.
    Plan planBlock (const double* phases, double end, int n, int loopSample, bool loopFlag) const noexcept;
    // Follows the pattern and the steps as processBlock() does, without writing the signal.
    void render (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying, int loopSample, bool loopFlag,
                 int numSamples, bool write) override;

    StepLfoData<T>& data;
    VykMod_WaveTables tables;
    std::array<int, orderSize> order {};
    double* patternScratch = nullptr;
    double* stepScratch = nullptr;
    float patternStepRate = 1.0f;
    int cycleCounter = 0, storedRawStep = -1, currentStep = 0, lastStepStart = -1;
    double lastPatternEnd = -1.0;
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
