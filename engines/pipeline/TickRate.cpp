#include "engines/pipeline/TickRate.h"
#include <cmath>
#include <numeric>

namespace
{
using u128 = unsigned __int128;
using i128 = __int128;

i128 floorDiv (i128 a, i128 b) noexcept // b > 0
{
    const i128 q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
} // namespace

namespace songtime
{
void splitDyadic (double x, juce::uint64& mantissa, int& exponent) noexcept
{
    int e = 0;
    const double f = std::frexp (x, &e); // x = f x 2^e, f in [0.5, 1)
    mantissa = (juce::uint64) std::ldexp (f, 53);
    exponent = e - 53;
    while (mantissa != 0 && (mantissa & 1) == 0)
    {
        mantissa >>= 1;
        ++exponent;
    }
}

Ticks toTicks (double quarters) noexcept
{
    if (std::isnan (quarters))
        return 0;
    // The nearest tick (halves away from 0), without the library call.
    const double t = juce::jlimit (-maxQuarters, maxQuarters, quarters) * (double) ticksPerQuarter;
    // From 2^52 on a double holds whole numbers only; below, adding a half is exact.
    if (std::abs (t) >= 0x1p52)
        return (Ticks) t;
    return (Ticks) (t + (t >= 0.0 ? 0.5 : -0.5));
}
} // namespace songtime

TickRate TickRate::of (double bpm, double sampleRate) noexcept
{
    bpm = std::isfinite (bpm) ? juce::jlimit (1.0, 1000.0, bpm) : 120.0;
    sampleRate = std::isfinite (sampleRate) ? juce::jlimit (1000.0, 4194304.0, sampleRate) : 44100.0;
    // Ticks per sample = bpm x ticksPerQuarter / (60 x sampleRate)
    //                  = mb x 2^(eb + 38 - es) / (5 x ms), with bpm = mb x 2^eb, rate = ms x 2^es.
    juce::uint64 mb = 0, ms = 0;
    int eb = 0, es = 0;
    songtime::splitDyadic (bpm, mb, eb);
    songtime::splitDyadic (sampleRate, ms, es);
    const juce::uint64 fiveMs = 5 * ms; // below 2^56
    const juce::uint64 g = std::gcd (mb, fiveMs);
    const int shift = eb + 38 - es;
    // Within the ranges above the denominator stays below 2^56 and the ratio below 2^36.
    const u128 num = (u128) (mb / g) << (shift > 0 ? shift : 0);
    const u128 den = (u128) (fiveMs / g) << (shift < 0 ? -shift : 0);
    TickRate r;
    r.den = (juce::uint64) den;
    r.whole = (juce::uint64) (num / den);
    r.rem = (juce::uint64) (num % den);
    r.perSample = (double) r.whole + (double) r.rem / (double) r.den;
    return r;
}

TickRate::Ticks TickRate::ticksIn (juce::int64 samples) const noexcept
{
    // floor (samples x (whole + rem / den)), for counts before the anchor too.
    const i128 part = samples >= 0 ? (i128) ((u128) samples * rem / den) : floorDiv ((i128) samples * (i128) rem, (i128) den);
    const i128 t = (i128) samples * (i128) whole + part;
    const i128 limit = (i128) songtime::maxTicks * 2;
    return (Ticks) (t > limit ? limit : t < -limit ? -limit : t);
}

TickRate::Count TickRate::countOf (juce::int64 samples) const noexcept
{
    Count c;
    if (samples <= 0)
        return c;
    const u128 part = (u128) samples * rem;
    c.ticks = (Ticks) ((u128) samples * whole + part / den);
    c.left = (juce::uint64) (part % den);
    return c;
}

juce::int64 TickRate::sampleAt (Ticks t) const noexcept
{
    const i128 num = (i128) whole * (i128) den + (i128) rem;
    return (juce::int64) floorDiv ((i128) t * (i128) den, num);
}

juce::int64 TickRate::firstSampleFrom (Ticks t) const noexcept
{
    const i128 num = (i128) whole * (i128) den + (i128) rem;
    return (juce::int64) -floorDiv (-(i128) t * (i128) den, num);
}
