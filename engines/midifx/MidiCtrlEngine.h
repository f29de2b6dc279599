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
    QuietBlock takeQuietBlock (double, int numSamples) noexcept override
    {
        if (! data.onoff.load())
            return isHolding() ? QuietBlock::call : QuietBlock::still; // it lets go
        if (! isSettled())
            return QuietBlock::call;
        forEachSend (countdown, interval, numSamples, [] (int, bool) {});
        return QuietBlock::passed;
    }
    // Taken out of the rack (deleted, or a loaded order without it), it lets go as it does
    // when switched off, whether the transport ran at the time or not.
    bool holdsOutOfRack() const noexcept override { return isHolding(); }
    bool canHoldOutOfRack() const noexcept override { return true; }
    void letGo (juce::MidiBuffer& out, int channel, int numSamples) override { releaseHeld (out, channel, numSamples); }

    // Shared with the MIDI CC unit: the send interval (11 ms) and the send clock. The
    // clock (`next`) counts the samples from the block's start to the next send moment;
    // the moments lie one interval apart on the unit's own timeline, and every one that
    // falls in the block is visited at its own sample: send (sample, first), where first
    // tells the first moment of the block. `next` then counts from the next block's start.
    static int intervalFor (double sampleRate) noexcept;
    template <typename Send>
    static void forEachSend (int& next, int interval, int numSamples, Send&& send)
    {
        const int n = juce::jmax (0, numSamples);
        // A clock behind the block (an interval shortened by a new sample rate) sends at
        // its first sample.
        if (next < 0)
            next = 0;
        for (bool first = true; next < n; first = false)
        {
            send (next, first);
            next += juce::jmax (1, interval);
        }
        next -= n;
    }

private:
    // Nothing the moments of a block would work out differs from what was sent.
    bool isSettled() const noexcept { return keepsWorkedOut && settled && data.settingsCount() == settledSettings; }
    // Something other than what a deleted unit leaves was sent (audio thread).
    bool isHolding() const noexcept { return lastWheel != 0.0f || lastPressure != 0.0f || lastBend != 0.0f; }
    void releaseHeld (juce::MidiBuffer& out, int channel, int numSamples);
    // Works out the values at each send moment of the block and sends those that
    // changed. Kept out of the block call, whose usual path (nothing to work out) stays
    // short.
    [[gnu::noinline]] void sendChanges (juce::MidiBuffer& out, juce::dsp::AudioBlock<float>& modBlock, int channel, int numSamples);

    MidiFxMidiCtrlData& data;
    // What the receiver holds: the values last sent. A reset forgets none of them (a unit
    // switched off or deleted while stopped still has to let go at the next start); it
    // only has the next wheel output other than 0 sent again.
    float lastWheel = 0.0f, lastPressure = 0.0f, lastBend = 0.0f;
    bool resendWheel = false;
    int interval = 1100, countdown = 0; // countdown: samples to the next send moment
    // The values last worked out were sent and nothing modulates them: until a setting
    // changes, working them out again would send nothing.
    bool settled = false;
    juce::uint32 settledSettings = 0;
};
