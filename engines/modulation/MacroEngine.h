#pragma once

#include "engines/modulation/ModEngineBase.h"
#include "engines/modulation/MacroData.h"

// Writes the macros into the eight-channel view of channels 4..11 of the modulation block:
// knobs 1..4 with a 10 ms linear ramp, buttons 1..4 as they are.
template <typename T>
class VykMod_MacroEngine : public VykMod2_EngineBase<T>
{
public:
    static constexpr int numKnobs = 4;

    explicit VykMod_MacroEngine (MacroData<T>& data);

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void processBlock (juce::dsp::AudioBlock<T>& block, double ppq, bool isPlaying,
                       const VykModLoop& loop, int numSamples) override;
    using VykMod2_EngineBase<T>::processBlock;

    // The block in two steps: the knobs' targets taken at the block's start, then the
    // channels written (processBlock() does both).
    void updateParamState() noexcept;
    void render (juce::dsp::AudioBlock<T>& block, int numSamples) noexcept;
    // Whether a knob's ramp is on its way: its channels must then be written in every
    // block, read or not, for the ramp to move on.
    bool isRamping() const noexcept { return ramping; }
    int getRampLength() const noexcept { return rampLength; }

private:
    // Writes a constant to a channel unless it still holds that value from an earlier
    // block (a macro at rest costs nothing).
    void fillConstant (int channel, T* out, int n, T value) noexcept;

    bool anyRampMoving() const noexcept;

    MacroData<T>& data;
    bool ramping = false; // anyRampMoving(), kept up to date where the ramps change
    bool firstLook = true;
    std::array<juce::SmoothedValue<T, juce::ValueSmoothingTypes::Linear>, numKnobs> ramps;
    int rampLength = 0;

    // What each channel holds from earlier blocks: `length` samples of `value` at `where`.
    struct Held
    {
        const T* where = nullptr;
        T value {};
        int length = 0;
    };
    std::array<Held, 2 * numKnobs> held {};
};
