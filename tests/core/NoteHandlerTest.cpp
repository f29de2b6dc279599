/*
 * Plays notes through a NoteHandler and checks the samples at which they start and end. Most tests
 * use a rig that hands over one block at a time and turns block offsets into absolute samples, so
 * a note that ends several blocks later is checked with one number. Two tests call processNoteOn
 * directly to look at the raw MIDI. The last test plays one sequence in many block lengths, with
 * and without the handler's shortcut for blocks in which no note ends, and demands equal results.
 */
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
    // In recording order: a block's note-ons come before its note-offs, whatever their samples.
    std::vector<Out> out;
    juce::int64 blockStart = 0;
    // A mode in which a new note ends the one before it; tests that need another set it before the
    // first block.
    int mode = 4;
    double samplesPerTick = 45.93;
    bool running = false;

    // With a minimum of 46 samples, a note that runs its gate ends no sooner than 45 samples after
    // its note-on.
    HandlerRig() { handler.minGate = 46; }

    void block (std::vector<NoteEvent> notes, int n)
    {
        juce::MidiBuffer midi;
        std::vector<NoteOffEvent> offs;
        offs.reserve (128);
        // Note-ons go first, so a note can start and end in the same block, and a new note can cut
        // an older one in this block.
        handler.processNoteOn (midi, notes, trigger, mode, samplesPerTick, running, n);
        handler.processNormalNoteOff (midi, offs, n);
        // Only note-ons are taken from the MIDI buffer. A note-off that processNoteOn writes there
        // itself, as it does when the active list is full, is not recorded.
        for (const auto m : midi)
            if (m.getMessage().isNoteOn())
                out.push_back ({ true, m.getMessage().getNoteNumber(), blockStart + m.samplePosition });
        for (const auto& o : offs)
        {
            EXPECT_GE (o.sampleOffset, 0);
            EXPECT_LT (o.sampleOffset, n);
            out.push_back ({ false, o.note, blockStart + o.sampleOffset });
        }
        // Moved on last, because the samples recorded above count from this block's start.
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

// A gate of 1000 gives a length of 995 with the note-off in its last sample, so a note-on at 100
// ends at 1094, in the third block. The rests in between leave an untied note alone.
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

// The length is the gate less 5 samples, but at least minGate: gate 1000 gives 995 and a note-off
// after 994, gates 3 and 0 give 46 and a note-off after 45.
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

// Left alone, the first note would end at 2594. A new note at offset 300 of the second block ends
// it at 812 instead.
TEST (NoteHandler, NewNoteCutsEarlierNoteInItsOwnSample)
{
    struct Case
    {
        int newOffset;
        juce::int64 expectedOff;
    };
    for (auto c : { Case { 300, 512 + 300 }, Case { 4, 512 + 4 }, Case { 0, 512 } })
    {
        HandlerRig r;
        r.block ({ note (60, 2600, 0) }, 512);
        r.block ({ note (62, 1000, c.newOffset, false, 2) }, 512);
        ASSERT_EQ (r.offsOf (60).size(), 1u);
        EXPECT_EQ (r.offsOf (60)[0], c.expectedOff) << c.newOffset;
        EXPECT_EQ (r.noteOns(), 2);
    }
}

// The tied note would have ended at 794, but the same pitch at 522 takes it over without a second
// note-on. The whole new gate counts, without the 5 samples taken off a fresh note: the end is at
// 1421, in the third block.
TEST (NoteHandler, TieToSamePitchContinuesTheNote)
{
    HandlerRig r;
    r.block ({ note (60, 800, 0, true) }, 512);
    r.block ({ note (60, 900, 10, false, 2) }, 512);
    EXPECT_EQ (r.noteOns(), 1);
    r.block ({ NoteEvent::rest() }, 512);
    ASSERT_EQ (r.offsOf (60).size(), 1u);
    EXPECT_EQ (r.offsOf (60)[0], 512 + 10 + 900 - 1); // the new gate, counted from the new note's sample
}

// Both pitches overlap for a while: a quarter of gate 1000 is 250 samples, so the tied note ends
// at 612 + 249 = 861 instead of 3994.
TEST (NoteHandler, TieToOtherPitchShortensTheTiedNote)
{
    HandlerRig r;
    r.block ({ note (60, 4000, 0, true) }, 512);
    r.block ({ note (64, 1000, 100, false, 2) }, 512);
    EXPECT_EQ (r.noteOns(), 2);
    ASSERT_EQ (r.offsOf (60).size(), 1u);
    EXPECT_EQ (r.offsOf (60)[0], 512 + 100 + 249); // a quarter of the new gate after the new note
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
        // Empty blocks rather than rests, so the tie meets a single rest. The 32 blocks cover
        // 16384 samples, well past the later of the two ends.
        for (int i = 0; i < 30; ++i)
            r.block ({}, 512);
        ASSERT_EQ (r.offsOf (60).size(), 1u);
        // 120 ticks cut to whole samples: 5511.6 gives 5511, so a lengthened note ends at 994 +
        // 5511 = 6505.
        const juce::int64 sixteenth = (int) (45.93 * 120);
        EXPECT_EQ (r.offsOf (60)[0], 995 - 1 + (c.lengthened ? sixteenth : 0)) << c.trigOn << c.trigMode;
    }
}

// Notes in the same sample do not cut one another in this mode; each runs its own gate, 300 - 6 =
// 294.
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

// Velocity 2.0 is held to 127 and NaN becomes 0; offsets 900 and -5 become 63 and 0 in a block of
// 64. The buffer is in time order, so the second note is seen first.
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
    // Gates of 10000 outlast the block and processNormalNoteOff is not called, so the note-offs
    // counted below come from processNoteOn itself: 80 notes less 16 ended at once leave 64 in the
    // list.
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
    // Two notes of one step close together: the first is cut for the second, in the
    // second's sample, and its note-off still comes after its own note-on.
    struct Case
    {
        int firstAt, secondAt;
        juce::int64 firstOffAt;
    };
    // A cut ignores minGate: notes at 3 and 5 put the note-off at 5, only two samples after its
    // note-on. When both start at 7 it moves on to 8, as it may not share the sample of its own
    // note-on.
    for (const auto c : { Case { 3, 5, 5 }, Case { 0, 2, 2 }, Case { 100, 104, 104 }, Case { 100, 120, 120 }, Case { 7, 7, 8 } })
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

// Blocks in which no note ends only count their samples. Played in block lengths that
// put note-ons and note-offs on block boundaries and inside blocks, with notes cut by
// the next, ties to the same and to another pitch, rests that lengthen a tie and chords,
// the note-ons and note-offs are those of ageing every note in every block.
TEST (NoteHandler, BlocksWithoutEndsPlayAsIfEveryNoteAged)
{
    struct Step
    {
        int shift; // samples after the step's start (steps are 1536 samples apart)
        int pitch; // -1: a rest
        // Gates 1, 5 and 6 below fall under the minimum length and last 46 samples.
        int gate;
        bool tie = false;
        int chord = 1;
    };
    // Gates of 64k + 5 samples end on a boundary of 64- and 512-sample blocks.
    const Step steps[] = {
        { 0, 60, 517 },
        { 0, 62, 69 },
        { 17, 64, 1029 },
        { 0, 65, 3000 },
        { 0, 67, 2000, true },
        { 0, 67, 800, true },
        { 0, -1, 0 },
        { 5, -1, 0 },
        { 0, 69, 1541 },
        { 300, 71, 600, true },
        { 0, 72, 1000 },
        { 511, 74, 6 },
        { 0, 76, 1541, false, 3 },
        { 64, 77, 200, true, 2 },
        { 0, -1, 0 },
        { 0, 79, 1 },
        { 1000, 81, 4000, true },
        { 0, 83, 700, true },
        { 0, 84, 517 },
        { 0, 48, 5 },
    };
    // A multiple of 64 and 512, so unshifted steps start on the boundaries of those blocks but
    // drift through the others. Steps are at least 536 samples apart, so a block holds one at
    // most.
    constexpr juce::int64 stepLength = 1536;
    struct Case
    {
        const char* name;
        std::vector<int> lengths;
        int mode;
        bool restBetweenSteps = false; // a rest in every block without a step, as a mode engine sends
    };
    const Case cases[] = {
        { "1", { 1 }, 0 },
        { "17", { 17 }, 0 },
        { "64", { 64 }, 0 },
        { "512", { 512 }, 0 },
        { "mixed", { 1, 17, 64, 512, 333, 100 }, 0 },
        { "512 euclid", { 512 }, NoteHandler::euclidMode },
        { "mixed euclid", { 17, 512, 64, 1 }, NoteHandler::euclidMode },
        { "64 rests", { 64 }, 0, true },
        { "mixed rests", { 512, 1, 17, 64 }, 0, true },
    };
    for (const auto& c : cases)
    {
        // Plays the whole sequence with a fresh rig; only `skip` differs between the two runs of a
        // case.
        auto play = [&c, &steps] (bool skip)
        {
            HandlerRig r;
            r.mode = c.mode;
            r.handler.skipAgeingBlocks = skip;
            int id = 0;
            // Runs on for 8000 samples, longer than any gate in the table, so note-offs due after
            // the last step are compared too.
            const juce::int64 end = (juce::int64) std::size (steps) * stepLength + 8000;
            for (size_t b = 0; r.blockStart < end; ++b)
            {
                const int n = c.lengths[b % c.lengths.size()];
                std::vector<NoteEvent> notes;
                for (size_t i = 0; i < std::size (steps); ++i)
                {
                    const auto& s = steps[i];
                    const juce::int64 t = (juce::int64) i * stepLength + s.shift;
                    // Half-open, so a step on a boundary belongs to the later block and is played
                    // once.
                    if (t < r.blockStart || t >= r.blockStart + n)
                        continue;
                    const int offset = (int) (t - r.blockStart);
                    // Built by hand to carry the step's own offset and an id; the chord loop below
                    // adds nothing for a negative pitch.
                    if (s.pitch < 0)
                        notes.push_back ({ -1, 0.0f, 0, false, offset, ++id });
                    for (int k = 0; k < s.chord && s.pitch >= 0; ++k)
                        notes.push_back (note (s.pitch + 4 * k, s.gate, offset, s.tie, ++id));
                }
                if (notes.empty() && c.restBetweenSteps)
                    notes.push_back (NoteEvent::rest());
                r.block (notes, n);
            }
            // Three numbers an event, so that the runs compare as plain vectors, recording order
            // included.
            std::vector<juce::int64> seen;
            for (const auto& o : r.out)
                seen.insert (seen.end(), { o.on ? 1 : 0, o.note, o.sample });
            return seen;
        };
        const auto everyBlock = play (false);
        // More than 20 events must have been recorded, or two empty runs would pass as equal.
        EXPECT_GT (everyBlock.size(), 3u * 20) << c.name;
        EXPECT_EQ (everyBlock, play (true)) << c.name;
    }
}
