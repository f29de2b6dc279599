#pragma once

#include <juce_dsp/juce_dsp.h>
#include <array>
#include <vector>

// Small signal helpers used on the audio thread: a phase generator, a slew, an
// interpolating table and the swing table that bends the step ramp.
namespace vyk::vykdsp
{
// Phase 0..1 at a rate in cycles per second, with a 10 ms glide on rate changes.
template <typename T>
class VykPhasor
{
public:
    void prepare (const juce::dsp::ProcessSpec& s);
    void setBpm (T tempo);
    void setSyncedState (T v) noexcept { synced = v > T (0.5); }
    void setPhaseOffset (float v) noexcept;
    void syncToHost (T ppq) noexcept;
    void setRate (T r) noexcept;
    // Writes n phase values into every channel of the block; true when the phase wrapped.
    bool process (juce::dsp::AudioBlock<T>& block, int n) noexcept;

    bool synced = false;
    T currentRate = 0, targetRate = 0;
    int glideCount = 0;
    T glideStep = 0;
    int glideLength = 0;
    T sampleRate = 1000, invSampleRate = T (0.001), samplesPerBeat = 500, bpm = 120;
    T phase = 0, phaseOffset = 0;
};

// One-pole slew with separate rise and fall times, on at most two channels.
template <typename T>
class VykSlide
{
public:
    void prepare (const juce::dsp::ProcessSpec& s) noexcept { sampleRate = (T) s.sampleRate; }
    void setSlideUp (T seconds) noexcept { upCoef = T (1) / juce::jmax (sampleRate * seconds, T (10)); }
    void setSlideDown (T seconds) noexcept { downCoef = T (1) / juce::jmax (sampleRate * seconds, T (10)); }
    void processBlock (juce::dsp::AudioBlock<T>& block, int n) noexcept;

    T sampleRate = 1000;
    T last[2] { 0, 0 };
    T upCoef = T (0.001), downCoef = T (0.001);
};

// A table read over 0..1 with a scale factor and optional linear interpolation.
template <typename T>
class VykLookupTable
{
public:
    VykLookupTable() : data (1, T (0)) {}

    void initialise (int n);
    void setTableValues (int i, T v) noexcept
    {
        if (juce::isPositiveAndBelow (i, (int) data.size())) data[(size_t) i] = v;
    }
    void setTableFromArray (const juce::Array<T>& values);
    // Index scale * x; x outside 0..1 is held at the table's ends.
    T getUnchecked (T x) const noexcept;

    bool interpolate = true;
    std::vector<T> data;
    T scale = 0;
};

// Bends a 16-step phase ramp so that the second step of every pair starts late
// (depth above 1) or early (below 1).
template <typename T>
class VykSwinger
{
public:
    VykSwinger();

    void setSwingDepth (T d) noexcept { swingDepth = d == T (0.5) ? T (1) : T (1.5) * d + T (0.3); }
    void updateSwingTable() noexcept;
    void setSwingDepthAndUpdateTable (T d) noexcept { setSwingDepth (d); updateSwingTable(); }
    void makeNewSwingTable() noexcept;
    void processBlock (juce::dsp::AudioBlock<T>& block, int n) noexcept;
    T map (T r) const noexcept;

    int tableSize = 512, stepsPerCycle = 16;
    T swingDepth = 1, lastDepth = 0;
    std::array<T, 3> breakPoints { 0, 1, 2 };
    VykLookupTable<T> swingTable;
};
}
