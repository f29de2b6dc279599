#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <algorithm>
#include <array>
#include <vector>
#include "core/VykTypes.h"

class MidiTrigData;

// A note the sequencer is sounding.
struct ActiveNote
{
    int note = 0;
    float velocity = 0.0f;
    // Samples from the start of the current block until the note ends, less the samples
    // the handler has not counted yet.
    int remaining = 0;
    bool tie = false;
    int channel = 1;
    int id = -1;
    int start = -1; // sample of its note-on in the current block, -1 when it started earlier
};

// Output stage of the sequencer: note-ons for the block's notes, a monophonic line
// (except in the Euclid mode), legato ties, rests that lengthen a tied note, and the
// note-offs that fall due in each block.
class NoteHandler
{
public:
    static constexpr int maxActiveNotes = 64;
    static constexpr int euclidMode = 5;
    static constexpr int maxRemaining = 1 << 30; // keeps sums of lengths far from overflow

    NoteHandler()
    {
        activeNotes.reserve (maxActiveNotes);
        absorbedOffs.reserve (maxActiveNotes);
    }

    void processNoteOn (juce::MidiBuffer& out, std::vector<NoteEvent>& notes, MidiTrigData& trigger,
                        int mode, double samplesPerTick, bool running, int n)
    {
        absorbedOffs.clear();
        if (notes.empty() || n < 1)
            return;
        // Rests only lengthen the last note when it is tied and a step started in the call:
        // otherwise a block of rests does nothing.
        if ((activeNotes.empty() || ! activeNotes.back().tie || ! stepStarted)
            && std::all_of (notes.begin(), notes.end(), [] (const NoteEvent& e)
                            { return e.note < 0 || e.gateLength < 0; }))
            return;
        startNotes (out, notes, trigger, mode, samplesPerTick, running, n);
    }

    // Appends the block's due note-offs to `offs`; writes nothing to `out`.
    void processNormalNoteOff (juce::MidiBuffer&, std::vector<NoteOffEvent>& offs, int n)
    {
        offsStart = offs.size();
        numOffChannels = 0;
        if (activeNotes.empty())
            return;
        // No note was started or changed since the last pass and the block ends before
        // the earliest note does: nothing ends, the notes only age (counted later).
        if (skipAgeingBlocks && ! changed && n < untilFirstEnd)
        {
            untilFirstEnd -= n;
            uncounted += n;
            return;
        }
        endDueNotes (offs, n);
    }

    // Channel of each note-off appended by the last processNormalNoteOff, in list order
    // (a note ends on the channel it started on, even after a channel change).
    int offChannelFor (size_t index, int fallback) const noexcept
    {
        return index >= offsStart && index - offsStart < (size_t) numOffChannels ? offChannels[index - offsStart] : fallback;
    }

    int channel = 1;
    int noteIdCounter = 0;
    int minGate = 0;
    // Whether a step started in the call the notes come from: only a rest step lengthens a
    // tied note, never a call in which no step starts (how many of those there are depends
    // on the host's block size).
    bool stepStarted = true;
    // The sample of the call in which that step starts: where a rest without a sample of
    // its own lies.
    int stepOffset = 0;
    std::vector<ActiveNote> activeNotes;
    // Sequencer notes that a tied note of the same pitch took over in the last
    // processNoteOn: the MIDI note goes on under the new note's id, but whatever the
    // effect rack generated from the old id must end. No MIDI note-off is sent for them.
    std::vector<NoteOffEvent> absorbedOffs;
    // Lets blocks in which no note ends only count their samples. Off only to compare
    // the paths in tests.
    bool skipAgeingBlocks = true;

private:
    void startNotes (juce::MidiBuffer& out, std::vector<NoteEvent>& notes, MidiTrigData& trigger,
                     int mode, double samplesPerTick, bool running, int n);
    void endDueNotes (std::vector<NoteOffEvent>& offs, int n);
    // Takes the samples of blocks in which the notes only aged off their remaining time.
    void catchUp() noexcept;

    // Whether processNoteOn has started or changed a note since the last full pass
    // over the notes; samples that can pass before the earliest note ends; samples
    // passed that the notes' remaining times do not count yet.
    bool changed = false;
    int untilFirstEnd = 0, uncounted = 0;
    std::array<int, maxActiveNotes> offChannels {};
    size_t offsStart = 0;
    int numOffChannels = 0;
};
