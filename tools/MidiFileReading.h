#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

// Reading Standard MIDI Files for the headless host, in one pass over the file, and the
// input a render plays.
namespace vykhost
{
// The MIDI input of a render, each event at its time. A time read from a file is exact:
// a whole number of parts of a second (a tick of a file timed in frames, or a tick times
// the microseconds of its quarter note over the file's ticks to the quarter note), so the
// sample it falls in at any rate is worked out exactly, whatever the blocks.
class InputMidi
{
public:
    struct Event
    {
        juce::MidiMessage message; // its time stamp: the time in seconds
        // The exact time, `count` / `perSecond` seconds; perSecond 0: the time stamp alone.
        juce::int64 count = 0, perSecond = 0;
    };

    InputMidi() = default;
    // Events timed in seconds by their time stamps.
    InputMidi (const juce::MidiMessageSequence& timedInSeconds);
    // An event `count` / `perSecond` seconds into the render (perSecond above 0).
    void add (const juce::MidiMessage& message, juce::int64 count, juce::int64 perSecond);

    int getNumEvents() const noexcept { return (int) events.size(); }
    const Event& operator[] (int i) const { return events[(size_t) i]; }
    std::vector<Event>::const_iterator begin() const noexcept { return events.begin(); }
    std::vector<Event>::const_iterator end() const noexcept { return events.end(); }
    void clear() noexcept { events.clear(); }

    // The sample of a render at `sampleRate` in which the event lies: the whole part of
    // its time times the rate (for a time stamp alone, of that product in doubles).
    static juce::int64 sampleOf (const Event& e, double sampleRate) noexcept;

private:
    std::vector<Event> events;
};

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
// The same as the input of a render: every event also at its exact time.
juce::Result parseMidiFile (const juce::uint8* data, size_t size, InputMidi& out);
} // namespace vykhost
