#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The MIDI input of the blocks the processor plays. A block without samples plays
// nothing and sends nothing back: its input belongs where it lies on the timeline, the
// first sample of the next block, and waits for it there.
class VykBlockInput
{
public:
    // Room for what blocks without samples hand on, and for a block's input after it
    // (message or host thread, or a block that re-prepares).
    void prepare (int blockBytes);
    // Audio thread: the input of a block without samples waits for the next block. What
    // does not fit in the room is dropped (a host's flood into empty blocks).
    void hold (const juce::MidiBuffer& midi) noexcept;
    // Audio thread: the input of a block with samples: `midi` itself, or what waited
    // (at its first sample) followed by `midi`'s events. Nothing waits after it.
    juce::MidiBuffer& take (juce::MidiBuffer& midi) noexcept { return held.data.isEmpty() ? midi : joinHeld (midi); }
    // Audio thread: what waits is dropped (a bypassed block plays over its moment).
    void drop() noexcept { held.clear(); }

private:
    juce::MidiBuffer& joinHeld (const juce::MidiBuffer& midi) noexcept;

    static constexpr int minRoom = 16384;
    int room = 0; // bytes `held` holds (`joined` twice as many)
    juce::MidiBuffer held, joined;
};
