/*
 * Runs the four modulation units and the macro engine over one block, rendering a channel only
 * when it is needed. beginBlock() marks the channels as unrendered, the caller then renders them
 * or reads single values without rendering, and finishBlock() moves on whatever is left. The bits
 * in `unrendered` tie these steps together: a set bit means the channel's samples are not written
 * yet, and rendering clears it. `current` holds the block and a pointer to the song's time, so
 * both must stay alive until finishBlock().
 */
#include "engines/modulation/ModHandler.h"

template <typename T>
VykMarq2_ModHandler<T>::VykMarq2_ModHandler (ModGlobalData<T>& globalData,
                                             LfoData<T>& lfo1, LfoData<T>& lfo2, LfoData<T>& lfo3, LfoData<T>& lfo4,
                                             ProbLfoData<T>& prob1, ProbLfoData<T>& prob2, ProbLfoData<T>& prob3,
                                             ProbLfoData<T>& prob4,
                                             StepLfoData<T>& step1, StepLfoData<T>& step2, StepLfoData<T>& step3,
                                             StepLfoData<T>& step4,
                                             MpeData<T>& mpe1, MpeData<T>& mpe2, MpeData<T>& mpe3, MpeData<T>& mpe4,
                                             SahData<T>& sah1, SahData<T>& sah2, SahData<T>& sah3, SahData<T>& sah4,
                                             MacroData<T>& macros, ModSigState& state)
    : global (globalData), macroEngine (macros), sigState (&state)
{
    LfoData<T>* lfo[] = { &lfo1, &lfo2, &lfo3, &lfo4 };
    ProbLfoData<T>* prob[] = { &prob1, &prob2, &prob3, &prob4 };
    StepLfoData<T>* step[] = { &step1, &step2, &step3, &step4 };
    MpeData<T>* mpe[] = { &mpe1, &mpe2, &mpe3, &mpe4 };
    SahData<T>* sah[] = { &sah1, &sah2, &sah3, &sah4 };
    for (int k = 0; k < numUnits; ++k)
    {
        // Each unit gets the data objects of its own number for every engine type. All units
        // render with the handler's one scratch, so they must run one after another.
        units[(size_t) k] = std::make_unique<VykMarq2_ModUnitEngine<T>> (k, global, *lfo[k], *prob[k], *step[k],
                                                                         *mpe[k], *sah[k]);
        units[(size_t) k]->shareScratch (&scratch);
    }
    random.setSeedRandomly();
}

template <typename T>
void VykMarq2_ModHandler<T>::prepare (const juce::dsp::ProcessSpec& s)
{
    // The scratch is sized before the units are prepared: an engine that finds the shared one too
    // short in prepareScratch() allocates its own.
    spec = s;
    // As long as an engine's.
    scratch.prepare (VykMod_Scratch::capacityFor ((int) s.maximumBlockSize), (int) s.maximumBlockSize);
    for (auto& u : units)
        u->prepare (s);
    macroEngine.prepare (s);
    const double rate = std::isfinite (s.sampleRate) && s.sampleRate > 0.0 ? s.sampleRate : 44100.0;
    // The product is truncated, so 44100 Hz gives 1763 samples; at least 1 keeps the interval
    // positive at very low rates.
    displayInterval = juce::jmax (1, (int) (rate * (double) 0.04f));
}

template <typename T>
void VykMarq2_ModHandler<T>::reset()
{
    for (auto& u : units)
        u->reset();
}

template <typename T>
void VykMarq2_ModHandler<T>::setBpm (double bpm)
{
    for (auto& u : units)
        u->setBpm (bpm);
}

// The whole block in one call, with every channel rendered. The first macro channel writes all the
// macros, so the later macro calls find their bits cleared and return.
template <typename T>
void VykMarq2_ModHandler<T>::processBlock (juce::dsp::AudioBlock<float> block, const SongTime& song, bool isPlaying, int n)
{
    if (beginBlock (block, song, isPlaying, n) != 0)
        for (int k = 0; k < numChannels; ++k)
            renderChannel (k);
    finishBlock();
}

template <typename T>
juce::dsp::AudioBlock<float> VykMarq2_ModHandler<T>::unitView (int k) const noexcept
{
    return current.block.getSingleChannelBlock ((size_t) k).getSubBlock (0, (size_t) current.n);
}

// Returns the bits of the channels still to be rendered. It must be paired with finishBlock(),
// which advances the units nobody rendered.
template <typename T>
juce::uint32 VykMarq2_ModHandler<T>::beginBlock (juce::dsp::AudioBlock<float> block, const SongTime& song, bool isPlaying, int n)
{
    unrendered = 0;
    readState = {};
    n = juce::jlimit (0, juce::jmin ((int) block.getNumSamples(), song.length()), n);
    // With no bits set, the render and read calls for this block do nothing.
    if (n == 0)
    {
        current = {};
        return 0;
    }
    const int channels = (int) block.getNumChannels();
    current = { block, &song, isPlaying, n };

    unrendered = channelBits (juce::jmin (numUnits, channels));
    // An editor needs real levels, so all units are rendered at once. Their bits are then clear,
    // and readValue() and readPeak() decline for the rest of the block.
    if (sigState->shown.load (std::memory_order_relaxed))
        for (int k = 0; k < numUnits; ++k)
            renderChannel (k);

    if (channels > firstMacroChannel)
    {
        // The knobs' targets are taken even if no macro channel is read, so that finishBlock()
        // knows whether a ramp has to move on.
        macroEngine.updateParamState();
        unrendered |= channelBits (juce::jmin (numChannels, channels)) & ~unitBits;
    }
    return unrendered;
}

template <typename T>
void VykMarq2_ModHandler<T>::renderMacros() noexcept
{
    // One call writes all the macro channels, so all their bits go together; a second call would
    // advance the ramps twice.
    unrendered &= unitBits;
    const int channels = (int) current.block.getNumChannels();
    auto macros = current.block
                      .getSubsetChannelBlock ((size_t) firstMacroChannel,
                                              (size_t) juce::jmin (numMacroChannels, channels - firstMacroChannel))
                      .getSubBlock (0, (size_t) current.n);
    macroEngine.render (macros, current.n);
}

template <typename T>
void VykMarq2_ModHandler<T>::renderChannel (int k) noexcept
{
    // Also ignores a channel already rendered, which makes repeated requests harmless: a unit's
    // state advances once per block.
    if (k < 0 || k >= numChannels || (unrendered >> k & 1u) == 0)
        return;
    if (k >= firstMacroChannel)
        return renderMacros();
    unrendered &= ~(1u << k);
    auto view = unitView (k);
    units[(size_t) k]->processBlock (view, *current.song, current.isPlaying, current.n);
}

// Whether unit k can be read without rendering. The answer is kept for the block (0 not asked, 1
// yes, -1 no) because beginReads() also starts the block and must not run again.
template <typename T>
bool VykMarq2_ModHandler<T>::readable (int k) noexcept
{
    if (k < 0 || k >= numUnits || (unrendered >> k & 1u) == 0)
        return false;
    auto& state = readState[(size_t) k];
    if (state == 0)
        state = units[(size_t) k]->beginReads (*current.song, current.isPlaying, current.n)
                    ? 1
                    : -1;
    return state > 0;
}

// On false `value` is untouched, and the caller has to render the channel to get at the signal.
template <typename T>
bool VykMarq2_ModHandler<T>::readValue (int k, int sample, float& value) noexcept
{
    if (! readable (k) || sample < 0 || sample >= current.n)
        return false;
    value = (float) units[(size_t) k]->readAt (sample);
    return true;
}

template <typename T>
bool VykMarq2_ModHandler<T>::readPeak (int k, float& value) noexcept
{
    T peak {};
    if (! readable (k) || ! units[(size_t) k]->readPeak (peak))
        return false;
    value = (float) peak;
    return true;
}

// Ends the block begun by beginBlock(): ramps, display levels, then the state of unrendered units.
// Channels left unrendered may hold no valid signal afterwards.
template <typename T>
void VykMarq2_ModHandler<T>::finishBlock() noexcept
{
    const int n = current.n;
    if (n == 0)
        return;
    const auto& block = current.block;
    const int channels = (int) block.getNumChannels();

    // A ramping knob moves on only as its channel is written.
    if ((unrendered & ~unitBits) != 0 && macroEngine.isRamping())
        renderMacros();

    // The levels are measured on rendered units only: with an editor showing them, or
    // when every unit was read.
    displayCountdown -= n;
    // A measurement that falls due while a unit is unrendered is dropped, and the next one waits a
    // full interval.
    if (displayCountdown < 1 && (unrendered & unitBits) != 0)
        displayCountdown = displayInterval;
    if (displayCountdown < 1)
    {
        const float r = (float) random.nextDouble() * 1e-7f;
        for (int k = 0; k < numUnits; ++k)
        {
            float peak = 0.0f;
            if (k < channels)
            {
                const float* data = block.getChannelPointer ((size_t) k);
                // Starting from 0, negative samples do not count, and a NaN sample leaves the peak
                // as it was.
                for (int i = 0; i < n; ++i)
                    peak = std::max (peak, data[i]);
            }
            const float level = peak + r;
            (*sigState)[k].store (level < 0.0f ? 0.0f : std::min (level, 1.0f), std::memory_order_release);
        }
        displayCountdown = displayInterval;
    }

    // An unread unit that is on still advances, so its later signal matches a fully rendered one.
    // One that is off is skipped too if beginReads() was called on it, since that started block
    // has to be ended.
    for (int k = 0; k < numUnits; ++k)
        if ((unrendered >> k & 1u) != 0 && (readState[(size_t) k] != 0 || global.isOn (k)))
        {
            auto view = unitView (k);
            units[(size_t) k]->skipBlock (view, *current.song, current.isPlaying, n);
        }
    unrendered = 0;
    current = {};
}

template class VykMarq2_ModHandler<float>;
