#pragma once

#include "core/VykTypes.h"
#include "engines/pipeline/SnapChainerData.h"
#include <vector>

// The keys played into one block (snapshot and transpose keys, trigger notes), taken in
// time order as the main engine's segments reach their samples: each acts at its own
// sample, so a segment is cut where one lies. Snapshot and transpose keys (commands) and
// trigger notes are walked apart: the commands of the block's first sample act before
// the block is planned, trigger notes only once a playing block has restarted the engine.
class VykPlayedKeys
{
public:
    // The block's keys, in the order they were played (each within the block).
    void begin (const std::vector<KeyTriggerEvent>& keys) noexcept
    {
        list = &keys;
        count = keys.size();
        nextCommand = nextTrigger = 0;
        origin = 0;
        if (count == 0) // most blocks
            return;
        skip (nextCommand, false);
        skip (nextTrigger, true);
    }

    // The samples asked about from here on count from the block's sample `sample` (where
    // the sequencer starts inside a block).
    void setOrigin (int sample) noexcept { origin = sample; }
    // Trigger notes at or before `sample` start nothing (the sequencer waits for its start).
    void dropTriggers (int sample) noexcept
    {
        auto none = [] (const KeyTriggerEvent&) {};
        take (nextTrigger, true, sample, none);
    }

    // Whether every key of the block has acted (most blocks hold none).
    bool allTaken() const noexcept { return nextCommand >= size() && nextTrigger >= size(); }
    bool commandsLeft() const noexcept { return nextCommand < size(); }
    bool triggersLeft() const noexcept { return nextTrigger < size(); }

    // The first sample after `from` at which a key that has not acted lies (those at
    // `from` act there); `end` when none lies before it.
    int nextSample (int from, int end) const noexcept
    {
        for (size_t i = juce::jmin (nextCommand, nextTrigger); i < size(); ++i)
            if (at (i) > from)
                return juce::jmin (end, at (i));
        return end;
    }

    // f (key) for each snapshot or transpose key at or before `sample` that has not acted.
    template <typename F>
    void takeCommands (int sample, F&& f)
    {
        take (nextCommand, false, sample, f);
    }
    // f (key) for each trigger note at or before `sample` that has not acted.
    template <typename F>
    void takeTriggers (int sample, F&& f)
    {
        take (nextTrigger, true, sample, f);
    }

    // The snapshot that is selected at `sample`, where `current` is before the snapshot
    // keys that have not acted yet (those up to `sample` select theirs in turn).
    int snapshotAt (int sample, int current, const SnapChainerData& chainer) const noexcept
    {
        for (size_t i = nextCommand; i < size() && at (i) <= sample; ++i)
            if ((*list)[i].kind == KeyTriggerEvent::snapshotKey)
                current = chainer.snapshotForKey ((*list)[i].note);
        return current;
    }
    // Whether a snapshot key has yet to act in the block.
    bool snapshotKeysAhead() const noexcept
    {
        for (size_t i = nextCommand; i < size(); ++i)
            if ((*list)[i].kind == KeyTriggerEvent::snapshotKey)
                return true;
        return false;
    }

private:
    size_t size() const noexcept { return count; }
    int at (size_t i) const noexcept { return (*list)[i].sampleOffset - origin; }
    static bool isTrigger (const KeyTriggerEvent& k) noexcept { return k.kind == KeyTriggerEvent::triggerNote; }
    // Moves `i` on to the next key of its kind.
    void skip (size_t& i, bool triggers) const noexcept
    {
        while (i < size() && isTrigger ((*list)[i]) != triggers)
            ++i;
    }
    template <typename F>
    void take (size_t& i, bool triggers, int sample, F& f)
    {
        for (; i < size() && at (i) <= sample; skip (++i, triggers))
            f ((*list)[i]);
    }

    const std::vector<KeyTriggerEvent>* list = nullptr;
    size_t count = 0, nextCommand = 0, nextTrigger = 0;
    int origin = 0;
};
