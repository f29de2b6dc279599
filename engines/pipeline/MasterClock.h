#pragma once

#include <juce_dsp/juce_dsp.h>

class SeqCtrlData;

// The sequencer's time base: a per-sample phase ramp over one cycle of 16 steps,
// taken from the host position in every block (so it follows jumps and loops).
// The sequencer clock counts 480 ticks per quarter note.
class MasterClock
{
public:
    static constexpr int ticksPerQuarter = 480;
    static constexpr int numClockValues = 10;

    explicit MasterClock (SeqCtrlData& data) : seqCtrlData (data) {}

    void prepare (const juce::dsp::ProcessSpec& s) noexcept;
    void reset() noexcept;
    void setBpm (double tempo) noexcept;

    // Fills channel 0 of `ramp` with n phase values in 0..1 (-1 before the song start).
    void processBlock (juce::dsp::AudioBlock<double>& ramp, bool, int snapshot, double ppq, int n) noexcept;

    // Rate factor of a clock type: triplet steps are two thirds as long, dotted ones 1.5x.
    static double rateFactor (int clockType) noexcept;

    double phase = 0.0, phaseInc = 0.0, ppq = 0.0;
    int lastSnapshot = -1;
    double samplesPerBeat = 0.0, samplesPerTick = 0.0;
    bool recalc = true;
    double bpm = 10.0;
    double invSampleRate = 1.0 / 44100.0;
    juce::dsp::ProcessSpec clockSpec { 44100.0, 512, 2 };
    static constexpr double rateTable[numClockValues] { 128.0, 64.0, 32.0, 16.0, 8.0, 4.0, 2.0, 1.0, 0.5, 0.25 };

private:
    void recompute() noexcept;
    SeqCtrlData& seqCtrlData;
};
