#include "core/DspHelpers.h"

namespace vyk::vykdsp
{
double VykSwinger::swingMap (double x, double d) noexcept
{
    const double half = turningPoint (d);
    const double pairPos = x * 8.0;
    const double pair = pairOf (pairPos);
    const double u = pairPos - pair;
    const double local = u < half ? 0.5 * u / half : 0.5 + 0.5 * (u - half) / (1.0 - half);
    return (pair + local) / 8.0;
}

double VykSwinger::unswingMap (double v, double d) noexcept
{
    const double half = turningPoint (d);
    const double pair = pairOf (v * 8.0);
    const double local = v * 8.0 - pair;
    return (pair + (local < 0.5 ? local * 2.0 * half : half + (local - 0.5) * 2.0 * (1.0 - half))) * 0.125;
}

void VykSwinger::rebuild() noexcept
{
    for (int i = 0; i < tableSize; ++i)
        table[(size_t) i] = swingMap ((double) i / (tableSize - 1), depth);
    table[tableSize] = table[tableSize - 1];
    builtDepth = depth;
}
} // namespace vyk::vykdsp
