#pragma once

#include "core/ProcBase.h"

// The modulation handler: fills the 12-channel modulation block once per audio block
// (channels 0..3 modulation units 1..4, 4..7 macro knobs, 8..11 macro buttons).
// Placeholder until the modulation engines exist: every channel reads 0.
template <typename T>
class VykMarq2_ModHandler : public VykProcBase
{
public:
    static constexpr int numChannels = 12;

    void prepare (const juce::dsp::ProcessSpec& s) override { spec = s; }
    void reset() override {}
    void setBpm (float) {}

    void processBlock (juce::dsp::AudioBlock<float> block, float /*ppq*/, bool /*isPlaying*/,
                       int /*loopWrapSample*/, bool /*loopFlag*/, int n)
    {
        const auto len = (size_t) juce::jlimit (0, (int) block.getNumSamples(), n);
        block.getSubBlock (0, len).clear();
    }
};
