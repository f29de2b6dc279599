#include "engines/modulation/SahEngine.h"
#include "core/ChangedFlag.h"

template <typename T>
VykMod_SahEngine<T>::VykMod_SahEngine (SahData<T>& d, int unit) : data (d)
{
    this->unitIndex = unit;
    initialize();
}

template <typename T>
void VykMod_SahEngine<T>::initialize()
{
    tables = makeWaveTables (*this->waveProvider, { 0, 2, 6, 9 });
}

template <typename T>
double VykMod_SahEngine<T>::sourceRateHz (bool withFactor) const noexcept
{
    const float r = data.sourceRate.load();
    if (data.sourceSync.load())
        return std::abs ((double) this->getSyncedLfoRate (r, sourcePhasor.getBpm()) * (withFactor ? 1.0001 : 1.0));
    return std::exp ((double) r * 7.6009026 - 4.6051702);
}

template <typename T>
void VykMod_SahEngine<T>::updateDstPhasorRate() noexcept
{
    sourcePhasor.setSynced (data.sourceSync.load());
    samplingPhasor.setSynced (data.samplingSync.load());
    sourcePhasor.setRate (sourceRateHz (true));
    const float r = data.samplingRate.load();
    samplingPhasor.setRate (data.samplingSync.load()
                                ? std::abs ((double) this->getSyncedLfoRate (r, samplingPhasor.getBpm()) * 1.0001)
                                : std::exp ((double) r * 10.305614 - 4.6051702));
}

template <typename T>
void VykMod_SahEngine<T>::prepare (const juce::dsp::ProcessSpec& s)
{
    this->keepSpec (s);
    auto& scratch = this->prepareScratch();
    sourcePhases = scratch.template lane<T> (0);
    sourceValues = scratch.template lane<T> (1);
    samplingPhases = scratch.template lane<T> (2);
    sourcePhasor.prepare (this->spec);
    samplingPhasor.prepare (this->spec);
    slide.prepare (this->spec);
    reset();
}

template <typename T>
void VykMod_SahEngine<T>::reset()
{
    sourcePhasor.setPhase (0.0);
    samplingPhasor.setPhase (0.0);
}

template <typename T>
void VykMod_SahEngine<T>::syncToHost (float ppq)
{
    sourcePhasor.syncToHost (ppq);
    samplingPhasor.syncToHost (ppq);
}

template <typename T>
void VykMod_SahEngine<T>::setBpm (float newBpm)
{
    VykMod2_EngineBase<T>::setBpm (newBpm);
    sourcePhasor.setBpm (newBpm);
    samplingPhasor.setBpm (newBpm);
}

template <typename T>
int VykMod_SahEngine<T>::beginBlock (float ppq, bool isPlaying) noexcept
{
    if (isPlaying)
        syncToHost (ppq);

    if (vykTakeFlag (data.sourceChanged))
    {
        sourcePhasor.setSynced (data.sourceSync.load());
        sourcePhasor.glideTo (sourceRateHz (false));
    }
    if (vykTakeFlag (data.samplingChanged))
        updateDstPhasorRate();

    return juce::jlimit (0, SahData<T>::numSources - 1, data.sourceWave.load());
}

template <typename T>
int VykMod_SahEngine<T>::startBlock (float ppq, bool isPlaying) noexcept
{
    if (this->startsBlock())
        return beginBlock (ppq, isPlaying);
    return juce::jlimit (0, SahData<T>::numSources - 1, data.sourceWave.load());
}

template <typename T>
bool VykMod_SahEngine<T>::beginReads (float ppq, bool isPlaying, int, bool, int numSamples)
{
    const int source = beginBlock (ppq, isPlaying);
    this->readsBegun = true;
    const int n = juce::jlimit (0, this->capacity, numSamples);
    if (n == 0 || data.smooth.load() > 0.0f || (source < 4 && sourcePhasor.isGliding()) || samplingPhasor.isGliding())
        return false;
    if (source < 4)
        sourcePhasor.setPhaseOffset (data.sourcePhase.load());
    // As the block will: the held value, and where the sampling clock wraps the source's
    // value at that sample (or the next random draw, drawn then).
    reads.before = vykUnipolar (std::max (heldValue, T (0)));
    reads.after = reads.before;
    reads.split = n;
    const double end = samplingPhasor.phaseAfter (n);
    if (end < lastSamplingEnd)
    {
        reads.split = wrapSample (end, n);
        auto draws = this->random;
        reads.after = vykUnipolar (source == 4 ? draws.nextFloat()
                                               : tables[(size_t) source]((float) (T) sourcePhasor.phaseAt (reads.split)));
    }
    return true;
}

template <typename T>
T VykMod_SahEngine<T>::readAt (int i) const noexcept
{
    return reads.at (i);
}

template <typename T>
bool VykMod_SahEngine<T>::readPeak (T& peak) const noexcept
{
    peak = reads.peak();
    return true;
}

template <typename T>
int VykMod_SahEngine<T>::wrapSample (double end, int n) const noexcept
{
    const double increment = samplingPhasor.getTargetRate() / samplingPhasor.getSampleRate();
    const double after = increment > 0.0 ? std::fmod (end, 1.0) / increment : 0.0;
    const int m = (int) juce::jlimit (0.0, (double) n, std::isfinite (after) ? after : 0.0);
    return juce::jlimit (0, n - 1, n - m);
}

template <typename T>
void VykMod_SahEngine<T>::skipBlock (juce::dsp::AudioBlock<T>& channel, float ppq, bool isPlaying,
                                     int loopSample, bool loopFlag, int numSamples)
{
    // Smoothing follows the signal itself.
    if (data.smooth.load() > 0.0f)
        return processBlock (channel, ppq, isPlaying, loopSample, loopFlag, numSamples);

    const int n = juce::jlimit (0, juce::jmin (this->capacity, (int) channel.getNumSamples()), numSamples);
    if (n == 0 || channel.getNumChannels() == 0)
        return;

    const int source = startBlock (ppq, isPlaying);
    if (source < 4)
        sourcePhasor.setPhaseOffset (data.sourcePhase.load());
    bool sourceDone = source >= 4;

    samplingPhasor.advance (n);
    heldValue = std::max (heldValue, T (0));
    const T before = heldValue;
    int t = n;
    const double end = samplingPhasor.getPhase();
    if (end < lastSamplingEnd)
    {
        t = wrapSample (end, n);
        T sample = 0;
        if (source == 4)
            sample = this->random.nextFloat();
        else if (! sourcePhasor.isGliding())
            sample = tables[(size_t) source]((float) (T) sourcePhasor.phaseAt (t));
        else
        {
            sourcePhasor.process (sourcePhases, n);
            sample = tables[(size_t) source]((float) sourcePhases[t]);
            sourceDone = true;
        }
        heldValue = vykUnipolar (sample);
    }
    if (! sourceDone)
        sourcePhasor.advance (n);
    lastSamplingEnd = end;

    auto outAt = [&] (int i)
    { return vykUnipolar (i < t ? before : heldValue); };
    displayPos %= n;
    data.dispValueA.store (outAt (displayPos), std::memory_order_release);
    displayPos = (displayPos + displaySpacing) % n;
    data.dispValueB.store (outAt (displayPos), std::memory_order_release);
    displayPos += displaySpacing;
}

template <typename T>
void VykMod_SahEngine<T>::processBlock (juce::dsp::AudioBlock<T>& channel, float ppq, bool isPlaying,
                                        int, bool, int numSamples)
{
    const int n = juce::jlimit (0, juce::jmin (this->capacity, (int) channel.getNumSamples()), numSamples);
    if (n == 0 || channel.getNumChannels() == 0)
        return;
    T* out = channel.getChannelPointer (0);

    const int source = startBlock (ppq, isPlaying);
    if (source < 4)
    {
        sourcePhasor.setPhaseOffset (data.sourcePhase.load());
        sourcePhasor.process (sourcePhases, n);
        const auto& table = tables[(size_t) source];
        for (int i = 0; i < n; ++i)
            sourceValues[i] = table ((float) sourcePhases[i]);
    }

    samplingPhasor.process (samplingPhases, n);
    heldValue = std::max (heldValue, T (0));
    std::fill (out, out + n, heldValue);

    const double end = samplingPhasor.getPhase();
    if (end < lastSamplingEnd)
    {
        const int t = wrapSample (end, n);
        heldValue = vykUnipolar (source == 4 ? this->random.nextFloat() : sourceValues[t]);
        std::fill (out + t, out + n, heldValue);
    }
    lastSamplingEnd = end;

    const float smooth = data.smooth.load();
    if (smooth > 0.0f)
    {
        const double time = (double) smooth * smooth * smooth * 0.597 + 0.003;
        slide.setSlideUp (time);
        slide.setSlideDown (time);
        slide.process (out, n);
    }
    for (int i = 0; i < n; ++i)
        out[i] = vykUnipolar (out[i]);

    displayPos %= n;
    data.dispValueA.store (out[displayPos], std::memory_order_release);
    displayPos = (displayPos + displaySpacing) % n;
    data.dispValueB.store (out[displayPos], std::memory_order_release);
    displayPos += displaySpacing;
}

template class VykMod_SahEngine<float>;
