#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <atomic>

// Settings and flags of the MIDI recorder, shared between the recorder engine (audio
// thread) and the recorder panel (message thread).
class MidiRecData
{
public:
    MidiRecData();

    // Data-model protocol: the only ID is "record_leng".
    void createParamMap();
    bool isContain (const juce::String& id, float value);
    void setParamVal (const juce::String& id, float value);
    // Stores the value at a list position of this model (the routing's form).
    void setParamAt (int pos, float value);

    // Message thread: forwards the state set by the audio thread to `stateValue`.
    void publishState();

    std::atomic<bool> onOff { true };
    juce::StringArray paramIDs;
    juce::ValueTree vt { "MidiRec" };
    juce::CriticalSection lock;

    std::atomic<int> recordLength { 0 }; // bars of four quarter notes, 1..128; 0 = 128
    std::atomic<bool> recArmed { false };
    std::atomic<bool> hasTake { false };
    // 1 while the transport runs, 0 once a take is published or the transport stops.
    // The audio thread writes `state`; the message thread shows it through `stateValue`.
    std::atomic<int> state { 0 };
    juce::Value stateValue;
};
