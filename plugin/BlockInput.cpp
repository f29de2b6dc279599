/*
 * Hands MIDI from blocks without samples on to the next block that has some.
 */
#include "plugin/BlockInput.h"
#include "core/MidiOrder.h"

void VykBlockInput::prepare (int blockBytes)
{
    room = juce::jmax (room, minRoom, blockBytes);
    held.ensureSize ((size_t) room);
    // Fits a full held buffer plus one block's input of up to room bytes.
    joined.ensureSize ((size_t) (2 * room));
}

void VykBlockInput::hold (const juce::MidiBuffer& midi) noexcept
{
    vykmidi::appendInRoom (held, midi, 0, room);
}

juce::MidiBuffer& VykBlockInput::joinHeld (const juce::MidiBuffer& midi) noexcept
{
    joined.clear();
    vykmidi::appendInRoom (joined, held, -1, 2 * room);
    vykmidi::appendInRoom (joined, midi, -1, 2 * room);
    held.clear();
    return joined;
}
