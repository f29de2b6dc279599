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

    void initialise (const vykWavetableHandler::WaveFunc& f)
    {
        bool unit = true;
        table.initialise ([&f, &unit] (float x)
                          {
                              const float v = f (x);
                              unit = unit && v >= 0.0f && v <= 1.0f;
                              return v; },
                          0.0f, 1.0f, (size_t) numPoints);
        withinUnit = unit;
    }

    // Phases outside 0..1 (and non-finite ones) are limited so the read stays inside the table.
    float operator() (float phase) const noexcept
    {
        phase = phase > 0.0f ? (phase < 1.0f ? phase : 1.0f) : 0.0f;
        return table.processSampleUnchecked (phase);
    }

    // The table segment a phase is read from (0..numPoints - 1, the last one holding phase
    // 1 alone). Between two segment boundaries the value follows the phase in one direction.
    static int segmentOf (float phase) noexcept
    {
        phase = phase > 0.0f ? (phase < 1.0f ? phase : 1.0f) : 0.0f;
        return (int) ((float) (numPoints - 1) * phase);
    }
    // Whether every point of the table lies in 0..1 (and so every value read).
    bool isWithinUnit() const noexcept { return withinUnit; }

private:
    juce::dsp::LookupTableTransform<float> table;
    bool withinUnit = false;
};

// The tables of some shape ids, in the order asked for. They are the same for every
// engine that asks for the same ids: the first request builds them and every later one
// shares them, read-only, until the last holder lets them go.
class VykMod_WaveTables
{
public:
    const VykMod_WaveTable& operator[] (size_t index) const noexcept { return (*tables)[index]; }
    size_t size() const noexcept { return tables != nullptr ? tables->size() : 0; }
    bool empty() const noexcept { return size() == 0; }

private:
    friend VykMod_WaveTables makeWaveTables (const vykWavetableHandler&, std::initializer_list<int>);
    std::shared_ptr<const std::vector<VykMod_WaveTable>> tables;
};

VykMod_WaveTables makeWaveTables (const vykWavetableHandler& handler, std::initializer_list<int> ids);
