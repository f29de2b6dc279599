#include "engines/pipeline/StepTimeline.h"

int StepTimeline::sampleOf (juce::int64 key, double fraction) const noexcept
{
    if (! valid || ramp == nullptr || key < 0 || ! (ramp->inc > 0.0) || ! std::isfinite (fraction) || fraction < 0.0)
        return length;
    const double whole = std::floor (fraction);
    key += (juce::int64) whole;
    fraction -= whole;
    // The cycles apart from the position within the cycle: exact at any song position.
    const double within = ((double) (key & 15) + fraction) / 16.0;
    // The pair the position lies in swings by its own depth, found by its pair count.
    const double unswung = ramp->swing != nullptr ? ramp->swing->unswungFraction ((key / 16) * 8, within) : within;
    const double x = (double) (key / 16 - base / 16) + unswung;
    // Sample i reads the ramp at i + 1 increments, less a millionth of a sample so that a
    // position that starts exactly where a sample starts plays in that sample.
    const double at = std::ceil ((x - ramp->start) / ramp->inc - 1.0 + 2.0e-6) - (double) from;
    return (int) juce::jlimit (-1.0, (double) length, at);
}

void StepTimeline::positionAt (int i, juce::int64& key, double& fraction) const noexcept
{
    key = -1;
    fraction = 0.0;
    if (! valid || ramp == nullptr)
        return;
    const double x = ramp->start + (double) (from + i + 1) * ramp->inc;
    if (! (x >= 0.0) || ! std::isfinite (x))
        return;
    const double c = ClockRamp::whole (x);
    const double steps = 16.0 * ramp->swungIn (c, x - c);
    const double step = std::floor (steps);
    key = base + (juce::int64) c * 16 + (juce::int64) step;
    fraction = steps - step;
}
