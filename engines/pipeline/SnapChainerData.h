#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <array>
#include "core/DataModel.h"

// Snapshot chainer (a 16-step list of snapshots walked while the sequencer runs) and
// the selection of snapshots by MIDI keys. Global: not per snapshot.
class SnapChainerData
{
public:
    static constexpr int numChainerSteps = 16;
    static constexpr int noKey = 129; // above the note range: matches no key

    void createParamMap();
    bool isContain (const juce::String& id, double value);
    // Stores the value at a list position of this model (the routing's form).
    void setParamAt (int pos, double value);

    // The snapshot a chainer step plays. Steps 12..15 name no snapshot and play the last.
    int snapshotAtStep (int pos) const noexcept
    {
        return juce::jlimit (0, 11, chainerSteps[(size_t) juce::jlimit (0, numChainerSteps - 1, pos)].load());
    }
    // The snapshot a snapshot key selects: its distance from the lowest key (keys below it
    // select the first snapshot, keys more than 11 above it the last).
    int snapshotForKey (int note) const noexcept { return juce::jlimit (0, 11, note - snapKeyBase.load()); }

    // While it runs, the chainer moves on one position every 4, 8, 16, 32 or 64 steps, over
    // its size: the position at the song's step count `count` (steps since the start), the
    // snapshot there, and whether it moves to another snapshot with step `count` (the
    // chainer on, `count` past the start).
    int stepsPerPosition() const noexcept { return 1 << (juce::jlimit (0, 4, chainerStepInc.load()) + 2); }
    int positionAtCount (int count) const noexcept { return (count / stepsPerPosition()) % (juce::jlimit (0, 15, chainerSize.load()) + 1); }
    int snapshotAtCount (int count) const noexcept { return snapshotAtStep (positionAtCount (count)); }
    bool switchesAtCount (int count) const noexcept
    {
        return chainerOn.load() && count > 0 && count % stepsPerPosition() == 0 && snapshotAtCount (count) != snapshotAtCount (count - 1);
    }

    std::atomic<bool> chainerOn { false };
    std::atomic<int> chainerSize { 4 }, chainerStepInc { 2 };
    std::array<std::atomic<int>, numChainerSteps> chainerSteps {};
    std::atomic<bool> snapMidiOn { false };
    std::atomic<int> snapKeyBase { noKey };
    vykdata::ParamIdList paramIDs;
};

// The MIDI trigger: an incoming note that starts/stops (0), holds (1) or steps (2)
// the sequence.
class MidiTrigData
{
public:
    void createParamMap();
    bool isContain (const juce::String& id, float value);
    void setParamAt (int pos, float value);

    std::atomic<bool> trigOn { false };
    std::atomic<int> trigMode { 0 };
    std::atomic<int> trigNote { SnapChainerData::noKey };
    vykdata::ParamIdList paramIDs;
};
