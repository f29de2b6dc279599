#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>
#include "core/ParamBase.h"
#include "core/MainEngine.h"
#include "core/SeqCtrlData.h"
#include "core/SnapChainerData.h"
#include "core/MidiRecData.h"
#include "engines/sequencer/HexaSeqData.h"
#include "core/VykTypes.h"

// The host-facing processor: owns the parameters, data models and main engine, and
// turns every audio block into the sequencer's MIDI output with silent audio.
class VykmarQuill2_freeAudioProcessor : public juce::AudioProcessor,
                                        public VykParamBase
{
public:
    VykmarQuill2_freeAudioProcessor();
    ~VykmarQuill2_freeAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "VYK-Marquill2_free"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;
    void releaseResources() override {}
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void timerCallback (int timerID) override;

    // Collects the incoming keys that act as commands (transpose, snapshot, trigger).
    void processMidiInput (juce::MidiBuffer& midi);

    // Key bases read by processMidiInput; 129 (outside the note range) when the
    // feature is off.
    struct KeyBases { int transpose = 129, snapshot = 129, trigger = 129; };
    virtual KeyBases getKeyBases() const;

    // Data-model wiring: builds the ID lists, and offers a parameter change to the
    // models in routing order (the first that owns the ID stores it).
    void createDataModelParamMaps();
    bool routeParameterToModels (const juce::String& parameterID, float newValue);

    // Events the audio thread hands to the message thread, oldest first.
    int popKeyTriggerEvents (KeyTriggerEvent* dest, int maxEvents);

    //==============================================================================
    juce::dsp::ProcessSpec processSpec { 1000.0, 4, 2 };
    juce::Value stepPosValue, chainerPosValue;

    // Data models (declared before the main engine, which refers to them).
    SeqCtrlData seqCtrlData;
    SnapChainerData snapChainerData;
    MidiTrigData midiTrigData;
    HexaSeqData hexaSeqData;
    MidiRecData midiRecData;

    std::unique_ptr<VykMarq2_MainEngine> mainEngine;
    int preparedBlockSize = 0;

    std::vector<KeyTriggerEvent> keyTriggerEvents;
    juce::CriticalSection processorLock;

    int currentSnapshot = 0;
    bool isLoadingState = false;
    bool isFirstRestore = true;
    bool playHeadPassed = false;

    static constexpr int keyTriggerQueueSize = 1024;
    static constexpr int keyTriggerTimer = 11;
    // A repeating message-thread timer that acts on flags set by the audio thread.
    static constexpr int pollTimer = 30, pollIntervalMs = 5;

private:
    juce::AbstractFifo keyTriggerFifo { keyTriggerQueueSize };
    std::array<KeyTriggerEvent, keyTriggerQueueSize> keyTriggerStore {};
    std::atomic<bool> keyTimerRequest { false };
    juce::MidiBuffer outputMidi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykmarQuill2_freeAudioProcessor)
};
