#pragma once

#include "engines/midifx/MidiFxBase.h"

// MIDI control settings: modulation wheel and channel pressure (value, minimum,
// maximum) and pitch bend (value -1..1, range factor), each value modulatable.
class MidiFxMidiCtrlData : public MidiFxDataModelBase
{
public:
    MidiFxMidiCtrlData();

    void storeAt (int pos, float value) override;
    void updateVtState() override;

    vykdata::ModValue wheel { 0.0f }, pressure { 0.0f }, bend { 0.0f };
    std::atomic<float> wheelMin { 0.0f }, wheelMax { 1.0f }, pressureMin { 0.0f }, pressureMax { 1.0f },
        bendMax { 1.0f };
};

// Sends modulation wheel, channel pressure and pitch bend when they change, at most
// once per 11 ms.
class VykMidiFX_MidiCtrlEngine : public VykMidiFxProcBase
{
public:
    explicit VykMidiFX_MidiCtrlEngine (MidiFxMidiCtrlData& d) : data (d) {}

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;

    void processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>& events,
                        std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                        juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>& triggers,
                        double samplesPerBeat, int channel, int numSamples) override;

    // Shared with the MIDI CC unit: the send interval (11 ms), the countdown step and
    // the message position in the block.
    static int intervalFor (double sampleRate) noexcept;
    static int messagePosition (int countdown, int numSamples) noexcept;
    static int toMidi7 (float v) noexcept;

private:
    MidiFxMidiCtrlData& data;
    float lastWheel = 0.0f, lastPressure = 0.0f, lastBend = 0.0f;
    int interval = 1100, countdown = 0;
};
