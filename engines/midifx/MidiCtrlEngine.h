#pragma once

#include "engines/midifx/MidiCtrlData.h"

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
    // Its send clock runs in every block while the unit is on, and while it is off until
    // it has let go of what it sent.
    bool movesWithoutNotes() const noexcept override { return data.onoff.load() || isHolding(); }
    bool canMoveWithoutNotes() const noexcept override { return true; }
    // Taken out of the rack (deleted, or a loaded order without it), it lets go as it does
    // when switched off, whether the transport ran at the time or not.
    bool holdsOutOfRack() const noexcept override { return isHolding(); }
    void letGo (juce::MidiBuffer& out, int channel, int numSamples) override { releaseHeld (out, channel, numSamples); }

    // Shared with the MIDI CC unit: the send interval (11 ms), the countdown step and
    // the message position in the block.
    static int intervalFor (double sampleRate) noexcept;
    static int messagePosition (int countdown, int numSamples) noexcept;

private:
    // Something other than what a deleted unit leaves was sent (audio thread).
    bool isHolding() const noexcept { return lastWheel != 0.0f || lastPressure != 0.0f || lastBend != 0.0f; }
    void releaseHeld (juce::MidiBuffer& out, int channel, int numSamples);

    MidiFxMidiCtrlData& data;
    // What the receiver holds: the values last sent. A reset forgets none of them (a unit
    // switched off or deleted while stopped still has to let go at the next start); it
    // only has the next wheel output other than 0 sent again.
    float lastWheel = 0.0f, lastPressure = 0.0f, lastBend = 0.0f;
    bool resendWheel = false;
    int interval = 1100, countdown = 0;
    // The values last worked out were sent and nothing modulates them: until a setting
    // changes, working them out again would send nothing.
    bool settled = false;
    juce::uint32 settledSettings = 0;
};
