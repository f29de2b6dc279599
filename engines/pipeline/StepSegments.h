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
        bool relocated = false; // it starts where the host started, jumped or wrapped
        juce::int64 key = -1; // the step count of the step that starts in it (-1: none)
        // The ramp of the stretch the segment lies in (by block sample) and the step count
        // of the ramp's cycle 0: where sub-steps lie (StepTimeline).
        ClockRamp ramp;
        juce::int64 rampBase = 0;
    };

    // Positions this close (quarter notes) count as equal: a start or loop start a
    // rounding error before a step's start lies on it.
    static constexpr double tolerance = 1.0e-6;
    // A block that starts this close (quarter notes) to where the last one ended goes on
    // from it; one farther away is a jump. Covers positions rounded to 1920 ticks a quarter.
    static constexpr double continuity = 1.5 / 1920.0;

    // The next block starts the sequence (as after a stop).
    void reset() noexcept { lastKey = keptKey = none; }
    // The pairs whose depths the swung ramps read: each pair is entered where its first
    // step plays or where the host relocates into it (nullptr: none are kept).
    void setSwing (SwingPairs* p) noexcept
    {
        pairs = p;
        keptKey = afterKey = none;
    }

    // The next block's position and loop: filled in before plan().
    Block& nextBlock() noexcept { return block; }
    // Plans the block nextBlock() tells (before its ramp is known).
    void plan (double phaseInc) noexcept
    {
        auto& b = block;
        b.n = juce::jmax (0, b.n);
        const double d = b.ppqPerSample, end = b.ppq + (double) b.n * d;
        // A block that starts where the loop went on after the last one ended at its end:
        // the host wrapped between the blocks, also when the loop is so short that going
        // on lies as close (it wrapped when the loop start lies closer).
        const double wrapped = std::abs (b.ppq - (b.loopStart + expectedPpq - b.loopEnd));
        wrapAtStart = lastKey != none && endsAtLoopEnd && b.looping && wrapped <= continuity;
        relocateAtStart = lastKey == none || ! (std::abs (b.ppq - expectedPpq) <= continuity)
                          || (wrapAtStart && wrapped < std::abs (b.ppq - expectedPpq));
        wrapAtStart = wrapAtStart && relocateAtStart;
        rateChanged = ! relocateAtStart && phaseInc != lastInc;
        lastInc = phaseInc;

        numWraps = 0;
        endsAtLoopEnd = false;
        loopLength = b.loopEnd - b.loopStart;
        // The loop catches a position that reaches its end from before it (a rounded
        // position can lie up to the slack past the end while the host is still before it).
        if (b.looping && loopLength > tolerance && d > 0.0 && b.ppq <= b.loopEnd + b.slack)
            return planLoop (end);
        b.looping = false;
        expectedPpq = end;
        calm = isCalm (end);
    }
    // Whether the planned block can start a step other than after the last one played:
    // it starts, jumps, wraps or changes rate.
    bool relocates() const noexcept { return relocateAtStart || rateChanged || numWraps > 0; }
    // The step count of the last step played (cycle x 16 + step; below 0: none).
    juce::int64 lastPlayed() const noexcept { return lastKey; }

    // The block's ramp (swung when swing is set) from the clock's processBlock; the
    // clock gives the ramps after a wrap.
    void begin (const MasterClock& c, const ClockRamp& ramp) noexcept
    {
        clock = &c;
        cursor = 0;
        whole.ramp = ramp;
        whole.ramp.pairBase = (juce::int64) c.cyclesBefore (block.ppq) * 8;
        whole.rampBase = whole.ramp.pairBase * 2; // 16 steps a cycle, 8 pairs
        whole.length = block.n;
        if (calm && depthHolds (ramp))
            quiet = true;
        else
            beginExactly (c, whole.ramp);
    }
    // Whether the block is one segment that starts no step (most are); next() still
    // hands it out.
    bool quietBlock() const noexcept { return quiet; }
    // The segment of a quiet block (the whole block, no step starting), once begun.
    const Segment& quietSegment() const noexcept { return whole; }
    // The next segment of the block; false when the block is done.
    bool next (Segment& s) noexcept
    {
        if (quiet)
        {
            // Most blocks go on from the last one and start no step: one segment, as it is.
            quiet = false;
            s = quietSegment();
            cursor = block.n;
            return block.n > 0;
        }
        if (cursor >= block.n || clock == nullptr)
            return false;
        if (singleAt >= 0)
        {
            takeSingle (s);
            return true;
        }
        return nextSegment (s);
    }

private:
    static constexpr juce::int64 none = -2;
    static constexpr juce::int64 unknown = std::numeric_limits<juce::int64>::min();

    // Most blocks go on from the last one at its rate, wrap nowhere, and end (with the
    // slack, and two samples to spare for rounding) before the step after the one played
    // last starts, as worked out when it played: they start no step (when the swing is as
    // it was then).
    bool isCalm (double end) const noexcept
    {
        return ! relocateAtStart && ! rateChanged && lastKey == afterKey && lastInc == afterInc
               && end + 2.0 * block.ppqPerSample + block.slack < afterPpq;
    }
    // plan() of a block that starts inside the host's loop.
    void planLoop (double end) noexcept;
    // begin() of a block that may start a step.
    void beginExactly (const MasterClock& c, const ClockRamp& ramp) noexcept;
    // The sample where the k-th wrap (k >= 1) of the block starts (may be n or more).
    int wrapSample (int k) const noexcept;
    void startPiece (int k) noexcept;
    int nextStart (int from) noexcept;
    // Where the step after step count `key` starts on ramp `r` (ClockRamp::startAfter),
    // whose first cycle has step count `rampBase`; not a number for a key below 0.
    double startAfterKey (const ClockRamp& r, juce::int64 key, juce::int64 rampBase) noexcept;
    // The same after the step played last.
    double startAfterLast (const ClockRamp& r, juce::int64 rampBase) noexcept { return startAfterKey (r, lastKey, rampBase); }
    // Hands out the block found to start one step, at singleAt.
    void takeSingle (Segment& s) noexcept;
    // ClockRamp::startAfter (key) within its cycle, for the swing depth of its pair. The
    // last answer is kept while the swing's depths stay as they were: the step after the
    // one played last is asked for when it plays and again in the blocks after.
    double fractionAfter (const ClockRamp& r, juce::int64 key) noexcept;
    // The depth that places the step after the one played last (1 unswung).
    double depthAfter (const ClockRamp& r) const noexcept
    {
        return r.swing != nullptr && afterKey >= 0 ? r.swing->depthOf ((afterKey + 1) / 2) : 1.0;
    }
    // Whether the depth that placed the step after the one played last still does: the
    // same swing, its depths untouched since, gives it without a look.
    bool depthHolds (const ClockRamp& r) const noexcept
    {
        if (r.swing == afterSwing && (r.swing == nullptr || r.swing->version() == afterVersion))
            return true;
        return depthAfter (r) == afterDepth;
    }
    // The pair at ramp position `at` of the piece is entered at sample `sample` (a relocation).
    void enterPairAt (double at, double extra, int sample) noexcept;
    // The step count where the piece's steps end (the loop end or the slack), worked out
    // when asked: the pairs it lies in may take their depths on the way.
    juce::int64 limitKey() const noexcept;
    // Keeps where (as a host position) the step after the one played last starts, for
    // the blocks after this one.
    void rememberNextStart() noexcept;
    bool nextSegment (Segment& s) noexcept;

    Block block;
    double loopLength = 0.0, phasePerQuarter = 0.0, lastInc = 0.0, expectedPpq = 0.0;
    int numWraps = 0;
    bool relocateAtStart = true, endsAtLoopEnd = false, rateChanged = false, wrapAtStart = false;

    const MasterClock* clock = nullptr;
    ClockRamp base, piece;
    Segment whole; // the whole block, on its ramp, as one segment that starts no step
    int pieceIndex = 0, pieceTo = 0, cursor = 0;
    bool relocatePending = false;
    bool quiet = false; // the block goes on from the last and no step starts in it
    bool calm = false; // plan() found the block quiet, if the swing depth is as it was
    int singleAt = -1; // the block is one segment whose step (lastSampleKey) starts at this sample
    juce::int64 lastSampleKey = unknown; // on such a block, the step count of its last sample
    juce::int64 pieceBase = 0; // step count of the cycle the piece's ramp starts in
    bool limited = false; // the piece's steps end at limitAt (+ limitExtra phase) on its ramp
    double limitAt = 0.0, limitExtra = 0.0;
    juce::int64 lastKey = none;
    SwingPairs* pairs = nullptr;
    // rememberNextStart(): the host position, and the step, depth and rate it holds for.
    juce::int64 afterKey = none;
    double afterDepth = 0.0, afterInc = 0.0, afterPpq = 0.0;
    const SwingPairs* afterSwing = nullptr; // the swing the depth was read from, and its version then
    juce::uint32 afterVersion = 0;
    // fractionAfter()'s last answer, and the step count, swing and swing version it holds for.
    juce::int64 keptKey = none;
    const SwingPairs* keptSwing = nullptr;
    juce::uint32 keptVersion = 0;
    double keptFraction = 0.0;
};
