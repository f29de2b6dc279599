#pragma once

#include "engines/pipeline/SongTime.h"
#include <cmath>

// Song time worked out by the tests themselves, as exact fractions: a double is the
// fraction it holds exactly, and every answer is a floor or ceiling of a product of such
// fractions, in 128-bit integers. The tests hold the clock's answers to these.
namespace exacttime
{
using i128 = __int128;
using Ticks = songtime::Ticks;

inline i128 floorDiv (i128 a, i128 b) // b > 0
{
    const i128 q = a / b;
    return q * b > a ? q - 1 : q;
}
inline i128 ceilDiv (i128 a, i128 b) { return -floorDiv (-a, b); } // b > 0

inline i128 gcd (i128 a, i128 b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0)
    {
        const i128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

// num / den, den > 0, in lowest terms.
struct Fraction
{
    i128 num = 0, den = 1;

    static Fraction of (i128 n, i128 d)
    {
        if (d < 0)
            n = -n, d = -d;
        const i128 g = gcd (n, d);
        return g > 1 ? Fraction { n / g, d / g } : Fraction { n, d };
    }
    // The double as the fraction it is (x finite).
    static Fraction exactly (double x)
    {
        int e = 0;
        const double f = std::frexp (x, &e);
        auto m = (i128) (long long) std::ldexp (f, 62);
        e -= 62;
        for (; e < 0 && (m & 1) == 0; ++e)
            m /= 2;
        i128 d = 1;
        for (; e > 0; --e)
            m *= 2;
        for (; e < 0; ++e)
            d *= 2;
        return of (m, d);
    }
    Fraction operator* (const Fraction& o) const
    {
        const i128 a = gcd (num, o.den), b = gcd (o.num, den);
        return of ((num / a) * (o.num / b), (den / b) * (o.den / a));
    }
    Fraction operator/ (const Fraction& o) const { return *this * of (o.den, o.num); }
    // floor (k x this), for k x den within 2^126.
    i128 floorTimes (i128 k) const { return k * floorDiv (num, den) + floorDiv (k * (num - floorDiv (num, den) * den), den); }
    long double value() const { return (long double) num / (long double) den; }
};

inline Fraction ticksPerQuarter() { return Fraction::of (songtime::ticksPerQuarter, 1); }

// Ticks per sample at a tempo and sample rate: bpm x ticks per quarter / (60 x rate).
inline Fraction ticksPerSample (double bpm, double sampleRate)
{
    return Fraction::exactly (bpm) * ticksPerQuarter() / (Fraction::of (60, 1) * Fraction::exactly (sampleRate));
}

// Sample k starts exactly k x r ticks after sample 0 (r ticks a sample). The sample in
// which tick offset t falls, and the first that starts at or after it.
inline juce::int64 sampleHolding (i128 t, const Fraction& r) { return (juce::int64) floorDiv (t * r.den, r.num); }
inline juce::int64 firstSampleFrom (i128 t, const Fraction& r) { return (juce::int64) ceilDiv (t * r.den, r.num); }

// The 16-step cycle of `quarters` / `factor` quarter notes, in ticks.
inline Fraction cycleTicks (double quarters, double factor)
{
    return Fraction::exactly (quarters) * ticksPerQuarter() / Fraction::exactly (factor);
}
// Where unswung step `key` starts: the tick at or before its exact place, key / 16 cycles.
inline Ticks stepStart (const Fraction& cycle, juce::int64 key)
{
    return (Ticks) (cycle * Fraction::of (1, 16)).floorTimes (key);
}
} // namespace exacttime
