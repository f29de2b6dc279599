#pragma once

#include "core/ProcBase.h"
#include "engines/modulation/ModGlobalData.h"
#include "engines/modulation/LfoEngine.h"
#include "engines/modulation/ProbLfoEngine.h"
#include "engines/modulation/StepLfoEngine.h"
#include "engines/modulation/MpeEngine.h"
#include "engines/modulation/SahEngine.h"

// One modulation unit: its five engines (LFO, probability LFO, step LFO, envelope,
// sample-and-hold), of which the unit's type selects the one that runs.
template <typename T>
class VykMarq2_ModUnitEngine : public VykProcBase
{
public:
    static constexpr int numEngines = 5;

    VykMarq2_ModUnitEngine (int unitIndex, ModGlobalData<T>& global, LfoData<T>&, ProbLfoData<T>&,
                            StepLfoData<T>&, MpeData<T>&, SahData<T>&);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Restarts the step LFO pattern; the other engines keep their state.
    void reset() override;
    void setBpm (double bpm);
    // Every engine renders with `scratch` (see VykMod_Scratch); set before prepare().
    void shareScratch (VykMod_Scratch* scratch) noexcept;

    // Fills the one-channel view with the selected engine's signal, or zeros when the unit
    // is off or its type is not a known one. A block in which the host loop wraps plays in
    // parts, each from its own position (forEachModPart()).
    void processBlock (juce::dsp::AudioBlock<T>& channel, const SongTime& song, bool isPlaying, int numSamples);
    // A block nobody reads: the selected engine's state moves on as if it had rendered it
    // (the channel may be left as it is). A unit that is off does nothing, as when rendered.
    void skipBlock (juce::dsp::AudioBlock<T>& channel, const SongTime& song, bool isPlaying, int numSamples);

    // Reads of a block without rendering it (see the engines' beginReads()); a unit that is
    // off reads 0; a block in which the host loop wraps is rendered. The block then ends
    // with processBlock() or skipBlock().
    bool beginReads (const SongTime& song, bool isPlaying, int numSamples);
    T readAt (int i) const noexcept;
    bool readPeak (T& peak) const noexcept;

    VykMod2_EngineBase<T>& getEngine (int type) noexcept { return *engines[(size_t) juce::jlimit (0, numEngines - 1, type)]; }

    int unitIndex = 0;

private:
    // Ends what beginReads() started on an engine that is no longer the selected one.
    void endReads (const VykMod2_EngineBase<T>* selected) noexcept
    {
        if (reader != nullptr && reader != selected)
            reader->cancelReads();
        reader = nullptr;
    }

    // The unit's type and on/off switch (in the units' shared ModGlobalData).
    const std::atomic<int>& typeFlag;
    const std::atomic<bool>& onFlag;
    int type() const noexcept { return typeFlag.load (std::memory_order_acquire); }
    bool isOn() const noexcept { return onFlag.load (std::memory_order_acquire); }
    VykMod2_EngineBase<T>* reader = nullptr; // the engine whose block beginReads() started
    int readLength = 0; // 0: the unit reads 0
    std::array<std::unique_ptr<VykMod2_EngineBase<T>>, numEngines> engines;
};

// Every unit nobody reads takes this in every block: inline in the handler's block end.
template <typename T>
inline void VykMarq2_ModUnitEngine<T>::skipBlock (juce::dsp::AudioBlock<T>& channel, const SongTime& song, bool isPlaying,
                                                  int numSamples)
{
    const int n = juce::jlimit (0, (int) channel.getNumSamples(), numSamples);
    const int type = this->type();
    if (n == 0 || channel.getNumChannels() == 0 || ! isOn() || type < 0 || type >= numEngines)
    {
        endReads (nullptr);
        return;
    }
    auto& engine = *engines[(size_t) type];
    endReads (&engine);
    const int rendered = juce::jmin (n, engine.getCapacity());
    if (rendered <= 0)
        return;
    forEachModPart (song, isPlaying, rendered, [&] (int at, int length, double position, const VykModLoop& part)
                    {
                        auto view = channel.getSubBlock ((size_t) at, (size_t) length);
                        engine.skipBlock (view, position, isPlaying, part, length); });
}
