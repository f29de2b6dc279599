#include "engines/modulation/MpeEngine.h"
#include "core/ChangedFlag.h"

template <typename T>
VykMod_MpeEngine<T>::VykMod_MpeEngine (MpeData<T>& d, int unit) : data (d)
{
    this->unitIndex = unit;
    initialize();
}

template <typename T>
void VykMod_MpeEngine<T>::initialize()
{
    // The table before any has arrived: zeros, the same for every engine.
    static const T zeros[MpeData<T>::tableSize + 1] = {};
    table.view (zeros, MpeData<T>::tableSize);
    phasor.setRate (computeRate());
}

template <typename T>
double VykMod_MpeEngine<T>::computeRate() const noexcept
{
    if (! phasor.isSynced())
        return std::exp ((double) freeRate * 6.9077554 - 4.6051702);
    const float norm = 1.0f - syncedRateNorm;
    if (norm < 0.5f / 27.0f) // the step beyond 16/1: 32/1
        return std::abs ((double) this->getSyncedLfoRate (0.0f, phasor.getBpm())) * 0.5;
    return std::abs ((double) this->getSyncedLfoRate (norm, phasor.getBpm()));
}

template <typename T>
void VykMod_MpeEngine<T>::prepare (const juce::dsp::ProcessSpec& s)
{
    const int cap = this->keepSpec (s);
    phasor.prepare (this->spec);
    phasor.setPhase (0.0);
    juce::ignoreUnused (cap);
    phaseScratch = this->prepareScratch().template lane<T> (0);
    phasor.setRate (computeRate());
    tempoChanged = true; // limited to the new sample rate at the next block
}

template <typename T>
void VykMod_MpeEngine<T>::syncToHost (double ppq)
{
    phasor.syncToHost (ppq);
}

template <typename T>
void VykMod_MpeEngine<T>::setBpm (double newBpm)
{
    VykMod2_EngineBase<T>::setBpm (newBpm);
    phasor.setBpm (newBpm);
    if (phasor.isSynced())
        phasor.setRate (computeRate());
    tempoChanged = true;
}

template <typename T>
void VykMod_MpeEngine<T>::startBlock (double ppq, bool isPlaying, const VykModLoop& loop) noexcept
{
    // A new table replaces the one played (the hand-over leaves it as it is unless the
    // whole table arrives).
    if (data.tryTakePendingTable (played))
    {
        table.view (played.data(), MpeData<T>::tableSize);
        tableFinite = table.allFinite();
    }

    // The rate follows from the rate and sync settings and the tempo alone: unless one of
    // them changed it is still what the phasor holds.
    if (vykTakeFlag (data.rateChanged) || tempoChanged)
    {
        tempoChanged = false;
        phasor.setSynced (data.sync.load());
        if (phasor.isSynced())
        {
            const float step = data.syncedRate.load();
            syncedRateNorm = std::isfinite (step) ? juce::jlimit (0.0f, 27.0f, step) / 27.0f : 12.0f / 27.0f;
        }
        else
            freeRate = data.freeRate.load();
        const bool synced = phasor.isSynced();
        phasor.setRate (rateMemo.get (synced ? syncedRateNorm : freeRate, synced ? 1.0f : 0.0f, phasor.getBpm(), [this]
                                      { return computeRate(); }));
        // The step beyond 16/1 plays 32/1 (computeRate()).
        const float norm = 1.0f - syncedRateNorm;
        syncedCycle = norm < 0.5f / 27.0f ? 2 * VykSyncedRates::cycleTicks (0.0f) : VykSyncedRates::cycleTicks (norm);
    }

    if (isPlaying && ! followsSong (isPlaying, loop))
        syncToHost (ppq);
}

template <typename T>
bool VykMod_MpeEngine<T>::beginReads (double ppq, bool isPlaying, const VykModLoop& loop, int numSamples)
{
    startBlock (ppq, isPlaying, loop);
    this->readsBegun = true;
    readLength = juce::jlimit (0, this->capacity, numSamples);
    readsSong = followsSong (isPlaying, loop);
    readLoop = loop;
    return readLength > 0 && ! phasor.isGliding();
}

template <typename T>
T VykMod_MpeEngine<T>::readAt (int i) const noexcept
{
    // As render() and readPeak() read a phase.
    const double phase = readsSong ? songPhase (readLoop.positionAt (i)) : phasor.phaseAt (i);
    return vykUnipolar (table.get ((T) phase));
}

template <typename T>
bool VykMod_MpeEngine<T>::readPeak (T& peak) const noexcept
{
    // Linear between the table's points, so monotone within each segment.
    if (! tableFinite)
        return false;
    const auto segmentOf = [this] (float phase)
    { return table.segmentOf (phase); };
    const auto valueAt = [this] (double phase)
    { return vykUnipolar (table.get ((T) phase)); };
    if (readsSong)
        return vykreads::tablePeak (SongPhases { *this, readLoop }, readLength, table.size(), (double) table.getScale(),
                                    segmentOf, valueAt, peak);
    return vykreads::tablePeak (phasor, readLength, table.size(), (double) table.getScale(), segmentOf, valueAt, peak);
}

template <typename T>
void VykMod_MpeEngine<T>::render (juce::dsp::AudioBlock<T>& channel, double, bool isPlaying, const VykModLoop& loop,
                                  int numSamples, bool write)
{
    const int n = juce::jlimit (0, juce::jmin (this->capacity, (int) channel.getNumSamples()), numSamples);
    if (n == 0 || channel.getNumChannels() == 0)
        return;
    T* out = channel.getChannelPointer (0);

    if (followsSong (isPlaying, loop))
    {
        if (write)
        {
            auto walk = loop.walkFrom (0);
            for (int i = 0; i < n; ++i, walk.next())
                out[i] = vykUnipolar (table.get ((T) songPhase (walk.position())));
        }
        // Where a later block that does not follow the song goes on from.
        phasor.setPhase (songPhase (loop.positionAt (n)));
    }
    else if (write)
    {
        phasor.process (phaseScratch, n);
        for (int i = 0; i < n; ++i)
            out[i] = vykUnipolar (table.get (phaseScratch[i]));
    }
    else
        phasor.advance (n);

    displayCountdown -= n;
    if (displayCountdown < 1)
    {
        data.phaseValue.store ((float) phasor.getPhase() + this->random.nextFloat() * 1e-5f, std::memory_order_release);
        displayCountdown = displayInterval;
    }
}

template class VykMod_MpeEngine<float>;
