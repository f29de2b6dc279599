#pragma once

#include "core/ProcBase.h"
#include "engines/modulation/ModUnitEngine.h"
#include "engines/modulation/MacroEngine.h"

// The modulation handler: fills the 12-channel modulation block once per audio block
// (channels 0..3 modulation units 1..4, 4..7 macro knobs 1..4, 8..11 macro buttons 1..4;
// a modulation source s = 1..12 reads channel s - 1) and publishes each unit's display
// level into ModSigState every 40 ms.
template <typename T>
class VykMarq2_ModHandler : public VykProcBase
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
    void setBpm (float bpm);

    // Fills the first n samples of the 12 channels of `block` (fewer channels are filled as
    // far as they go). Allocates nothing and takes no lock.
    void processBlock (juce::dsp::AudioBlock<float> block, float ppq, bool isPlaying,
                       int loopWrapSample, bool loopFlag, int n);

    VykMarq2_ModUnitEngine<T>& getUnit (int k) noexcept { return *units[(size_t) juce::jlimit (0, numUnits - 1, k)]; }
    int getDisplayInterval() const noexcept { return displayInterval; }
    // Makes the display jitter repeatable (tests).
    void setRandomSeed (juce::int64 seed) { random.setSeed (seed); }

private:
    std::array<std::unique_ptr<VykMarq2_ModUnitEngine<T>>, numUnits> units;
    VykMod_MacroEngine<T> macroEngine;
    ModSigState* sigState = nullptr;
    int displayCountdown = 0;
    int displayInterval = 10000;
    juce::Random random;
};
