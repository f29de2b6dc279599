#pragma once

#include "engines/midifx/CcData.h"

// Sends each slot's controller when its value changes, at most once per 11 ms.
class VykMidiFX_CCEngine : public VykMidiFxProcBase
{
public:
    explicit VykMidiFX_CCEngine (MidiFxCcData& d) : data (d) {}

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override;

    void processMidiFx (juce::MidiBuffer& out, std::vector<NoteEvent>& events,
                        std::vector<FxNoteEvent>& harmony, std::vector<FxNoteEvent>& echoes,
                        juce::dsp::AudioBlock<float>& modBlock, std::vector<KeyTriggerEvent>& triggers,
                        double samplesPerBeat, int channel, int numSamples) override;
    // Its send clock runs in every block while the unit is on.
    bool movesWithoutNotes() const noexcept override { return data.onoff.load(); }
    bool canMoveWithoutNotes() const noexcept override { return true; }
    QuietBlock takeQuietBlock (double samplesPerBeat, int numSamples) noexcept override;

private:
    // Nothing the moments of a block would work out differs from what was sent.
    bool isSettled() const noexcept { return keepsWorkedOut && settled && data.settingsCount() == settledSettings; }
    // Works out each slot's value at each send moment of the block and sends those that
    // changed. Kept out of the block call, whose usual path (nothing to work out) stays
    // short.
    [[gnu::noinline]] void sendChanges (juce::MidiBuffer& out, juce::dsp::AudioBlock<float>& modBlock, int channel, int numSamples);

    MidiFxCcData& data;
    std::array<float, MidiFxCcData::numSlots> lastSent {};
    int interval = 1100, countdown = 0; // countdown: samples to the next send moment
    // The values last worked out were sent and nothing modulates them: until a setting
    // changes, working them out again would send nothing.
    bool settled = false;
    juce::uint32 settledSettings = 0;
};
