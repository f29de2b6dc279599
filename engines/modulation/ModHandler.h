#pragma once

#include "core/ProcBase.h"
#include "engines/modulation/ModUnitEngine.h"
#include "engines/modulation/MacroEngine.h"

// The modulation handler: fills the 12-channel modulation block once per audio block
// (channels 0..3 modulation units 1..4, 4..7 macro knobs 1..4, 8..11 macro buttons 1..4;
// a modulation source s = 1..12 reads channel s - 1) and publishes each unit's display
// level into ModSigState every 40 ms.
//
// A channel can be left for its first reader: beginBlock() renders the units only while an
// editor shows them, and takes the macro knobs' targets; renderChannel() renders a unit, or
// the macros, when a value first reads them; finishBlock() moves every unit nobody read on
// through the block without rendering its signal (a unit that is off and was not read has
// nothing to move on), so a unit that is read later plays exactly as if it had been
// rendered all along. The macros' channels are written in finishBlock() only while a knob
// ramps; at rest they keep what they were last written with, or are written when next read.
// Where a unit's signal follows from its state at the block's start, readValue() and
// readPeak() read it without rendering it at all.
template <typename T>
class VykMarq2_ModHandler : public VykProcBase, public ModChannelSource
{
public:
    static constexpr int numChannels = 12, numUnits = 4, firstMacroChannel = 4, numMacroChannels = 8;

    VykMarq2_ModHandler (ModGlobalData<T>& global,
                         LfoData<T>& lfo1, LfoData<T>& lfo2, LfoData<T>& lfo3, LfoData<T>& lfo4,
                         ProbLfoData<T>& prob1, ProbLfoData<T>& prob2, ProbLfoData<T>& prob3, ProbLfoData<T>& prob4,
                         StepLfoData<T>& step1, StepLfoData<T>& step2, StepLfoData<T>& step3, StepLfoData<T>& step4,
                         MpeData<T>& mpe1, MpeData<T>& mpe2, MpeData<T>& mpe3, MpeData<T>& mpe4,
                         SahData<T>& sah1, SahData<T>& sah2, SahData<T>& sah3, SahData<T>& sah4,
                         MacroData<T>& macros, ModSigState& sigState);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    // Restarts the step LFO of every unit; every other engine keeps its phase.
    void reset() override;
    // Passes the tempo to every engine of every unit, whether on or not.
    void setBpm (double bpm);

    // Fills the first n samples of the 12 channels of `block` (fewer channels are filled as
    // far as they go), at the song's time `song` (which must outlive the block). Allocates
    // nothing and takes no lock.
    void processBlock (juce::dsp::AudioBlock<float> block, const SongTime& song, bool isPlaying, int n);

    // The same in three steps (see above). Returns the channels left unrendered (bit c for
    // channel c); the block must stay valid until finishBlock().
    juce::uint32 beginBlock (juce::dsp::AudioBlock<float> block, const SongTime& song, bool isPlaying, int n);
    void renderChannel (int channel) noexcept override;
    // A value or the maximum of a unit's channel without rendering it, where the unit's
    // type and settings allow (false: render it for this read).
    bool readValue (int channel, int sample, float& value) noexcept override;
    bool readPeak (int channel, float& value) noexcept override;
    void finishBlock() noexcept;

    VykMarq2_ModUnitEngine<T>& getUnit (int k) noexcept { return *units[(size_t) juce::jlimit (0, numUnits - 1, k)]; }
    int getDisplayInterval() const noexcept { return displayInterval; }
    // Makes the display jitter repeatable (tests).
    void setRandomSeed (juce::int64 seed) { random.setSeed (seed); }

private:
    struct BlockArgs
    {
        juce::dsp::AudioBlock<float> block;
        const SongTime* song = nullptr;
        bool isPlaying = false;
        int n = 0;
    };
    juce::dsp::AudioBlock<float> unitView (int k) const noexcept;
    void renderMacros() noexcept;
    // Bits 0 .. count - 1.
    static constexpr juce::uint32 channelBits (int count) noexcept { return (1u << count) - 1u; }
    static constexpr juce::uint32 unitBits = channelBits (numUnits);
    // Whether unit k's block can be read without rendering (asked once per block).
    bool readable (int k) noexcept;

    ModGlobalData<T>& global;
    // The units render one after another: one scratch serves them all.
    VykMod_Scratch scratch;
    std::array<std::unique_ptr<VykMarq2_ModUnitEngine<T>>, numUnits> units;
    BlockArgs current;
    juce::uint32 unrendered = 0;
    std::array<juce::int8, numUnits> readState {}; // 0 not asked yet, 1 readable, -1 not
    VykMod_MacroEngine<T> macroEngine;
    ModSigState* sigState = nullptr;
    int displayCountdown = 0;
    int displayInterval = 10000;
    juce::Random random;
};
