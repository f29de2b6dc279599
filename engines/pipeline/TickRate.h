#pragma once

#include <juce_core/juce_core.h>

// Song positions as whole ticks of a fine grid, and the exact rate at which samples move
// through them. A host's position (a double) is rounded to the grid once, where it enters;
// from there, where a sample lies in the song and in which sample a position falls are
// worked out in integers, exactly, at any song position.
namespace songtime
{
using Ticks = juce::int64;
using i128 = __int128;

// a / b rounded down (b above 0).
inline i128 floorDiv (i128 a, i128 b) noexcept
{
    const i128 q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// 3 x 2^40 ticks to the quarter note: a quarter, an eighth, a sixteenth and their triplets
// and dotted values are whole numbers of ticks, and a tick is far below a sample at any
// tempo and sample rate (a sample at 1,000 BPM and 4 MHz holds 13,000 ticks).
constexpr Ticks ticksPerQuarter = (Ticks) 3 << 40;
// Positions from -maxQuarters to maxQuarters (quarter notes) are told apart; one beyond
// counts as that limit.
constexpr double maxQuarters = 1048576.0; // 2^20: two positions' ticks still add up in 63 bits
constexpr Ticks maxTicks = (Ticks) (maxQuarters * (double) ticksPerQuarter);

// The tick nearest to a position (quarter notes): the one rounding of a host's position.
// Not a number reads as 0.
Ticks toTicks (double quarters) noexcept;
// x = mantissa x 2^exponent with an odd mantissa (x finite and above 0): a double as the
// exact fraction it is.
void splitDyadic (double x, juce::uint64& mantissa, int& exponent) noexcept;
// A position in quarter notes (as near as a double holds it).
inline double toQuarters (Ticks t) noexcept { return (double) t / (double) ticksPerQuarter; }
} // namespace songtime

// Ticks per sample at a tempo and sample rate, as the exact ratio of the two doubles.
// Counts of samples are counted from a sample at which a position lies exactly (an
// anchor): ticksIn() is how far the song moves in that many samples (rounded down to a
// whole tick, which is exact for comparing with a whole tick), sampleAt() the sample in
// which a tick offset falls.
class TickRate
{
public:
    using Ticks = songtime::Ticks;

    // Tempo 1 to 1000 BPM and sample rates 1000 Hz to 4 MHz (others are held to them).
    static TickRate of (double bpm, double sampleRate) noexcept;

    // How many whole ticks `samples` samples cover, rounded down (a count below 0 counts
    // back from the anchor). Held within twice the positions' range.
    Ticks ticksIn (juce::int64 samples) const noexcept;
    // The sample (counted from 0 at offset 0) in which the tick offset `t` falls: the last
    // one that starts at or before it (below 0 for an offset before 0).
    juce::int64 sampleAt (Ticks t) const noexcept;
    // The first sample that starts at or after the tick offset `t`.
    juce::int64 firstSampleFrom (Ticks t) const noexcept;
    // A count of samples from an anchor as whole ticks and the fraction of a tick left
    // over (in 1 / den), moved on sample count by sample count without a division.
    struct Count
    {
        Ticks ticks = 0;
        juce::uint64 left = 0;
    };
    // `samples` samples (0 or more) as a count, for add().
    Count countOf (juce::int64 samples) const noexcept;
    // The fraction of a tick a count leaves over, 0 to 1 (as near as a double holds it).
    double fractionOf (const Count& c) const noexcept { return (double) c.left / (double) den; }
    // a + b: ticks (a + b) is ticksIn of the two counts' samples together.
    void add (Count& a, const Count& b) const noexcept
    {
        a.ticks += b.ticks;
        a.left += b.left;
        if (a.left >= den)
        {
            a.left -= den;
            ++a.ticks;
        }
    }
    // Ticks per sample, as near as a double holds it.
    double ticksPerSample() const noexcept { return perSample; }

    bool operator== (const TickRate& o) const noexcept { return whole == o.whole && rem == o.rem && den == o.den; }
    bool operator!= (const TickRate& o) const noexcept { return ! (*this == o); }

private:
    // Ticks per sample = whole + rem / den (rem < den).
    juce::uint64 whole = 1, rem = 0, den = 1;
    double perSample = 1.0;
};
