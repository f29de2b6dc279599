#include "engines/pipeline/SwingPairs.h"
#include "core/DspHelpers.h"

using vyk::vykdsp::VykSwinger;

void SwingPairs::setUniform (double amount) noexcept
{
    uniform = true;
    uniformDepth = VykSwinger::depthFor (amount);
    source = nullptr;
    count = swungKept = 0;
    ++changes;
}

void SwingPairs::setSource (Source* s) noexcept
{
    uniform = false;
    source = s;
    count = swungKept = 0;
    ++changes;
}

void SwingPairs::renumber (juce::int64 pair) noexcept
{
    if (count == 0)
        return;
    // Only the newest pair keeps its depth, under its new number.
    const double d = depths[(size_t) newest()];
    keys[0] = pair;
    depths[0] = d;
    head = 1 % capacity;
    count = 1;
    swungKept = d != 1.0 ? 1 : 0;
    ++changes;
}

void SwingPairs::enter (juce::int64 pair, int sample) noexcept
{
    if (uniform || (count > 0 && pair <= keys[(size_t) newest()]))
        return;
    double d = source != nullptr ? source->depthAt (sample) : 1.0;
    if (! std::isfinite (d))
        d = 1.0;
    // A full ring drops its oldest pair, in the slot the new one takes.
    if (count == capacity && depths[(size_t) head] != 1.0)
        --swungKept;
    if (d != 1.0)
        ++swungKept;
    keys[(size_t) head] = pair;
    depths[(size_t) head] = d;
    head = (head + 1) % capacity;
    count = juce::jmin (count + 1, capacity);
    ++changes;
}

double SwingPairs::depthBefore (juce::int64 pair) const noexcept
{
    // From the newest back: a pair after the newest reads as the newest, one before the
    // oldest kept as the oldest.
    int at = newest();
    for (int k = 0; k < count; ++k)
    {
        if (keys[(size_t) at] <= pair)
            return depths[(size_t) at];
        if (k + 1 < count)
            at = (at + capacity - 1) % capacity;
    }
    return depths[(size_t) at];
}
