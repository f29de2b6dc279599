#include <gtest/gtest.h>
#include "tools/HeadlessHost.h"
#include "support/SmfBytes.h"

namespace
{
using namespace vyktest;
// An event as read: its time in seconds and its bytes.
using Timed = std::pair<double, Bytes>;

std::vector<Timed> timed (const juce::MidiMessageSequence& seq)
{
    std::vector<Timed> v;
    v.reserve ((size_t) seq.getNumEvents());
    for (const auto* e : seq)
        v.push_back ({ e->message.getTimeStamp(), { e->message.getRawData(), e->message.getRawData() + e->message.getRawDataSize() } });
    return v;
}

// Reads the bytes as vyk_render reads its --midi-in file.
juce::Result read (const Bytes& bytes, juce::MidiMessageSequence& seq)
{
    const auto file = writeTempFile (bytes);
    auto result = vykhost::readMidiFile (file, seq);
    file.deleteFile();
    return result;
}

// At 256 ticks per quarter note and 120 BPM a tick is 1/512 s.
constexpr double tick = 1.0 / 512.0;
} // namespace

// Every event of the file comes out as the file has it, in time order; events at one
// time keep their order in the file and their tracks' order. Nothing is paired or added,
// system exclusive packets and escapes give whole messages, and a broken track or a file
// cut short keeps what was read before the break.
TEST (MidiFileReading, EventsComeOutAsTheFileHasThem)
{
    struct Case
    {
        const char* name;
        Bytes file;
        std::vector<Timed> expected;
    };

    auto riff = [] (const Bytes& inner)
    {
        Bytes body { 'R', 'M', 'I', 'D' };
        append (body, chunk ("data", inner));
        return chunk ("RIFF", body);
    };
    auto cutShort = []
    {
        auto b = chunk ("MThd", { 0, 0, 0, 1, 1, 0 });
        append (b, chunk ("MTrk", { 0x00, 0x90, 0x3c, 0x64, 0x00, 0x80, 0x3c }, 100));
        return b;
    };
    auto uncounted = []
    {
        auto b = chunk ("MThd", { 0, 1, 0, 1, 1, 0 }); // counts one track
        append (b, chunk ("MTrk", { 0x00, 0xb0, 0x07, 0x01 }));
        append (b, chunk ("XFIH", { 0x00, 0x90, 0x3c, 0x64 }));
        append (b, chunk ("MTrk", { 0x00, 0xb0, 0x07, 0x02 }));
        append (b, { 0x00, 0x00, 0x00 });
        return b;
    };

    const Case cases[] = {
        { "running status, meta events and one tick in file order",
          smf ({ { 0x00, 0x90, 0x3c, 0x64, 0x00, 0x3c, 0x00, 0x00, 0x90, 0x3c, 0x64, 0x00, 0xff, 0x01, 0x02, 'h', 'i',
                   0x83, 0x00, 0x80, 0x3c, 0x40, 0x00, 0xff, 0x2f, 0x00 } }),
          { { 0.0, { 0x90, 0x3c, 0x64 } },
            { 0.0, { 0x90, 0x3c, 0x00 } },
            { 0.0, { 0x90, 0x3c, 0x64 } },
            { 0.0, { 0xff, 0x01, 0x02, 'h', 'i' } },
            { 384 * tick, { 0x80, 0x3c, 0x40 } },
            { 384 * tick, { 0xff, 0x2f, 0x00 } } } },
        { "unmatched note-ons stay unmatched",
          smf ({ { 0x00, 0x90, 0x3c, 0x64, 0x10, 0x3c, 0x65, 0x10, 0x91, 0x3e, 0x64 } }),
          { { 0.0, { 0x90, 0x3c, 0x64 } }, { 16 * tick, { 0x90, 0x3c, 0x65 } }, { 32 * tick, { 0x91, 0x3e, 0x64 } } } },
        { "tracks merged stably",
          smf ({ { 0x00, 0xb0, 0x01, 0x01, 0x81, 0x00, 0xb0, 0x01, 0x02 },
                 { 0x00, 0xb0, 0x01, 0x03, 0x81, 0x00, 0xb0, 0x01, 0x04 },
                 { 0x81, 0x00, 0xb0, 0x01, 0x05 } }),
          { { 0.0, { 0xb0, 0x01, 0x01 } },
            { 0.0, { 0xb0, 0x01, 0x03 } },
            { 128 * tick, { 0xb0, 0x01, 0x02 } },
            { 128 * tick, { 0xb0, 0x01, 0x04 } },
            { 128 * tick, { 0xb0, 0x01, 0x05 } } } },
        { "system exclusive whole, divided into packets, and escapes",
          smf ({ { 0x00, 0xf0, 0x03, 0x7e, 0x01, 0xf7, // whole
                   0x00, 0xf0, 0x02, 0x7e, 0x02, // first packet
                   0x10, 0x90, 0x3c, 0x64, // between the packets
                   0x10, 0xf7, 0x02, 0x03, 0xf7, // last packet
                   0x00, 0xf7, 0x03, 0xf8, 0xfa, 0x90, // escape: clock, start, a piece
                   0x00, 0xf7, 0x04, 0xb0, 0x07, 0x64, 0x3c, // a controller and a stray data byte
                   0x00, 0xf7, 0x03, 0xf0, 0x01, 0x02, // an exclusive message that never ends
                   0x00, 0xf7, 0x00, // empty
                   0x00, 0x3c, 0x00 } }), // running status of the last note
          { { 0.0, { 0xf0, 0x7e, 0x01, 0xf7 } },
            { 0.0, { 0xf0, 0x7e, 0x02, 0x03, 0xf7 } },
            { 16 * tick, { 0x90, 0x3c, 0x64 } },
            { 32 * tick, { 0xf8 } },
            { 32 * tick, { 0xfa } },
            { 32 * tick, { 0xb0, 0x07, 0x64 } },
            { 32 * tick, { 0x90, 0x3c, 0x00 } } } },
        { "packets of an exclusive message the track ends",
          smf ({ { 0x00, 0xf0, 0x01, 0x41, 0x10, 0xf7, 0x01, 0x42 } }),
          { { 0.0, { 0xf0, 0x41, 0x42, 0xf7 } } } },
        { "a track that breaks off keeps what came before",
          smf ({ { 0x00, 0x90, 0x3c, 0x64, 0x00, 0xff, 0x01, 0x7f, 0x41 }, // text longer than its chunk
                 { 0x00, 0xb0, 0x07, 0x05, 0x00, 0xb0, 0x07, 0x99 }, // data byte out of range
                 { 0x00, 0x3c, 0x64 }, // data with no status
                 { 0x00, 0xc0, 0x05, 0x8f, 0xff, 0xff, 0xff, 0xff } }), // delta of five bytes
          { { 0.0, { 0x90, 0x3c, 0x64 } }, { 0.0, { 0xb0, 0x07, 0x05 } }, { 0.0, { 0xc0, 0x05 } } } },
        { "a file cut short is read as far as it goes", cutShort(), { { 0.0, { 0x90, 0x3c, 0x64 } } } },
        { "every track chunk, whatever the header counts", uncounted(), { { 0.0, { 0xb0, 0x07, 0x01 } }, { 0.0, { 0xb0, 0x07, 0x02 } } } },
        { "a RIFF MIDI file", riff (smf ({ { 0x00, 0x90, 0x3c, 0x64 } })), { { 0.0, { 0x90, 0x3c, 0x64 } } } },
        { "tempo changes on any track",
          smf ({ { 0x00, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20, 0x82, 0x00, 0xff, 0x51, 0x03, 0x03, 0xd0, 0x90 },
                 { 0x00, 0x90, 0x3c, 0x64, 0x84, 0x00, 0x80, 0x3c, 0x00 } }),
          { { 0.0, { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 } },
            { 0.0, { 0x90, 0x3c, 0x64 } },
            { 0.5, { 0xff, 0x51, 0x03, 0x03, 0xd0, 0x90 } },
            { 0.75, { 0x80, 0x3c, 0x00 } } } },
        { "a tempo event too short for a tempo changes none",
          smf ({ { 0x00, 0xff, 0x51, 0x01, 0x10, 0x82, 0x00, 0x90, 0x3c, 0x64 } }),
          { { 0.0, { 0xff, 0x51, 0x01, 0x10 } }, { 0.5, { 0x90, 0x3c, 0x64 } } } },
        { "frames per second (25 frames of 40 ticks)",
          smf ({ { 0x00, 0x90, 0x3c, 0x64, 0x87, 0x68, 0x80, 0x3c, 0x00 } }, 0xe728),
          { { 0.0, { 0x90, 0x3c, 0x64 } }, { 1.0, { 0x80, 0x3c, 0x00 } } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MidiMessageSequence seq;
        const auto result = read (c.file, seq);
        ASSERT_TRUE (result.wasOk()) << result.getErrorMessage();
        EXPECT_EQ (timed (seq), c.expected);
    }
}

TEST (MidiFileReading, RefusesOnlyWhatHoldsNoMidiFile)
{
    struct Case
    {
        const char* name;
        Bytes file;
        const char* reason;
    };
    const Case cases[] = {
        { "empty", {}, "is not a Standard MIDI File" },
        { "text", { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!' }, "is not a Standard MIDI File" },
        { "a header cut short", { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1 }, "is not a Standard MIDI File" },
        { "a RIFF file with no header", chunk ("RIFF", Bytes (40, 0)), "is not a Standard MIDI File" },
        { "no time division", smf ({ { 0x00, 0x90, 0x3c, 0x64 } }, 0), "has a time division of zero" },
        { "no ticks per frame", smf ({ { 0x00, 0x90, 0x3c, 0x64 } }, 0xe700), "has a time division of zero" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::MidiMessageSequence seq;
        const auto result = read (c.file, seq);
        EXPECT_EQ (result.getErrorMessage().toStdString(), c.reason);
        EXPECT_EQ (seq.getNumEvents(), 0);
    }

    // A header that is all there is: a file with no tracks plays nothing.
    juce::MidiMessageSequence seq;
    EXPECT_TRUE (read (smf ({}), seq).wasOk());
    EXPECT_EQ (seq.getNumEvents(), 0);
}

// A well-formed file with tempo and time signature changes on several tracks is timed as
// the framework's reader times it, to the last bit: input renders stay where they were.
TEST (MidiFileReading, TimesAWellFormedFileAsTheFrameworkDoes)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    juce::Random random (61);
    for (int t = 0; t < 3; ++t)
    {
        juce::MidiMessageSequence track;
        for (int i = 0; i < 200; ++i)
        {
            const double at = (double) (i * 97 + t * 13 + random.nextInt (40));
            if (i % 23 == t)
                track.addEvent (juce::MidiMessage::tempoMetaEvent (300000 + random.nextInt (400000)).withTimeStamp (at));
            else if (i % 31 == t)
                track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (3 + t, 8).withTimeStamp (at));
            else
                track.addEvent (juce::MidiMessage::controllerEvent (t + 1, 7, i % 128).withTimeStamp (at));
        }
        file.addTrack (track);
    }
    juce::MemoryOutputStream bytes;
    ASSERT_TRUE (file.writeTo (bytes, 1));

    juce::MemoryInputStream in (bytes.getData(), bytes.getDataSize(), false);
    juce::MidiFile framework;
    ASSERT_TRUE (framework.readFrom (in, false));
    framework.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence expected;
    for (int t = 0; t < framework.getNumTracks(); ++t)
        expected.addSequence (*framework.getTrack (t), 0.0);

    juce::MidiMessageSequence seq;
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    ASSERT_TRUE (read ({ data, data + bytes.getDataSize() }, seq).wasOk());
    EXPECT_EQ (timed (seq), timed (expected));
}
