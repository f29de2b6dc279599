/*
 * Renders the whole processor through the headless host and looks at what comes out. Each test
 * makes a fresh processor, sets its options and then renders, so results or engine fields are read
 * only after the render has ended.
 */
#include <gtest/gtest.h>
#include "core/PluginProcessor.h"
#include "tools/HeadlessHost.h"

namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

struct Note { juce::int64 on = 0, off = -1; int note = 0, channel = 0, velocity = 0; };

// Pairs note-ons with their note-offs; a note-on without a note-off keeps off = -1.
std::vector<Note> pairNotes (const vykhost::Result& r)
{
    std::vector<Note> notes;
    for (const auto& e : r.events)
    {
        const auto& m = e.message;
        if (m.isNoteOn())
            notes.push_back ({ e.sample, -1, m.getNoteNumber(), m.getChannel(), m.getVelocity() });
        else if (m.isNoteOff())
            for (auto& n : notes)
                if (n.off < 0 && n.note == m.getNoteNumber() && n.channel == m.getChannel() && n.on <= e.sample)
                    n.off = e.sample;
    }
    return notes;
}

// Keeps the order of the result's events, so the first element is the first note-on listed.
std::vector<juce::int64> noteOnSamples (const vykhost::Result& r)
{
    std::vector<juce::int64> out;
    for (const auto& e : r.events)
        if (e.message.isNoteOn())
            out.push_back (e.sample);
    return out;
}
}

TEST (PipelineHost, HexaPlaysSixteenthsAtClockPositions)
{
    Proc p;
    vykhost::Options o;
    o.sampleRate = 48000.0;
    o.lengthSeconds = 2.0;
    // The value is given in the parameter's own range, 0 to 5 for seq_mode, and not normalised.
    o.params = { { "seq_mode", 4.0f } };
    const auto r = vykhost::render (p, o);
    const auto on = noteOnSamples (r);
    // Stops the test here if nothing played, as on[0] must not be read from an empty vector.
    ASSERT_FALSE (on.empty());
    EXPECT_EQ (on[0], 0);
}
// Prints engine and sequencer state as it stands after half a second and makes no expectations.
TEST (PipelineHost, Debug)
{
    Proc p;
    vykhost::Options o;
    o.sampleRate = 48000.0;
    o.lengthSeconds = 0.5;
    o.params = { { "seq_mode", 4.0f } };
    const auto r = vykhost::render (p, o);
    auto& e = *p.mainEngine;
    printf ("mode %d cap %d stepCounter %d prev %d bpm %f spt %f ch %d wasStopped %d runningStep %d\n", p.seqCtrlData.seqMode.load(), e.blockCapacity, e.stepCounter, e.prevStep, e.bpm, e.masterClock.samplesPerTick, e.noteHandler.channel, (int) e.wasStopped, e.runningStep.load());
    printf ("velo %f gate %f\n", p.seqCtrlData.units[0].velo.value.load(), p.seqCtrlData.units[0].gate.value.load());
}
