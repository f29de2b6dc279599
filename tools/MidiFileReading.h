#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Reading Standard MIDI Files for the headless host, in one pass over the file.
namespace vykhost
{
// Reads the bytes of a Standard MIDI File (or of a RIFF MIDI file that holds one) into one
// sequence timed in seconds. Every event of every track comes out as the file has it
// (notes are not paired, nothing is added); the tracks are merged in time order, and
// events at one time keep the order of their tracks and, within a track, the file's order.
//
// Divided system exclusive messages (an F0 packet continued by F7 packets) come out as one
// message at the time of their first packet; an F7 escape that continues nothing gives the
// complete MIDI messages among its bytes. A track that breaks off (a length past the end
// of its chunk, data bytes with no status) keeps the events read before the break, and a
// chunk cut short by the end of the file is read as far as it goes. Only bytes that hold
// no MIDI file header, or a header with no time division, are refused; the reason is a
// phrase that follows the file's name.
juce::Result parseMidiFile (const juce::uint8* data, size_t size, juce::MidiMessageSequence& out);
} // namespace vykhost
