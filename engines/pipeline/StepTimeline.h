#pragma once

#include "engines/pipeline/SongTime.h"
#include "engines/pipeline/StepGrid.h"

// Where song-wide step positions (the step count, cycle x 16 + step, plus a fraction of a
// step) lie in the samples of one engine call. A divided step's sub-steps are placed from
// it: sub-step k of m starts k / m of the way through its step on the swung clock, so its
// sample follows from the song's timeline, never from where a call or block starts.
struct StepTimeline
{
    // The song's time of the block and the step grid, read only during the call (while
    // `valid`).
    const SongTime* song = nullptr;
    const StepGrid* grid = nullptr;
    const SwingPairs* swing = nullptr; // the pairs the steps swing by (nullptr: unswung)
    juce::int64 wraps = 0; // the part of the block the call lies in (its timeline)
    int from = 0; // the call's first sample in the block
    int length = 0; // the call's samples
    juce::int64 stepKey = -1; // the step count of the clock step the call starts (-1: none)
    bool relocated = false; // the call starts where the host started, jumped or wrapped
    bool valid = false;

    // The sample of the call in which position `key` + `fraction` starts (a step plays in
    // the sample in which it starts): below 0 when it started before the call, `length` or
    // more when it starts after it.
    int sampleOf (juce::int64 key, double fraction) const noexcept;
    // The position (step count and fraction) where sample i of the call ends.
    void positionAt (int i, juce::int64& key, double& fraction) const noexcept;
};
