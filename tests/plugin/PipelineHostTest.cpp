#include <gtest/gtest.h>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"

// The whole processor driven like a host: the Hexa mode's default walk plays one note
// per step, so the note-ons show where the clock puts each step.
namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

struct Note
{
    juce::int64 on = 0, off = -1;
    int note = 0, channel = 0;
};

// Pairs note-ons with their note-offs; a note-on without a note-off keeps off = -1.
std::vector<Note> pairNotes (const vykhost::Result& r)
{
    std::vector<Note> notes;
    for (const auto& e : r.events)
    {
        const auto& m = e.message;
        if (m.isNoteOn())
            notes.push_back ({ e.sample, -1, m.getNoteNumber(), m.getChannel() });
        else if (m.isNoteOff())
            for (auto& n : notes)
                if (n.off < 0 && n.note == m.getNoteNumber() && n.channel == m.getChannel())
                    n.off = e.sample;
    }
    return notes;
}

std::vector<juce::int64> noteOnSamples (const vykhost::Result& r)
{
    std::vector<juce::int64> out;
    for (const auto& e : r.events)
        if (e.message.isNoteOn())
            out.push_back (e.sample);
    return out;
}

vykhost::Result renderHexa (double sr, std::vector<int> blocks, double seconds,
                            std::vector<std::pair<juce::String, float>> params = {})
{
    Proc p;
    vykhost::Options o;
    o.sampleRate = sr;
    o.blockSize = *std::max_element (blocks.begin(), blocks.end());
    if (blocks.size() > 1)
        o.blockPattern = blocks;
    o.lengthSeconds = seconds;
    o.params = { { "seq_mode", 4.0f } };
    for (auto& pr : params)
        o.params.push_back (pr);
    return vykhost::render (p, o);
}

// Samples per 16-step cycle at 120 quarter notes per minute, for a clock value and type.
double cycleSamples (double sr, int clockIndex, int clockType)
{
    const double bars[] = { 128, 64, 32, 16, 8, 4, 2, 1, 0.5, 0.25 };
    const double rate = clockType == 1 ? 1.5 : clockType == 2 ? 0.666667
                                                              : 1.0;
    return bars[clockIndex] * 4.0 * 0.5 * sr / rate;
}
} // namespace

TEST (ClockSteps, KnownStepStartSamples)
{
    struct Case
    {
        double sr;
        int clock, type;
        std::vector<juce::int64> starts;
    };
    const Case cases[] = {
        { 48000.0, 7, 0, { 0, 6000, 12000, 18000, 24000 } },
        { 44100.0, 7, 0, { 0, 5512, 11025, 16537 } },
        { 44100.0, 7, 1, { 0, 3675, 7350 } },
        { 48000.0, 7, 2, { 0, 8999, 17999 } },
        { 48000.0, 8, 0, { 0, 3000, 6000, 9000 } },
    };
    for (const auto& c : cases)
    {
        const auto r = renderHexa (c.sr, { 512 }, 0.6, { { "seq_clock", (float) c.clock }, { "seq_clktype", (float) c.type } });
        const auto on = noteOnSamples (r);
        ASSERT_GE (on.size(), c.starts.size());
        for (size_t k = 0; k < c.starts.size(); ++k)
            EXPECT_EQ (on[k], c.starts[k]) << c.sr << " clock " << c.clock << " type " << c.type << " step " << k;
    }
}

TEST (ClockSteps, SameNotesAtSameSamplesWhateverTheBlockSize)
{
    struct Case
    {
        double sr;
        int clock, type;
    };
    const Case cases[] = { { 44100.0, 7, 0 }, { 48000.0, 7, 0 }, { 44100.0, 7, 1 }, { 48000.0, 7, 1 }, { 44100.0, 7, 2 }, { 48000.0, 6, 2 }, { 48000.0, 5, 0 } };
    const std::vector<std::vector<int>> blockSets = { { 1 }, { 64 }, { 512 }, { 3000 }, { 1, 777, 3, 2048, 150 } };

    for (const auto& c : cases)
    {
        const double seconds = 2.2;
        const std::vector<std::pair<juce::String, float>> params { { "seq_clock", (float) c.clock }, { "seq_clktype", (float) c.type } };
        const auto reference = pairNotes (renderHexa (c.sr, { 256 }, seconds, params));

        // Step k starts at exactly k / 16 of the cycle and plays in the sample in which it
        // starts (one that starts on a sample, in that sample).
        const double cycle = cycleSamples (c.sr, c.clock, c.type);
        ASSERT_GE (reference.size(), 3u);
        for (size_t k = 0; k < reference.size(); ++k)
        {
            const double cycles = (double) (k / 16), step = (double) (k % 16);
            const auto expected = (juce::int64) std::floor (cycles * cycle + step * cycle / 16.0 + 1.0e-6);
            EXPECT_EQ (reference[k].on, expected) << c.sr << " " << c.clock << "/" << c.type << " step " << k;
        }

        for (const auto& blocks : blockSets)
        {
            const auto notes = pairNotes (renderHexa (c.sr, blocks, seconds, params));
            ASSERT_EQ (notes.size(), reference.size()) << c.sr << " blocks " << blocks[0];
            for (size_t k = 0; k < notes.size(); ++k)
            {
                EXPECT_EQ (notes[k].on, reference[k].on) << c.sr << " blocks " << blocks[0] << " note " << k;
                EXPECT_EQ (notes[k].off, reference[k].off) << c.sr << " blocks " << blocks[0] << " note " << k;
                EXPECT_EQ (notes[k].note, 48);
                EXPECT_EQ (notes[k].channel, 1);
            }
        }
    }
}

TEST (ClockSteps, NoteLengthFollowsGateAndTicks)
{
    // 48 kHz, 120 BPM: 49.99 samples per tick; a 1/16 step of 120 ticks at gate 0.5 lasts
    // 2999 samples, and its note-off comes gate - 6 samples after the note-on.
    const auto notes = pairNotes (renderHexa (48000.0, { 512 }, 0.5));
    ASSERT_GE (notes.size(), 2u);
    EXPECT_EQ (notes[0].off - notes[0].on, 2993);
}

TEST (ClockSteps, MidiChannelFollowsParameter)
{
    const auto notes = pairNotes (renderHexa (48000.0, { 512 }, 0.5, { { "seq_midich", 9.0f } }));
    ASSERT_FALSE (notes.empty());
    for (auto& n : notes)
        EXPECT_EQ (n.channel, 10);
}

TEST (ClockSteps, SwingMovesEverySecondStep)
{
    struct Case
    {
        float shuffle;
        double d;
    };
    for (auto c : { Case { 1.0f, 1.455 }, Case { 0.0f, 0.645 } })
    {
        const auto on = noteOnSamples (renderHexa (48000.0, { 64 }, 1.0, { { "seq_shuffle", c.shuffle } }));
        ASSERT_GE (on.size(), 4u);
        // The swing table has 64 points per pair of steps, so its corners are rounded by
        // up to about one percent of a step.
        EXPECT_NEAR ((double) on[1], 6000.0 * c.d, 60.0) << c.shuffle;
        EXPECT_NEAR ((double) on[2], 12000.0, 30.0);
        EXPECT_NEAR ((double) on[3], 12000.0 + 6000.0 * c.d, 60.0);
        EXPECT_NEAR ((double) (on[3] - on[2]), (double) (on[1] - on[0]), 40.0);
    }
}

TEST (ClockSteps, HostLoopRepeatsTheSamePositions)
{
    // Loop ends on a block boundary, inside a block, and inside a long block.
    for (int blockSize : { 480, 700, 4000 })
    {
        SCOPED_TRACE (blockSize);
        Proc p;
        vykhost::Options o;
        o.sampleRate = 48000.0;
        o.blockSize = blockSize;
        o.looping = true;
        o.loopStartPpq = 0.0;
        o.loopEndPpq = 4.0; // 2 s, one 16-step cycle at 1/16
        o.lengthSeconds = 4.5;
        o.params = { { "seq_mode", 4.0f } };
        const auto notes = pairNotes (vykhost::render (p, o));
        std::vector<juce::int64> first, second;
        for (auto& n : notes)
            (n.on < 96000 ? first : second).push_back (n.on);
        ASSERT_EQ (first.size(), 16u);
        ASSERT_GE (second.size(), 16u);
        for (size_t k = 0; k < 16; ++k)
            EXPECT_NEAR ((double) second[k], (double) first[k] + 96000.0, 1.0) << k;
        for (size_t k = 0; k + 1 < notes.size(); ++k)
            EXPECT_GE (notes[k].off, 0) << k;
    }
}

// A host that does not end a block at the loop end tells the plug-in that the loop wraps
// inside a block. Each wrap must then play the loop-start step once, at the wrap, as a
// host that ends its blocks at the loop end plays it (500-sample blocks end at every loop
// end below): the notes are the same whatever the blocks, for loops that start inside a
// step, on a step that is not a bar's first, and on a bar.
TEST (ClockSteps, HostLoopWrapInsideABlockPlaysTheLoopStartOnce)
{
    struct Case
    {
        double start, end; // the loop, in quarter notes (24000 samples each)
    };
    for (const auto c : { Case { 0.5416666666666666, 2.4375 }, Case { 1.0, 3.5 }, Case { 0.0, 4.0 } })
    {
        SCOPED_TRACE (juce::String (c.start) + " .. " + juce::String (c.end));
        auto render = [&c] (std::vector<int> blocks)
        {
            Proc p;
            vykhost::Options o;
            o.blockSize = *std::max_element (blocks.begin(), blocks.end());
            if (blocks.size() > 1)
                o.blockPattern = blocks;
            o.looping = true;
            o.loopStartPpq = c.start;
            o.loopEndPpq = c.end;
            o.lengthSeconds = 20.0;
            return noteOnSamples (vykhost::render (p, o));
        };
        const auto reference = render ({ 500 });

        // One note at every wrap (a loop start on a sixteenth lies on its step), none in the
        // last part of a pass before it.
        const auto loopSamples = (juce::int64) std::llround ((c.end - c.start) * 24000.0);
        int wraps = 0;
        for (auto wrap = (juce::int64) std::llround (c.end * 24000.0); wrap < 20 * 48000 - 6000; wrap += loopSamples, ++wraps)
        {
            const auto near = std::count_if (reference.begin(), reference.end(), [wrap] (juce::int64 s)
                                             { return s >= wrap - 1000 && s < wrap + 4000; });
            EXPECT_EQ (near, 1) << "wrap at " << wrap;
            EXPECT_TRUE (std::any_of (reference.begin(), reference.end(), [wrap] (juce::int64 s)
                                      { return s >= wrap && s <= wrap + 12; }))
                << "wrap at " << wrap;
        }
        EXPECT_GE (wraps, 8);

        for (const auto& blocks : std::vector<std::vector<int>> { { 64 }, { 512 }, { 1024 }, { 4096 }, { 333, 1000, 77, 2049, 1 } })
        {
            SCOPED_TRACE (blocks.front());
            const auto ons = render (blocks);
            ASSERT_EQ (ons.size(), reference.size());
            for (size_t k = 0; k < ons.size(); ++k)
            {
                EXPECT_GE (ons[k], reference[k]) << k;
                EXPECT_LE (ons[k], reference[k] + 12) << k;
            }
        }
    }
}

// A host that counts in ticks (Ardour: 1920 to the quarter note) reports positions
// rounded to them, and ends a block at the loop end. A block that ends there can then
// seem to run a few samples past it: each wrap must still play the loop's first note
// once, where a host with exact positions plays it, and never a few-sample note just
// before the loop end.
TEST (ClockSteps, HostLoopWithPositionsOnATickGridPlaysEachWrapOnce)
{
    struct Case
    {
        double start, end; // the loop, in quarter notes
    };
    // 480-sample blocks: each loop below is a whole number of them, so a block ends at
    // the loop end, as Ardour splits its blocks there.
    for (const auto c : { Case { 0.5, 2.0 }, Case { 0.62, 2.96 }, Case { 0.5, 1.5 }, Case { 0.1, 2.1 }, Case { 0.0, 4.0 } })
    {
        SCOPED_TRACE (juce::String (c.start) + " .. " + juce::String (c.end));
        auto render = [&c] (int gridTicks)
        {
            Proc p;
            vykhost::Options o;
            o.blockSize = 480;
            o.looping = true;
            o.loopStartPpq = o.startPpq = c.start;
            o.loopEndPpq = c.end;
            o.ppqGridTicks = gridTicks;
            o.lengthSeconds = 12.0;
            return pairNotes (vykhost::render (p, o));
        };
        const auto exact = render (0), ticked = render (1920);
        const juce::int64 end = 12 * 48000 - 100;
        std::vector<juce::int64> exactOns, tickedOns;
        for (const auto& n : exact)
            if (n.on < end)
                exactOns.push_back (n.on);
        for (const auto& n : ticked)
        {
            if (n.on < end)
                tickedOns.push_back (n.on);
            EXPECT_TRUE (n.off < 0 || n.off - n.on > 100) << "a note of " << n.off - n.on << " samples at " << n.on;
        }
        // A tick is 12.5 samples at 120 BPM: the rounded positions move notes by less.
        ASSERT_EQ (tickedOns.size(), exactOns.size());
        for (size_t k = 0; k < exactOns.size(); ++k)
            EXPECT_NEAR ((double) tickedOns[k], (double) exactOns[k], 13.0) << k;
    }
}

TEST (ClockSteps, EveryNoteEndsAcrossHostTrouble)
{
    using TC = vykhost::TransportChange;
    struct Case
    {
        const char* name;
        std::function<void (vykhost::Options&)> setup;
    };
    const Case cases[] = {
        { "stop and start", [] (auto& o)
          { o.transport = { { 1.0, TC::stop }, { 1.4, TC::start } }; } },
        { "jump back", [] (auto& o)
          { o.transport = { { 0.7, TC::jump, 0.3 }, { 1.3, TC::jump, 0.0 } }; } },
        { "tempo zero", [] (auto& o)
          { o.transport = { { 0.5, TC::tempo, 0.0 } }; } },
        { "no tempo", [] (auto& o)
          { o.hasTempo = false; } },
        { "pre-roll", [] (auto& o)
          { o.startPpq = -2.0; } },
        { "huge blocks", [] (auto& o)
          { o.blockSize = 4096; o.blockPattern = { 4096, 1, 4096, 0, 333 }; } },
        { "tiny blocks", [] (auto& o)
          { o.blockSize = 1; o.lengthSeconds = 0.8; } },
        { "huge tempo", [] (auto& o)
          { o.transport = { { 0.3, TC::tempo, 1.0e9 } }; } },
        { "jump far", [] (auto& o)
          { o.transport = { { 0.5, TC::jump, 1.0e12 } }; } },
    };
    for (const auto& c : cases)
    {
        Proc p;
        vykhost::Options o;
        o.sampleRate = 44100.0;
        o.lengthSeconds = 2.0;
        o.params = { { "seq_mode", 4.0f } };
        c.setup (o);
        // Every render ends with a stop long enough for the stop release.
        o.transport.push_back ({ o.lengthSeconds, TC::stop });
        o.lengthSeconds += 0.25;
        const auto notes = pairNotes (vykhost::render (p, o));
        for (auto& n : notes)
            EXPECT_GE (n.off, n.on) << c.name << " note at " << n.on;
    }
}
