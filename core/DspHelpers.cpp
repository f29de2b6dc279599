#include "core/DspHelpers.h"

namespace vyk::vykdsp
{
double VykSwinger::swingMap (double x, double d) noexcept
{
    const double half = juce::jlimit (0.01, 0.99, d * 0.5);
    const double pairPos = x * 8.0;
    // Truncation is the floor of a non-negative value below 8 (and cheaper than the call).
    const double pair = pairPos >= 0.0 && pairPos < 8.0 ? (double) (int) pairPos : std::min (std::floor (pairPos), 7.0);
    const double u = pairPos - pair;
    const double local = u < half ? 0.5 * u / half : 0.5 + 0.5 * (u - half) / (1.0 - half);
    return (pair + local) / 8.0;
}

void VykSwinger::rebuild() noexcept
{
    for (int i = 0; i < tableSize; ++i)
        table[(size_t) i] = swingMap ((double) i / (tableSize - 1), depth);
    table[tableSize] = table[tableSize - 1];
    builtDepth = depth;
}
} // namespace vyk::vykdsp
