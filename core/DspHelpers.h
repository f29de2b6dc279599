#pragma once

#include <juce_dsp/juce_dsp.h>
#include <array>
#include <cmath>
#include <vector>

// Small signal helpers of the audio thread, shared by the main engine and the
// modulator engines: a phase generator that runs free or locked to the host position,
// a one-pole slew, a cyclic interpolating table and the swing map that bends a 16-step
// ramp. Nothing here allocates once prepared.
namespace vyk::vykdsp
{
// Fractional part in 0..1 (also for negative input); 0 for non-finite input.
inline double wrap01 (double x) noexcept
{
    if (! std::isfinite (x))
        return 0.0;
    const double f = x - std::floor (x);
    return f >= 1.0 ? 0.0 : (f < 0.0 ? 0.0 : f);
}

// Phase generator. The rate is either set at once or glides linearly to a new target
// over 10 ms. When synced, `syncToHost` puts the phase where the host position says.
template <typename T>
class VykPhasor
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = std::isfinite (spec.sampleRate) ? std::max (spec.sampleRate, 1000.0) : 44100.0;
        glideLength = (int) std::floor (sampleRate * 0.01);
        glideLeft = 0;
        current = target;
        setKnownPhase (0.0);
        rebase();
    }

    // A missing (0 or negative) or non-finite tempo keeps the previous one; slower than
    // 10 bpm counts as 10.
    void setBpm (double newBpm) noexcept
    {
        if (std::isfinite (newBpm) && newBpm > 0.0)
            bpm = std::max (newBpm, 10.0);
    }
    double getBpm() const noexcept { return bpm; }

    void setSyncedState (float v) noexcept { synced = v > 0.5f; }
    void setSynced (bool s) noexcept { synced = s; }
    bool isSynced() const noexcept { return synced; }

    void setPhaseOffset (float v) noexcept
    {
        offset = std::isfinite (v) ? juce::jlimit (0.0, 0.9999, (double) v) : 0.0;
    }

    // Rate in Hz, current and target together.
    void setRate (double hz) noexcept
    {
        hz = sanitiseRate (hz);
        if (hz != current || glideLeft > 0)
            rebase();
        current = target = hz;
        glideLeft = 0;
    }

    // Glides from the current rate to `hz` over 10 ms. A glide already on its way to `hz`
    // goes on as it was: it ends 10 ms after it began, wherever blocks start.
    void glideTo (double hz) noexcept
    {
        hz = sanitiseRate (hz);
        if (hz == target && (glideLeft > 0 || current == target))
            return;
        target = hz;
        if (glideLength < 1)
        {
            settlePhase(); // worked out at the rate it ran at
            current = target;
            ++anchorId;
            glideLeft = 0;
            return;
        }
        glideLeft = glideLength;
        glideStep = (target - current) / glideLength;
    }

    double getTargetRate() const noexcept { return target; }
    double getCurrentRate() const noexcept { return current; }
    double getSampleRate() const noexcept { return sampleRate; }

    // The turns at the target rate from the song's start to a host position.
    double cyclesAt (double ppq) const noexcept { return target * 60.0 / bpm * ppq; }
    void syncToHost (double ppq) noexcept
    {
        if (! synced || ! std::isfinite (ppq))
            return;
        const double cycles = cyclesAt (ppq);
        if (std::isfinite (cycles))
        {
            setKnownPhase (wrap01 (cycles));
            rebase();
        }
    }

    double getPhase() const noexcept { return phaseKnown ? phase : steadyPhase (anchor, current / sampleRate, count); }
    void setPhase (double p) noexcept
    {
        setKnownPhase (wrap01 (p));
        rebase();
    }

    // Writes n phase values (offset added, wrapped to 0..1) and advances the phase.
    void process (T* dest, int n) noexcept { run<true> (dest, n); }

    // Moves the phase on by n samples exactly as process() would, writing nothing.
    void advance (int n) noexcept { run<false> (nullptr, n); }

    // The phase process() writes at sample i of a block of at most i + 1 samples, read
    // before the block (valid while the rate does not glide; see isGliding()).
    double phaseAt (int i) const noexcept
    {
        const double p = steadyPhase (anchor, current / sampleRate, count + i);
        return offset == 0.0 ? p : wrap01 (offset + p);
    }
    bool isGliding() const noexcept { return glideLeft > 0; }

    // The same, with the number of turns before sample i: the wraps of the phase and of the
    // phase with its offset, counted so that it never falls as i grows. Samples with the
    // same turns lie on one rising stretch of phases.
    double phaseAt (int i, juce::int64& turns) const noexcept
    {
        const double x = anchor + (double) (count + i) * (current / sampleRate);
        const juce::int64 whole = x < 1.0 ? 0 : (juce::int64) x;
        const double p = steadyPhase (anchor, current / sampleRate, count + i);
        if (offset == 0.0)
        {
            turns = 2 * whole;
            return p;
        }
        const double y = offset + p;
        turns = 2 * whole + (y >= 1.0 ? 1 : 0);
        return wrap01 (y);
    }
    // The phase getPhase() gives after advance (n) (without the offset; valid while the
    // rate does not glide).
    double phaseAfter (int n) const noexcept { return steadyPhase (anchor, current / sampleRate, count + n); }
    // Phase step per sample at the current rate.
    double getIncrement() const noexcept { return current / sampleRate; }
    // Samples run since the anchor, and a number that changes with every new anchor or
    // rate: what phaseAfter() gives for a sample of the run stays the same while both hold.
    juce::int64 getCount() const noexcept { return count; }
    juce::uint64 getAnchorId() const noexcept { return anchorId; }
    void process (juce::dsp::AudioBlock<T>& block, int n) noexcept
    {
        n = juce::jlimit (0, (int) block.getNumSamples(), n);
        if (block.getNumChannels() == 0)
            return;
        process (block.getChannelPointer (0), n);
        if (block.getNumChannels() > 1)
            std::copy (block.getChannelPointer (0), block.getChannelPointer (0) + n, block.getChannelPointer (1));
    }

private:
    // At a steady rate the phase is counted from an anchor (the phase where the rate, the
    // position or a glide last set it) with no running sum: a block that is only advanced
    // ends on the same phase as one that is written, and a whole cycle lands on its sample.
    // The anchor is in 0..1 and the increment at most a quarter, so subtracting the whole
    // part is exact.
    static double steadyPhase (double start, double inc, juce::int64 k) noexcept
    {
        const double x = start + (double) k * inc;
        return x < 1.0 ? x : x - (double) (juce::int64) x;
    }
    // x - floor (x) for 0 <= x < 2^31, as steadyPhase() and wrap01() give it.
    static double fractionOf (double x) noexcept { return x - (double) (int) x; }
    // A steady run only counts its samples; the phase they lead to is worked out when it is
    // next needed (getPhase(), a new anchor, a glide), from the same anchor and count.
    void settlePhase() noexcept
    {
        if (! phaseKnown)
            setKnownPhase (steadyPhase (anchor, current / sampleRate, count));
    }
    void setKnownPhase (double p) noexcept
    {
        phase = p;
        phaseKnown = true;
    }
    void rebase() noexcept
    {
        settlePhase();
        anchor = phase;
        count = 0;
        ++anchorId;
    }

    template <bool write>
    void run (T* dest, int n) noexcept
    {
        int i = 0;
        if (glideLeft > 0 && n > 0)
            settlePhase();
        // A glide changes the increment every sample: summed sample by sample.
        for (; i < n && glideLeft > 0; ++i)
        {
            if constexpr (write)
                dest[i] = (T) (offset == 0.0 ? phase : wrap01 (offset + phase));
            current += glideStep;
            if (--glideLeft == 0)
                current = target;
            phase += current / sampleRate;
            if (phase >= 1.0)
                phase = phase < 2.0 ? phase - 1.0 : wrap01 (phase);
            rebase();
        }
        const int m = n - i;
        if (m <= 0)
            return;
        const double inc = current / sampleRate;
        if constexpr (write)
        {
            // The values of steadyPhase() and wrap01() without branches, so that the loops
            // vectorise: the phases stay far below 2^31 and are never negative, so the whole
            // part is the truncation to int, and count + k is exact as a double. The samples
            // come in a multiple of four first, which the compiler vectorises without a
            // remainder loop of its own.
            T* d = dest + i;
            const double base = (double) count;
            const int quads = m & ~3;
            if (offset == 0.0)
            {
                for (int k = 0; k < quads; ++k)
                    d[k] = (T) fractionOf (anchor + (base + (double) k) * inc);
                for (int k = quads; k < m; ++k)
                    d[k] = (T) fractionOf (anchor + (base + (double) k) * inc);
            }
            else
            {
                const double o = offset;
                for (int k = 0; k < quads; ++k)
                    d[k] = (T) fractionOf (o + fractionOf (anchor + (base + (double) k) * inc));
                for (int k = quads; k < m; ++k)
                    d[k] = (T) fractionOf (o + fractionOf (anchor + (base + (double) k) * inc));
            }
        }
        count += m;
        phaseKnown = false;
        if (count >= (juce::int64) 1 << 22) // keeps the product's rounding small
            rebase();
    }

    // Rates are kept finite and below a quarter of the sample rate so that the phase
    // stays meaningful; negative rates are taken by magnitude.
    double sanitiseRate (double hz) const noexcept
    {
        if (! std::isfinite (hz))
            return 0.0;
        return std::min (std::abs (hz), sampleRate * 0.25);
    }

    bool synced = false;
    double sampleRate = 44100.0;
    int glideLength = 441, glideLeft = 0;
    double current = 0.0, target = 0.0, glideStep = 0.0;
    double phase = 0.0, offset = 0.0;
    bool phaseKnown = true; // else the phase follows from the anchor and the count
    double anchor = 0.0;
    juce::int64 count = 0;
    juce::uint64 anchorId = 0;
    double bpm = 120.0;
};

// One-pole slew with separate rise and fall coefficients; its state persists across blocks.
class VykSlide
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = std::isfinite (spec.sampleRate) && spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    }
    void setSlideUp (double seconds) noexcept { up = coefficient (seconds); }
    void setSlideDown (double seconds) noexcept { down = coefficient (seconds); }

    void process (float* data, int n) noexcept
    {
        if (! std::isfinite (y))
            y = 0.0f;
        for (int i = 0; i < n; ++i)
        {
            const float x = data[i];
            y += (x - y) * (x > y ? up : down);
            data[i] = y;
        }
    }

    float getState() const noexcept { return y; }
    void setState (float v) noexcept { y = v; }

private:
    float coefficient (double seconds) const noexcept
    {
        const double d = sampleRate * seconds;
        return (float) (1.0 / (std::isfinite (d) ? std::max (d, 10.0) : 10.0));
    }

    double sampleRate = 44100.0;
    float up = 0.1f, down = 0.1f, y = 0.0f;
};

// Swing map over a 16-step ramp (0..1): in each pair of steps the first lasts depth / 2
// of the pair's time, read as a 512-point interpolated table. The table is built for one
// depth only when asked (updateSwingTable); for any other depth, map() and process()
// work out the two table points around each value from the exact map, which gives the
// same values without building the 512 points (a depth that moves every block costs
// only the points the block's ramp passes). The even map's table is made once per process
// and shared; a swinger keeps a table of its own only for another depth.
class VykSwinger
{
public:
    static constexpr int tableSize = 512;

    VykSwinger() = default;

    // A swing amount 0..1; 0.5 plays even, non-finite amounts count as 0.5.
    void setSwingDepth (double s) noexcept { depth = depthFor (s); }
    // The map's depth for a swing amount; the map's values fall as the depth grows.
    static double depthFor (double s) noexcept
    {
        if (! std::isfinite (s))
            s = 0.5;
        return s == 0.5 ? 1.0 : s * 1.5 + 0.3;
    }
    double getDepth() const noexcept { return depth; }

    // Builds the table for the current depth (the first one for a depth other than the
    // even one takes memory: message thread).
    void updateSwingTable()
    {
        if (depth != builtDepth)
            rebuild();
    }

    double map (double x) const noexcept
    {
        if (depth != builtDepth)
        {
            int index = -1;
            double a = 0.0, b = 0.0;
            return mapPoints (x, index, a, b);
        }
        x = std::isfinite (x) ? juce::jlimit (0.0, 1.0, x) : 0.0;
        const double pos = x * (tableSize - 1);
        const int i = juce::jlimit (0, tableSize - 1, (int) pos);
        const auto& t = *table;
        return t[(size_t) i] + (t[(size_t) i + 1] - t[(size_t) i]) * (pos - i);
    }

    void process (double* data, int n) noexcept
    {
        if (depth == builtDepth)
        {
            for (int i = 0; i < n; ++i)
                data[i] = map (data[i]);
            return;
        }
        // A ramp stays between the same two points for many samples.
        int index = -1;
        double a = 0.0, b = 0.0;
        for (int i = 0; i < n; ++i)
            data[i] = mapPoints (data[i], index, a, b);
    }

    // The exact map the table samples.
    static double swingMap (double x, double d) noexcept;
    // Where the map of depth d turns within a pair of steps: where the pair's second step
    // starts, as a fraction of the pair.
    static double turningPoint (double d) noexcept { return juce::jlimit (0.01, 0.99, d * 0.5); }

private:
    // The pair of steps (0..7) that pos (eight pairs per cycle) lies in. Truncation is the
    // floor of a non-negative value below 8 (and cheaper than the call).
    static double pairOf (double pos) noexcept
    {
        return pos >= 0.0 && pos < 8.0 ? (double) (int) pos : std::min (std::floor (pos), 7.0);
    }
    using Table = std::array<double, tableSize + 1>;
    static const Table& evenTable();
    void rebuild();

    // Table point i for the current depth, as rebuild() computes it.
    double point (int i) const noexcept
    {
        return swingMap ((double) juce::jmin (i, tableSize - 1) / (tableSize - 1), depth);
    }

    // map() from the exact points around x; `index`, `a` and `b` keep the last pair.
    double mapPoints (double x, int& index, double& a, double& b) const noexcept
    {
        x = std::isfinite (x) ? juce::jlimit (0.0, 1.0, x) : 0.0;
        const double pos = x * (tableSize - 1);
        const int i = juce::jlimit (0, tableSize - 1, (int) pos);
        if (i != index)
        {
            index = i;
            a = point (i);
            b = point (i + 1);
        }
        return a + (b - a) * (pos - i);
    }

    double depth = 1.0, builtDepth = 1.0;
    const Table* table = &evenTable();
    std::unique_ptr<Table> ownTable;
};

// A table played cyclically: N values plus one guard entry equal to the first, so that
// interpolation across the wrap needs no special case.
template <typename T>
class VykLookupTable
{
public:
    VykLookupTable() = default;
    // What plays may be the table's own storage: a copy would play the original's.
    VykLookupTable (const VykLookupTable&) = delete;
    VykLookupTable& operator= (const VykLookupTable&) = delete;

    // Sizes the table to n + 1 zero entries and keeps the storage for later updates.
    void initialise (int n)
    {
        values.assign ((size_t) juce::jmax (1, n) + 1, T (0));
        scale = (T) juce::jmax (0, n - 1);
        playOwn();
    }

    // Plays n values plus their guard entry (n + 1 in all) from storage the caller keeps
    // alive and unchanged while it plays: a table shared read-only, or one handed over
    // whole. The table's own storage stays as it is. Does not allocate.
    void view (const T* valuesAndGuard, int n) noexcept
    {
        n = juce::jmax (1, n);
        played = valuesAndGuard;
        count = n + 1;
        scale = (T) (n - 1);
    }

    // Copies the values (at most the initialised size) and appends the guard entry.
    // Does not allocate once initialised for at least as many values.
    void setTableFromArray (const T* src, int n) noexcept
    {
        n = juce::jlimit (0, (int) values.size() - 1, n);
        std::copy (src, src + n, values.begin());
        values[(size_t) n] = n > 0 ? values[0] : T (0);
        playOwn();
    }
    void setTableFromArray (const juce::Array<T>& src) noexcept { setTableFromArray (src.begin(), src.size()); }
    // Whether every value (the guard included) is a finite number.
    bool allFinite() const noexcept
    {
        return std::all_of (played, played + count, [] (T v)
                            { return std::isfinite (v); });
    }

    int size() const noexcept { return count; }
    T operator[] (int i) const noexcept { return played[(size_t) juce::jlimit (0, size() - 1, i)]; }
    T getScale() const noexcept { return scale; }

    // Value at position phase * scale, linearly interpolated; phase limited to 0..1.
    T get (T phase) const noexcept
    {
        phase = phase > T (0) ? (phase < T (1) ? phase : T (1)) : T (0);
        const T x = phase * scale;
        const int i = juce::jlimit (0, juce::jmax (0, size() - 2), (int) x);
        return played[(size_t) i] + (played[(size_t) i + 1] - played[(size_t) i]) * (x - (T) i);
    }
    // The segment get() reads at a phase: between two segment boundaries its value follows
    // the phase in one direction.
    int segmentOf (T phase) const noexcept
    {
        phase = phase > T (0) ? (phase < T (1) ? phase : T (1)) : T (0);
        return juce::jlimit (0, juce::jmax (0, size() - 2), (int) (phase * scale));
    }

private:
    void playOwn() noexcept
    {
        played = values.data();
        count = (int) values.size();
    }

    std::vector<T> values { T (0), T (0) };
    const T* played = values.data();
    int count = 2;
    T scale = 0;
};
} // namespace vyk::vykdsp
