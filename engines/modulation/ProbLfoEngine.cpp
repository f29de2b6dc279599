#include "engines/modulation/ProbLfoEngine.h"
#include "core/ChangedFlag.h"
#include <utility>

template <typename T>
VykMod_ProbLfoEngine<T>::VykMod_ProbLfoEngine (ProbLfoData<T>& d, int unit) : data (d)
{
    this->unitIndex = unit;
    initialize();
}

template <typename T>
void VykMod_ProbLfoEngine<T>::initialize()
{
    tables = makeWaveTables (*this->waveProvider, { 0, 2, 6, 7, 12, 14, 17, 18 });
}

template <typename T>
void VykMod_ProbLfoEngine<T>::setOffset (double v) noexcept
{
    lastOffsetSet = v;
    phaseOffset = std::isfinite (v) ? juce::jlimit (0.0, 1.0, v) : 0.0;
    phasor.setPhaseOffset ((float) phaseOffset);
}

template <typename T>
double VykMod_ProbLfoEngine<T>::syncedHz (float norm, bool drawn) const noexcept
{
    return drawn ? std::abs ((double) this->getSyncedLfoRate (norm, phasor.getBpm()))
                 : std::abs (this->getSyncedLfoRate (norm, phasor.getBpm()) * 1.0001);
}

template <typename T>
void VykMod_ProbLfoEngine<T>::playSyncedRate (float norm, bool drawn) noexcept
{
    cycleRate = norm;
    cycleRateDrawn = drawn;
    phasor.setRate (syncedHz (norm, drawn));
}

template <typename T>
void VykMod_ProbLfoEngine<T>::updatePhasorRate() noexcept
{
    const bool synced = data.sync.load();
    const bool wasSynced = phasor.isSynced();
    phasor.setSynced (synced);
    const float r = data.rate.load();
    if (synced)
    {
        // The knob's note length lies on the song's grid: a new one (or a switch to sync)
        // takes the phase of the host position at the next block that plays.
        const double before = phasor.getCurrentRate();
        playSyncedRate (r, false);
        if (! wasSynced || phasor.getCurrentRate() != before)
            songKnown = false;
        return;
    }
    const double rate = std::exp ((double) r * 7.6009026 - 4.6051702);
    if (rate != phasor.getTargetRate())
        phasor.glideTo (rate);
}

template <typename T>
void VykMod_ProbLfoEngine<T>::probRate() noexcept
{
    if (! data.rateRangeOn.load())
    {
        updatePhasorRate();
        return;
    }
    const float lo = data.rateRangeMin.load(), hi = data.rateRangeMax.load();
    const float r = std::max (lo + this->random.nextFloat() * (hi - lo), 0.0f);
    if (data.sync.load())
        playSyncedRate (r, true);
    else
        phasor.glideTo (std::abs ((double) r * 19.99 + 0.01));
}

template <typename T>
int VykMod_ProbLfoEngine<T>::probWaveform() noexcept
{
    if (vykTakeFlag (data.weightsChanged))
        for (size_t k = 0; k < cachedWeights.size(); ++k)
            cachedWeights[k] = juce::jlimit (0, 100, (int) (data.weights[k].load() * 100.0f));

    int total = 0;
    for (int w : cachedWeights)
        total += w;
    if (total <= 0)
        return this->random.nextInt (ProbLfoData<T>::numWaves);

    const int r = this->random.nextInt (total);
    int sum = 0;
    for (size_t k = 0; k < cachedWeights.size(); ++k)
    {
        sum += cachedWeights[k];
        if (r < sum)
            return (int) k;
    }
    return ProbLfoData<T>::numWaves - 1;
}

template <typename T>
void VykMod_ProbLfoEngine<T>::probProcessMain() noexcept
{
    this->reseed();
    currentWave = probWaveform();
    randomValue = (T) this->random.nextFloat();
    if (data.rateRangeOn.load())
        probRate();
    if (data.phaseRangeOn.load())
    {
        const float lo = data.phaseRangeMin.load(), hi = data.phaseRangeMax.load();
        setOffset (lo + this->random.nextFloat() * (hi - lo));
    }
    else
        setOffset (data.phase.load());
}

template <typename T>
void VykMod_ProbLfoEngine<T>::prepare (const juce::dsp::ProcessSpec& s)
{
    this->keepSpec (s);
    phaseScratch = this->prepareScratch().template lane<T> (0);
    phasor.prepare (this->spec);
    currentWave = -1;
    this->reseed();
    reset();
}

template <typename T>
void VykMod_ProbLfoEngine<T>::reset()
{
    phasor.setPhase (0.0);
    lastPhase = 1.0;
    currentWave = -1;
    songKnown = false;
    realigned = false;
}

template <typename T>
void VykMod_ProbLfoEngine<T>::syncToHost (double ppq)
{
    phasor.syncToHost (ppq);
}

template <typename T>
void VykMod_ProbLfoEngine<T>::setBpm (double newBpm)
{
    VykMod2_EngineBase<T>::setBpm (newBpm);
    const double before = phasor.getBpm();
    phasor.setBpm (newBpm);
    if (phasor.getBpm() != before)
        tempoMoved = true;
}

template <typename T>
void VykMod_ProbLfoEngine<T>::alignTo (double ppq) noexcept
{
    const double phase = vyk::vykdsp::wrap01 (phasor.cyclesAt (ppq));
    // Drawn note lengths divide the beat exactly: a position told a rounding before a
    // cycle's start (a host's loop start on the beat) lies on it.
    phasor.setPhase (1.0 - phase <= phasor.cyclesAt (SongTime::positionNoise) ? 0.0 : phase);
}

template <typename T>
void VykMod_ProbLfoEngine<T>::followSong (double ppq, bool relocated) noexcept
{
    if (! std::isfinite (ppq) || (songKnown && ! relocated))
        return;
    alignTo (ppq);
    songKnown = true;
    realigned = true;
    realignedAt = ppq;
}

template <typename T>
void VykMod_ProbLfoEngine<T>::startBlock (double ppq, bool isPlaying, const VykModLoop& loop) noexcept
{
    realigned = false;
    if (vykTakeFlag (data.rateRangeChanged))
        probRate();
    if (vykTakeFlag (data.phaseRangeChanged))
    {
        if (data.phaseRangeOn.load())
        {
            const float lo = data.phaseRangeMin.load(), hi = data.phaseRangeMax.load();
            setOffset (lo + this->random.nextFloat() * (hi - lo));
        }
        else
            setOffset (data.phase.load());
    }
    if (vykTakeFlag (data.rateChanged))
        updatePhasorRate();
    // The same offset again changes nothing.
    if (! data.phaseRangeOn.load())
        if (const double base = data.phase.load(); ! (base == lastOffsetSet))
            setOffset (base);

    const bool tempoChange = std::exchange (tempoMoved, false);
    if (! phasor.isSynced())
    {
        songKnown = false;
        return;
    }
    if (tempoChange)
    {
        // The cycle's note length goes on at the new tempo from its phase.
        playSyncedRate (cycleRate, cycleRateDrawn);
    }
    if (isPlaying)
        followSong (ppq, loop.relocated);
    else
        songKnown = false;
}

template <typename T>
bool VykMod_ProbLfoEngine<T>::beginReads (double ppq, bool isPlaying, const VykModLoop& loop, int numSamples)
{
    startBlock (ppq, isPlaying, loop);
    this->readsBegun = true;
    reading.invert = data.invert.load();
    reading.square = data.squareSwitch.load();
    reading.saturate = data.saturateSwitch.load();
    reading.n = juce::jlimit (0, this->capacity, numSamples);
    // Only a block within one cycle: none starts at any of its samples.
    return reading.n > 0 && currentWave >= 0 && ! phasor.isGliding() && ! (phasor.phaseAfter (0) < lastPhase)
           && nextCycleStart (reading.n) == reading.n;
}

template <typename T>
T VykMod_ProbLfoEngine<T>::readAt (int i) const noexcept
{
    return valueAt (currentWave == ProbLfoData<T>::numWaves - 1 ? 0.0 : phasor.phaseAt (i));
}

template <typename T>
T VykMod_ProbLfoEngine<T>::valueAt (double phase) const noexcept
{
    // The stages of render(), sample by sample.
    T v = currentWave == ProbLfoData<T>::numWaves - 1
              ? randomValue
              : tables[(size_t) juce::jlimit (0, ProbLfoData<T>::numWaves - 1, currentWave)]((float) (T) phase);
    if (reading.invert)
        v = T (1) - v;
    if (reading.square)
        v = v * v;
    if (reading.saturate)
        v = juce::dsp::FastMathApproximations::tanh (T (2) * v);
    return vykUnipolar (v);
}

template <typename T>
bool VykMod_ProbLfoEngine<T>::readPeak (T& peak) const noexcept
{
    if (currentWave == ProbLfoData<T>::numWaves - 1)
    {
        peak = readAt (0);
        return true;
    }
    const auto& table = tables[(size_t) juce::jlimit (0, ProbLfoData<T>::numWaves - 1, currentWave)];
    // As the LFO's: the saturation is not shown to keep order, the square only does for 0..1.
    if (reading.saturate || (reading.square && ! table.isWithinUnit()))
        return false;
    return vykreads::wavePeak (
        phasor, reading.n, [this] (double phase)
        { return valueAt (phase); },
        peak);
}

template <typename T>
void VykMod_ProbLfoEngine<T>::startCycle (bool atRealignment) noexcept
{
    const double before = phasor.getCurrentRate(), phase = phasor.getPhase();
    probProcessMain();
    const double after = phasor.getCurrentRate();
    if (! phasor.isSynced() || after == before)
        return;
    if (atRealignment)
        alignTo (realignedAt);
    else if (before > 0.0)
        phasor.setPhase (phase * (after / before)); // the part of a sample past the last cycle's end
}

template <typename T>
int VykMod_ProbLfoEngine<T>::nextCycleStart (int limit) noexcept
{
    const juce::int64 count = phasor.getCount();
    // The phase rises by the increment each sample from a value below 1 and the products
    // round monotonically: two samples before the guess it has not reached 1.
    if (wrapKnown && wrapAnchor == phasor.getAnchorId() && count + limit + 1 <= wrapGuess)
        return limit;
    wrapKnown = false;
    const double increment = phasor.getIncrement();
    if (increment > 0.0)
    {
        const double ahead = std::ceil ((1.0 - phasor.phaseAfter (0)) / increment);
        if (ahead >= 0.0 && ahead < 1.0e15)
        {
            wrapGuess = count + (juce::int64) ahead;
            wrapFrom = count;
            wrapAnchor = phasor.getAnchorId();
            wrapKnown = true;
        }
    }
    return vykreads::nextWrap (phasor, 1, limit);
}

template <typename T>
void VykMod_ProbLfoEngine<T>::render (juce::dsp::AudioBlock<T>& channel, double, bool, const VykModLoop&, int numSamples, bool write)
{
    const int n = juce::jlimit (0, juce::jmin (this->capacity, (int) channel.getNumSamples()), numSamples);
    if (n == 0 || channel.getNumChannels() == 0)
        return;
    T* out = channel.getChannelPointer (0);

    if (currentWave < 0)
        startCycle (realigned);

    // A block nobody reads that lies within the running cycle, known from where the turn
    // runs out: the phasor only moves on.
    const juce::int64 count = phasor.getCount();
    if (! write && wrapKnown && wrapAnchor == phasor.getAnchorId() && count > wrapFrom && count + n + 1 <= wrapGuess
        && ! phasor.isGliding())
    {
        lastPhase = phasor.phaseAfter (n - 1);
        phasor.advance (n);
        return;
    }

    auto fill = [this, out] (int from, int to)
    {
        if (currentWave == ProbLfoData<T>::numWaves - 1)
        {
            for (int i = from; i < to; ++i)
                out[i] = randomValue;
            return;
        }
        const auto& table = tables[(size_t) juce::jlimit (0, ProbLfoData<T>::numWaves - 1, currentWave)];
        for (int i = from; i < to; ++i)
            out[i] = table ((float) phaseScratch[i]);
    };

    // A new cycle starts at every sample where the phase (without its offset) falls below
    // the one before, however many fall in the block: its wave, value, rate and offset
    // apply from that sample on. The phasor runs up to each cycle start, one sample at a
    // time while its rate glides.
    for (int i = 0; i < n;)
    {
        if (phasor.getPhase() < lastPhase)
            startCycle (realigned && i == 0);
        const double phase = phasor.getPhase();
        int len = 1;
        double last = phase;
        if (! phasor.isGliding())
        {
            len = nextCycleStart (n - i);
            last = phasor.phaseAfter (len - 1);
        }
        if (write)
        {
            phasor.process (phaseScratch + i, len);
            fill (i, i + len);
        }
        else
            phasor.advance (len);
        lastPhase = last;
        i += len;
    }

    if (! write)
        return; // the level display keeps its value

    if (data.invert.load())
        for (int i = 0; i < n; ++i)
            out[i] = T (1) - out[i];
    if (data.squareSwitch.load())
        for (int i = 0; i < n; ++i)
            out[i] = out[i] * out[i];
    if (data.saturateSwitch.load())
        for (int i = 0; i < n; ++i)
            out[i] = juce::dsp::FastMathApproximations::tanh (T (2) * out[i]);

    T peak = 0;
    for (int i = 0; i < n; ++i)
    {
        out[i] = vykUnipolar (out[i]);
        peak = std::max (peak, out[i]);
    }
    // The display's jitter draws from a generator of its own: the signal's draws stay the
    // same however many blocks there are.
    data.levelValue.store ((float) peak + displayRandom.nextFloat() * 1e-6f, std::memory_order_release);
}

template class VykMod_ProbLfoEngine<float>;
