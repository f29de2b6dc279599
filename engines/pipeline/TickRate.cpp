#include "engines/pipeline/TickRate.h"
#include <cmath>
#include <numeric>

#include <cstring>

namespace
{
using u128 = unsigned __int128;
using i128 = songtime::i128;
using songtime::floorDiv;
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
    const double q = juce::jlimit (-maxQuarters, maxQuarters, quarters);
    // q = m x 2^e exactly (from its bits): the ticks are 3m x 2^(40 + e), rounded to the
    // nearest (halves away from 0).
    juce::uint64 bits = 0;
    std::memcpy (&bits, &q, sizeof (bits));
    const int biased = (int) ((bits >> 52) & 0x7ff);
    const juce::uint64 fraction = bits & (((juce::uint64) 1 << 52) - 1);
    const juce::uint64 m = biased == 0 ? fraction : (fraction | ((juce::uint64) 1 << 52));
    const int shift = (biased == 0 ? -1074 : biased - 1075) + 40;
    const u128 top = (u128) m * 3;
    u128 t = 0;
    if (shift >= 0)
        t = top << shift; // within the range below 2^63
    else if (shift > -120)
        t = (top + ((u128) 1 << (-shift - 1))) >> -shift;
    return (bits >> 63) != 0 ? -(Ticks) t : (Ticks) t;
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
    return (Ticks) (t > limit ? limit : t < -limit ? -limit
                                                   : t);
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
