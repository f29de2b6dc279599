/*
 * Gives the pure virtuals of juce::AudioProcessor empty, false or zero answers, so a derived
 * engine overrides just the ones it needs.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

// Neutral juce::AudioProcessor base of the main engine.
class VykMainEngBase : public juce::AudioProcessor
{
public:
    // Empty bus properties: the processor declares no audio inputs or outputs.
    VykMainEngBase() : juce::AudioProcessor (BusesProperties()) {}

    const juce::String getName() const override { return {}; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    // Leaves both buffers untouched. The using line below keeps the inherited overloads visible,
    // which this override would otherwise hide.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // Takes a non-const reference, so a derived prepare with a const one is a separate function
    // and does not override this.
    virtual void prepare (juce::dsp::ProcessSpec&) {}
    virtual void process (const juce::dsp::ProcessContextReplacing<double>&) {}
    virtual void parameterChanged (const juce::String&, double) {}
    virtual void setBpm (float newBpm) { bpm = newBpm; }

    // In order: sample rate, maximum block size, channel count.
    juce::dsp::ProcessSpec spec { 1000.0, 4, 2 };
    double bpm = 10.0;
};
