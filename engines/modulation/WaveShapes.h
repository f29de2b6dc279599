#pragma once

#include <juce_dsp/juce_dsp.h>
#include <functional>
#include <memory>
#include <vector>

// The wave shapes the modulator engines play. One provider is shared by every engine;
// each engine samples the shapes it needs into 128-point tables when it is built, so
// the audio thread only interpolates tables.
class vykWavetableHandler
{
public:
    using WaveFunc = std::function<float (float)>;

    // The shape with this id (0..3, 6, 7, 9, 10, 12..18); unknown ids give a constant 0.
    WaveFunc getWavetableFunc (int id) const;

    // The shared instance; created by the first user, released with the last.
    static std::shared_ptr<vykWavetableHandler> acquire();
};

// A 128-point table of one shape, read by linear interpolation at a phase 0..1.
class VykMod_WaveTable
{
public:
    static constexpr int numPoints = 128;

    void initialise (const vykWavetableHandler::WaveFunc& f) { table.initialise (f, 0.0f, 1.0f, (size_t) numPoints); }

    // Phases outside 0..1 (and non-finite ones) are limited so the read stays inside the table.
    float operator() (float phase) const noexcept
    {
        phase = phase > 0.0f ? (phase < 1.0f ? phase : 1.0f) : 0.0f;
        return table.processSampleUnchecked (phase);
    }

private:
    juce::dsp::LookupTableTransform<float> table;
};

// Builds the tables of the given shape ids in order.
std::vector<VykMod_WaveTable> makeWaveTables (const vykWavetableHandler& handler, std::initializer_list<int> ids);

// A table played cyclically: N values plus one guard entry equal to the first, so that
// interpolation across the wrap needs no special case.
template <typename T>
class VykMod_LookupTable
{
public:
    // Sizes the table to n + 1 zero entries and keeps the storage for later updates.
    void initialise (int n)
    {
        values.assign ((size_t) juce::jmax (1, n) + 1, T (0));
        scale = (T) juce::jmax (0, n - 1);
    }

    // Copies the values (at most the initialised size) and appends the guard entry.
    // Does not allocate once initialised for at least as many values.
    void setTableFromArray (const T* src, int n) noexcept
    {
        n = juce::jlimit (0, (int) values.size() - 1, n);
        std::copy (src, src + n, values.begin());
        values[(size_t) n] = n > 0 ? values[0] : T (0);
    }
    void setTableFromArray (const juce::Array<T>& src) noexcept { setTableFromArray (src.begin(), src.size()); }

    int size() const noexcept { return (int) values.size(); }
    T operator[] (int i) const noexcept { return values[(size_t) juce::jlimit (0, size() - 1, i)]; }
    T getScale() const noexcept { return scale; }

    // Value at position phase * scale, linearly interpolated; phase limited to 0..1.
    T get (T phase) const noexcept
    {
        phase = phase > T (0) ? (phase < T (1) ? phase : T (1)) : T (0);
        const T x = phase * scale;
        const int i = juce::jlimit (0, juce::jmax (0, size() - 2), (int) x);
        return values[(size_t) i] + (values[(size_t) i + 1] - values[(size_t) i]) * (x - (T) i);
    }

private:
    std::vector<T> values { T (0), T (0) };
    T scale = 0;
};
