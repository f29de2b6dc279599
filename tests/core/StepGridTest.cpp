#include <gtest/gtest.h>
#include "ExactTime.h"
#include "engines/pipeline/MasterClock.h"
#include "engines/pipeline/SeqCtrlData.h"
#include <random>

namespace
{
using exacttime::Fraction;
using Ticks = songtime::Ticks;
constexpr double tpq = (double) songtime::ticksPerQuarter;
// The rate factors of the clock types: normal, triplet (steps two thirds as long), dotted.
constexpr double factors[] = { 1.0, 1.5, 0.666667 };

// The clock of a clock value and type, its grid, and pairs that all swing by `amount`.
struct Clock
{
    Clock (int index, int type, double amount = 0.5)
    {
        data.clockIndex = index;
        data.clockType = type;
        clock.prepare ({ 48000.0, 512, 2 });
        clock.processBlock (0);
        pairs.setUniform (amount);
    }
    const StepGrid& grid() const { return clock.grid(); }

    SeqCtrlData data;
    MasterClock clock { data };
    SwingPairs pairs;
};

// Where pairs turn with a swing amount (0..1): the second step of a pair lies this far
// through it (0.5 plays even).
double turnOf (double amount) { return juce::jlimit (0.01, 0.99, (amount * 1.5 + 0.3) / 2.0); }

// The step counts to look at: the song's start, and about `quarters` quarter notes in.
std::vector<juce::int64> keysAround (const Fraction& cycle, double quarters)
{
    std::vector<juce::int64> keys;
    for (juce::int64 k = 0; k < 40; ++k)
        keys.push_back (k);
    const auto far = (juce::int64) (quarters * tpq / (double) (cycle.value() / 16.0L));
    for (juce::int64 k = far - 20; k < far + 20; ++k)
        keys.push_back (k);
    return keys;
}
} // namespace

// The clock's cycle is its clock value's whole notes over the type's rate factor (triplet
// steps two thirds as long, dotted ones 1.5 times), and step k starts k / 16 of the way
// through the cycles: at the tick at or before that exact place, from the song's start to
// a million quarter notes and to twice the range a host's position is told in (where the
// song's time holds positions that move on past it). The step under a position (keyAt), the pair it lies
// in (pairAt) and the starts agree a tick before, on and after every start.
TEST (StepGrid, EveryClockValueAndTypeStartsItsStepsOnTheExactGrid)
{
    for (int index = 0; index < MasterClock::numClockValues; ++index)
        for (int type = 0; type < 3; ++type)
        {
            const Clock clock (index, type);
            const auto& grid = clock.grid();
            const auto cycle = exacttime::cycleTicks (MasterClock::rateTable[index] * 4.0, factors[type]);

            for (const double far : { 1.0e6, 2.0 * songtime::maxQuarters - 1000.0 })
                for (const auto k : keysAround (cycle, far))
                {
                    SCOPED_TRACE (::testing::Message() << "clock " << index << "/" << type << ", step " << k);
                    const Ticks start = exacttime::stepStart (cycle, k);
                    ASSERT_EQ (grid.startOf (k, nullptr), start);
                    ASSERT_EQ (grid.keyAt (start - 1, nullptr), k - 1);
                    ASSERT_EQ (grid.keyAt (start, nullptr), k);
                    ASSERT_EQ (grid.keyAt (start + 1, nullptr), k);
                    ASSERT_EQ (grid.pairAt (start - 1), (k - 1) >= 0 ? (k - 1) / 2 : -1);
                    ASSERT_EQ (grid.pairAt (start), k / 2);
                    ASSERT_EQ (grid.pairAt (start + 1), k / 2);
                }
            ASSERT_EQ (grid.keyAt (-1, nullptr), -1);
            ASSERT_EQ (grid.startOf (-1, nullptr), grid.startOf (-5, nullptr)) << "every step before the song's first lies before it";
            ASSERT_LT (grid.startOf (-1, nullptr), -songtime::maxTicks);
        }
}

// With swing the first step of every pair stays on the grid and the second starts the
// pair's turning point (the depth's half, held to 0.01..0.99) of the pair's length after
// it, to the nearest tick. keyAt, startOf and pairAt agree at and around every start, at
// the song's start and a million quarter notes in, for even, shortened and lengthened
// pairs and the turning point's limits.
TEST (StepGrid, SwungSecondStepsStartAtTheTurningPointOfTheirPair)
{
    for (const int index : { 0, 4, 7, 9 })
        for (const int type : { 0, 1, 2 })
            for (const double amount : { 0.0, 0.23, 0.4, 0.5, 0.61, 0.77, 1.0 })
            {
                const Clock clock (index, type, amount);
                const auto& grid = clock.grid();
                const auto& pairs = clock.pairs;
                const double turn = turnOf (amount);
                const auto cycle = exacttime::cycleTicks (MasterClock::rateTable[index] * 4.0, factors[type]);

                for (const auto k : keysAround (cycle, 1.0e6))
                {
                    SCOPED_TRACE (::testing::Message() << "clock " << index << "/" << type << ", swing " << amount << ", step " << k);
                    const juce::int64 first = k - (k & 1);
                    const Ticks pairStart = exacttime::stepStart (cycle, first), pairEnd = exacttime::stepStart (cycle, first + 2);
                    const Ticks start = grid.startOf (k, &pairs);
                    if ((k & 1) == 0)
                    {
                        ASSERT_EQ (start, pairStart);
                    }
                    else if (amount == 0.5)
                    {
                        ASSERT_EQ (start, exacttime::stepStart (cycle, k));
                    }
                    else
                    {
                        // On the tick at or after the turning point (within what a double's
                        // product of the two keeps of the pair's length).
                        const auto length = (long double) (pairEnd - pairStart);
                        const auto off = (long double) (start - pairStart) - (long double) turn * length;
                        ASSERT_GE (off, -length * 0x1p-52L);
                        ASSERT_LT (off, 1.0L + length * 0x1p-52L);
                    }
                    ASSERT_EQ (grid.keyAt (start - 1, &pairs), k - 1);
                    ASSERT_EQ (grid.keyAt (start, &pairs), k);
                    ASSERT_EQ (grid.keyAt (start + 1, &pairs), k);
                    ASSERT_EQ (grid.pairAt (start), k / 2);
                    // A point through the step lies evenly between its start and the next step's.
                    const Ticks next = grid.startOf (k + 1, &pairs);
                    ASSERT_EQ (grid.pointIn (k, 0.0, &pairs), start);
                    ASSERT_EQ (grid.pointIn (k, 1.0, &pairs), next);
                    for (const double f : { 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 0.75 })
                    {
                        const auto off = (long double) (grid.pointIn (k, f, &pairs) - start) - (long double) f * (long double) (next - start);
                        ASSERT_GE (off, -0x1p-40L) << "point " << f;
                        ASSERT_LT (off, 1.0L) << "point " << f;
                    }
                }
            }
}

// keyAt never falls as the position rises and always names the step whose start is the
// last at or before the position: positions swept in random strides through many cycles
// at the song's start and near a million quarter notes, swung and even, every clock.
TEST (StepGrid, KeyAtRisesWithThePositionAndNamesTheStepStartedLast)
{
    std::mt19937_64 rng (7);
    for (int index = 0; index < MasterClock::numClockValues; ++index)
        for (const int type : { 0, 1, 2 })
            for (const double amount : { 0.5, 0.23, 0.77 })
            {
                const Clock clock (index, type, amount);
                const auto& grid = clock.grid();
                const auto& pairs = clock.pairs;
                const Ticks stepTicks = grid.startOf (32, nullptr) / 32;
                for (const double from : { 0.0, 999990.25, songtime::maxQuarters - 600.0 })
                {
                    Ticks t = songtime::toTicks (from);
                    juce::int64 last = grid.keyAt (t, &pairs);
                    for (int i = 0; i < 3000; ++i)
                    {
                        t += (Ticks) (rng() % (juce::uint64) (stepTicks / 3 + 1));
                        const auto key = grid.keyAt (t, &pairs);
                        ASSERT_GE (key, last) << "clock " << index << "/" << type << ", swing " << amount << " at tick " << t;
                        ASSERT_LE (grid.startOf (key, &pairs), t);
                        ASSERT_GT (grid.startOf (key + 1, &pairs), t);
                        ASSERT_EQ (grid.pairAt (t), key / 2);
                        last = key;
                    }
                }
            }
}

// A cycle that is no clock value, or a rate factor out of its range, plays a bar; a new
// cycle moves the grid's version on, the same one does not.
TEST (StepGrid, CyclesOutsideTheClockPlayABarAndChangesAreCounted)
{
    StepGrid grid;
    const auto bar = (Ticks) 4 * songtime::ticksPerQuarter;
    const std::pair<double, double> bad[] = { { 0.0, 1.0 }, { -4.0, 1.0 }, { 2048.0, 1.0 }, { 4.0, 0.0 }, { 4.0, 11.0 }, { std::nan (""), 1.0 }, { 4.0, std::nan ("") } };
    for (const auto& [quarters, factor] : bad)
    {
        grid.setCycle (quarters, factor);
        EXPECT_EQ (grid.startOf (16, nullptr), bar) << quarters << " / " << factor;
    }
    grid.setCycle (2.0, 1.0);
    const auto v = grid.version();
    grid.setCycle (2.0, 1.0);
    EXPECT_EQ (grid.version(), v);
    grid.setCycle (2.0, 1.5);
    EXPECT_NE (grid.version(), v);
    EXPECT_EQ (grid.startOf (16, nullptr), (Ticks) songtime::ticksPerQuarter * 4 / 3);
}
