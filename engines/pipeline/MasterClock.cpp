/*
 * Combines tempo, sample rate and clock settings into the step grid's cycle and the sample lengths
 * of a beat and a tick. Tempo changes and resets mark the results stale, and processBlock
 * recomputes them then, on a dirty flag or on a new snapshot number.
 */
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
    samplesPerBeat = sr * 60.0 / bpm;
    lastSnapshot = -1;
}

void MasterClock::reset() noexcept
{
    lastSnapshot = -1;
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
    // A cycle of 16 steps lasts the clock value's whole notes (four quarter notes each),
    // over the rate factor.
    stepGrid.setCycle (rateTable[index] * 4.0, rateFactor (seqCtrlData.clockType.load()));
    samplesPerBeat = clockSpec.sampleRate / (bpm / 60.0);
    // Cuts the tick length down to hundredths; the factor just under 100 drops exact values too:
    // 48 kHz at 120 BPM gives 50, kept as 49.99.
    samplesPerTick = std::floor (samplesPerBeat / (double) ticksPerQuarter * 99.999999) * 0.01;
}

void MasterClock::processBlock (int snapshot) noexcept
{
    // The flag comes first so that || still calls vykTakeFlag when recalc is set.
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
}
