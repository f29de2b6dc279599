/*
 * Declares an audio processor with two sides: prepare() and the processBlock() overload with two
 * MIDI buffers and key triggers form the engine's own interface, while the overrides that
 * juce::AudioProcessor demands do nothing or give fixed answers. The spec is set through
 * prepare(), since prepareToPlay() is empty.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include "core/VykTypes.h"

// The sequencer pipeline, run once per audio block on the audio thread.
class VykMarq2_MainEngine : public juce::AudioProcessor
{
public:
    VykMarq2_MainEngine();
    ~VykMarq2_MainEngine() override = default;

    void prepare (const juce::dsp::ProcessSpec& s);
    void reset() override;
    void processBlock (juce::MidiBuffer& midiIn, juce::MidiBuffer& midiOut,
                       std::vector<KeyTriggerEvent>& keyTriggers, int n);

    bool hostStartAlign = false;
    // Atomic, so that a thread other than the audio one can set it without a lock.
    std::atomic<bool> allNotesOffRequest { false };

    // juce::AudioProcessor plumbing: this object is never a host-facing processor.
    const juce::String getName() const override { return "VykMarq2_MainEngine"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    // The block size here is a lower bound: prepare() keeps the larger value, so asking for 2
    // leaves 4. The channel count is not taken over there.
    juce::dsp::ProcessSpec spec { 1000.0, 4, 2 };
};
