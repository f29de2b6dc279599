/*
 * Maps step positions to samples of a call and back, through the grid's ticks and the song's
 * clock; without a valid timeline sampleOf() answers `length` and positionAt() gives key -1.
 */
#include "engines/pipeline/StepTimeline.h"

int StepTimeline::sampleOf (juce::int64 key, double fraction) const noexcept
{
    if (! valid || song == nullptr || grid == nullptr || key < 0 || ! std::isfinite (fraction) || fraction < 0.0
        || fraction > 1.0e6)
        return length;
    const double whole = std::floor (fraction);
    // Whole steps carry into the key: key 5 with fraction 2.25 is looked up as step 7 at 0.25.
    const auto at = song->sampleIn (grid->pointIn (key + (juce::int64) whole, fraction - whole, swing), wraps) - from;
    return (int) juce::jlimit ((juce::int64) -1, (juce::int64) length, at);
}

void StepTimeline::positionAt (int i, juce::int64& key, double& fraction) const noexcept
{
    key = -1;
    fraction = 0.0;
    if (! valid || song == nullptr || grid == nullptr)
        return;
    const auto t = song->positionAt (from + i + 1, wraps);
    key = grid->keyAt (t, swing);
    if (key < 0)
        return;
    const auto start = grid->startOf (key, swing), next = grid->startOf (key + 1, swing);
    fraction = next > start ? (double) (t - start) / (double) (next - start) : 0.0;
}
