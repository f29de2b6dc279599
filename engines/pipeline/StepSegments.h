#pragma once

#include "engines/pipeline/MasterClock.h"

// Cuts a playing block into the segments the sequencer runs one after another, each
// with at most one step start: at every host-loop wrap and, where the block holds more
// than one step start, at each step start after the first.
//
// A step plays when its start (on the swung ramp) lies in the span the host plays,
// once, in the sample in which it starts. A start, a jump (a block that does not begin
// where the last one ended) and a loop wrap are relocations: the step under the new
// position plays at once, then every step that starts after it (before the loop end,
// when the host loops). Steps are counted over the whole song (cycle x 16 + step), so a
// step is never played twice across blocks, whatever their lengths.
class StepSegments
{
public:
    // What the host tells of one block.
    struct Block
    {
        int n = 0;
        double ppq = 0.0, ppqPerSample = 0.0;
        bool looping = false; // the host loops from loopStart to loopEnd (and the block starts inside)
        double loopStart = 0.0, loopEnd = 0.0;
        // How far the positions the host tells may lie from the true ones (quarter notes):
        // 0 for hosts whose positions follow the samples, a tick for hosts that round them.
        // A step that starts that close to where the block seems to end, or after the loop
        // end, is left to the next block, which tells whether the host went on or jumped.
        double slack = 0.0;
    };

    struct Segment
    {
        int start = 0, length = 0; // samples of the block
        bool trig = false; // a step starts in it, `offset` samples after its start
        int offset = 0, step = -1;
        bool wrap = false; // it starts where the host's loop wraps
    };

    // Positions this close (quarter notes) count as equal: a start or loop start a
    // rounding error before a step's start lies on it.
    static constexpr double tolerance = 1.0e-6;
    // A block that starts this close (quarter notes) to where the last one ended goes on
    // from it; one farther away is a jump. Covers positions rounded to 1920 ticks a quarter.
    static constexpr double continuity = 1.5 / 1920.0;

    // The next block starts the sequence (as after a stop).
    void reset() noexcept { lastKey = none; }

    // The block's position and loop (before its ramp is known).
    void plan (const Block& b, double phaseInc) noexcept;
    // Whether the planned block can start a step other than after the last one played:
    // it starts, jumps, wraps or changes rate.
    bool relocates() const noexcept { return relocateAtStart || rateChanged || numWraps > 0; }
    // The step count of the last step played (cycle x 16 + step; below 0: none).
    juce::int64 lastPlayed() const noexcept { return lastKey; }

    // The block's ramp (swung when swing is set) from the clock's processBlock; the
    // clock gives the ramps after a wrap.
    void begin (const MasterClock& clock, const ClockRamp& ramp) noexcept;
    // The next segment of the block; false when the block is done.
    bool next (Segment& s) noexcept
    {
        if (cursor >= block.n || clock == nullptr)
            return false;
        if (! quiet)
            return nextSegment (s);
        // Most blocks go on from the last one and start no step: one segment, as it is.
        s = {};
        s.length = block.n;
        cursor = block.n;
        return true;
    }

private:
    static constexpr juce::int64 none = -2;
    static constexpr juce::int64 unknown = std::numeric_limits<juce::int64>::min();

    // The sample where the k-th wrap (k >= 1) of the block starts (may be n or more).
    int wrapSample (int k) const noexcept;
    void startPiece (int k) noexcept;
    int nextStart (int from) const noexcept;
    bool nextSegment (Segment& s) noexcept;

    Block block;
    double loopLength = 0.0, phasePerQuarter = 0.0, lastInc = 0.0, expectedPpq = 0.0;
    int numWraps = 0;
    bool relocateAtStart = true, endsAtLoopEnd = false, rateChanged = false, wrapAtStart = false;

    const MasterClock* clock = nullptr;
    ClockRamp base, piece;
    int pieceIndex = 0, pieceTo = 0, cursor = 0;
    bool relocatePending = false;
    bool quiet = false; // the block goes on from the last and no step starts in it
    juce::int64 lastSampleKey = unknown; // on such a block, the step count of its last sample
    juce::int64 pieceBase = 0; // step count of the cycle the piece's ramp starts in
    juce::int64 limitKey = 0;
    juce::int64 lastKey = none;
};
