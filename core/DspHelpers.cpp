#include "core/DspHelpers.h"

namespace vyk::vykdsp
{
//==============================================================================
template <typename T>
void VykPhasor<T>::prepare (const juce::dsp::ProcessSpec& s)
{
    sampleRate = (T) juce::jmax (s.sampleRate, 1000.0);
    invSampleRate = T (1) / sampleRate;
    glideLength = (int) std::floor (sampleRate * T (0.01));
    currentRate = targetRate;
    glideCount = 0;
    samplesPerBeat = sampleRate * T (60) / bpm;
    phase = 0;
}

template <typename T>
void VykPhasor<T>::setBpm (T tempo)
{
    bpm = std::isfinite (tempo) ? juce::jmax (tempo, T (10)) : T (120);
    samplesPerBeat = sampleRate * T (60) / bpm;
}

template <typename T>
void VykPhasor<T>::setPhaseOffset (float v) noexcept
{
    if ((T) v != phaseOffset)
        phaseOffset = v < 0.0f ? T (0) : (T) juce::jmin (v, 0.9999f);
}

template <typename T>
void VykPhasor<T>::syncToHost (T ppq) noexcept
{
    if (! synced || ! std::isfinite (ppq))
        return;
    const T cycles = targetRate * invSampleRate * samplesPerBeat * ppq;
    phase = cycles - std::floor (cycles);
}

template <typename T>
void VykPhasor<T>::setRate (T r) noexcept
{
    if (r == targetRate || ! std::isfinite (r))
        return;
    if (glideLength > 0)
    {
        targetRate = r;
        glideCount = glideLength;
        glideStep = (r - currentRate) / (T) glideLength;
    }
    else
    {
        currentRate = targetRate = r;
        glideCount = 0;
    }
}

template <typename T>
bool VykPhasor<T>::process (juce::dsp::AudioBlock<T>& block, int n) noexcept
{
    n = juce::jmin (n, (int) block.getNumSamples());
    if (n < 1 || block.getNumChannels() == 0)
        return false;

    const T start = phase;
    T* out = block.getChannelPointer (0);
    auto shown = [this] (T p) { return phaseOffset == T (0) ? p : std::fmod (p + phaseOffset, T (1)); };

    if (glideCount < 1)
    {
        const T inc = targetRate * invSampleRate;
        T p = phase;
        for (int i = 0; i < n; ++i)
        {
            out[i] = shown (p);
            p = std::fmod (p + inc, T (1));
        }
        phase = std::fmod (start + (T) n * inc, T (1));
        if (phase < 0) phase += T (1);
    }
    else
    {
        // The glide is computed straight into the output, so any block length works.
        T p = phase;
        for (int i = 0; i < n; ++i)
        {
            out[i] = shown (p);
            if (glideCount > 0)
            {
                --glideCount;
                currentRate = glideCount == 0 ? targetRate : currentRate + glideStep;
            }
            p = std::fmod (p + currentRate * invSampleRate, T (1));
            if (p < 0) p += T (1);
        }
        phase = p;
    }

    for (size_t ch = 1; ch < block.getNumChannels(); ++ch)
        std::copy (out, out + n, block.getChannelPointer (ch));

    return phase < start;
}

//==============================================================================
template <typename T>
void VykSlide<T>::processBlock (juce::dsp::AudioBlock<T>& block, int n) noexcept
{
    n = juce::jmin (n, (int) block.getNumSamples());
    const auto channels = juce::jmin ((size_t) 2, block.getNumChannels());
    for (size_t c = 0; c < channels; ++c)
    {
        T* x = block.getChannelPointer (c);
        T y = last[c];
        for (int i = 0; i < n; ++i)
        {
            y = y + (x[i] - y) * (x[i] > y ? upCoef : downCoef);
            x[i] = y;
        }
        last[c] = y;
    }
}

//==============================================================================
template <typename T>
void VykLookupTable<T>::initialise (int n)
{
    n = juce::jmax (1, n);
    data.resize ((size_t) n + 1, T (0));
    scale = (T) (n - 1);
    data[(size_t) n] = data[(size_t) n - 1];
}

template <typename T>
void VykLookupTable<T>::setTableFromArray (const juce::Array<T>& values)
{
    data.assign (values.begin(), values.end());
    data.push_back (values.isEmpty() ? T (0) : values.getFirst());
}

template <typename T>
T VykLookupTable<T>::getUnchecked (T x) const noexcept
{
    const int last = (int) data.size() - 1;
    if (last < 1)
        return data.empty() ? T (0) : data[0];
    const T pos = juce::jlimit (T (0), juce::jlimit (T (0), (T) last, scale), scale * (std::isfinite (x) ? juce::jlimit (T (0), T (1), x) : T (0)));
    const int i = juce::jmin ((int) pos, last - 1);
    const T v = data[(size_t) i];
    return interpolate ? v + (pos - (T) i) * (data[(size_t) i + 1] - v) : v;
}

//==============================================================================
template <typename T>
VykSwinger<T>::VykSwinger()
{
    swingTable.initialise (tableSize + 1);   // 513 entries plus the guard: storage for every rebuild
    swingTable.data.assign ((size_t) tableSize + 1, T (0));
    swingTable.scale = (T) (tableSize - 1);
}

template <typename T>
void VykSwinger<T>::updateSwingTable() noexcept
{
    if (swingDepth != lastDepth)
    {
        lastDepth = swingDepth;
        makeNewSwingTable();
    }
}

template <typename T>
void VykSwinger<T>::makeNewSwingTable() noexcept
{
    const T d = juce::jlimit (T (0.01), T (1.99), swingDepth);
    const T half = (T) stepsPerCycle / T (2);
    for (int i = 0; i < tableSize; ++i)
    {
        const T x = (T) i / (T) (tableSize - 1) * half;
        const T f = std::fmod (x, T (1));
        const T u = T (2) * f;
        const T y = u < d ? u / d : breakPoints[1] + (u - d) / (breakPoints[2] - d);
        swingTable.data[(size_t) i] = (T (2) * (x - f) + y) / (T) stepsPerCycle;
    }
    swingTable.data[(size_t) tableSize] = swingTable.data[0];
}

template <typename T>
T VykSwinger<T>::map (T r) const noexcept
{
    const T x = juce::jlimit (T (0), T (1), std::isfinite (r) ? r : T (0));
    const T pos = x * (T) (tableSize - 1);
    const int i = juce::jmin ((int) pos, tableSize - 1);
    const T v = swingTable.data[(size_t) i];
    return v + (pos - (T) i) * (swingTable.data[(size_t) i + 1] - v);
}

template <typename T>
void VykSwinger<T>::processBlock (juce::dsp::AudioBlock<T>& block, int n) noexcept
{
    n = juce::jmin (n, (int) block.getNumSamples());
    if (n < 1 || block.getNumChannels() == 0)
        return;
    T* r = block.getChannelPointer (0);
    for (int i = 0; i < n; ++i)
        r[i] = map (r[i]);
}

template class VykPhasor<float>;
template class VykPhasor<double>;
template class VykSlide<float>;
template class VykLookupTable<float>;
template class VykLookupTable<double>;
template class VykSwinger<double>;
}
