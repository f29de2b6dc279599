#include <gtest/gtest.h>
#include "engines/pipeline/NoteHandler.h"
#include "engines/pipeline/SnapChainerData.h"

namespace
{
// One handler driven block by block; records every note-on and note-off with its
// absolute sample.
struct HandlerRig
{
    struct Out
    {
        bool on;
        int note;
        juce::int64 sample;
    };

    NoteHandler handler;
    MidiTrigData trigger;
    std::vector<Out> out;
    juce::int64 blockStart = 0;
    int mode = 4;
    double samplesPerTick = 45.93;
    bool running = false;

    HandlerRig() { handler.minGate = 46; }

    void block (std::vector<NoteEvent> notes, int n)
    {
        juce::MidiBuffer midi;
        std::vector<NoteOffEvent> offs;
        offs.reserve (128);
        handler.processNoteOn (midi, notes, trigger, mode, samplesPerTick, running, n);
        handler.processNormalNoteOff (midi, offs, n);
        for (const auto m : midi)
            if (m.getMessage().isNoteOn())
                out.push_back ({ true, m.getMessage().getNoteNumber(), blockStart + m.samplePosition });
        for (const auto& o : offs)
        {
            EXPECT_GE (o.sampleOffset, 0);
            EXPECT_LT (o.sampleOffset, n);
            out.push_back ({ false, o.note, blockStart + o.sampleOffset });
        }
        blockStart += n;
    }

    std::vector<juce::int64> offsOf (int note) const
    {
        std::vector<juce::int64> r;
        for (auto& o : out)
            if (! o.on && o.note == note)
                r.push_back (o.sample);
        return r;
    }
    int noteOns() const
    {
        int c = 0;
        for (auto& o : out)
            c += o.on ? 1 : 0;
        return c;
    }
};

NoteEvent note (int pitch, int gate, int offset, bool tie = false, int id = 1)
{
    return { pitch, 0.8f, gate, tie, offset, id };
}
} // namespace

TEST (NoteHandler, NoteOffComesGateMinusSixAfterNoteOn)
{
    HandlerRig r;
    r.block ({ note (60, 1000, 100) }, 512);
    EXPECT_TRUE (r.offsOf (60).empty());
    r.block ({ NoteEvent::rest() }, 512);
    EXPECT_TRUE (r.offsOf (60).empty());
    r.block ({ NoteEvent::rest() }, 512);
    ASSERT_EQ (r.offsOf (60).size(), 1u);
    EXPECT_EQ (r.offsOf (60)[0], 1024 + 70); // 100 + 995 - 1
}

TEST (NoteHandler, MinimumLength)
{
    struct Case
    {
        int gate;
        juce::int64 offAfterOn;
    };
    for (auto c : { Case { 3, 45 }, Case { 1000, 994 }, Case { 0, 45 } })
    {
        HandlerRig r;
        r.block ({ note (60, c.gate, 0) }, 2048);
        ASSERT_EQ (r.offsOf (60).size(), 1u) << c.gate;
        EXPECT_EQ (r.offsOf (60)[0], c.offAfterOn) << c.gate;
    }
}

TEST (NoteHandler, NewNoteCutsEarlierNoteEightSamplesBefore)
{
    struct Case
    {
        int newOffset;
        juce::int64 expectedOff;
    };
    for (auto c : { Case { 300, 512 + 291 }, Case { 4, 512 + 0 } })
    {
        HandlerRig r;
        r.block ({ note (60, 2600, 0) }, 512);
        r.block ({ note (62, 1000, c.newOffset, false, 2) }, 512);
        ASSERT_EQ (r.offsOf (60).size(), 1u);
        EXPECT_EQ (r.offsOf (60)[0], c.expectedOff) << c.newOffset;
        EXPECT_EQ (r.noteOns(), 2);
    }
}

TEST (NoteHandler, TieToSamePitchContinuesTheNote)
{
    HandlerRig r;
    r.block ({ note (60, 800, 0, true) }, 512);
    r.block ({ note (60, 900, 10, false, 2) }, 512);
    EXPECT_EQ (r.noteOns(), 1);
    r.block ({ NoteEvent::rest() }, 512);
    ASSERT_EQ (r.offsOf (60).size(), 1u);
    EXPECT_EQ (r.offsOf (60)[0], 512 + 900 - 1); // the new gate, counted from the block start
}

TEST (NoteHandler, TieToOtherPitchShortensTheTiedNote)
{
    HandlerRig r;
    r.block ({ note (60, 4000, 0, true) }, 512);
    r.block ({ note (64, 1000, 100, false, 2) }, 512);
    EXPECT_EQ (r.noteOns(), 2);
    ASSERT_EQ (r.offsOf (60).size(), 1u);
    EXPECT_EQ (r.offsOf (60)[0], 512 + 249); // a quarter of the new gate
}

TEST (NoteHandler, RestLengthensTiedNoteBySixteenth)
{
    struct Case
    {
        bool trigOn;
        int trigMode;
        bool running;
        bool lengthened;
    };
    const Case cases[] = { { false, 0, false, true }, { true, 0, true, true }, { true, 2, true, false }, { true, 1, false, false } };
    for (const auto& c : cases)
    {
        HandlerRig r;
        r.trigger.trigOn = c.trigOn;
        r.trigger.trigMode = c.trigMode;
        r.running = c.running;
        r.block ({ note (60, 1000, 0, true) }, 512);
        r.block ({ NoteEvent::rest() }, 512);
        for (int i = 0; i < 30; ++i)
            r.block ({}, 512);
        ASSERT_EQ (r.offsOf (60).size(), 1u);
        const juce::int64 sixteenth = (int) (45.93 * 120);
        EXPECT_EQ (r.offsOf (60)[0], 995 - 1 + (c.lengthened ? sixteenth : 0)) << c.trigOn << c.trigMode;
    }
}

TEST (NoteHandler, EuclidModeKeepsChords)
{
    HandlerRig r;
    r.mode = NoteHandler::euclidMode;
    r.block ({ note (60, 300, 0, false, 1), note (64, 300, 0, false, 2), note (67, 300, 0, false, 3) }, 512);
    EXPECT_EQ (r.noteOns(), 3);
    for (int p : { 60, 64, 67 })
    {
        ASSERT_EQ (r.offsOf (p).size(), 1u);
        EXPECT_EQ (r.offsOf (p)[0], 294);
    }
}

TEST (NoteHandler, VelocityAndOffsetsAreLimited)
{
    NoteHandler h;
    MidiTrigData trig;
    juce::MidiBuffer midi;
    std::vector<NoteEvent> notes { { 60, 2.0f, 100, false, 900, 1 }, { 61, std::nanf (""), 100, false, -5, 2 } };
    h.channel = 3;
    h.processNoteOn (midi, notes, trig, 5, 45.0, false, 64);
    std::vector<std::pair<int, int>> seen;
    for (const auto m : midi)
    {
        EXPECT_EQ (m.getMessage().getChannel(), 3);
        seen.push_back ({ m.samplePosition, m.getMessage().getVelocity() });
    }
    EXPECT_EQ (seen, (std::vector<std::pair<int, int>> { { 0, 0 }, { 63, 127 } }));
}

TEST (NoteHandler, FullActiveListEndsExtraNotesAtOnce)
{
    NoteHandler h;
    MidiTrigData trig;
    juce::MidiBuffer midi;
    std::vector<NoteEvent> notes;
    for (int i = 0; i < 80; ++i)
        notes.push_back ({ i, 0.5f, 10000, false, 0, i });
    h.processNoteOn (midi, notes, trig, 5, 45.0, false, 64);
    int ons = 0, offs = 0;
    for (const auto m : midi)
    {
        ons += m.getMessage().isNoteOn();
        offs += m.getMessage().isNoteOff();
    }
    EXPECT_EQ (ons, 80);
    EXPECT_EQ (offs, 16);
    EXPECT_EQ ((int) h.activeNotes.size(), NoteHandler::maxActiveNotes);
}

TEST (NoteHandler, ACutNeverEndsANoteBeforeItsOwnNoteOn)
{
    // Two notes of one step close together: the first is cut for the second, but its
    // note-off still comes after its own note-on (at the latest one sample before it
    // would otherwise overlap), never before it in the block.
    struct Case
    {
        int firstAt, secondAt;
        juce::int64 firstOffAt;
    };
    for (const auto c : { Case { 3, 5, 4 }, Case { 0, 2, 1 }, Case { 100, 104, 101 }, Case { 100, 120, 111 } })
    {
        HandlerRig r;
        r.mode = 0;
        r.block ({ note (60, 1000, c.firstAt, false, 1), note (62, 1000, c.secondAt, false, 2) }, 512);
        const auto offs = r.offsOf (60);
        ASSERT_EQ (offs.size(), 1u) << c.firstAt;
        EXPECT_EQ (offs[0], c.firstOffAt) << c.firstAt;
        EXPECT_GT (offs[0], (juce::int64) c.firstAt);
    }
}
