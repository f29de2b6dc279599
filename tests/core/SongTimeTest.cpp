#include <gtest/gtest.h>
#include "ExactTime.h"
#include "HostModel.h"
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
using Ticks = songtime::Ticks;
using exacttime::i128;
constexpr Ticks tpq = songtime::ticksPerQuarter;
constexpr double inf = std::numeric_limits<double>::infinity();

// A tick, in quarter notes (as near as a double holds it).
constexpr double tick = 1.0 / (double) tpq;

// The song's time of a host's blocks.
struct Story
{
    HostModel host;
    SongTime song;
    juce::int64 blockStart = 0; // the samples played before the block the song is in

    Story (double sampleRate, double bpm)
    {
        host.sampleRate = sampleRate;
        host.bpm = bpm;
        song.prepare (sampleRate);
    }
    void play (int n)
    {
        blockStart = host.played;
        song.begin (host.next (n));
    }
    // The block's parts.
    std::vector<SongTime::Part> parts() const
    {
        std::vector<SongTime::Part> all;
        auto p = song.firstPart();
        do
            all.push_back (p);
        while (song.nextPart (p));
        return all;
    }
    // Where each sample of the block starts, on the timeline of its part.
    void positions (std::vector<Ticks>& out) const
    {
        for (const auto& p : parts())
            for (int i = p.first; i < p.end; ++i)
                out.push_back (song.positionAt (i, p.wraps));
    }
    // The samples (counted from the song's first block) at which the loop wraps (an empty
    // block that starts where the host wrapped counts as a wrap at its sample).
    void wraps (std::vector<juce::int64>& out) const
    {
        for (const auto& p : parts())
            if (p.wrapped && (p.end > p.first || song.length() == 0) && (out.empty() || out.back() != blockStart + p.first))
                out.push_back (blockStart + p.first);
    }
};

enum class Host
{
    exact, // tells each position as worked out from the samples
    rounds, // rounds what it tells to 1920 ticks a quarter
    floatBeat, // rounds, and tells the beat in the bar in single precision (LV2)
    exactFloatBeat, // tells exact positions, the beat in the bar in single precision
    cuts, // rounds, ends its blocks at the loop end and starts the next on the loop start
};

void setUp (HostModel& h, Host kind)
{
    h.gridTicks = kind == Host::exact || kind == Host::exactFloatBeat ? 0.0 : 1920.0;
    h.floatBeat = kind == Host::floatBeat || kind == Host::exactFloatBeat;
    h.cutsAtLoopEnd = kind == Host::cuts;
}

// The positions of every sample of a host story, played in blocks of `pattern` (cycled),
// and the samples at which the loop wraps.
struct Played
{
    std::vector<Ticks> positions;
    std::vector<juce::int64> wraps;
};
} // namespace

//==============================================================================
// Ticks per sample are the exact ratio of the tempo and the sample rate as the host gives
// them (two doubles): ticksIn (samples) is the floor of samples x ratio, sampleAt (ticks)
// the floor of ticks / ratio and firstSampleFrom (ticks) its ceiling, held to a fraction
// worked out here, over the tempo and rate ranges, at counts across the song's whole range
// and on both sides of every border they meet.
TEST (TickRate, CountsAndFindsSamplesAsTheExactRatio)
{
    struct Rate
    {
        double bpm, sampleRate;
    };
    const Rate rates[] = {
        { 120.0, 48000.0 },
        { 171.3, 44100.0 },
        { 171.0, 44100.0 },
        { 97.3, 96000.0 },
        { 173.0, 44100.0 },
        { 1000.0, 1000.0 },
        { 1.0, 4194304.0 },
        { 1000.0, 4194304.0 },
        { 1.0, 1000.0 },
        { 133.33333333333334, 44100.5 },
        { 60.000001, 192000.0 },
        { 999.999, 22050.0 },
    };
    std::mt19937_64 rng (11);
    for (const auto& [bpm, sampleRate] : rates)
    {
        SCOPED_TRACE (::testing::Message() << bpm << " bpm, " << sampleRate << " Hz");
        const auto rate = TickRate::of (bpm, sampleRate);
        const auto r = exacttime::ticksPerSample (bpm, sampleRate);
        ASSERT_LT (r.den, (i128) 1 << 60); // the reference's products stay within 127 bits
        ASSERT_NEAR (rate.ticksPerSample(), (double) r.value(), 1.0e-9 * (double) r.value());
        // Sample counts whose ticks stay within twice the song's range.
        const auto span = (juce::int64) ((long double) (2 * songtime::maxTicks) / r.value()) - 1;
        for (int i = 0; i < 20000; ++i)
        {
            const auto s = i < 100 ? (juce::int64) i - 50 : (juce::int64) (rng() % (juce::uint64) (2 * span + 1)) - span;
            const auto t = (Ticks) r.floorTimes (s);
            ASSERT_EQ (rate.ticksIn (s), t) << s << " samples";
            // Sample s starts between tick t and t + 1 (on t when the ratio makes it whole).
            for (const Ticks at : { t - 1, t, t + 1 })
            {
                ASSERT_EQ (rate.sampleAt (at), exacttime::sampleHolding (at, r)) << "tick " << (juce::int64) at;
                ASSERT_EQ (rate.firstSampleFrom (at), exacttime::firstSampleFrom (at, r)) << "tick " << (juce::int64) at;
            }
        }
    }

    // 120 BPM at 48 kHz: a quarter is 24,000 samples, a sixteenth 6,000 exactly; a sample
    // 2^34 / 125 ticks, so sample 1 starts between tick 137,438,953 and the next.
    const auto r = TickRate::of (120.0, 48000.0);
    EXPECT_EQ (r.ticksIn (6000), tpq / 4);
    EXPECT_EQ (r.ticksIn (24000), tpq);
    EXPECT_EQ (r.ticksIn (1), 137438953);
    EXPECT_EQ (r.ticksIn (-1), -137438954);
    EXPECT_EQ (r.sampleAt (tpq), 24000);
    EXPECT_EQ (r.sampleAt (tpq - 1), 23999);
    EXPECT_EQ (r.firstSampleFrom (tpq), 24000);
    EXPECT_EQ (r.firstSampleFrom (tpq + 1), 24001);
    EXPECT_EQ (r.sampleAt (137438953), 0);
    EXPECT_EQ (r.sampleAt (137438954), 1);
    EXPECT_EQ (r.firstSampleFrom (137438953), 1);
    EXPECT_EQ (r.sampleAt (-1), -1);
    EXPECT_EQ (r.firstSampleFrom (-1), 0);

    // Tempos and rates outside their ranges are held to them; not a number is 120 BPM
    // (44.1 kHz).
    EXPECT_EQ (TickRate::of (0.0, 48000.0), TickRate::of (1.0, 48000.0));
    EXPECT_EQ (TickRate::of (5000.0, 48000.0), TickRate::of (1000.0, 48000.0));
    EXPECT_EQ (TickRate::of (std::nan (""), 48000.0), TickRate::of (120.0, 48000.0));
    EXPECT_EQ (TickRate::of (120.0, 10.0), TickRate::of (120.0, 1000.0));
    EXPECT_EQ (TickRate::of (120.0, inf), TickRate::of (120.0, 44100.0));
    EXPECT_NE (TickRate::of (120.0, 48000.0), TickRate::of (std::nextafter (120.0, 121.0), 48000.0));
}

//==============================================================================
// A host's position is rounded to the nearest tick once, where it enters; from there a
// tick lies in the sample that starts at or before it, and the first sample from a tick
// is the one that starts at or after it. At 120 BPM and 48 kHz sample 6,000 starts on a
// tick and sample 1 between two ticks; the same at the song's start and near a million
// quarter notes.
TEST (SongTime, BorderCasesOfWhereAPositionFalls)
{
    struct Case
    {
        const char* what;
        double told; // the host's position at the block's first sample
        Ticks at; // the tick it is taken as
        Ticks query; // a tick after `at`
        juce::int64 in, firstFrom; // the block sample the query falls in, and the first from it
    };
    const double far = 999990.25;
    const Ticks farTick = (Ticks) 999990 * tpq + tpq / 4;
    const Case cases[] = {
        { "a double's rounding below a quarter is the quarter", std::nextafter (1.0, 0.0), tpq, 0, 0, 0 },
        { "a double's rounding above a quarter is the quarter", std::nextafter (1.0, 2.0), tpq, 0, 0, 0 },
        { "less than half a tick after a tick is that tick", 1.0 + 0.45 * tick, tpq, 0, 0, 0 },
        { "more than half a tick after a tick is the next", 1.0 + 0.55 * tick, tpq + 1, 0, 0, 0 },
        { "a tick before a sample that starts on a tick is in the sample before", 1.0, tpq, tpq / 4 - 1, 5999, 6000 },
        { "a tick on a sample's start is in that sample", 1.0, tpq, tpq / 4, 6000, 6000 },
        { "a tick after a sample's start: in it, the first sample from it the next", 1.0, tpq, tpq / 4 + 1, 6000, 6001 },
        { "the last tick before a start between two ticks", 1.0, tpq, 137438953, 0, 1 },
        { "the first tick after a start between two ticks", 1.0, tpq, 137438954, 1, 2 },
        { "a tick before the block lies before it", 1.0, tpq, -1, -1, 0 },
        { "far in: a tick before a sample on a tick", far, farTick, tpq / 4 - 1, 5999, 6000 },
        { "far in: a tick on a sample's start", far, farTick, tpq / 4, 6000, 6000 },
        { "far in: the last tick before a start between two ticks", far, farTick, 137438953, 0, 1 },
        { "far in: the first tick after it", far, farTick, 137438954, 1, 2 },
        { "far in, a double's rounding below a quarter is a double's step (384 ticks) below it", std::nextafter (999990.0, 0.0), (Ticks) 999990 * tpq - 384, 384, 0, 1 },
    };
    for (const auto& c : cases)
    {
        SongTime song;
        song.prepare (48000.0);
        song.begin ({ 512, c.told, 120.0 });
        EXPECT_EQ (song.positionAt (0, 0), c.at) << c.what;
        EXPECT_EQ (song.sampleIn (c.at + c.query, 0), c.in) << c.what;
        EXPECT_EQ (song.firstSampleFrom (c.at + c.query, 0), c.firstFrom) << c.what;
    }
}

//==============================================================================
// A loop the host tells wraps at the first sample that starts at or after its end, less
// the host's noise (a host deciding in doubles may wrap where its end lies that close
// after a sample's start), plus, in a host that rounds its positions, the slack of its
// rounding (where it surely has wrapped). The next pass wraps one loop length later, with
// no rounding a pass. A loop whose end the song reaches from before it, also from before
// its start, wraps; one whose end lies behind where the host starts, or on it, does not (a
// host's loop catches only a position that reaches its end from inside). 48 kHz, 120
// BPM: the host plays from 1.5 (or 0.5 and 2.5) in blocks of 1,001 and 999 samples, an exact
// host also in blocks of 1,000 (which end on the loop end of the first case); the loop
// runs from 1.0; quarter 2 is sample 12,000 of the song played from 1.5.
TEST (SongTime, BorderCasesOfWhereTheLoopWraps)
{
    struct Case
    {
        const char* what;
        Host host;
        double start, loopEnd;
        juce::int64 first, second; // the samples at which the first two passes wrap (-1: none)
    };
    const double sample = 1.0 / 24000.0;
    const Case cases[] = {
        { "an end on a sample's start wraps there", Host::exact, 1.5, 2.0, 12000, 36000 },
        { "an end a hair before a sample's start wraps at it", Host::exact, 1.5, 2.0 - 3.0 * tick, 12000, 36000 },
        { "an end within the host's noise after a sample's start wraps at it", Host::exact, 1.5, 2.0 + 3.0 * tick, 12000, 36000 },
        { "an end past the host's noise after a sample's start wraps at the next", Host::exact, 1.5, 2.0 + 30.0 * tick, 12001, 36001 },
        { "an end less than a sample past a start wraps at the next", Host::exact, 1.5, 2.0 + 0.6 * sample, 12001, 36002 },
        { "a rounding host wraps the loop end's slack later", Host::rounds, 1.5, 2.0, 12007, 36007 },
        { "a rounding host, an end seven samples before a start", Host::rounds, 1.5, 2.0 - 7.0 * sample, 12000, 35993 },
        { "a loop reached from before its start", Host::exact, 0.5, 2.0, 36000, 60000 },
        { "a loop whose end lies behind the start wraps nowhere", Host::exact, 2.5, 2.0, -1, -1 },
        { "a start on the loop's end lies outside it and wraps nowhere", Host::exact, 2.0, 2.0, -1, -1 },
        { "a rounding host's start on the loop's end", Host::rounds, 2.0, 2.0, -1, -1 },
        { "a start a hair before the loop's end lies inside it and wraps at once", Host::exact, 2.0 - 3.0 * tick, 2.0, 0, 24000 },
    };
    for (const auto& c : cases)
        for (const int size : { 1001, 999, 1000 })
        {
            if (size == 1000 && c.host != Host::exact)
                continue; // a rounding host's blocks of whole grid ticks do not show that it rounds
            Story s (48000.0, 120.0);
            setUp (s.host, c.host);
            s.host.locate (c.start);
            s.host.setLoop (1.0, c.loopEnd);
            std::vector<juce::int64> wraps;
            while (wraps.size() < 2 && s.host.played < 200000)
            {
                s.play (size);
                s.wraps (wraps);
            }
            wraps.resize (2, -1);
            EXPECT_EQ (wraps[0], c.first) << c.what << ", blocks of " << size;
            EXPECT_EQ (wraps[1], c.second) << c.what << ", blocks of " << size;
        }
}

// A loop shorter than a sample wraps more than once in a sample: those wraps count, but
// make one part, so every sample from the first wrap on is a part of its own, each on the
// timeline that puts it inside the loop (a pass starts where the last reached the loop's
// end less the host's noise, so up to that much before the loop's start).
TEST (SongTime, LoopsShorterThanASampleMakeOnePartASample)
{
    const double sample = 1.0 / 24000.0;
    for (const double length : { 0.3 * sample, 0.5 * sample, 0.999 * sample, 1.0 * sample })
    {
        SongTime song;
        song.prepare (48000.0);
        SongTime::HostBlock b { 8192, 1.75, 120.0, true, 2.0, 2.0 + length };
        song.begin (b);
        const auto loopEnd = songtime::toTicks (2.0 + length), noise = songtime::toTicks (SongTime::hostNoise (2.0));
        auto p = song.firstPart();
        EXPECT_EQ (p.first, 0);
        EXPECT_EQ (p.end, 6001) << length / sample << " samples"; // the first sample at or after the end
        juce::int64 wraps = 0;
        int parts = 1;
        while (song.nextPart (p))
        {
            ++parts;
            ASSERT_EQ (p.length(), 1) << length / sample << " samples, sample " << p.first;
            ASSERT_GT (p.wraps, wraps);
            wraps = p.wraps;
            // A pass starts where the last one reached the loop's end less the host's noise.
            const auto at = song.positionAt (p.first, p.wraps);
            ASSERT_GE (at, song.loopStart() - noise - 1);
            ASSERT_LT (at, loopEnd) << length / sample << " samples, sample " << p.first;
        }
        EXPECT_EQ (parts, 1 + 8192 - 6001);
        EXPECT_EQ (song.numWraps(), wraps);
    }
}

//==============================================================================
// What the host did between two blocks. A block that starts within `continuity` of where
// the last one ended goes on from it; farther away it is a jump (a relocation). While it
// goes on, a block told within the drift limit (half a sample, and twice the slack of a
// rounding host) keeps counting from the anchor; one told farther off is followed (taken
// as told) without a relocation. A host that wraps its loop between two blocks and lands
// where the loop went on goes on (the samples count on, one loop length back); one that
// lands on the loop start itself, dropping what the last block ran past the loop's end
// (Ardour), is taken as told. A new tempo counts on from where the last block ended.
// 48 kHz, 120 BPM: the host plays from 1.0 in blocks of 512; the third block is looked at.
TEST (SongTime, BorderCasesOfWhatTheHostDidBetweenBlocks)
{
    enum Lands
    {
        counted, // where the song's time counted it to
        told, // where the host told it
    };
    struct Case
    {
        const char* what;
        Host host;
        double loopEnd; // samples after 1.0 (0: no loop)
        double shift; // samples: the host tells the block this far from where it goes on
        double tempo; // a new tempo from the block on (0: none)
        bool stops; // the transport stops and starts again before the block
        bool relocated, wrapped, anchorKept;
        Lands lands;
    };
    const double grid = 24000.0 / 1920.0; // samples in a 1920th of a quarter
    const Case cases[] = {
        { "a block that goes on", Host::exact, 0, 0, 0, false, false, false, true, counted },
        { "told 0.3 samples late: counted on", Host::exact, 0, 0.3, 0, false, false, false, true, counted },
        { "told 0.3 samples early: counted on", Host::exact, 0, -0.3, 0, false, false, false, true, counted },
        { "told 0.7 samples late: followed", Host::exact, 0, 0.7, 0, false, false, false, false, told },
        { "told 0.7 samples early: followed", Host::exact, 0, -0.7, 0, false, false, false, false, told },
        { "a jump just inside continuity goes on", Host::exact, 0, 1.4 * grid, 0, false, false, false, false, told },
        { "a jump back just inside continuity goes on", Host::exact, 0, -1.4 * grid, 0, false, false, false, false, told },
        { "a jump just outside continuity relocates", Host::exact, 0, 1.6 * grid, 0, false, true, false, false, told },
        { "a jump back just outside continuity relocates", Host::exact, 0, -1.6 * grid, 0, false, true, false, false, told },
        { "a new tempo counts on", Host::exact, 0, 0, 150.0, false, false, false, false, counted },
        { "a stop and a start where it stopped relocates", Host::exact, 0, 0, 0, true, true, false, false, told },
        { "a wrap between blocks where the loop went on", Host::exact, 1023.7, 0, 0, false, true, true, true, counted },
        { "a rounding host's wrap onto the loop start itself", Host::cuts, 1023.7, 0, 0, false, true, true, false, told },
        { "an exact host's wrap onto the loop start itself", Host::exact, 1023.7, -0.3, 0, false, true, true, false, told },
        { "a rounding host told a sample off: its rounding", Host::rounds, 0, 0, 0, false, false, false, true, counted },
        { "a rounding host told 13.5 samples off: followed", Host::rounds, 0, 13.0, 0, false, false, false, false, told },
    };
    for (const auto& c : cases)
    {
        Story s (48000.0, 120.0);
        setUp (s.host, c.host);
        s.host.locate (1.0);
        if (c.loopEnd > 0.0)
            s.host.setLoop (1.0, 1.0 + c.loopEnd / 24000.0);
        s.play (512);
        s.play (512);
        const auto last = s.parts().back();
        const Ticks end = s.song.positionAt (512, last.wraps);
        const auto anchor = s.song.anchorVersion();

        if (c.shift != 0.0)
            s.host.locate (s.host.ppq + c.shift / 24000.0);
        if (c.tempo > 0.0)
            s.host.setTempo (c.tempo);
        if (c.stops)
            s.song.reset();
        const double ppq = s.host.told (s.host.ppq);
        s.play (512);

        SCOPED_TRACE (c.what);
        EXPECT_EQ (s.song.relocated(), c.relocated);
        EXPECT_EQ (s.song.wrapsAtStart(), c.wrapped);
        EXPECT_EQ (s.song.anchorVersion() == anchor, c.anchorKept);
        const Ticks at = s.song.positionAt (0, 0);
        if (c.lands == told)
        {
            EXPECT_EQ (at, songtime::toTicks (ppq));
        }
        else if (c.wrapped)
        {
            EXPECT_LE (std::abs ((long double) (at - end) + (long double) (c.loopEnd / 24000.0) * (long double) tpq), 1.0L);
        }
        else
        {
            EXPECT_EQ (at, end);
        }
        // From there the samples count on exactly, at the block's tempo: from the first
        // block's start while the anchor stays, else from this block's.
        const auto r = exacttime::ticksPerSample (c.tempo > 0.0 ? c.tempo : 120.0, 48000.0);
        const juce::int64 since = c.anchorKept ? 1024 : 0;
        for (const int k : { 1, 2, 100, 511 })
            EXPECT_EQ (s.song.positionAt (k, 0) - at, (Ticks) (r.floorTimes (since + k) - r.floorTimes (since))) << "sample " << k;
    }
}

//==============================================================================
// Whether the host rounds its positions to 1920 ticks a quarter: a host whose positions
// lie on that grid (within what a single-precision beat in the bar keeps of them) and move
// on by other than the block's length rounds them; one that moves on by the block's length
// counts exactly, wherever it lands. A rounding host is known from its second block, and
// its slack is half a tick of its grid and what a float beat in the bar loses (at most a
// 32-beat bar's). A relocation onto the grid may have been rounded there: a step that
// starts within half a tick after it is the one under it (relocationSlack).
TEST (SongTime, BorderCasesOfAHostThatRoundsItsPositions)
{
    struct Case
    {
        const char* what;
        Host host;
        double start;
        std::vector<int> sizes;
        const char* rounded; // per block: the host is known to round ('1') or not ('0')
        bool startOnGrid; // the first block's relocation may have been rounded
    };
    const Case cases[] = {
        { "an exact host", Host::exact, 1.5, { 1001, 1001, 1001, 1001 }, "0000", true },
        { "an exact host off the grid", Host::exact, 1.5 + 0.3 / 1920.0, { 1001, 1001, 1001 }, "000", false },
        { "an exact host landing on the grid every block", Host::exact, 1.5, { 1000, 1000, 1000 }, "000", true },
        { "an exact host with a float beat in the bar", Host::exactFloatBeat, 5.5 + 0.3 / 1920.0, { 1001, 1001, 1001 }, "000", false },
        { "a rounding host", Host::rounds, 1.5, { 1001, 1001, 1001, 1001 }, "0111", true },
        { "a rounding host with a float beat in the bar", Host::floatBeat, 5.5, { 1001, 1001, 1001 }, "011", true },
        { "a float beat far into the song", Host::floatBeat, 999990.25, { 1001, 1001, 1001 }, "011", true },
        { "a rounding host's blocks of whole grid ticks tell nothing", Host::rounds, 1.5, { 1000, 1000 }, "00", true },
        { "a rounding host's empty block", Host::rounds, 1.5, { 1001, 1001, 0, 1001, 1001 }, "01111", true },
        { "a rounding host's block of whole grid ticks", Host::rounds, 1.5, { 1001, 1001, 1000, 1001 }, "0111", true },
    };
    for (const auto& c : cases)
    {
        Story s (48000.0, 120.0);
        setUp (s.host, c.host);
        s.host.locate (c.start);
        for (size_t b = 0; b < c.sizes.size(); ++b)
        {
            s.play (c.sizes[b]);
            SCOPED_TRACE (::testing::Message() << c.what << ", block " << b);
            const bool rounded = c.rounded[b] == '1';
            const double far = std::min (std::abs (c.start) + 1.0, 32.0); // the float part's bar
            const Ticks half = songtime::toTicks (0.5 / 1920.0), slack = songtime::toTicks (0.5 / 1920.0 + far * 0x1p-24);
            if (rounded)
            {
                EXPECT_GT (s.song.slack(), half);
                EXPECT_LE (s.song.slack(), slack);
                if (c.start > 32.0)
                {
                    EXPECT_EQ (s.song.slack(), slack);
                }
                EXPECT_EQ (s.song.relocationSlack (s.song.firstPart()), s.song.slack());
            }
            else
            {
                EXPECT_EQ (s.song.slack(), 0);
            }
            if (b == 0)
            {
                EXPECT_TRUE (s.song.relocated());
                if (c.startOnGrid)
                {
                    EXPECT_GT (s.song.relocationSlack (s.song.firstPart()), half);
                    EXPECT_LE (s.song.relocationSlack (s.song.firstPart()), slack);
                }
                else
                {
                    EXPECT_EQ (s.song.relocationSlack (s.song.firstPart()), 0);
                }
            }
        }
    }
    // A start on the grid in a block that also wraps a loop: only the start takes the
    // told position's slack. The loop's start lies on the grid too, and the wrap takes the
    // host's slack alone, as it does in every later block (and as an exact host has it).
    for (const auto kind : { Host::exact, Host::rounds })
    {
        Story s (48000.0, 95.230094480684627);
        setUp (s.host, kind);
        s.host.locate (1.75);
        s.host.setLoop (1.75, 1.7508266501257004); // 25 samples
        for (int b = 0; b < 4; ++b)
        {
            s.play (512);
            const auto parts = s.parts();
            ASSERT_GT (parts.size(), 10u);
            SCOPED_TRACE (::testing::Message() << (kind == Host::exact ? "exact" : "rounds") << ", block " << b);
            if (b == 0)
            {
                EXPECT_GT (s.song.relocationSlack (parts[0]), songtime::toTicks (0.5 / 1920.0));
            }
            for (const auto& p : parts)
                EXPECT_TRUE (! p.wrapped || s.song.relocationSlack (p) == s.song.slack()) << "part from " << p.first;
        }
    }

    // A position within a millionth of a quarter before a beat lies on it.
    EXPECT_NEAR (SongTime::pastBeat (4.0 - 0.5e-6), 0.0, 1.0e-6);
    EXPECT_NEAR (SongTime::pastBeat (4.0 - 2.0e-6), 1.0 - 2.0e-6, 1.0e-12);
    EXPECT_NEAR (SongTime::pastBeat (4.25), 0.25, 1.0e-12);
}

// An exact host that ends its blocks in the sample in which the loop ends and starts the
// next on the loop start itself, in blocks of whole grid ticks from a loop start on the
// grid: at each wrap it lands less than a tick from where the last block ended, as a
// rounding host moves, but on the loop start, which tells nothing. It stays exact.
TEST (SongTime, AnExactHostThatEndsItsBlocksAtTheLoopEndDoesNotRound)
{
    Story s (48000.0, 120.0);
    setUp (s.host, Host::exact);
    s.host.cutsAtLoopEnd = true;
    s.host.locate (1.0);
    s.host.setLoop (1.0, 1.0 + 7200.37 / 24000.0); // ends 0.37 samples into a sample
    int wraps = 0;
    for (int b = 0; b < 40; ++b)
    {
        s.play (1000); // 80 ticks of the grid
        wraps += s.song.wrapsAtStart() ? 1 : 0;
        EXPECT_EQ (s.song.slack(), 0) << "block " << b;
        if (b > 0)
        {
            EXPECT_EQ (s.song.relocationSlack (s.song.firstPart()), 0) << "block " << b;
        }
    }
    EXPECT_GE (wraps, 4);
}

//==============================================================================
// Far into the song the positions stay exact: every sample's position is the first
// position told (rounded to a tick once) plus the exact ticks of the samples since, also
// after more than 2^40 samples (where the count starts again from the position reached).
// A position beyond the range (2^20 quarter notes) is held at its limit and moves on from
// there, held within twice the range; not a number is the song's start; loop points out of
// range or not numbers make no loop. Nothing overflows.
TEST (SongTime, PositionsFarIntoTheSongAndBeyondItsRange)
{
    struct Far
    {
        double sampleRate, bpm, start;
        int blockSize, blocks;
    };
    const Far stories[] = {
        { 48000.0, 120.0, 999990.25, 4096, 60 },
        { 44100.0, 171.0, 999990.1, 333, 300 },
        { 44100.0, 171.3, 1048500.0, 8192, 30 },
        { 4194304.0, 1.0, 17.3, (1 << 30) + 7, 1100 }, // 2^40 samples are 4,369 quarter notes
    };
    for (const auto& f : stories)
    {
        SongTime song;
        song.prepare (f.sampleRate);
        const auto r = exacttime::ticksPerSample (f.bpm, f.sampleRate);
        const Ticks first = songtime::toTicks (f.start);
        juce::int64 played = 0;
        for (int b = 0; b < f.blocks; ++b)
        {
            // The host's position, as it tells it.
            song.begin ({ f.blockSize, f.start + (double) played / f.sampleRate * f.bpm / 60.0, f.bpm });
            ASSERT_FALSE (b > 0 && song.relocated()) << f.start << ", block " << b;
            for (const int k : { 0, 1, f.blockSize / 2, f.blockSize - 1 })
                ASSERT_EQ (song.positionAt (k, 0), first + (Ticks) r.floorTimes (played + k)) << f.start << ", block " << b << ", sample " << k;
            played += f.blockSize;
        }
    }

    const double beyond[] = { 2.0e6, 1.0e300, inf, -2.0e6, -1.0e300, -inf, std::nan ("") };
    for (const double start : beyond)
        for (const double loopEnd : { 0.0, 3.0e6, inf, std::nan ("") })
        {
            SongTime song;
            song.prepare (48000.0);
            const Ticks limit = std::isnan (start) ? 0 : start > 0 ? songtime::maxTicks
                                                                   : -songtime::maxTicks;
            for (int b = 0; b < 40; ++b)
            {
                // A host that tells a position out of range tells it at every block.
                song.begin ({ 8192, start, 1000.0, loopEnd != 0.0, -3.0e6, loopEnd });
                EXPECT_EQ (song.positionAt (0, 0), limit) << start << ", block " << b;
                EXPECT_FALSE (song.looping());
                Ticks last = std::numeric_limits<Ticks>::min();
                auto p = song.firstPart();
                do
                    for (int i = p.first; i < p.end; i += 64)
                    {
                        const auto at = song.positionAt (i, p.wraps);
                        ASSERT_GE (at, last) << start << ", loop end " << loopEnd << ", block " << b;
                        ASSERT_LE (std::abs ((long double) at), 2.0L * (long double) songtime::maxTicks);
                        ASSERT_LE (song.sampleIn (at, p.wraps), i);
                        ASSERT_GE (song.firstSampleFrom (at, p.wraps), i - 1);
                        last = at;
                    }
                while (song.nextPart (p));
            }
        }
}

//==============================================================================
// Blocks of any sizes, empty ones too, give every sample of a host story the same
// position, and the loop the same wraps: exact hosts far into the song, looped hosts whose
// loop length is no whole number of samples (one shorter than `continuity` too), rounding
// hosts, and rounding hosts that end their blocks at the loop end and start the next on
// the loop start.
TEST (SongTime, EveryBlockPatternGivesEverySampleTheSamePosition)
{
    struct Case
    {
        const char* what;
        double sampleRate, bpm, start;
        Host host;
        double loopStart, loopEnd; // equal: no loop
    };
    const Case cases[] = {
        { "120 BPM far in", 48000.0, 120.0, 999990.25, Host::exact, 0, 0 },
        { "171 BPM far in", 44100.0, 171.0, 999990.1, Host::exact, 0, 0 },
        { "a loop", 44100.0, 171.3, 0.0, Host::exact, 3.1, 5.37 },
        { "a loop far in", 48000.0, 97.3, 999990.1, Host::exact, 999990.3, 999991.7 },
        { "a rounding host's loop", 48000.0, 173.0, 0.3, Host::cuts, 0.3, 3.1 },
        { "a loop shorter than continuity", 48000.0, 120.0, 0.9, Host::exact, 1.0, 1.0 + 10.3 / 24000.0 },
        { "a rounding host", 44100.0, 171.0, 999990.1, Host::rounds, 0, 0 },
    };
    const std::vector<int> patterns[] = { { 512 }, { 1 }, { 7 }, { 333 }, { 4096 }, { 1, 1000, 17, 0, 513 }, { 64, 3, 2048, 129 } };
    constexpr juce::int64 length = 200000;
    for (const auto& c : cases)
    {
        Played reference;
        for (const auto& pattern : patterns)
        {
            Story s (c.sampleRate, c.bpm);
            setUp (s.host, c.host);
            s.host.locate (c.start);
            if (c.loopEnd > c.loopStart)
                s.host.setLoop (c.loopStart, c.loopEnd);
            Played p;
            for (size_t b = 0; s.host.played < length; ++b)
            {
                s.play ((int) std::min<juce::int64> (pattern[b % pattern.size()], length - s.host.played));
                s.positions (p.positions);
                s.wraps (p.wraps);
            }
            if (&pattern == &patterns[0])
            {
                reference = p;
                continue;
            }
            ASSERT_EQ (p.positions.size(), reference.positions.size());
            size_t k = 0;
            while (k < p.positions.size() && p.positions[k] == reference.positions[k])
                ++k;
            EXPECT_EQ (k, p.positions.size()) << c.what << ", blocks " << ::testing::PrintToString (pattern) << ": sample " << k;
            EXPECT_EQ (p.wraps, reference.wraps) << c.what << ", blocks " << ::testing::PrintToString (pattern);
        }
        if (c.loopEnd > c.loopStart)
        {
            EXPECT_GT (reference.wraps.size(), 2u) << c.what;
        }
    }
}
