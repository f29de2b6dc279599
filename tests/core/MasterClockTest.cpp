#include <gtest/gtest.h>
#include "engines/pipeline/MasterClock.h"
#include "engines/pipeline/SeqCtrlData.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
using vyk::vykdsp::VykSwinger;

// The ramp as a buffer of every sample, as the sequencer filled it before the clock
// described its blocks: the phase from the host position, fmod per sample, then the
// swing map over the buffer.
std::vector<double> perSampleRamp (const MasterClock& clock, double pos, int n, VykSwinger* swing)
{
    if (! std::isfinite (pos))
        pos = 0.0;
    const double inc = clock.phaseInc;
    const double cycles = std::abs (pos) * inc * clock.samplesPerBeat;
    double x = cycles - std::floor (cycles);
    if (pos < 0.0)
        x = -x;
    const double x0 = x + (x >= 0.0 ? inc * 1.0e-6 : 0.0);
    std::vector<double> ramp ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double xi = x0 + (double) (i + 1) * inc;
        ramp[(size_t) i] = xi >= 0.0 ? std::fmod (xi, 1.0) : -1.0;
    }
    if (swing != nullptr)
        for (auto& v : ramp)
            v = swing->exactMap (v); // the clock swings by the exact map, whatever table is built
    return ramp;
}

int scanForStep (const std::vector<double>& ramp, int step)
{
    for (size_t i = 0; i < ramp.size(); ++i)
        if (ramp[i] >= 0.0 && ClockRamp::stepOf (ramp[i]) == step)
            return (int) i;
    return (int) ramp.size();
}

// The first sample in which a step after `key` (cycle x 16 + step) starts, by scanning
// the phase a millionth of a sample before each sample's end; the cycle is the unswung
// phase's whole part (the swing stays within a cycle).
int scanForKeyAbove (int n, double start, double inc, const VykSwinger* swing, juce::int64 key)
{
    for (int i = 0; i < n; ++i)
    {
        const double x = start + ((double) i + 1.0 - 2.0e-6) * inc;
        const double f = x - std::floor (x);
        if (x >= 0.0 && (juce::int64) std::floor (x) * 16 + std::min ((int) std::floor ((swing != nullptr ? swing->exactMap (f) : f) * 16.0), 15) > key)
            return i;
    }
    return n;
}

int scanForStart (const std::vector<double>& ramp)
{
    for (size_t i = 0; i < ramp.size(); ++i)
        if (ramp[i] >= 0.0)
            return (int) i;
    return (int) ramp.size();
}
} // namespace

// The clock describes each block instead of filling it, and finds the sample a step
// starts at (the first whose step count passes a given one) by searching instead of
// scanning. Every value, the start of every step and
// of the song, and the phase the block ends at must be bit for bit what the per-sample
// ramp gives: over tempos, clock values and types, sample rates where a block holds many
// cycles, swing (the exact map and a built table), block sizes from 1 to 4096, stops,
// jumps back, host loops and positions before the song start.
TEST (MasterClock, BlocksMatchThePerSampleRamp)
{
    struct Clock
    {
        double sampleRate, bpm;
        int index, type;
    };
    const Clock clocks[] = {
        { 48000.0, 120.0, 7, 0 },
        { 48000.0, 97.3, 6, 1 },
        { 44100.0, 173.0, 8, 2 },
        { 96000.0, 60.0, 5, 0 },
        { 48000.0, 999.0, 9, 2 },
        { 2000.0, 999.0, 9, 0 }, // about 34 cycles in a block of 4096
        { 1000.0, 41.0, 0, 1 },
    };
    struct Swing
    {
        bool on;
        double amount;
        bool table; // the table built for this amount
    };
    const Swing swings[] = { { false, 0.5, false }, { true, 0.5, true }, { true, 0.23, false }, { true, 0.61, true }, { true, 0.77, false } };
    const int blockSizes[] = { 64, 1, 7, 512, 63, 130, 4096, 333, 17, 255, 2 };

    int trigs = 0, wraps = 0;
    for (const auto& cl : clocks)
        for (const auto& sw : swings)
        {
            SeqCtrlData data;
            data.clockIndex = cl.index;
            data.clockType = cl.type;
            MasterClock clock (data);
            clock.prepare ({ cl.sampleRate, 4096, 2 });
            clock.reset();
            clock.setBpm (cl.bpm);
            VykSwinger swinger;
            swinger.setSwingDepth (sw.amount);
            if (sw.table)
                swinger.updateSwingTable();
            SwingPairs pairs; // every pair at the one depth
            pairs.setUniform (sw.amount);

            double ppq = -0.37; // before the song start
            for (int b = 0; b < 160; ++b)
            {
                const int n = blockSizes[b % std::size (blockSizes)];
                if (b == 60)
                    clock.reset(); // a stop, and the transport starts again from there
                if (b == 90)
                    ppq = 1.75; // a jump back, as a host loop does
                if (b == 120)
                    ppq = std::nextafter (2.0, 0.0); // just before a bar line

                auto ramp = clock.processBlock (0, ppq, n);
                if (sw.on)
                    ramp.swing = &pairs;
                const auto expected = perSampleRamp (clock, ppq, n, sw.on ? &swinger : nullptr);
                const auto where = [&]
                { return ::testing::Message() << cl.sampleRate << " Hz, " << cl.bpm << " bpm, clock " << cl.index << "/" << cl.type << ", swing " << (sw.on ? sw.amount : -1.0) << ", block " << b; };

                ASSERT_EQ (ramp.length, n) << where();
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (ramp[i], expected[(size_t) i]) << where() << ", sample " << i;
                ASSERT_EQ (ramp.firstNonNegative(), scanForStart (expected)) << where();
                if (ramp.start >= 0.0)
                {
                    const auto firstKey = ramp.keyAt (0.0);
                    for (juce::int64 key = firstKey - 1; key < firstKey + 40; ++key)
                        ASSERT_EQ (ramp.firstAbove (0, n, key), scanForKeyAbove (n, ramp.start, ramp.inc, sw.on ? &swinger : nullptr, key))
                            << where() << ", above " << key;
                }

                const double x = ramp.start - (ramp.start >= 0.0 ? clock.phaseInc * 1.0e-6 : 0.0);
                EXPECT_EQ (clock.phase, x + (double) n * clock.phaseInc) << where();

                const int last = ClockRamp::stepOf (expected.back());
                trigs += scanForStep (expected, last) > 0 ? 1 : 0;
                wraps += expected.front() > expected.back() ? 1 : 0;
                ppq += (double) n / (60.0 / cl.bpm * cl.sampleRate);
            }
        }
    // The blocks cover step starts inside the block and wraps, not only quiet blocks.
    EXPECT_GT (trigs, 1000);
    EXPECT_GT (wraps, 100);
}

// The searches rely on the swing map never falling within a cycle: for the exact map
// and a built table, at the doubles around every point where two table segments meet
// and through each segment, each value is at least the one before.
TEST (MasterClock, SwingMapNeverFallsWithinACycle)
{
    std::vector<double> xs;
    for (int i = 0; i < VykSwinger::tableSize; ++i)
    {
        double edge = (double) i / (VykSwinger::tableSize - 1);
        for (int k = 0; k < 3; ++k)
            edge = std::nextafter (edge, 0.0);
        for (int k = 0; k < 7; ++k, edge = std::nextafter (edge, 2.0))
            xs.push_back (edge);
        for (int j = 1; j < 16; ++j)
            xs.push_back ((i + j / 16.0) / (VykSwinger::tableSize - 1));
    }
    std::sort (xs.begin(), xs.end());

    for (const double amount : { 0.23, 0.4, 0.5, 0.61, 0.77 })
        for (const bool table : { false, true })
        {
            VykSwinger swinger;
            swinger.setSwingDepth (amount);
            if (table)
                swinger.updateSwingTable();
            double previous = -1.0;
            for (const double x : xs)
            {
                if (x < 0.0 || x >= 1.0)
                    continue;
                const double y = swinger.map (x);
                ASSERT_GE (y, previous) << "swing " << amount << (table ? " (table)" : "") << " at " << x;
                previous = y;
            }
        }
}
