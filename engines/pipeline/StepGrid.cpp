/*
 * Converts between step counts and ticks from one exact fraction, the cycle length setCycle()
 * stores, so rounding does not build up over a long song. pointOfCycle() places the first step of
 * each pair, and the pair's depth places the second. Lookups run the other way: pairAt() finds the
 * pair, then keyAt() picks one of its two steps. Places kept by a caller hold only until version()
 * moves.
 */
#include "engines/pipeline/StepGrid.h"
#include "core/DspHelpers.h"
#include <numeric>

namespace
{
using u128 = unsigned __int128;
using i128 = songtime::i128;
using songtime::floorDiv;

constexpr songtime::Ticks beforeTheSong = -2 * songtime::maxTicks;
} // namespace

void StepGrid::setCycle (double quarters, double rateFactor) noexcept
{
    if (quarters == cycleQuarters && rateFactor == cycleFactor)
        return;
    cycleQuarters = quarters;
    cycleFactor = rateFactor;
    ++changes;
    // The bar goes in first, so the early returns below leave a usable cycle.
    whole = (juce::uint64) songtime::ticksPerQuarter * 4;
    rem = 0;
    den = 1;
    cycleTicks = (double) whole;
    if (! (quarters > 0.0 && quarters <= 1024.0 && rateFactor >= 0.1 && rateFactor <= 10.0))
        return; // a cycle of a bar
    // Ticks per cycle = 3 x 2^40 x quarters / factor = 3 mq 2^(40 + eq - ef) / mf.
    juce::uint64 mq = 0, mf = 0;
    int eq = 0, ef = 0;
    songtime::splitDyadic (quarters, mq, eq);
    songtime::splitDyadic (rateFactor, mf, ef);
    const juce::uint64 top = 3 * mq, g = std::gcd (top, mf);
    const int shift = 40 + eq - ef;
    if (top / g >= ((juce::uint64) 1 << 20) || shift > 105 || shift < -60)
        return; // not a clock value (the numbers below stay within 127 bits)
    // With 4 quarters at factor 1, mq is 1, eq 2 and mf 1: 3 shifted by 42 is 12 x 2^40 ticks,
    // four quarters.
    const u128 num = (u128) (top / g) << (shift > 0 ? shift : 0);
    const u128 d = (u128) (mf / g) << (shift < 0 ? -shift : 0);
    whole = (juce::uint64) (num / d);
    rem = (juce::uint64) (num % d);
    den = (juce::uint64) d;
    cycleTicks = (double) whole + (double) rem / (double) den;
}

StepGrid::Ticks StepGrid::pointOfCycle (juce::int64 k, int parts) const noexcept
{
    // floor (k x cycle / parts): the fraction of rem / den left out cannot carry past a
    // multiple of `parts`.
    if (k >= 0)
    {
        const u128 q = (u128) k * whole + (rem != 0 ? (u128) k * rem / den : 0);
        return (Ticks) (q / (unsigned) parts);
    }
    // Plain division truncates towards zero; floorDiv keeps negative points rounding down: -10 / 8
    // gives -2, not -1.
    const i128 p = k;
    return (Ticks) floorDiv (p * (i128) whole + floorDiv (p * (i128) rem, (i128) den), parts);
}

StepGrid::Ticks StepGrid::secondStart (juce::int64 pair, const SwingPairs* swing) const noexcept
{
    const double depth = depthOf (pair, swing);
    // An even pair takes the grid's round-down, so it matches the unswung clock tick for tick; the
    // path below rounds up.
    if (depth == 1.0)
        return pointOfCycle (2 * pair + 1, 16);
    const Ticks from = pairStart (pair);
    const double half = vyk::vykdsp::VykSwinger::turningPoint (depth);
    // Only the pair's length passes through a double, so precision does not fall as the song goes
    // on.
    return from + (Ticks) std::ceil (half * (double) (pairStart (pair + 1) - from));
}

StepGrid::Ticks StepGrid::startOf (juce::int64 key, const SwingPairs* swing) const noexcept
{
    if (key < 0)
        return beforeTheSong;
    return (key & 1) == 0 ? pairStart (key / 2) : secondStart (key / 2, swing);
}

StepGrid::Ticks StepGrid::pointIn (juce::int64 key, double fraction, const SwingPairs* swing) const noexcept
{
    const Ticks from = startOf (key, swing);
    if (! (fraction > 0.0) || key < 0)
        return from;
    return from + (Ticks) std::ceil (juce::jmin (fraction, 1.0) * (double) (startOf (key + 1, swing) - from));
}

juce::int64 StepGrid::pairAt (Ticks t) const noexcept
{
    if (t < 0)
        return -1;
    // t x 8 / cycle, as near as a double has it, then the pairs' starts decide.
    auto p = (juce::int64) ((double) t * 8.0 / cycleTicks);
    // The estimate may be off either way; a tick on a boundary belongs to the pair that starts
    // there.
    while (pairStart (p + 1) <= t)
        ++p;
    while (p > 0 && pairStart (p) > t)
        --p;
    return p;
}

juce::int64 StepGrid::keyAt (Ticks t, const SwingPairs* swing) const noexcept
{
    const auto p = pairAt (t);
    if (p < 0)
        return -1;
    return 2 * p + (t >= secondStart (p, swing) ? 1 : 0);
}
