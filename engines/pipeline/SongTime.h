#pragma once

#include "engines/pipeline/TickRate.h"
#include <cmath>
#include <limits>

// Where the song is at every sample of a playing block: the one place that works out
// positions from what the host tells (position, tempo, loop) and decides what the host did
// between two blocks.
//
// The host's position is rounded to ticks once, where it enters. While the host goes on
// from where the last block ended, a sample's position is the anchor's (the position told
// at the last start, jump or wrap) plus the exact ticks of the samples since then: the
// same for every sample whatever the blocks are, at any song position. A block that starts
// elsewhere (a start, a jump, the host wrapping its loop between blocks) takes the host's
// position again.
//
// A loop the host tells wraps at the first sample that starts at or after its end (with
// the slack of a host that rounds its positions: where it surely has); the block is then
// played in parts, each on its own timeline (part w lies w loop lengths back).
//
// What is told of hosts, and only here: how far a block may start from where the last one
// ended and still go on from it (`continuity`), how far a position a host works out in
// doubles may lie from the one it means (`positionNoise`), and how far the positions of a
// host that rounds them to ticks may lie from the true ones (slack()).
class SongTime
{
public:
    using Ticks = songtime::Ticks;
    using i128 = __int128;

    // What the host tells of a playing block.
    struct HostBlock
    {
        int n = 0;
        double ppq = 0.0; // at the block's first sample
        double bpm = 120.0;
        bool looping = false; // the host tells a loop (its points below)
        double loopStart = 0.0, loopEnd = 0.0;
    };

    // A stretch of the block between two loop wraps.
    struct Part
    {
        int first = 0, end = 0; // block samples [first, end)
        juce::int64 wraps = 0; // wraps before it in the block: its timeline lies that many loop lengths back
        bool relocated = false; // it starts where the host started, jumped or wrapped
        bool wrapped = false; // it starts where the loop wraps
        bool limited = false; // the loop's end comes with it: the song plays nothing from there on
        double from = 0.0; // where its first sample starts, in quarter notes
        int length() const noexcept { return end - first; }
    };

    // Quarter notes: a block that starts this close to where the last one ended goes on
    // from it; one farther away is a jump. Covers positions rounded to 1920 ticks a quarter.
    static constexpr double continuity = 1.5 / 1920.0;
    // Quarter notes: how far a position a host tells as a single-precision beat in the bar
    // (LV2) may lie from the one it means.
    static constexpr double positionNoise = 1.0e-6;
    // Quarter notes: how far a position a host works out in doubles may lie from the one it
    // means (a few hundred of a double's last places). A loop's end that close after a
    // sample's start wraps there, as the host, which decides it in doubles, may wrap; a
    // step that starts that close before it lies on it, and does not play in the pass.
    static double hostNoise (double quarters) noexcept { return (1.0 + std::abs (quarters)) * 0x1p-40; }
    // The tick grid of hosts that round their positions (Ardour).
    static constexpr double hostTicksPerQuarter = 1920.0;

    // Without the short way for blocks that go on steadily: every block is worked out in
    // full. The song's time is the same either way.
    bool exactOnly = false;

    void prepare (double sampleRate) noexcept;
    // The next block starts the song anew (as after a stop).
    void reset() noexcept;
    // Works out the block the host tells.
    void begin (const HostBlock& b) noexcept;
    // Narrows the block to its samples [from, to) (counted from the block's first sample as
    // it stands, `from` at least 0): the samples before `from` go by as a block of their
    // own, on the same timeline, and those from `to` on are left for the next call. The
    // host's next block goes on from the end of the one it told, wherever the view ends.
    // With `start` the view's first sample is a start (the sequencer starts there from a
    // count-in, a pre-roll or a wait for its beat): the step under it plays at once.
    void view (int from, int to, bool start) noexcept;

    int length() const noexcept { return n; }
    double tempo() const noexcept { return bpm; }
    const TickRate& rate() const noexcept { return tickRate; }
    // The block's first sample is a start, a jump or a wrap (not where the last block ended).
    bool relocated() const noexcept { return relocatedAtStart; }
    // The host wrapped its loop between the last block and this one.
    bool wrapsAtStart() const noexcept { return wrappedAtStart; }
    // Sample 0 lies on another anchor than the last block's end (it relocated, the tempo
    // changed or the host's clock drifted from ours): what was kept of positions is stale.
    juce::uint32 anchorVersion() const noexcept { return anchorId; }
    // The samples from the anchor to the block's first sample: a sample's count from the
    // anchor, which the blocks after this one count on from while the anchor stays.
    juce::int64 sampleCount() const noexcept { return sinceAnchor; }
    // The loop's wraps since the anchor before the block (a part's timeline lies
    // wrapsBefore() + Part::wraps loop lengths back from the anchor's).
    juce::int64 wrapsBefore() const noexcept { return wrapBase; }

    // The block lies in a loop the host tells (it reaches the loop's end from before it).
    bool looping() const noexcept { return inLoop; }
    Ticks loopStart() const noexcept { return loopFrom; }
    // Where the loop's pass ends: nothing from here on plays before the wrap. A host that
    // rounds its positions may have rounded the loop's end past a step on it: a step within
    // its slack before the end lies on it too.
    Ticks loopEnd() const noexcept { return loopTo - slackTicks; }
    // How far the host's positions may lie from the true ones: 0 for hosts that follow the
    // samples, about half a tick for hosts that round them.
    Ticks slack() const noexcept { return slackTicks; }
    // How far after where part `p` relocates to a step still counts as the one under it:
    // the host's slack; at a start or jump the host tells where it is not yet known to
    // round, half a tick when the told position lies on its tick grid (it may have been
    // rounded there). A wrap takes the host's slack alone, in the block that starts or
    // jumps too: the loop's start is where every pass lands, told or not.
    Ticks relocationSlack (const Part& p) const noexcept { return p.wrapped ? slackTicks : relocSlack; }
    // The loop wraps in the block this often (wraps that fall in one sample count once
    // each, but make one part).
    juce::int64 numWraps() const noexcept { return wrapsInBlock; }
    // The block ends where the loop wraps: its end lies less than a sample before the
    // loop's end (within the slack), or past it.
    bool endsAtLoopEnd() const noexcept { return endsAtEnd; }

    // Where the block's first sample starts (quarter notes), before any wrap in the block.
    double startQuarters() const noexcept { return startAt; }
    // The block's first part, and the one after `p` (false when `p` was the last).
    const Part& firstPart() const noexcept { return part0; }
    bool nextPart (Part& p) const noexcept;

    // Where block sample `sample` starts on the timeline of a part with `wraps` wraps.
    Ticks positionAt (juce::int64 sample, juce::int64 wraps) const noexcept;
    // The same in quarter notes.
    double quartersAt (juce::int64 sample, juce::int64 wraps) const noexcept { return songtime::toQuarters (positionAt (sample, wraps)); }
    // The block sample in which position `t` falls on that timeline (the last that starts
    // at or before it; may lie outside the block).
    juce::int64 sampleIn (Ticks t, juce::int64 wraps) const noexcept;
    // The first block sample that starts at or after `t` on that timeline.
    juce::int64 firstSampleFrom (Ticks t, juce::int64 wraps) const noexcept;
    // Where the loop next wraps after part `p` begins (a block sample, possibly past the
    // block; max when the block is in no loop).
    juce::int64 nextWrap (const Part& p) const noexcept;

    // The positions of consecutive samples on one timeline, as positionAt() gives them,
    // without a division each: for a unit that reads the song's position at every sample.
    class Walk
    {
    public:
        // Where the current sample starts.
        Ticks position() const noexcept { return at; }
        // On to the next sample.
        void next() noexcept;

    private:
        friend class SongTime;
        const TickRate* rate = nullptr;
        TickRate::Count count, one; // the samples from the anchor, one sample
        Ticks anchor = 0, back = 0, at = 0; // back: what the timeline's wraps take off
    };
    // A walk from block sample `sample` (0 or more) on the timeline of a part with `wraps`
    // wraps. Valid while the block is.
    Walk walkFrom (juce::int64 sample, juce::int64 wraps) const noexcept;

    // The song's start: position 0. Nothing before it plays; a position less than
    // positionNoise before it lies on it (a loop's wrap onto 0 can land a rounding error
    // short). These are the only places that compare a position with it.
private:
    // Position 0, less positionNoise.
    static constexpr Ticks startOfSong() noexcept { return -(Ticks) (positionNoise * (double) songtime::ticksPerQuarter + 0.5); }

public:
    // The block plays no position before the song's start, loop wraps included.
    bool staysFromZero() const noexcept
    {
        constexpr double start = (double) startOfSong() / (double) songtime::ticksPerQuarter;
        return part0.from >= start && (! inLoop || loopFrom >= startOfSong());
    }
    // The song is stopped at the block's first sample: it lies before the song's start, or
    // the loop wraps there onto a start before it (however close to it the sample lies).
    bool startsBeforeSong() const noexcept
    {
        return positionAt (0, part0.wraps) < startOfSong() || (part0.wrapped && inLoop && loopFrom < startOfSong());
    }
    // The first sample of the block from which the song plays (the block's length when
    // none): the first at or after the song's start and, for a start that waits for its
    // beat (`bar`: its bar of four quarter notes), the first less than startWindow quarter
    // notes past one (a position within positionNoise before it lies on it).
    int firstSampleOfSong (bool waitsForBeat, bool bar) const noexcept;
    // The first loop wrap after block sample `from` that takes the song back before its
    // start (the block's length when none): the song stops there, also where the sample
    // of the wrap lies on the song's start (the next pass starts the song anew).
    int leavesSongAfter (int from) const noexcept;
    // Where a relocation to position `at` lands: `at`, or the song's start for a position
    // within the noise before it (its step and swing pair are the start's).
    static Ticks landing (Ticks at) noexcept { return at < 0 && at >= startOfSong() ? 0 : at; }
    // Quarter notes: how far past a beat a start that waits for its beat plays at once.
    static constexpr double startWindow = 0.09;

    // How far (quarter notes) a host position lies past the beat before it; a position
    // within positionNoise before a beat lies on it.
    static double pastBeat (double ppq) noexcept { return ppq - std::floor (ppq + positionNoise); }
    // How far `position` lies past the last whole multiple of `unit` (ticks, above 0) at or
    // before it, 0 to unit - 1; a position within positionNoise before a multiple lies on it.
    static Ticks pastGrid (Ticks position, Ticks unit) noexcept;
    // Which multiple of `unit` pastGrid() measures from (the position's turn of a cycle of
    // that length).
    static juce::int64 gridIndex (Ticks position, Ticks unit) noexcept;

private:
    static bool alignsStart (Ticks position, bool bar) noexcept;
    // Where the first position after `position` lies from which a start that waits for its
    // beat plays.
    static Ticks nextStartAlignment (Ticks position, bool bar) noexcept;
    void trackRounding (const HostBlock& b) noexcept;
    // Whether the block goes on from the last one at its tempo, in no loop, from a host not
    // known to round (before the rounding is tracked for it); beginSteadily() then works
    // it out the short way.
    bool goesOnSteadily (const HostBlock& b) const noexcept
    {
        if (exactOnly || ! started || rateChanged || b.bpm != bpm || b.looping || loopFine != 0 || wrapBase != 0 || positionsRounded)
            return false;
        const double fromEnd = std::abs (b.ppq - songtime::toQuarters (startRaw));
        return fromEnd <= continuity && fromEnd <= 0.5 * quartersPerSample;
    }
    void beginSteadily() noexcept;
    // The positions count from `at`, from this block's first sample.
    void reanchor (Ticks at) noexcept;
    // A loop length (quarter notes) in 2^-24 ticks.
    static i128 fineLength (double quarters) noexcept;
    // How far back the timeline lies after `wraps` wraps since the anchor.
    Ticks offsetOf (juce::int64 wraps) const noexcept;
    // Where block sample `s` starts on the anchor's own timeline (no wraps).
    Ticks rawPosition (juce::int64 s) const noexcept;
    // Where the block starts and its first part, once its loop and wraps are known.
    void beginParts() noexcept;
    // The first part of a block in a loop (worked out once, in begin()).
    Part firstPartInLoop() const noexcept;
    // The wraps in the block at or before block sample `s` (the part it lies in).
    juce::int64 wrapsAt (juce::int64 s) const noexcept;

    double sampleRate = 44100.0, bpm = 120.0, quartersPerSample = 120.0 / 60.0 / 44100.0;
    bool rateChanged = false; // prepared at another sample rate since the last block
    TickRate tickRate = TickRate::of (120.0, 44100.0);
    int n = 0;
    bool started = false; // a block was played since the last reset
    bool relocatedAtStart = true, wrappedAtStart = false;
    juce::uint32 anchorId = 0;
    // The anchor: the position at which the samples are counted from, the samples from it
    // to this block's first sample, and the loop's wraps since it before this block.
    Ticks anchor = 0, startRaw = 0; // startRaw: where the block's first sample lies on the anchor's timeline
    juce::int64 sinceAnchor = 0, wrapBase = 0;
    TickRate::Count since; // sinceAnchor's ticks
    TickRate::Count step; // the ticks of stepSamples samples
    juce::int64 stepSamples = -1;
    Part part0;
    double startAt = 0.0;

    bool inLoop = false, endsAtEnd = false;
    Ticks loopFrom = 0, loopTo = 0, wrapAt = 0;
    i128 loopFine = 0; // the loop's length in 2^-24 ticks
    Ticks slackTicks = 0, relocSlack = 0;
    juce::int64 wrapsInBlock = 0;

    // What the last block left for this one: where it ended (on its last part's timeline)
    // and whether that was where the loop wraps.
    Ticks lastEnd = 0;
    bool lastEndedAtLoopEnd = false;
    // What the next block counts on by: the samples and loop wraps from this block's
    // first sample to the end of the one the host told (more than the block after view()).
    int carryN = 0;
    juce::int64 carryWraps = 0;

    // Whether the host rounds the positions it tells, from how they move on.
    bool positionsRounded = false;
    double nextTold = 0.0; // where the last block would have ended, as the host tells positions
    double nextLoopStart = 0.0, nextLoopLength = 0.0; // the loop told with the last block (length 0: none)
};
