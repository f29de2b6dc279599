#include "engines/pipeline/MasterClock.h"
#include "engines/pipeline/SeqCtrlData.h"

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
}

void MasterClock::reset() noexcept
{
    phase = 0.0;
    lastSnapshot = -1;
    ppq = -1.0;
    recalc = true;
}

void MasterClock::setBpm (double tempo) noexcept
{
    if (! (tempo > 0.0) || ! std::isfinite (tempo))
        return;
    bpm = tempo;
    lastSnapshot = -1;
    samplesPerBeat = 60.0 / tempo * clockSpec.sampleRate;
    recalc = true;
}

void MasterClock::recompute() noexcept
{
    const int index = juce::jlimit (0, numClockValues - 1, seqCtrlData.clockIndex.load());
    const double r = rateFactor (seqCtrlData.clockType.load());
    phaseInc = r * invSampleRate / (rateTable[index] * (60.0 / bpm) * 4.0);
    samplesPerBeat = clockSpec.sampleRate / (bpm / 60.0);
    samplesPerTick = std::floor (samplesPerBeat / (double) ticksPerQuarter * 99.999999) * 0.01;
}

void MasterClock::processBlock (juce::dsp::AudioBlock<double>& ramp, bool, int snapshot, double pos, int n) noexcept
{
    n = juce::jmin (n, (int) ramp.getNumSamples());

    if (seqCtrlData.clockDirty.exchange (false) || recalc)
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

    // Phase of the host position within the 16-step cycle.
    const double cycles = std::abs (pos) * phaseInc * samplesPerBeat;
    double x = cycles - std::floor (cycles);
    if (pos < 0.0)
        x = -x;
    ppq = pos;

    if (n < 1)
        return;

    // Each sample is computed from the block start (no running sum), nudged by a
    // millionth of a sample's worth of phase: a step boundary that falls exactly on a
    // sample then lands on the same sample whatever the host's block size and rounding.
    const double x0 = x + (x >= 0.0 ? phaseInc * 1.0e-6 : 0.0);
    double* out = ramp.getChannelPointer (0);
    for (int i = 0; i < n; ++i)
    {
        // The fraction of a non-negative phase; subtracting the whole part is exact, so
        // this equals fmod (xi, 1) without its cost.
        const double xi = x0 + (double) (i + 1) * phaseInc;
        const double whole = xi < 4.0e15 ? (double) (juce::int64) xi : std::floor (xi);
        out[i] = xi >= 0.0 ? xi - whole : -1.0;
    }
    phase = x + (double) n * phaseInc;
}
