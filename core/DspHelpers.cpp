/*
 * Works out the swing map and fills the tables that VykSwinger reads: rebuild() picks the shared
 * even table or the swinger's own, and fillSwingTable() samples swingMap() at its points.
 */
#include "core/DspHelpers.h"

namespace vyk::vykdsp
{
double VykSwinger::swingMap (double x, double d) noexcept
{
    const double half = turningPoint (d);
    const double pairPos = x * 8.0;
    const double pair = pairOf (pairPos);
    const double u = pairPos - pair;
    // Each step gets half of the pair's output, whatever share of time it took: with d = 1.8, half
    // is 0.9, so u = 0.45 gives local 0.25.
    const double local = u < half ? 0.5 * u / half : 0.5 + 0.5 * (u - half) / (1.0 - half);
    return (pair + local) / 8.0;
}

namespace
{
    void fillSwingTable (std::array<double, VykSwinger::tableSize + 1>& t, double depth) noexcept
    {
        for (int i = 0; i < VykSwinger::tableSize; ++i)
            t[(size_t) i] = VykSwinger::swingMap ((double) i / (VykSwinger::tableSize - 1), depth);
        // Guard for x = 1, where map() reads index 511 and the one after.
        t[VykSwinger::tableSize] = t[VykSwinger::tableSize - 1];
    }
} // namespace

const VykSwinger::Table& VykSwinger::evenTable()
{
    static const Table even = []
    {
        Table t;
        fillSwingTable (t, depthFor (0.5));
        return t;
    }();
    return even;
}

void VykSwinger::rebuild()
{
    if (depth == depthFor (0.5))
        table = &evenTable();
    else
    {
        if (ownTable == nullptr)
            ownTable = std::make_unique<Table>();
        fillSwingTable (*ownTable, depth);
        table = ownTable.get();
    }
    builtDepth = depth;
}
} // namespace vyk::vykdsp
