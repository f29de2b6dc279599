#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <vector>

// Writing a block's MIDI in time order at a cost linear in its events (the framework's
// addEvent searches the whole buffer for every event it adds).
namespace vykmidi
{
// The time of the last event of `b` (or `fallback` when it has none); a pass over it.
int lastEventTime (const juce::MidiBuffer& b, int fallback) noexcept;

// Adds the events of `src` that lie in [from, to), moved on by `shift` samples, after the
// events of `dst`. `lastTime` is the time of dst's last event and is kept up to date; an
// event that would land before it is put in its place by the framework's search.
void appendShifted (juce::MidiBuffer& dst, const juce::MidiBuffer& src, int shift, int& lastTime,
                    int from = std::numeric_limits<int>::min(), int to = std::numeric_limits<int>::max());

// Adds the events of `src` after those of `dst`, each at `time` (or at its own time when
// `time` is below 0; those must not lie before dst's last), as far as `room` bytes go
// (what dst was made sure to hold: nothing is allocated); what does not fit is left out.
// Returns whether everything fitted.
bool appendInRoom (juce::MidiBuffer& dst, const juce::MidiBuffer& src, int time, int room) noexcept;

// Within each sample, every note-off that comes after a note-on is moved to just before
// the sample's first note-on, everything else keeping its order: a note cut by the next
// one ends before the next one starts, and a note that ends and starts again in one
// sample is struck again. `scratch` holds a sample's events while they are reordered
// (a sample with more bytes than its capacity is left as it is).
void reorderNoteOffs (juce::MidiBuffer& b, std::vector<juce::uint8>& scratch) noexcept;
// The same, at no call for the blocks that cannot hold a note-on and a note-off (each at
// least a 6-byte header and 3 bytes): most send nothing.
inline void noteOffsBeforeNoteOns (juce::MidiBuffer& b, std::vector<juce::uint8>& scratch) noexcept
{
    if (b.data.size() >= 2 * (6 + 3))
        reorderNoteOffs (b, scratch);
}
} // namespace vykmidi
