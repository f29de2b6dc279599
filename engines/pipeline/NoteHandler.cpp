#include "engines/pipeline/NoteHandler.h"
#include "engines/pipeline/SnapChainerData.h"
#include "core/MidiBytes.h"
#include <algorithm>

void NoteHandler::catchUp() noexcept
{
    if (uncounted == 0)
        return;
    for (auto& a : activeNotes)
        a.remaining -= uncounted;
    uncounted = 0;
}

void NoteHandler::startNotes (juce::MidiBuffer& out, std::vector<NoteEvent>& notes, MidiTrigData& trigger,
                              int mode, double samplesPerTick, bool running, int n)
{
    catchUp();
    changed = true;
    const int sixteenth = std::isfinite (samplesPerTick)
                              ? (int) juce::jlimit (0.0, 1.0e8, samplesPerTick * 120.0)
                              : 0;
    const bool trigOn = trigger.trigOn.load();
    const bool noLengthening = trigOn && (! running || trigger.trigMode.load() == 2);

    for (auto& e : notes)
    {
        // A rest lies at the sample of the step that starts in the call: a tied note that
        // ended before that sample is not lengthened, whatever the call's start.
        const int o = juce::jlimit (0, n - 1, e.sampleOffset >= 0 || e.note >= 0 ? e.sampleOffset : stepOffset);

        // A rest step lengthens a tied note by a sixteenth.
        if (e.note < 0 || e.gateLength < 0)
        {
            if (stepStarted && ! activeNotes.empty() && activeNotes.back().tie && activeNotes.back().remaining > o && ! noLengthening)
                activeNotes.back().remaining = juce::jmin (activeNotes.back().remaining + sixteenth, maxRemaining);
            continue;
        }

        // Lengths count from the new note's own sample, never from where the call starts.
        const int gateEnd = juce::jmin (o + juce::jmax (0, e.gateLength), maxRemaining);
        bool absorbed = false;
        if (mode != euclidMode)
        {
            int p = e.note;
            for (auto& a : activeNotes)
            {
                // A note whose end lies before the new note's sample has ended, though its
                // note-off is written later in the call: nothing joins or cuts it.
                if (a.remaining <= o)
                    continue;
                if (a.tie)
                {
                    if (a.note == p)
                    {
                        if (a.id != e.noteId && absorbedOffs.size() < absorbedOffs.capacity())
                            absorbedOffs.push_back ({ a.id, o, a.note });
                        a.id = e.noteId;
                        a.remaining = gateEnd;
                        a.tie = e.tie;
                        absorbed = true;
                        p = -1;
                    }
                    else if (a.remaining >= gateEnd)
                    {
                        a.remaining = o + (int) (juce::jmax (0, e.gateLength) * 0.25);
                    }
                }
                else
                {
                    // The earlier note ends where the new one starts: its note-off goes out
                    // in the new note's sample, before the note-on (see orderNoteOffsFirst).
                    // A gap before the new note would need to know of it in advance, which
                    // a block that starts on the new note's sample does not.
                    a.remaining = juce::jmin (a.remaining, o + 1);
                }
                // A note started in this block never ends before the sample after its note-on.
                if (a.start >= 0)
                    a.remaining = juce::jmax (a.remaining, a.start + 2);
            }
        }
        if (absorbed)
            continue;

        const int note = juce::jlimit (0, 127, e.note);
        const int velocity = vykmidi::toVelocity (e.velocity);
        const int gate = juce::jmin (e.gateLength, maxRemaining);
        out.addEvent (juce::MidiMessage::noteOn (juce::jlimit (1, 16, channel), note, (juce::uint8) velocity), o);

        if ((int) activeNotes.size() < maxActiveNotes)
            activeNotes.push_back ({ note, e.velocity, o + juce::jmax (minGate, gate - 5), e.tie, juce::jlimit (1, 16, channel), e.noteId, o });
        else
            out.addEvent (juce::MidiMessage::noteOff (juce::jlimit (1, 16, channel), note, (juce::uint8) 0), o);
    }
}

void NoteHandler::endDueNotes (std::vector<NoteOffEvent>& offs, int n)
{
    catchUp();
    changed = false;
    for (auto& a : activeNotes)
    {
        a.start = -1;
        const int r = a.remaining;
        a.remaining = r - n;
        if (a.remaining <= 0 && offs.size() < offs.capacity() && numOffChannels < maxActiveNotes)
        {
            offs.push_back ({ a.id, r > 0 ? juce::jmin (r, n) - 1 : 0, a.note });
            offChannels[(size_t) numOffChannels++] = a.channel;
        }
        else if (a.remaining <= 0)
            a.remaining = 1; // no room in this block's list: the note ends in the next block
    }
    activeNotes.erase (std::remove_if (activeNotes.begin(), activeNotes.end(),
                                       [] (const ActiveNote& a)
                                       { return a.remaining <= 0; }),
                       activeNotes.end());
    untilFirstEnd = maxRemaining;
    for (const auto& a : activeNotes)
        untilFirstEnd = juce::jmin (untilFirstEnd, a.remaining);
}
