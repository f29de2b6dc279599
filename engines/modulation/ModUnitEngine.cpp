/*
 * Turns one unit's type and on switch into a signal: a block is either rendered into a channel or
 * opened with beginReads() and sampled by readAt() and readPeak(), and both ways must give the
 * same values. Both read the switches afresh and treat an off unit, an unknown type or an engine
 * without capacity as zeros. beginReads() leaves the engine and length that the two read methods
 * depend on, so it comes first in a block.
 */
#include "engines/modulation/ModUnitEngine.h"

template <typename T>
VykMarq2_ModUnitEngine<T>::VykMarq2_ModUnitEngine (int unit, ModGlobalData<T>& g, LfoData<T>& lfo,
                                                   ProbLfoData<T>& prob, StepLfoData<T>& step, MpeData<T>& mpe,
                                                   SahData<T>& sah)
    : unitIndex (unit),
      typeFlag (g.unitType[(size_t) juce::jlimit (0, ModGlobalData<T>::numUnits - 1, unit)]),
      onFlag (g.unitOn[(size_t) juce::jlimit (0, ModGlobalData<T>::numUnits - 1, unit)])
{
    // The index is the type number that processBlock() and beginReads() select by, and reset()
    // counts on the step LFO being at 2.
    engines[0] = std::make_unique<VykMod_LfoEngine<T>> (lfo, unit);
    engines[1] = std::make_unique<VykMod_ProbLfoEngine<T>> (prob, unit);
    engines[2] = std::make_unique<VykMod_StepLfoEngine<T>> (step, unit);
    engines[3] = std::make_unique<VykMod_MpeEngine<T>> (mpe, unit);
    engines[4] = std::make_unique<VykMod_SahEngine<T>> (sah, unit);
}

template <typename T>
void VykMarq2_ModUnitEngine<T>::prepare (const juce::dsp::ProcessSpec& s)
{
    spec = s;
    for (auto& e : engines)
        e->prepare (s);
}

template <typename T>
void VykMarq2_ModUnitEngine<T>::shareScratch (VykMod_Scratch* scratch) noexcept
{
    for (auto& e : engines)
        e->shareScratch (scratch);
}

template <typename T>
void VykMarq2_ModUnitEngine<T>::reset()
{
    engines[2]->reset();
}

// Engines that are not selected get the tempo too, so a change of type needs no catching up.
template <typename T>
void VykMarq2_ModUnitEngine<T>::setBpm (double bpm)
{
    for (auto& e : engines)
        e->setBpm (bpm);
}

template <typename T>
void VykMarq2_ModUnitEngine<T>::processBlock (juce::dsp::AudioBlock<T>& channel, const SongTime& song, bool isPlaying,
                                              int numSamples)
{
    const int n = juce::jlimit (0, (int) channel.getNumSamples(), numSamples);
    if (n == 0 || channel.getNumChannels() == 0)
        return;
    T* out = channel.getChannelPointer (0);

    const int type = this->type();
    if (! isOn() || type < 0 || type >= numEngines)
    {
        endReads (nullptr);
        std::fill (out, out + n, T (0));
        return;
    }

    auto& engine = *engines[(size_t) type];
    // Reads begun on this same engine are not cancelled, as it now renders that block; if the type
    // changed in between, the earlier engine's reads are.
    endReads (&engine);
    // An engine renders at most its scratch length; a longer block holds the last value.
    const int rendered = juce::jmin (n, engine.getCapacity());
    if (rendered <= 0)
    {
        std::fill (out, out + n, T (0));
        return;
    }
    forEachModPart (song, isPlaying, rendered, [&] (int at, int length, double position, const VykModLoop& part)
                    {
                        auto view = channel.getSubBlock ((size_t) at, (size_t) length);
                        engine.processBlock (view, position, isPlaying, part, length); });
    // With a capacity of 4096 and n = 5000, samples 4096 to 4999 repeat sample 4095.
    std::fill (out + rendered, out + n, out[rendered - 1]);
}

template <typename T>
bool VykMarq2_ModUnitEngine<T>::beginReads (const SongTime& song, bool isPlaying, int numSamples)
{
    // As processBlock(): nothing but zeros when off, at most the scratch length rendered
    // and the last value held after it.
    endReads (nullptr);
    // Zero first, so that each early return of true below leaves a unit that reads 0.
    readLength = 0;
    const int type = this->type();
    if (numSamples < 1 || ! isOn() || type < 0 || type >= numEngines)
        return true;
    auto& engine = *engines[(size_t) type];
    const int rendered = juce::jmin (numSamples, engine.getCapacity());
    if (rendered <= 0)
        return true;
    // A block in which the loop wraps plays in parts: it is rendered.
    int parts = 0;
    VykModLoop whole;
    double position = 0.0;
    forEachModPart (song, isPlaying, rendered, [&] (int, int, double from, const VykModLoop& part)
                    {
                        ++parts;
                        whole = part;
                        position = from; });
    if (parts > 1)
        return false;
    // Set before the engine answers: even if it declines, it may have started its block, and
    // endReads() must be able to find it.
    reader = &engine;
    readLength = rendered;
    return engine.beginReads (position, isPlaying, whole, rendered);
}

template <typename T>
T VykMarq2_ModUnitEngine<T>::readAt (int i) const noexcept
{
    // An index past the rendered length gives the last rendered value, matching the held tail of
    // processBlock().
    return readLength > 0 ? reader->readAt (juce::jlimit (0, readLength - 1, i)) : T (0);
}

template <typename T>
bool VykMarq2_ModUnitEngine<T>::readPeak (T& peak) const noexcept
{
    // The held tail only repeats a rendered value, so the engine's peak over readLength covers the
    // whole block.
    if (readLength > 0)
        return reader->readPeak (peak);
    peak = T (0);
    return true;
}

template class VykMarq2_ModUnitEngine<float>;
