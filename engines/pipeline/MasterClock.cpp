#include "engines/pipeline/MasterClock.h"
#include "engines/pipeline/SeqCtrlData.h"
#include "core/ChangedFlag.h"

double MasterClock::rateFactor (int clockType) noexcept
{
    return clockType == 1 ? 1.5 : clockType == 2 ? 0.666667
                                                 : 1.0;
}

void MasterClock::prepare (const juce::dsp::ProcessSpec& s) noexcept
{
    clockSpec = s;
    const double sr = juce::jmax (s.sampleRate, 1000.0);
    clockSpec.sampleRate = sr;
    invSampleRate = 1.0 / sr;
    samplesPerBeat = sr * 60.0 / bpm;
    phase = 0.0;
    lastSnapshot = -1;
    ppq = -1.0;
    cyclesPpq = std::numeric_limits<double>::quiet_NaN();
}

void MasterClock::reset() noexcept
{
    phase = 0.0;
    lastSnapshot = -1;
    ppq = -1.0;
    recalc = true;
    cyclesPpq = std::numeric_limits<double>::quiet_NaN();
}

void MasterClock::setBpm (double tempo) noexcept
{
    if (! (tempo > 0.0) || ! std::isfinite (tempo))
        return;
    bpm = tempo;
    lastSnapshot = -1;
    samplesPerBeat = 60.0 / tempo * clockSpec.sampleRate;
    recalc = true;
    cyclesPpq = std::numeric_limits<double>::quiet_NaN();
}

void MasterClock::recompute() noexcept
{
    const int index = juce::jlimit (0, numClockValues - 1, seqCtrlData.clockIndex.load());
    const double r = rateFactor (seqCtrlData.clockType.load());
    phaseInc = r * invSampleRate / (rateTable[index] * (60.0 / bpm) * 4.0);
    samplesPerBeat = clockSpec.sampleRate / (bpm / 60.0);
    samplesPerTick = std::floor (samplesPerBeat / (double) ticksPerQuarter * 99.999999) * 0.01;
}

ClockRamp MasterClock::processBlock (int snapshot, double pos, int n) noexcept
{
    if (vykTakeFlag (seqCtrlData.clockDirty) || recalc)
    {
        recompute();
        recalc = false;
    }
    if (snapshot != lastSnapshot)
    {
        lastSnapshot = snapshot;
        recompute();
    }

    if (! std::isfinite (pos))
        pos = 0.0;
    ppq = pos;
    cyclesPpq = std::numeric_limits<double>::quiet_NaN();

    if (n < 1)
        return {};

    const double x = phaseOf (pos, &cyclesAtPpq);
    cyclesPpq = pos;
    phase = x + (double) n * phaseInc;
    return rampFrom (x, n);
}

ClockRamp MasterClock::rampAt (double pos, int n) const noexcept
{
    return rampFrom (phaseOf (std::isfinite (pos) ? pos : 0.0), juce::jmax (0, n));
}

forcedinline double MasterClock::phaseOf (double pos, double* cyclesBeforePos) const noexcept
{
    // Phase of the host position within the 16-step cycle.
    const double cycles = std::abs (pos) * phaseInc * samplesPerBeat;
    const double whole = ClockRamp::whole (cycles);
    if (cyclesBeforePos != nullptr)
        *cyclesBeforePos = pos >= 0.0 ? whole : 0.0; // as cyclesBefore (pos) works it out
    const double x = cycles - whole;
    return pos < 0.0 ? -x : x;
}

ClockRamp MasterClock::rampFrom (double x, int n) const noexcept
{
    // The ramp is nudged by a millionth of a sample's worth of phase: a step boundary
    // that falls exactly on a sample then lands on the same sample whatever the host's
    // block size and rounding.
    return { x + (x >= 0.0 ? phaseInc * 1.0e-6 : 0.0), phaseInc, n, nullptr, 0 };
}

double ClockRamp::swungAt (int i) const noexcept
{
    // Before the start a swung ramp reads as the cycle's start.
    const double x = position (i);
    if (! (x >= 0.0))
        return 0.0;
    const double c = whole (x);
    return swing->swungFraction (pairBase + (juce::int64) c * 8, x - c);
}

int ClockRamp::firstNonNegative() const noexcept
{
    if (swing != nullptr || length < 1)
        return 0; // swung, a value before the start reads as the cycle's start
    int lo = 0, hi = length;
    while (lo < hi)
    {
        const int mid = (lo + hi) / 2;
        if (position (mid) >= 0.0)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

double ClockRamp::startAfter (juce::int64 key) const noexcept
{
    const juce::int64 next = key + 1;
    const double cycle = (double) (next >= 0 ? next / 16 : -1), stepStart = (double) (next & 15) / 16.0;
    return cycle + (swing != nullptr ? swing->unswungFraction (pairBase + (juce::int64) cycle * 8, stepStart) : stepStart);
}

int ClockRamp::firstAbove (int from, int to, juce::int64 key, bool lastIsAbove, double next) const noexcept
{
    from = juce::jmax (from, 0);
    lastIsAbove = lastIsAbove && to <= length;
    to = juce::jmin (to, length);
    if (from >= to)
        return to;
    if (key < -1)
        return from; // every step count is -1 or more
    // Where the next step starts, from the increment (through the swing's inverse when
    // swung). Most samples lie clearly before or after it, and need no swing map.
    if (std::isnan (next))
        next = startAfter (key);
    const double margin = startMargin (next), surelyPast = next + margin, surelyBefore = next - margin;
    auto isPast = [this, key, surelyPast, surelyBefore] (int i)
    {
        const double s = (double) i + 1.0 - 2.0e-6; // where sampleKey (i) reads the ramp
        const double x = start + s * inc;
        return x >= surelyPast || (x >= surelyBefore && keyAt (s) > key);
    };
    if (! (lastIsAbove || isPast (to - 1)))
        return to;
    // The answer lies in [lo, hi]; sample hi is past.
    int lo = from, hi = to - 1;
    const double samples = (next - start) / inc;
    if (inc > 0.0 && std::isfinite (samples) && samples > (double) from - 1.0 && samples < (double) to + 1.0)
    {
        // Where the next step should start, from the increment: off by a rounding error at
        // most, so the answer is searched for around it.
        const double at = samples - 1.0 + 2.0e-6;
        int guess = (int) at; // rounded up below, without the library call
        if ((double) guess < at)
            ++guess;
        guess = juce::jlimit (lo, hi, guess);
        if (isPast (guess))
        {
            if (guess == lo || ! isPast (guess - 1))
                return guess;
            hi = guess - 1;
            if (guess - 4 >= lo && ! isPast (guess - 4))
                lo = guess - 3;
        }
        else
        {
            lo = guess + 1;
            if (guess + 2 < hi && isPast (guess + 2))
                hi = guess + 2;
        }
    }
    else if (isPast (from))
        return from;
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (isPast (mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}
