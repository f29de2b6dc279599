#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <vector>
#include "core/Slab.h"

// The notes the plug-in's MIDI output has started and not yet ended, counted per
// channel and note (a receiver that stacks voices needs as many note-offs as it got
// note-ons). It sees the whole output of every block, in its final order, so that
// stops, resets, state loads and bypass can end exactly what is sounding.
//
// Audio thread only; no allocation after construction.
class SoundingNotes
{
public:
    static constexpr int maxEventsPerBlock = 8192; // beyond this a block is counted, not reordered

    SoundingNotes();

    // Puts the block's output in order and counts it. At any one sample, note-offs come
    // before note-ons of the same channel and note: a note-off that ends an earlier note
    // moves ahead of a new note-on, and a note-on whose own note-off falls on the same
    // sample (a note of no length) is dropped together with that note-off.
    void finishBlock (juce::MidiBuffer& out)
    {
        // Most blocks send nothing at all.
        if (! out.isEmpty())
            finishEvents (out);
    }

    // Appends, at `sample`, one note-off per sounding note-on and forgets them all.
    // With `sweepChannel` 1..16, every note of that channel gets at least one note-off.
    void releaseAll (juce::MidiBuffer& out, int sample, int sweepChannel = 0);

    int count (int channel, int note) const noexcept;
    int total() const noexcept { return totalSounding; }

private:
    struct Item
    {
        int sample;
        juce::uint8 bytes[3];
        juce::uint8 size;
        bool offFirst, dropped;
    };

    static int keyOf (int channel, int note) noexcept { return (channel - 1) * 128 + note; }
    void finishEvents (juce::MidiBuffer& out);
    void countOnly (const juce::MidiBuffer& out);
    void orderGroup (size_t begin, size_t end);
    // Whether the items, as orderGroup() marked them, stand in the order they are written in.
    bool inOrder() const noexcept;

    std::array<juce::uint16, 16 * 128> counts {};
    std::array<juce::uint16, 16 * 128> pendingOns {};
    // The two lists' reserves, in one allocation.
    vyk::Slab slab { vyk::Slab::room<int> (maxEventsPerBlock) + vyk::Slab::room<Item> (maxEventsPerBlock) };
    std::vector<int, vyk::SlabAllocator<int>> touched { vyk::SlabAllocator<int> (slab) };
    std::vector<Item, vyk::SlabAllocator<Item>> items { vyk::SlabAllocator<Item> (slab) };
    int totalSounding = 0;
};
