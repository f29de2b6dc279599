#pragma once

#include "engines/pipeline/MasterClock.h"

// Where song-wide step positions (the step count, cycle x 16 + step, plus a fraction of a
// step) lie in the samples of one engine call. A divided step's sub-steps are placed from
// it: sub-step k of m starts k / m of the way through its step on the swung clock, so its
// sample follows from the song's timeline, never from where a call or block starts.
struct StepTimeline
{
    // The ramp (swung when swing is set) of the stretch the call lies in, by block sample:
    // the segment's own, read only during the call (while `valid`).
    const ClockRamp* ramp = nullptr;
    juce::int64 base = 0; // the step count of the ramp's cycle 0
    int from = 0; // the call's first sample on the ramp
    int length = 0; // the call's samples
    juce::int64 stepKey = -1; // the step count of the clock step the call starts (-1: none)
    bool relocated = false; // the call starts where the host started, jumped or wrapped
    bool valid = false;

    // The sample of the call in which position `key` + `fraction` starts, by the rule that
    // places a step (the first sample whose ramp value reaches it): below 0 when it
    // started before the call, `length` or more when it starts after it.
    int sampleOf (juce::int64 key, double fraction) const noexcept;
    // The position (step count and fraction) that sample i of the call plays.
    void positionAt (int i, juce::int64& key, double& fraction) const noexcept;
};
