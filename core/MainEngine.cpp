/*
 * Keeps the processing spec up to date across prepare() calls, then hands over to reset().
 */
#include "core/MainEngine.h"

VykMarq2_MainEngine::VykMarq2_MainEngine()
    : juce::AudioProcessor (BusesProperties())
{
}

void VykMarq2_MainEngine::prepare (const juce::dsp::ProcessSpec& s)
{
    spec.sampleRate = s.sampleRate;
    // The block size never shrinks: 512 followed by 128 leaves 512.
    spec.maximumBlockSize = juce::jmax (spec.maximumBlockSize, s.maximumBlockSize);
    reset();
}

void VykMarq2_MainEngine::reset() {}

void VykMarq2_MainEngine::processBlock (juce::MidiBuffer&, juce::MidiBuffer&, std::vector<KeyTriggerEvent>&, int)
{
}
