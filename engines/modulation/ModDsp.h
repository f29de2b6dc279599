#pragma once

#include <juce_dsp/juce_dsp.h>
#include <array>
#include <cmath>

// Small DSP building blocks of the modulator engines: a phase generator that runs free
// or locked to the host position, a one-pole slew and the swing map of the step LFO.
// Everything here runs on the audio thread and never allocates.
namespace vykmod
{
// Fractional part in 0..1 (also for negative input); 0 for non-finite input.
inline double wrap01 (double x) noexcept
{
    if (! std::isfinite (x)) return 0.0;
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
        phase = 0.0;
    }

    // A missing (0 or negative) or non-finite tempo keeps the previous one; slower than
    // 10 bpm counts as 10.
    void setBpm (float newBpm) noexcept
    {
        if (std::isfinite (newBpm) && newBpm > 0.0f)
            bpm = std::max (newBpm, 10.0f);
    }
    float getBpm() const noexcept { return bpm; }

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
        current = target = sanitiseRate (hz);
        glideLeft = 0;
    }

    // Glides from the current rate to `hz` over 10 ms.
    void glideTo (double hz) noexcept
    {
        hz = sanitiseRate (hz);
        if (hz == target && glideLeft == 0 && current == target)
            return;
        target = hz;
        if (glideLength < 1) { current = target; glideLeft = 0; return; }
        glideLeft = glideLength;
        glideStep = (target - current) / glideLength;
    }

    double getTargetRate() const noexcept { return target; }
    double getCurrentRate() const noexcept { return current; }
    double getSampleRate() const noexcept { return sampleRate; }

    void syncToHost (double ppq) noexcept
    {
        if (! synced || ! std::isfinite (ppq))
            return;
        const double cycles = target * 60.0 / (double) bpm * ppq;
        if (std::isfinite (cycles))
            phase = wrap01 (cycles);
    }

    double getPhase() const noexcept { return phase; }
    void setPhase (double p) noexcept { phase = wrap01 (p); }

    // Writes n phase values (offset added, wrapped to 0..1) and advances the phase.
    void process (T* dest, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            dest[i] = (T) (offset == 0.0 ? phase : wrap01 (offset + phase));
            if (glideLeft > 0)
            {
                current += glideStep;
                if (--glideLeft == 0) current = target;
            }
            phase += current / sampleRate;
            if (phase >= 1.0)
                phase = phase < 2.0 ? phase - 1.0 : wrap01 (phase);
        }
    }

    void process (juce::dsp::AudioBlock<T>& block, int n) noexcept
    {
        n = juce::jlimit (0, (int) block.getNumSamples(), n);
        if (block.getNumChannels() == 0) return;
        process (block.getChannelPointer (0), n);
        if (block.getNumChannels() > 1)
            std::copy (block.getChannelPointer (0), block.getChannelPointer (0) + n, block.getChannelPointer (1));
    }

private:
    // Rates are kept finite and below a quarter of the sample rate so that the phase
    // stays meaningful; negative rates are taken by magnitude.
    double sanitiseRate (double hz) const noexcept
    {
        if (! std::isfinite (hz)) return 0.0;
        return std::min (std::abs (hz), sampleRate * 0.25);
    }

    bool synced = false;
    double sampleRate = 44100.0;
    int glideLength = 441, glideLeft = 0;
    double current = 0.0, target = 0.0, glideStep = 0.0;
    double phase = 0.0, offset = 0.0;
    float bpm = 120.0f;
};

// One-pole slew with separate rise and fall coefficients; its state persists across blocks.
class VykSlide
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept
    {
        sampleRate = std::isfinite (spec.sampleRate) && spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    }
    void setSlideUp (double seconds) noexcept   { up = coefficient (seconds); }
    void setSlideDown (double seconds) noexcept { down = coefficient (seconds); }

    void process (float* data, int n) noexcept
    {
        if (! std::isfinite (y)) y = 0.0f;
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
// of the pair's time. Kept as a 512-point interpolated table.
class VykSwinger
{
public:
    static constexpr int tableSize = 512;

    VykSwinger() { rebuild(); }

    void setSwingDepth (float s) noexcept
    {
        if (! std::isfinite (s)) s = 0.5f;
        depth = s == 0.5f ? 1.0 : (double) s * 1.5 + 0.3;
    }
    double getDepth() const noexcept { return depth; }

    void updateSwingTable() noexcept
    {
        if (depth != builtDepth)
            rebuild();
    }

    double map (double x) const noexcept
    {
        x = std::isfinite (x) ? juce::jlimit (0.0, 1.0, x) : 0.0;
        const double pos = x * (tableSize - 1);
        const int i = juce::jlimit (0, tableSize - 1, (int) pos);
        return table[(size_t) i] + (table[(size_t) i + 1] - table[(size_t) i]) * (pos - i);
    }

    void process (double* data, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            data[i] = map (data[i]);
    }

    // The exact map the table samples.
    static double swingMap (double x, double d) noexcept
    {
        const double half = juce::jlimit (0.01, 0.99, d * 0.5);
        const double pairPos = x * 8.0;
        const double pair = std::min (std::floor (pairPos), 7.0);
        const double u = pairPos - pair;
        const double local = u < half ? 0.5 * u / half : 0.5 + 0.5 * (u - half) / (1.0 - half);
        return (pair + local) / 8.0;
    }

private:
    void rebuild() noexcept
    {
        for (int i = 0; i < tableSize; ++i)
            table[(size_t) i] = swingMap ((double) i / (tableSize - 1), depth);
        table[tableSize] = table[tableSize - 1];
        builtDepth = depth;
    }

    double depth = 1.0, builtDepth = -1.0;
    std::array<double, tableSize + 1> table {};
};
}
