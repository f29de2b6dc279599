#pragma once

#include <juce_dsp/juce_dsp.h>
#include "core/DspHelpers.h"
#include "engines/pipeline/SwingPairs.h"

class SeqCtrlData;

// One block of the clock's phase ramp over the 16-step cycle (0..1, -1 before the song
// start), swung when a swing is set. The ramp is not stored: a sample's value is worked
// out when asked, from the block's start and the increment (never a running sum), so it
// is the same whichever samples are asked and in which order. Within a cycle the values
// only rise, which lets the searches below look at a handful of samples instead of all.
// Each pair of steps swings by its own depth (SwingPairs), looked up by its pair count
// over the song: `pairBase` is the pair count of the ramp's cycle 0.
struct ClockRamp
{
    double start = 0.0; // the phase before the block's first sample
    double inc = 0.0; // phase per sample
    int length = 0;
    const SwingPairs* swing = nullptr;
    juce::int64 pairBase = 0;

    // The step (0..15) a ramp value lies in: step k starts at exactly k / 16 of the cycle.
    static int stepOf (double value) noexcept { return juce::jmin ((int) whole (value * 16.0), 15); }

    // The whole part of x (std::floor without a library call for the values a ramp holds:
    // truncation is the floor of a non-negative number).
    static double whole (double x) noexcept { return x >= 0.0 && x < 4.0e15 ? (double) (juce::int64) x : std::floor (x); }

    // The unswung read stays inline; the swung one is a call (the swing's map is large).
    double operator[] (int i) const noexcept { return swing != nullptr ? swungAt (i) : unswung (i); }

    // The swung fraction of the cycle (0..1) at `f` of ramp cycle `cycle`.
    double swungIn (double cycle, double f) const noexcept
    {
        return swing != nullptr ? swing->swungFraction (pairBase + (juce::int64) cycle * 8, f) : f;
    }
    // The pair count over the song of the pair the ramp `s` samples of increment after the
    // block's start plus `extra` phase lies in (-1 before the start).
    juce::int64 pairAt (double s, double extra = 0.0) const noexcept
    {
        const double x = start + s * inc + extra;
        if (! (x >= 0.0))
            return -1;
        const double c = whole (x);
        return pairBase + (juce::int64) c * 8 + SwingPairs::pairIn (x - c);
    }

    // The step count (cycle x 16 + step, -1 before the start) of the ramp `s` samples of
    // increment after the block's start plus `extra` phase: keyAt (i + 1) is sample i's,
    // keyAt (i) the position where sample i starts. Within a block it never falls.
    juce::int64 keyAt (double s, double extra = 0.0) const noexcept
    {
        const double x = start + s * inc + extra;
        if (x < 0.0)
            return -1;
        const double c = whole (x);
        return (juce::int64) c * 16 + stepOf (swungIn (c, x - c));
    }
    // The step count that sample i plays: a step plays in the sample in which it starts,
    // one that starts exactly where a sample starts (within a millionth of a sample) in
    // that sample.
    juce::int64 sampleKey (int i) const noexcept { return keyAt ((double) i + 1.0 - 2.0e-6); }
    // The first sample in [from, to) whose sampleKey() is above `key` (`to` when none is).
    // `lastIsAbove`: the caller knows that sample to - 1 is above it. `next`: the caller
    // knows startAfter (key) and saves its working out.
    int firstAbove (int from, int to, juce::int64 key, bool lastIsAbove = false,
                    double next = std::numeric_limits<double>::quiet_NaN()) const noexcept;

    // Where the step after step count `key` (-1 or more) starts on the unswung ramp (the cycle and
    // the value within it; through the swing's inverse when swung). Sample i's step count
    // is above `key` when the unswung ramp where keyAt() reads it lies at or after this.
    double startAfter (juce::int64 key) const noexcept;
    // How close a ramp value may lie to a startAfter() and still be told apart from it
    // without the swing's map: far more than the ramp, the map and its inverse round
    // (a few parts in 1e15), and far less than a sample.
    static double startMargin (double next) noexcept { return 1.0e-12 * (1.0 + std::abs (next)); }
    // Whether the unswung ramp at `s` (as keyAt (s) reads it) surely lies at or after
    // `next` (1), surely before it (0), or too close to tell without the swing's map (-1).
    int reaches (double s, double next) const noexcept
    {
        const double x = start + s * inc, margin = startMargin (next);
        return x >= next + margin ? 1 : x < next - margin ? 0
                                                          : -1;
    }

    // The first sample whose value is not negative (`length` when there is none).
    int firstNonNegative() const noexcept;

private:
    double swungAt (int i) const noexcept;
    double position (int i) const noexcept { return start + (double) (i + 1) * inc; }
    double unswung (int i) const noexcept
    {
        // The fraction of a non-negative phase; subtracting the whole part is exact, so
        // this equals fmod (x, 1) without its cost.
        const double x = position (i);
        return x >= 0.0 ? x - whole (x) : -1.0;
    }
};

// The sequencer's time base: a phase ramp over one cycle of 16 steps, taken from the
// host position in every block (so it follows jumps and loops). The sequencer clock
// counts 480 ticks per quarter note.
class MasterClock
{
public:
    static constexpr int ticksPerQuarter = 480;
    static constexpr int numClockValues = 10;

    explicit MasterClock (SeqCtrlData& data) : seqCtrlData (data) {}

    void prepare (const juce::dsp::ProcessSpec& s) noexcept;
    void reset() noexcept;
    void setBpm (double tempo) noexcept;

    // The ramp of the next n samples from the host position `ppq` (unswung).
    ClockRamp processBlock (int snapshot, double ppq, int n) noexcept;
    // The ramp n samples from the host position `ppq` would have at the rates of the last
    // block (unswung), leaving the clock as it is.
    ClockRamp rampAt (double ppq, int n) const noexcept;

    // The whole cycles before a host position (0 before the song start): a ramp's step
    // counts are relative to the cycle of the position it starts from. The last block's
    // position has them worked out with its ramp.
    double cyclesBefore (double ppq) const noexcept
    {
        if (ppq == cyclesPpq)
            return cyclesAtPpq;
        // Not a number, an infinity and a position before the start: none.
        return ppq >= 0.0 && ppq <= std::numeric_limits<double>::max() ? ClockRamp::whole (ppq * phaseInc * samplesPerBeat) : 0.0;
    }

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
    // The phase of a host position within the cycle (negative before the song start), and
    // into `cycles`, when given, cyclesBefore (ppq).
    double phaseOf (double ppq, double* cycles = nullptr) const noexcept;
    ClockRamp rampFrom (double phase, int n) const noexcept;
    SeqCtrlData& seqCtrlData;
    // cyclesBefore() of the last block's position (not a number: none, or the rates changed).
    double cyclesPpq = std::numeric_limits<double>::quiet_NaN(), cyclesAtPpq = 0.0;
};
