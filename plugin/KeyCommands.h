#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include "core/VykTypes.h"
#include <atomic>
#include <utility>
#include <vector>

class VykParamBase;
class MidiFxTranspData;
class SnapChainerData;
class MidiTrigData;

// Incoming keys that act as commands: the transpose keys, the snapshot keys and the
// trigger note. The audio thread collects them from each block's input into the block's
// list, which the main engine plays: each key acts at its own sample. A snapshot or
// transpose key acts there as a change of its host parameter made on the audio thread
// (routed to its model at once, as a learned controller is); the message thread then
// only sets the parameter to what was routed and tells the host, without routing it
// again, so that when it runs changes nothing that plays.
class VykKeyCommands : public VykKeyActions
{
public:
    // Within one sample only the last snapshot key and the last transpose key count (each
    // sets its parameter there), and what the trigger note's events do there depends only on
    // whether it was struck an odd or an even number of times, at all, and on the last event:
    // they are kept as the fewest events that tell the same. A block's list so holds at most
    // keysPerSample keys a sample, whatever the flood, and keeps the same keys however the
    // host cuts its blocks.
    static constexpr int triggersPerSample = 3;
    static constexpr int keysPerSample = 2 + triggersPerSample;

    VykKeyCommands (VykParamBase& params, const MidiFxTranspData& transpose,
                    const SnapChainerData& snapChainer, const MidiTrigData& trigger);

    // The first key of each command; 129 (no key) while its feature is off.
    struct KeyBases
    {
        int transpose = 129, snapshot = 129, trigger = 129;
    };
    KeyBases getKeyBases() const;

    // Room for the keys of blocks of up to `maxBlockSamples` samples (message thread, or a
    // block that re-prepares).
    void prepare (int maxBlockSamples);
    // Audio thread: the block's list starts empty.
    void clearBlockEvents() noexcept { events.clear(); }
    // Audio thread: collects the command keys of the input of a block of `n` samples, in
    // their order. A key outside the block (a host's impossible input) is dropped.
    void processMidiInput (const juce::MidiBuffer& midi, int n);
    // The block's command keys, for the engine.
    std::vector<KeyTriggerEvent>& blockEvents() noexcept { return events; }

    // Audio thread, from the main engine at the key's sample: a snapshot key selects its
    // snapshot, a transpose key sets its transposition (trigger notes are the engine's own).
    void keyActs (const KeyTriggerEvent& key) noexcept override;
    // Audio thread: whether a key set a parameter since the last call (the message thread
    // has parameters to follow).
    bool takeActed() noexcept { return std::exchange (acted, false); }

    // Whether parameters the keys set wait for the message thread.
    bool isFollowPending() const noexcept { return snapshotSet.load() || transposeSet.load(); }
    // Message thread: the snapshot and transpose parameters take the values the keys
    // routed, and the host hears of them; nothing is routed again.
    void followKeys();

private:
    // Whether `ev` is added to the list: a command key replaces the one of its kind in its
    // sample, and a trigger note's events of one sample are folded into the fewest that
    // tell the same.
    bool keepInSample (const KeyTriggerEvent& ev) noexcept;
    void route (int index, float value) noexcept;
    void follow (int index);

    VykParamBase& params;
    const MidiFxTranspData& transpose;
    const SnapChainerData& snapChainer;
    const MidiTrigData& trigger;
    // Table indices of the parameters the keys set.
    const int snapshotIndex, transposeIndex;

    std::vector<KeyTriggerEvent> events; // capacity keysPerSample a sample, grown only by prepare()
    bool acted = false; // audio thread
    std::atomic<bool> snapshotSet { false }, transposeSet { false };
};
