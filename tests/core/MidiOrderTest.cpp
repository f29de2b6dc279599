/*
 * Checks two operations on a juce::MidiBuffer: moving note-offs ahead of note-ons within a sample,
 * and appending a shifted range of one buffer to another. Each test walks a table of cases: events
 * given as times and raw bytes become a buffer, the operation changes it, and the result is
 * written out as text. Comparing that text with the expected string covers times, bytes and order
 * at once.
 */
#include <gtest/gtest.h>
#include "core/MidiOrder.h"
#include <string>
#include <vector>

namespace
{
struct Ev
{
    int time;
    std::vector<int> bytes;
};

// Events that share a time keep the order of the list, since addEvent puts a new event after those
// already at its sample; the reordering cases depend on that.
juce::MidiBuffer bufferOf (const std::vector<Ev>& events)
{
    juce::MidiBuffer b;
    for (const auto& e : events)
    {
        std::vector<juce::uint8> raw (e.bytes.begin(), e.bytes.end());
        b.addEvent (raw.data(), (int) raw.size(), e.time);
    }
    return b;
}

// "time:b0 b1 b2, ..." in hex, in the buffer's order.
std::string describe (const juce::MidiBuffer& b)
{
    // Hex digits are not padded, so velocity 0 reads "0" and velocity 100 reads "64".
    std::string s;
    for (const auto m : b)
    {
        s += (s.empty() ? "" : ", ") + std::to_string (m.samplePosition) + ":";
        for (int i = 0; i < m.numBytes; ++i)
            s += (i == 0 ? "" : " ") + juce::String::toHexString ((int) m.data[i]).toStdString();
    }
    return s;
}

// The 60s are on channel 1, the 62s on channel 2. A note-on with velocity 0 counts as a note-off
// in MIDI.
const std::vector<int> on60 { 0x90, 60, 100 }, on62 { 0x91, 62, 90 }, off60 { 0x80, 60, 0 }, zeroOn62 { 0x91, 62, 0 },
    cc { 0xb0, 1, 64 };
} // namespace

// Within a sample every note-off after a note-on moves to just before the sample's first
// note-on, everything else keeping its order; other samples are left as they are.
TEST (MidiOrder, NoteOffsMoveBeforeTheSamplesFirstNoteOn)
{
    struct Case
    {
        const char* what;
        std::vector<Ev> in;
        const char* expected;
    };
    const Case cases[] = {
        { "nothing", {}, "" },
        { "one note-on", { { 3, on60 } }, "3:90 3c 64" },
        { "off after on", { { 3, on60 }, { 3, off60 } }, "3:80 3c 0, 3:90 3c 64" },
        { "off before on", { { 3, off60 }, { 3, on60 } }, "3:80 3c 0, 3:90 3c 64" },
        { "other samples", { { 2, on60 }, { 3, off60 } }, "2:90 3c 64, 3:80 3c 0" },
        { "a zero-velocity note-on ends a note", { { 0, on60 }, { 0, zeroOn62 } }, "0:91 3e 0, 0:90 3c 64" },
        { "a controller before the note-on stays first, one after keeps its place after it",
          { { 5, cc }, { 5, on60 }, { 5, cc }, { 5, off60 } },
          "5:b0 1 40, 5:80 3c 0, 5:90 3c 64, 5:b0 1 40" },
        { "two samples to reorder around one to leave",
          { { 1, on60 }, { 1, off60 }, { 2, on62 }, { 4, on62 }, { 4, off60 }, { 4, on60 } },
          "1:80 3c 0, 1:90 3c 64, 2:91 3e 5a, 4:80 3c 0, 4:91 3e 5a, 4:90 3c 64" },
        { "a note-on in an earlier sample does not count", { { 1, on60 }, { 2, cc }, { 2, off60 } }, "1:90 3c 64, 2:b0 1 40, 2:80 3c 0" },
    };
    // Shared by all cases, so what one case leaves in it must not show up in the next result.
    std::vector<juce::uint8> scratch;
    scratch.reserve (256);
    for (const auto& c : cases)
    {
        auto b = bufferOf (c.in);
        vykmidi::noteOffsBeforeNoteOns (b, scratch);
        EXPECT_EQ (describe (b), c.expected) << c.what;
    }
}

// Appended events land after the destination's, moved on by the shift, only those within
// [from, to); one that would land before the destination's last event is put in its place.
TEST (MidiOrder, AppendShiftedKeepsTimeOrder)
{
    struct Case
    {
        const char* what;
        std::vector<Ev> dst, src;
        int shift, from, to;
        const char* expected;
        int lastTime;
    };
    // The full int range as [from, to) leaves out no event of these cases.
    const int all0 = std::numeric_limits<int>::min(), all1 = std::numeric_limits<int>::max();
    const Case cases[] = {
        { "into an empty buffer", {}, { { 0, on60 }, { 7, off60 } }, 10, all0, all1, "10:90 3c 64, 17:80 3c 0", 17 },
        { "after the last event", { { 4, cc } }, { { 0, on60 }, { 2, on62 } }, 4, all0, all1, "4:b0 1 40, 4:90 3c 64, 6:91 3e 5a", 6 },
        { "one lands before the last event", { { 9, cc } }, { { 0, on60 }, { 6, off60 } }, 4, all0, all1, "4:90 3c 64, 9:b0 1 40, 10:80 3c 0", 10 },
        { "only [from, to)", {}, { { 0, on60 }, { 3, on62 }, { 5, off60 } }, 0, 3, 5, "3:91 3e 5a", 3 },
        { "nothing to add", { { 2, cc } }, {}, 5, all0, all1, "2:b0 1 40", 2 },
    };
    for (const auto& c : cases)
    {
        auto dst = bufferOf (c.dst);
        const auto src = bufferOf (c.src);
        // Goes in as the time of the destination's last event (0 if empty) and comes back updated.
        // With an event at 9 and a shift of 4, source events at 0 and 6 land at 4 and 10: the
        // first goes in before the 9, the second raises `last` to 10.
        int last = c.dst.empty() ? 0 : c.dst.back().time;
        vykmidi::appendShifted (dst, src, c.shift, last, c.from, c.to);
        EXPECT_EQ (describe (dst), c.expected) << c.what;
        EXPECT_EQ (last, c.lastTime) << c.what;
    }
}
