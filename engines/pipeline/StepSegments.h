#pragma once

#include "engines/pipeline/SongTime.h"
#include "engines/pipeline/StepGrid.h"

// Cuts a playing block into the segments the sequencer runs one after another, each
// with at most one step start: at every host-loop wrap and, where the block holds more
// than one step start, at each step start after the first.
//
// A step plays when its start lies in the span the host plays, once, in the sample in
// which it starts. A start, a jump (a block that does not begin where the last one ended)
// and a loop wrap are relocations: the step under the new position plays at once, then
// every step that starts after it (before the loop end, when the host loops). Steps are
// counted over the whole song (cycle x 16 + step), so a step is never played twice across
// blocks, whatever their lengths. Where steps and samples lie comes from the song's time
// (SongTime) and the step grid (StepGrid), exactly.
class StepSegments
{
public:
    struct Segment
    {
        int start = 0, length = 0; // samples of the block
        bool trig = false; // a step starts in it, `offset` samples after its start
        int offset = 0, step = -1;
        bool wrap = false; // it starts where the host's loop wraps
        bool relocated = false; // it starts where the host started, jumped or wrapped
        juce::int64 key = -1; // the step count of the step that starts in it (-1: none)
        juce::int64 wraps = 0; // the part of the block it lies in (SongTime::Part::wraps)
    };

    // Without shortcuts: every block is worked out in full, a block that starts no step too
    // (it is not told from what was kept of the step after the last one played). The
    // segments are the same either way.
    bool exactOnly = false;

    // The next block starts the sequence (as after a stop).
    void reset() noexcept
    {
        lastKey = none;
        kept.key = none;
    }
    // The pairs whose depths the swung steps take: each pair is entered where its first
    // step plays or where the host relocates into it (nullptr: none are kept).
    void setSwing (SwingPairs* p) noexcept
    {
        pairs = p;
        kept.key = none;
    }

    // Begins the block `song` tells, on the steps of `grid`, swung by the pairs when
    // `swung` (else every pair plays even). Both must outlive the block.
    void begin (const SongTime& song, const StepGrid& grid, bool swung) noexcept;
    // Whether the block is one segment that starts no step (most are); next() still
    // hands it out.
    bool quietBlock() const noexcept { return quiet; }
    // The segment of a quiet block (the whole block, no step starting).
    const Segment& quietSegment() const noexcept { return whole; }
    // The next segment of the block; false when the block is done.
    bool next (Segment& s) noexcept;

    // The step count of the last step played (cycle x 16 + step; below 0: none).
    juce::int64 lastPlayed() const noexcept { return lastKey; }
    // The pairs the block's steps swing by (nullptr: unswung).
    const SwingPairs* swing() const noexcept { return swingNow; }

private:
    static constexpr juce::int64 none = -2;

    // Where the step after the last one played starts, and the sample it starts in
    // (counted from the song time's anchor), and what that holds for.
    struct Next
    {
        juce::int64 key = none, wraps = 0, at = 0;
        songtime::Ticks start = 0;
        const SwingPairs* swing = nullptr;
        juce::uint32 version = 0, anchor = 0, grid = 0;
    };
    const Next& nextAfterLast() noexcept;
    // The first sample from `from` on, in the current part, in which a step after the last
    // one played starts (the part's end when none does).
    int nextStart (int from) noexcept;
    // The step after the last one played does not play in the current part: it starts
    // from the loop's end on, or too close to the block's end (see the .cpp).
    bool heldBack (const Next& next) const noexcept;
    // The depth that places the step after step count `key`.
    double depthAfter (juce::int64 key) const noexcept
    {
        // An even step starts its pair on the grid; an odd one where its pair's depth puts it.
        return ((key + 1) & 1) != 0 ? StepGrid::depthOf ((key + 1) / 2, swingNow) : 1.0;
    }
    // The pair under position `at` is entered at block sample `sample` (a relocation).
    void enterPairAt (songtime::Ticks at, int sample) noexcept;
    // Keeps where (in samples from the song time's anchor) the step after the one played
    // last starts, for the blocks after this one.
    void rememberNextStart() noexcept;

    const SongTime* song = nullptr;
    const StepGrid* grid = nullptr;
    SwingPairs* pairs = nullptr;
    const SwingPairs* swingNow = nullptr;
    SongTime::Part part;
    Segment whole; // the whole block as one segment that starts no step
    int n = 0, cursor = 0;
    bool relocatePending = false;
    bool quiet = false; // the block goes on from the last and no step starts in it
    juce::int64 lastKey = none;
    juce::uint32 gridVersion = 0;
    Next next_;
    // rememberNextStart(): where the step after `key` starts, and what that held for.
    struct Kept
    {
        juce::int64 key = none, at = 0;
        juce::uint32 anchor = 0, grid = 0;
        double depth = 0.0;
    } kept;
};
