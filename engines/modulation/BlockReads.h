#pragma once

#include <juce_core/juce_core.h>
#include "engines/modulation/WaveShapes.h"
#include <algorithm>
#include <cmath>

// The maximum of a block's signal without rendering it, for signals that are monotone on
// stretches of samples: a table read by linear interpolation at a phase that rises between
// wraps, followed by stages that keep order (or reverse it). Each stretch is the samples
// that share one key (the phase's turn and the table segment it falls in); its largest
// value lies at one of its two ends, so only the ends are evaluated.
namespace vykreads
{
// The largest value (i) over samples 0..n-1. key (i) must never fall as i grows and value()
// must be monotone over the samples of one key; guess (i) estimates the last sample of the
// stretch that starts at i. Gives up (false) once more than `budget` keys were evaluated.
template <typename Key, typename Guess, typename Value>
bool stretchPeak (int n, const Key& key, const Guess& guess, const Value& value, int budget, float& peak) noexcept
{
    if (n < 1)
        return false;
    float best = value (0);
    int i = 0;
    auto k = key (0);
    while (i < n)
    {
        // The stretch's last sample lo: key (lo) == k, and key (hi) != k or hi == n. Every
        // hi below n is a sample whose key was looked at: the next stretch starts there.
        int lo = i, hi = n;
        auto next = k;
        auto isPast = [&] (int s)
        {
            const auto ks = key (s);
            if (ks == k)
                return false;
            next = ks;
            return true;
        };
        int g = juce::jlimit (i, n - 1, guess (i));
        --budget;
        if (! isPast (g))
        {
            lo = g;
            for (int step = 1; lo + step < hi; step *= 2)
            {
                --budget;
                if (! isPast (lo + step))
                    lo += step;
                else
                {
                    hi = lo + step;
                    break;
                }
            }
        }
        else
        {
            hi = g;
            for (int step = 1; hi - step > i; step *= 2)
            {
                --budget;
                if (! isPast (hi - step))
                {
                    lo = hi - step;
                    break;
                }
                hi -= step;
            }
        }
        while (hi - lo > 1)
        {
            const int mid = lo + (hi - lo) / 2;
            --budget;
            if (! isPast (mid))
                lo = mid;
            else
                hi = mid;
        }
        if (budget < 0)
            return false;
        if (i > 0)
            best = std::max (best, value (i));
        if (lo > i)
            best = std::max (best, value (lo));
        i = lo + 1;
        k = next;
    }
    peak = best;
    return true;
}

// The last sample before the phase (rising by `increment` a sample from `phase` at sample
// i) reaches `boundary`: a guess for stretchPeak().
inline int samplesBefore (int i, double phase, double boundary, double increment) noexcept
{
    if (! (increment > 0.0))
        return 1 << 30;
    const double k = (boundary - phase) / increment;
    return k < (double) (1 << 30) ? i + juce::jmax (0, (int) k) : 1 << 30;
}
// The largest value over samples 0..n-1 of a signal read through a linearly interpolated
// table at the phasor's phase (the phasor not yet advanced and not gliding): valueAt
// (phase) is the signal at a phase as phaseAt() gives it, segmentOf (phase) the table
// segment, below `segments` (the keys' spacing), and a segment spans 1 / scale of a phase.
template <typename Phasor, typename Segment, typename Value>
bool tablePeak (const Phasor& phasor, int n, int segments, double scale, const Segment& segmentOf,
                const Value& valueAt, float& peak) noexcept
{
    if (n < 1)
        return false;
    const auto keyOf = [&segmentOf, segments] (double phase, juce::int64 turns)
    { return turns * segments + segmentOf ((float) phase); };
    // Most blocks of a slow signal lie in one segment of one turn: the maximum is at one of
    // the two ends, read from the phases already worked out for their keys.
    juce::int64 firstTurns = 0, lastTurns = 0;
    const double first = phasor.phaseAt (0, firstTurns), last = phasor.phaseAt (n - 1, lastTurns);
    const auto firstKey = keyOf (first, firstTurns), lastKey = keyOf (last, lastTurns);
    if (firstKey == lastKey)
    {
        peak = std::max ((float) valueAt (first), (float) valueAt (last));
        return true;
    }
    const double increment = phasor.getIncrement();
    const auto guess = [&phasor, &segmentOf, increment, scale] (int i)
    {
        const double phase = phasor.phaseAt (i);
        const int segment = segmentOf ((float) phase);
        return samplesBefore (i, phase, scale > 0.0 ? (double) (segment + 1) / scale : 2.0, increment);
    };
    // Most others cross one boundary: where the phase's step says, if the keys on both
    // sides of it are the first's and the last's (keys never fall, so every sample before
    // shares the first key and every one after the last).
    const int before = guess (0);
    if (before < n - 1)
    {
        juce::int64 turnsBefore = 0, turnsAfter = 0;
        const double a = phasor.phaseAt (before, turnsBefore), b = phasor.phaseAt (before + 1, turnsAfter);
        if (keyOf (a, turnsBefore) == firstKey && keyOf (b, turnsAfter) == lastKey)
        {
            peak = std::max (std::max ((float) valueAt (first), (float) valueAt (a)),
                             std::max ((float) valueAt (b), (float) valueAt (last)));
            return true;
        }
    }

    const auto key = [&phasor, &keyOf] (int i)
    {
        juce::int64 turns = 0;
        const double phase = phasor.phaseAt (i, turns);
        return keyOf (phase, turns);
    };
    const auto value = [&phasor, &valueAt] (int i)
    { return (float) valueAt (phasor.phaseAt (i)); };
    return stretchPeak (n, key, guess, value, n / 4 + 8, peak);
}

// The same for a signal read through one of the wave tables (VykMod_WaveTable).
template <typename Phasor, typename Value>
bool wavePeak (const Phasor& phasor, int n, const Value& valueAt, float& peak) noexcept
{
    return tablePeak (
        phasor, n, VykMod_WaveTable::numPoints, VykMod_WaveTable::numPoints - 1, [] (float phase)
        { return VykMod_WaveTable::segmentOf (phase); },
        valueAt, peak);
}

// The first sample k in from..limit-1 (from >= 1) where the phasor's phase without its
// offset wraps, phaseAfter (k) < phaseAfter (k - 1), or limit if it does not wrap before
// (the phasor not yet advanced and not gliding). The same sample however the run is cut
// into blocks: each sample's phase follows from the anchor and the sample count alone.
template <typename Phasor>
int nextWrap (const Phasor& phasor, int from, int limit) noexcept
{
    if (from >= limit)
        return limit;
    const double start = phasor.phaseAfter (from - 1);
    const auto wrapsAt = [&phasor] (int k)
    { return phasor.phaseAfter (k) < phasor.phaseAfter (k - 1); };
    const double increment = phasor.getIncrement();
    if (increment > 0.0)
    {
        // The phase rises by the increment each sample (at most a quarter): the wrap comes
        // where the rest of the turn runs out, give or take the rounding of a sample.
        const double ahead = std::ceil ((1.0 - start) / increment);
        const double guess = (double) (from - 1) + (std::isfinite (ahead) ? ahead : (double) limit);
        if (guess - 2.0 >= (double) limit)
        {
            // Within less than a turn of `from`, no wrap means no lower phase at the end.
            if (! (phasor.phaseAfter (limit - 1) < start))
                return limit;
        }
        else
        {
            const int g = (int) std::max (guess, 0.0);
            const int lo = std::max (from, g - 2), hi = std::min (limit, g + 3);
            for (int k = lo; k < hi; ++k)
                if (wrapsAt (k))
                    return k;
            // The samples before the window still rise from `start` (less than a turn).
            if (lo == from || ! (phasor.phaseAfter (lo - 1) < start))
            {
                if (hi == limit)
                    return limit;
                from = hi;
            }
        }
        // Not where the increment says (a phase at the edge of a rounding): every sample.
    }
    for (int k = from; k < limit; ++k)
        if (wrapsAt (k))
            return k;
    return limit;
}

// A block that holds one value up to a sample and another from there.
template <typename T>
struct SplitBlock
{
    T before {}, after {};
    int split = 0;

    T at (int i) const noexcept { return i < split ? before : after; }
    T peak() const noexcept { return split > 0 ? std::max (before, after) : after; }
};
} // namespace vykreads
