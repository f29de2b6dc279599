#include "engines/modulation/LfoEngine.h"
#include "core/ChangedFlag.h"

//==============================================================================
template <typename T>
void RndSigGen<T>::prepare (const juce::dsp::ProcessSpec& spec, int cap, T* scratch)
{
    capacity = juce::jmax (0, cap);
    phases = scratch;
    if (phases == nullptr)
    {
        ownPhases.malloc ((size_t) capacity);
        phases = ownPhases.get();
    }
    phasor.prepare (spec);
    if (! fixedSeed)
        random.setSeedRandomly();
    startValue = targetValue = 0;
    lastPhase = 0;
}

template <typename T>
void RndSigGen<T>::processBlock (T* dest, int n) noexcept
{
    n = juce::jlimit (0, capacity, n);
    phasor.process (phases, n);
    // A new target from the sample where the phase wraps, for every wrap in the block.
    T previous = lastPhase;
    for (int i = 0; i < n; ++i)
    {
        if (phases[i] < previous)
        {
            startValue = targetValue;
            targetValue = (T) ((random.nextFloat() - 0.5f) * 2.0f);
        }
        previous = phases[i];
        const T v = startValue + (targetValue - startValue) * phases[i];
        dest[i] += std::isfinite (v) ? v : T (0);
    }
    if (n > 0)
        lastPhase = previous;
    for (int i = 0; i < n; ++i)
        dest[i] *= amplitude;
}

//==============================================================================
template <typename T>
VykMod_LfoEngine<T>::VykMod_LfoEngine (LfoData<T>& d, int unit) : data (d)
{
    this->unitIndex = unit;
    initialize();
}

template <typename T>
void VykMod_LfoEngine<T>::initialize()
{
    tables = makeWaveTables (*this->waveProvider, { 0, 2, 6, 7, 12, 14, 17, 18 });
}

template <typename T>
double VykMod_LfoEngine<T>::computeRate() const noexcept
{
    const float r = data.rate.load();
    if (data.sync.load())
        return std::abs (this->getSyncedLfoRate (r, phasor.getBpm()) * 1.0001);
    return std::exp ((double) r * 7.6009026 - 4.6051702);
}

template <typename T>
void VykMod_LfoEngine<T>::updateRate() noexcept
{
    // The rate follows from the rate and sync settings and the tempo alone: unless one of
    // them changed it is still what the phasor holds.
    if (! vykTakeFlag (data.rateChanged) && ! tempoChanged)
        return;
    tempoChanged = false;
    const bool synced = data.sync.load();
    phasor.setSynced (synced);
    phasor.setRate (rateMemo.get (data.rate.load(), synced ? 1.0f : 0.0f, phasor.getBpm(), [this]
                                  { return computeRate(); }));
}

template <typename T>
void VykMod_LfoEngine<T>::prepare (const juce::dsp::ProcessSpec& s)
{
    // Scratch only: every block writes what it then reads.
    const int cap = this->keepSpec (s);
    auto& scratch = this->prepareScratch();
    phaseScratch = scratch.template lane<T> (0);
    jitterScratch = scratch.template lane<T> (1);
    jitterGen.prepare (this->spec, cap, scratch.template lane<T> (2));
    phasor.prepare (this->spec);
    slide.prepare (this->spec);
    tempoChanged = true; // a new phasor rate
    updateRate();
    reset();
}

template <typename T>
void VykMod_LfoEngine<T>::reset()
{
    phasor.setPhase (0.0);
}

template <typename T>
void VykMod_LfoEngine<T>::syncToHost (double ppq)
{
    phasor.syncToHost (ppq);
}

template <typename T>
void VykMod_LfoEngine<T>::setBpm (double newBpm)
{
    VykMod2_EngineBase<T>::setBpm (newBpm);
    phasor.setBpm (newBpm);
    tempoChanged = true;
}

template <typename T>
void VykMod_LfoEngine<T>::startBlock (double ppq, bool isPlaying, const VykModLoop&) noexcept
{
    // A new rate or tempo applies from the block that brings it, wherever blocks start.
    updateRate();
    if (data.sync.load() && isPlaying)
        syncToHost (ppq);
    phasor.setPhaseOffset (data.phase.load());
}

template <typename T>
bool VykMod_LfoEngine<T>::beginReads (double ppq, bool isPlaying, const VykModLoop& loop, int numSamples)
{
    startBlock (ppq, isPlaying, loop);
    this->readsBegun = true;
    reading.table = &tables[(size_t) juce::jlimit (0, LfoData<T>::numWaves - 1, data.wave.load())];
    reading.invert = data.invert.load();
    reading.square = data.square.load();
    reading.saturate = data.saturate.load();
    reading.width = data.width.load();
    reading.offset = data.offset.load();
    reading.n = juce::jlimit (0, this->capacity, numSamples);
    return reading.n > 0 && ! phasor.isGliding() && ! (data.jitter.load() > 0.0f) && ! (data.smooth.load() > 0.0f);
}

template <typename T>
T VykMod_LfoEngine<T>::shapeAt (float phase) const noexcept
{
    // The stages of render(), sample by sample.
    T v = (*reading.table) (phase);
    if (reading.invert)
        v = T (1) - v;
    if (reading.square)
        v = v * v;
    if (reading.saturate)
        v = juce::dsp::FastMathApproximations::tanh (T (2) * v);
    if (reading.width != 1.0f)
        v = v * reading.width + (1.0f - reading.width) * 0.5f;
    if (reading.offset != 0.0f)
        v += reading.offset;
    return vykUnipolar (v);
}

template <typename T>
T VykMod_LfoEngine<T>::readAt (int i) const noexcept
{
    return shapeAt ((float) (T) phasor.phaseAt (i));
}

template <typename T>
bool VykMod_LfoEngine<T>::readPeak (T& peak) const noexcept
{
    // Every stage keeps or reverses the order of its input, except the saturation (not
    // shown to) and the square of values outside 0..1.
    if (reading.saturate || ! std::isfinite (reading.width) || ! std::isfinite (reading.offset)
        || (reading.square && ! reading.table->isWithinUnit()))
        return false;
    return vykreads::wavePeak (
        phasor, reading.n, [this] (double phase)
        { return shapeAt ((float) (T) phase); },
        peak);
}

template <typename T>
void VykMod_LfoEngine<T>::render (juce::dsp::AudioBlock<T>& channel, double, bool, const VykModLoop&, int numSamples, bool write)
{
    const int n = juce::jlimit (0, juce::jmin (this->capacity, (int) channel.getNumSamples()), numSamples);
    if (n == 0 || channel.getNumChannels() == 0)
        return;
    T* out = channel.getChannelPointer (0);

    // The jitter generator and the smoothing run only while they are on; with both off
    // nothing but the phase moves. The play position is left as it is: only an editor
    // shows it, and while one is open every unit is rendered.
    if (! write && ! (data.jitter.load() > 0.0f) && ! (data.smooth.load() > 0.0f))
    {
        phasor.advance (n);
        return;
    }
    phasor.process (phaseScratch, n);

    const auto& table = tables[(size_t) juce::jlimit (0, LfoData<T>::numWaves - 1, data.wave.load())];
    for (int i = 0; i < n; ++i)
        out[i] = table (phaseScratch[i]);

    if (data.invert.load())
        for (int i = 0; i < n; ++i)
            out[i] = T (1) - out[i];
    if (data.square.load())
        for (int i = 0; i < n; ++i)
            out[i] = out[i] * out[i];
    if (data.saturate.load())
        for (int i = 0; i < n; ++i)
            out[i] = juce::dsp::FastMathApproximations::tanh (T (2) * out[i]);

    const float jitter = data.jitter.load();
    if (jitter > 0.0f)
    {
        const double j = std::max (std::pow ((double) jitter, 2.5) * 100.0, 0.0001);
        // A glide under way to the same rate runs on: started again every block it would
        // last as many blocks as it met.
        if (j != jitterGen.phasor.getTargetRate())
            jitterGen.phasor.glideTo (j);
        jitterGen.amplitude = (T) std::min (j * 0.0066666, 0.66666);
        juce::FloatVectorOperations::clear (jitterScratch, n);
        jitterGen.processBlock (jitterScratch, n);
        for (int i = 0; i < n; ++i)
            out[i] += jitterScratch[i];
    }

    const float smooth = data.smooth.load();
    if (smooth > 0.0f)
    {
        const double t = (double) smooth * smooth * smooth * 0.597 + 0.003;
        slide.setSlideUp (t);
        slide.setSlideDown (t);
        slide.process (out, n);
    }

    const float width = data.width.load();
    if (width != 1.0f)
        for (int i = 0; i < n; ++i)
            out[i] = out[i] * width + (1.0f - width) * 0.5f;

    const float offset = data.offset.load();
    if (offset != 0.0f)
        for (int i = 0; i < n; ++i)
            out[i] += offset;

    for (int i = 0; i < n; ++i)
        out[i] = vykUnipolar (out[i]);

    data.phaseValue.store ((float) phasor.getPhase(), std::memory_order_release);
}

template class RndSigGen<float>;
template class VykMod_LfoEngine<float>;
