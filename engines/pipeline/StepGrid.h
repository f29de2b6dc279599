#pragma once

#include "engines/pipeline/SwingPairs.h"
#include "engines/pipeline/TickRate.h"

// Where the sequencer's steps lie on the song's timeline. The clock's cycle of 16 steps
// runs from the song's start; steps are counted over the song (cycle x 16 + step), pairs
// of steps too (a step count / 2). Step k of a cycle starts k / 16 of the way through it;
// with swing, the second step of every pair starts where its pair's depth puts it (depth
// / 2 of the pair), the first stays on the grid. Positions are whole ticks: a step of the
// grid starts on the tick at or before its exact position; a swung step or a point within
// a step on the tick at or after it (a point on a sample's start, where the swing or the
// division does not fall on a tick, then plays in that sample).
class StepGrid
{
public:
    using Ticks = songtime::Ticks;

    // The 16-step cycle of `quarters` / `rateFactor` quarter notes, exactly (a faster rate
    // factor makes the cycle shorter).
    void setCycle (double quarters, double rateFactor) noexcept;
    // Moves on whenever the cycle changes.
    juce::uint32 version() const noexcept { return changes; }

    // Where step `key` (0 or more) starts, its pair swinging by its depth in `swing`
    // (nullptr: unswung).
    Ticks startOf (juce::int64 key, const SwingPairs* swing) const noexcept;
    // Where the point `fraction` (0 to 1) of the way through step `key` lies: a step runs
    // evenly from its start to the next one's.
    Ticks pointIn (juce::int64 key, double fraction, const SwingPairs* swing) const noexcept;
    // The step under position `t`: the last that starts at or before it (-1 before the
    // song's start).
    juce::int64 keyAt (Ticks t, const SwingPairs* swing) const noexcept;
    // The pair of steps `t` lies in (its first step's start at or before `t`; -1 before the
    // song's start).
    juce::int64 pairAt (Ticks t) const noexcept;
    // The depth that places the second step of pair `pair`: 1 (even) without swing.
    static double depthOf (juce::int64 pair, const SwingPairs* swing) noexcept
    {
        return swing != nullptr ? swing->depthOf (pair) : 1.0;
    }

private:
    // Where point k of a cycle cut in `parts` equal parts lies (rounded down), counted over the song.
    Ticks pointOfCycle (juce::int64 k, int parts) const noexcept;
    Ticks pairStart (juce::int64 pair) const noexcept { return pointOfCycle (pair, 8); }
    Ticks secondStart (juce::int64 pair, const SwingPairs* swing) const noexcept;

    // Ticks per cycle = whole + rem / den (rem < den).
    juce::uint64 whole = 1, rem = 0, den = 1;
    double cycleTicks = 1.0; // the same, as near as a double holds it
    double cycleQuarters = -1.0, cycleFactor = -1.0;
    juce::uint32 changes = 0;
};
