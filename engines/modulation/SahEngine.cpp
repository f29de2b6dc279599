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
void VykMod_SahEngine<T>::syncToHost (double ppq)
{
    sourcePhasor.syncToHost (ppq);
    samplingPhasor.syncToHost (ppq);
}

template <typename T>
void VykMod_SahEngine<T>::setBpm (double newBpm)
{
    VykMod2_EngineBase<T>::setBpm (newBpm);
    const double before = samplingPhasor.getBpm();
    sourcePhasor.setBpm (newBpm);
    samplingPhasor.setBpm (newBpm);
    // The synced rates follow the tempo from the next block on.
    if (samplingPhasor.getBpm() != before)
        tempoChanged = true;
}

template <typename T>
int VykMod_SahEngine<T>::beginBlock (double ppq, bool isPlaying) noexcept
{
    // New rates and sync settings first: a clock synced to the tempo takes the song
    // position at the rate it runs at from this block on.
    if (vykTakeFlag (data.sourceChanged))
    {
        // A free source glides to its new rate. One synced to the tempo takes its phase
        // from the song position at every block, so it changes at once: a glide would only
        // bend its phase inside a block, more the longer the block.
        const bool synced = data.sourceSync.load();
        sourcePhasor.setSynced (synced);
        if (synced)
            sourcePhasor.setRate (sourceRateHz (false));
        else
            sourcePhasor.glideTo (sourceRateHz (false));
    }
    if (vykTakeFlag (data.samplingChanged) || tempoChanged)
    {
        tempoChanged = false;
        updateDstPhasorRate();
    }
    if (isPlaying)
        syncToHost (ppq);

    return juce::jlimit (0, SahData<T>::numSources - 1, data.sourceWave.load());
}

template <typename T>
int VykMod_SahEngine<T>::startBlock (double ppq, bool isPlaying) noexcept
{
    if (this->startsBlock())
        return beginBlock (ppq, isPlaying);
    return juce::jlimit (0, SahData<T>::numSources - 1, data.sourceWave.load());
}

template <typename T>
int VykMod_SahEngine<T>::nextTick (int from, int n) const noexcept
{
    // The sampling clock's rate is always set at once: it never glides.
    jassert (! samplingPhasor.isGliding());
    if (from >= n)
        return n;
    if (from == 0)
    {
        if (samplingPhasor.phaseAfter (0) < lastSamplingPhase)
            return 0;
        from = 1;
    }
    return vykreads::nextWrap (samplingPhasor, from, n);
}

template <typename T>
bool VykMod_SahEngine<T>::beginReads (double ppq, bool isPlaying, const VykModLoop&, int numSamples)
{
    const int source = beginBlock (ppq, isPlaying);
    this->readsBegun = true;
    const int n = juce::jlimit (0, this->capacity, numSamples);
    if (n == 0 || data.smooth.load() > 0.0f || (source < 4 && sourcePhasor.isGliding()) || samplingPhasor.isGliding())
        return false;
    if (source < 4)
        sourcePhasor.setPhaseOffset (data.sourcePhase.load());
    // As the block will: the held value, and where the sampling clock wraps the source's
    // value at that sample (or the next random draw, drawn then). A block with more ticks
    // is rendered.
    reads.before = vykUnipolar (std::max (heldValue, T (0)));
    reads.after = reads.before;
    reads.split = n;
    const int t = nextTick (0, n);
    if (t < n)
    {
        if (nextTick (t + 1, n) < n)
            return false;
        reads.split = t;
        auto draws = this->random;
        reads.after = vykUnipolar (source == 4 ? draws.nextFloat()
                                               : tables[(size_t) source]((float) (T) sourcePhasor.phaseAt (t)));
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
void VykMod_SahEngine<T>::skipBlock (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying,
                                     const VykModLoop& loop, int numSamples)
{
    // Smoothing follows the signal itself.
    if (data.smooth.load() > 0.0f)
        return processBlock (channel, ppq, isPlaying, loop, numSamples);

    const int n = juce::jlimit (0, juce::jmin (this->capacity, (int) channel.getNumSamples()), numSamples);
    if (n == 0 || channel.getNumChannels() == 0)
        return;

    const int source = startBlock (ppq, isPlaying);
    if (source < 4)
        sourcePhasor.setPhaseOffset (data.sourcePhase.load());
    // The source's value at a tick: from its phase where the rate is steady, else from the
    // phases of the whole block, worked out at the first tick that needs them.
    bool sourceRendered = false;
    auto sourceAt = [&] (int t) -> T
    {
        if (! sourceRendered && ! sourcePhasor.isGliding())
            return tables[(size_t) source]((float) (T) sourcePhasor.phaseAt (t));
        if (! sourceRendered)
        {
            sourcePhasor.process (sourcePhases, n);
            sourceRendered = true;
        }
        return tables[(size_t) source]((float) sourcePhases[t]);
    };

    // The display's two samples, taken from the stretch of the held value they fall in.
    displayPos %= n;
    const int displayA = displayPos, displayB = (displayPos + displaySpacing) % n;
    heldValue = std::max (heldValue, T (0));
    T shownA = vykUnipolar (heldValue), shownB = shownA;
    int from = 0;
    for (int t = nextTick (0, n);; t = nextTick (t + 1, n))
    {
        const T held = vykUnipolar (heldValue);
        if (displayA >= from && displayA < t)
            shownA = held;
        if (displayB >= from && displayB < t)
            shownB = held;
        if (t >= n)
            break;
        heldValue = vykUnipolar (source == 4 ? this->random.nextFloat() : sourceAt (t));
        from = t;
    }
    lastSamplingPhase = samplingPhasor.phaseAfter (n - 1);
    samplingPhasor.advance (n);
    if (source < 4 && ! sourceRendered)
        sourcePhasor.advance (n);

    data.dispValueA.store (shownA, std::memory_order_release);
    data.dispValueB.store (shownB, std::memory_order_release);
    displayPos = displayB + displaySpacing;
}

template <typename T>
void VykMod_SahEngine<T>::processBlock (juce::dsp::AudioBlock<T>& channel, double ppq, bool isPlaying,
                                        const VykModLoop&, int numSamples)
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

    // Every tick takes its value at its own sample, however many fall in the block.
    heldValue = std::max (heldValue, T (0));
    int from = 0;
    for (int t = nextTick (0, n);; t = nextTick (t + 1, n))
    {
        std::fill (out + from, out + t, heldValue);
        if (t >= n)
            break;
        heldValue = vykUnipolar (source == 4 ? this->random.nextFloat() : sourceValues[t]);
        from = t;
    }
    lastSamplingPhase = samplingPhasor.phaseAfter (n - 1);
    samplingPhasor.advance (n);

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
