#include "engines/modulation/MacroEngine.h"
#include "core/ChangedFlag.h"
#include <cstring>

template <typename T>
VykMod_MacroEngine<T>::VykMod_MacroEngine (MacroData<T>& d) : data (d)
{
}

template <typename T>
void VykMod_MacroEngine<T>::prepare (const juce::dsp::ProcessSpec& s)
{
    this->keepSpec (s);
    rampLength = (int) std::floor (this->spec.sampleRate * (double) 0.01f);
    held = {}; // the block may be a new one
    for (auto& r : ramps)
    {
        r.reset (rampLength);
        r.setCurrentAndTargetValue (r.getTargetValue());
    }
    ramping = false;
}

template <typename T>
void VykMod_MacroEngine<T>::updateParamState() noexcept
{
    // A knob whose value was not stored since the last look keeps its target. An engine
    // looks at every knob the first time (the flag may be another engine's).
    if (! vykTakeFlag (data.changed) && ! firstLook)
        return;
    firstLook = false;
    for (int k = 0; k < numKnobs; ++k)
    {
        const T v = (T) data.get (k);
        auto& r = ramps[(size_t) k];
        if (v != r.getTargetValue())
        {
            if (rampLength < 1)
                r.setCurrentAndTargetValue (v);
            else
                r.setTargetValue (v);
            ramping = anyRampMoving();
        }
    }
}

template <typename T>
void VykMod_MacroEngine<T>::fillConstant (int channel, T* out, int n, T value) noexcept
{
    if (n < 1)
        return;
    auto& h = held[(size_t) channel];
    // Compared bit for bit: -0 and NaN are written like any other value. A channel that
    // someone else wrote to (a cleared or reused block) no longer holds the value at its
    // ends and is written again.
    if (h.where == out && n <= h.length && std::memcmp (&h.value, &value, sizeof (T)) == 0
        && std::memcmp (out, &value, sizeof (T)) == 0 && std::memcmp (out + n - 1, &value, sizeof (T)) == 0)
        return;
    std::fill (out, out + n, value);
    h = { out, value, n };
}

template <typename T>
bool VykMod_MacroEngine<T>::anyRampMoving() const noexcept
{
    for (const auto& r : ramps)
        if (r.isSmoothing())
            return true;
    return false;
}

template <typename T>
void VykMod_MacroEngine<T>::processBlock (juce::dsp::AudioBlock<T>& block, double, bool, const VykModLoop&, int numSamples)
{
    updateParamState();
    render (block, numSamples);
}

template <typename T>
void VykMod_MacroEngine<T>::render (juce::dsp::AudioBlock<T>& block, int numSamples) noexcept
{
    const int n = juce::jlimit (0, (int) block.getNumSamples(), numSamples);
    const int channels = juce::jmin ((int) block.getNumChannels(), 2 * numKnobs);
    for (int c = 0; c < channels; ++c)
    {
        T* out = block.getChannelPointer ((size_t) c);
        if (c < numKnobs)
        {
            auto& r = ramps[(size_t) c];
            if (! r.isSmoothing())
                fillConstant (c, out, n, r.getTargetValue());
            else
            {
                for (int i = 0; i < n; ++i)
                    out[i] = r.getNextValue();
                held[(size_t) c] = {};
            }
        }
        else
            fillConstant (c, out, n, (T) data.get (c));
    }
    ramping = anyRampMoving();
}

template class VykMod_MacroEngine<float>;
