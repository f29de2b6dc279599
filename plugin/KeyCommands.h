#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include "core/VykTypes.h"
#include <array>
#include <vector>

class VykValueTreeHandler;
class MidiFxTranspData;
class SnapChainerData;
class MidiTrigData;

// Incoming keys that act as commands: the transpose keys, the snapshot keys and the
// trigger note. The audio thread collects them from each block's input into the block's
// list, which the engine plays, and into a lock-free queue, from which the message
// thread sets the snapshot and transpose parameters.
class VykKeyCommands
{
public:
    static constexpr int queueSize = 1024;

    VykKeyCommands (VykValueTreeHandler& params, const MidiFxTranspData& transpose,
                    const SnapChainerData& snapChainer, const MidiTrigData& trigger);

    // The first key of each command; 129 (no key) while its feature is off.
    struct KeyBases
    {
        int transpose = 129, snapshot = 129, trigger = 129;
    };
    KeyBases getKeyBases() const;

    // Audio thread: the block's list starts empty.
    void clearBlockEvents() noexcept { events.clear(); }
    // Audio thread: collects the command keys of a block's input, in their order.
    void processMidiInput (const juce::MidiBuffer& midi);
    // The block's command keys, for the engine.
    std::vector<KeyTriggerEvent>& blockEvents() noexcept { return events; }

    // Message thread: events the audio thread queued, oldest first.
    int popKeyTriggerEvents (KeyTriggerEvent* dest, int maxEvents);
    // Message thread: applies the queued events (snapshot and transpose keys), oldest first.
    void applyKeyTriggerEvents();

private:
    VykValueTreeHandler& params;
    const MidiFxTranspData& transpose;
    const SnapChainerData& snapChainer;
    const MidiTrigData& trigger;
    // Table indices of the parameters the keys set.
    const int snapshotIndex, transposeIndex;

    std::vector<KeyTriggerEvent> events; // capacity queueSize, never grown
    juce::AbstractFifo keyTriggerFifo { queueSize };
    std::array<KeyTriggerEvent, queueSize> keyTriggerStore {};
};
