// The output's note tracker: order at one sample, notes of no length, and releases
// that end stacked notes as often as they were started.
#include <gtest/gtest.h>
#include "engines/pipeline/SoundingNotes.h"

namespace
{
// "on 1 60 @5" style descriptions of a buffer, in order.
std::vector<std::string> describe (const juce::MidiBuffer& b)
{
    std::vector<std::string> r;
    for (const auto meta : b)
    {
        // The kind is tested first because getNoteNumber reads the first data byte of whatever
        // message it gets: for a controller change that byte is the controller number, so
        // controller 7 on channel 1 at sample 2 reads "cc 1 7 @2".
        const auto m = meta.getMessage();
        std::string kind = m.isNoteOn() ? "on" : m.isNoteOff()  ? "off"
                                             : m.isController() ? "cc"
                                                                : "?";
        r.push_back (kind + " " + std::to_string (m.getChannel()) + " " + std::to_string (m.getNoteNumber())
                     + " @" + std::to_string (meta.samplePosition));
    }
    return r;
}

// One message in short form, in the order on, channel, note, sample: { false, 1, 60, 20 } is a
// note-off of note 60 on channel 1 at sample 20. With `controller` set, `on` is ignored.
struct Msg
{
    bool on;
    int channel, note, sample;
    bool controller = false; // a controller change, `note` its number
};

// addEvent sorts by sample and puts a message behind those already at its sample, so the list's
// order matters only within one sample: controllers listed at 9 and then 2 come out at 2 and then
// 9. Note-ons need a velocity above 0, since one of 0 would read as a note-off.
juce::MidiBuffer buffer (const std::vector<Msg>& msgs)
{
    juce::MidiBuffer b;
    for (const auto& m : msgs)
        b.addEvent (m.controller ? juce::MidiMessage::controllerEvent (m.channel, m.note, 64)
                    : m.on       ? juce::MidiMessage::noteOn (m.channel, m.note, (juce::uint8) 100)
                                 : juce::MidiMessage::noteOff (m.channel, m.note, (juce::uint8) 0),
                    m.sample);
    return b;
}
} // namespace

TEST (SoundingNotes, OrdersEachSampleAndCountsWhatSounds)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<Msg>> blocks; // one buffer per block
        // Only the last block's output is compared; the blocks before it set up what is already
        // sounding.
        std::vector<std::string> lastBlockOut;
        // Note-ons still open after the last block, over all channels and notes: three starts and
        // one end of the same note leave 2.
        int sounding;
    };
    const std::vector<Case> cases {
        { "the cut of an older note moves ahead of the new note-on",
          { { { true, 1, 60, 10 } }, { { true, 1, 60, 0 }, { false, 1, 60, 0 } } },
          { "off 1 60 @0", "on 1 60 @0" },
          1 },
        { "a note of no length is not sent",
          { { { true, 2, 64, 7 }, { false, 2, 64, 7 }, { true, 2, 65, 7 } } },
          { "on 2 65 @7" },
          1 },
        { "other notes and channels keep their order",
          { { { true, 1, 60, 3 }, { true, 2, 60, 3 }, { false, 1, 61, 3 } } },
          { "off 1 61 @3", "on 1 60 @3", "on 2 60 @3" },
          2 },
        { "stacked note-ons count separately",
          { { { true, 1, 60, 0 }, { true, 1, 60, 5 }, { true, 1, 60, 9 }, { false, 1, 60, 20 } } },
          { "on 1 60 @0", "on 1 60 @5", "on 1 60 @9", "off 1 60 @20" },
          2 },
        { "a block already in order stands as it is and is counted",
          { { { true, 1, 61, 0 } }, { { false, 1, 61, 3 }, { true, 1, 60, 3 }, { true, 1, 62, 5 }, { false, 1, 62, 9 } } },
          { "off 1 61 @3", "on 1 60 @3", "on 1 62 @5", "off 1 62 @9" },
          1 },
        { "a restart: an older note and a note of no length at one sample",
          { { { true, 4, 50, 100 } }, { { true, 4, 50, 0 }, { false, 4, 50, 0 }, { false, 4, 50, 0 } } },
          { "off 4 50 @0" },
          0 },
        { "a block of controllers only stands as it is; the note before still sounds",
          { { { true, 1, 60, 0 } }, { { false, 1, 7, 9, true }, { false, 1, 7, 2, true } } },
          { "cc 1 7 @2", "cc 1 7 @9" },
          1 },
        { "controllers do not hide a note-off; it goes ahead of one at its sample",
          { { { true, 1, 60, 0 } }, { { false, 1, 7, 1, true }, { false, 1, 7, 4, true }, { false, 1, 60, 4 } } },
          { "cc 1 7 @1", "off 1 60 @4", "cc 1 7 @4" },
          0 },
        { "notes each at a sample of their own stand as they are and are counted",
          { { { true, 1, 60, 0 }, { true, 2, 61, 3 } },
            { { false, 1, 7, 0, true }, { false, 1, 60, 2 }, { false, 3, 70, 5 }, { false, 1, 7, 6, true } } },
          { "cc 1 7 @0", "off 1 60 @2", "off 3 70 @5", "cc 1 7 @6" },
          1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // One tracker per case, kept across its blocks, so a note begun in the first block can be
        // ended in the second, while no count leaks into the next case.
        SoundingNotes s;
        juce::MidiBuffer out;
        for (const auto& b : c.blocks)
        {
            // finishBlock edits the buffer in place, so `out` is refilled for each block and ends
            // up holding the last one's result.
            out = buffer (b);
            s.finishBlock (out);
        }
        EXPECT_EQ (describe (out), c.lastBlockOut);
        EXPECT_EQ (s.total(), c.sounding);
    }
}

TEST (SoundingNotes, ReleaseEndsEveryStartedNoteOnItsOwnChannel)
{
    SoundingNotes s;
    auto out = buffer ({ { true, 3, 60, 0 }, { true, 3, 60, 1 }, { true, 3, 60, 2 }, { true, 7, 40, 0 } });
    s.finishBlock (out);
    ASSERT_EQ (s.count (3, 60), 3);

    juce::MidiBuffer released;
    s.releaseAll (released, 0);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ (describe (released), (std::vector<std::string> { "off 3 60 @0", "off 3 60 @0", "off 3 60 @0", "off 7 40 @0" }));
    EXPECT_EQ (s.total(), 0);

    // A sweep of one channel adds a note-off for each of its silent notes too.
    out = buffer ({ { true, 5, 10, 0 }, { true, 5, 10, 0 } });
    s.finishBlock (out);
    // Emptied so that the four note-offs of the first release cannot enter the counts below.
    released.clear();
    s.releaseAll (released, 0, 5);
    int offs = 0, offsOf10 = 0;
    for (const auto meta : released)
    {
        EXPECT_EQ (meta.getMessage().getChannel(), 5);
        ++offs;
        offsOf10 += meta.getMessage().getNoteNumber() == 10 ? 1 : 0;
    }
    // Two for note 10, started twice, and one for each of the other 127 notes: 2 + 127 = 129.
    EXPECT_EQ (offs, 129);
    EXPECT_EQ (offsOf10, 2);

    // The released notes are gone: a later note-off of them changes nothing.
    out = buffer ({ { false, 5, 10, 4 } });
    s.finishBlock (out);
    // The count stays at 0 instead of dropping to -1, which would swallow the next start of that
    // note.
    EXPECT_EQ (s.total(), 0);
}
