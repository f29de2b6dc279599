#include <gtest/gtest.h>
#include "engines/modulation/ModScratch.h"
#if JUCE_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace
{
#if JUCE_LINUX
// Whether every page that bytes [from, from + size) lie on is resident.
bool allResident (const void* from, size_t size)
{
    const auto pageSize = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto start = reinterpret_cast<std::uintptr_t> (from) & ~(pageSize - 1);
    const auto end = reinterpret_cast<std::uintptr_t> (from) + size;
    std::vector<unsigned char> pages ((end - start + pageSize - 1) / pageSize);
    if (mincore (reinterpret_cast<void*> (start), end - start, pages.data()) != 0)
        return false;
    return std::all_of (pages.begin(), pages.end(), [] (unsigned char p)
                        { return (p & 1) != 0; });
}
#endif
} // namespace

// Each lane holds the whole capacity without reaching into another lane of its width
// (an engine writes its lanes side by side), and the samples the host's blocks reach are
// resident in float and double lanes alike, also where the host's block is far shorter
// than the capacity (a double lane's samples then reach twice as far into its memory).
TEST (ModScratch, LanesHoldTheCapacityApartAndAreResidentForTheHostsBlocks)
{
    struct Case
    {
        int capacity, hostBlock;
    };
    const Case cases[] = { { 4096, 4096 }, { 4097, 4097 }, { 65536, 5000 }, { 8192, 300 }, { 4096, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.capacity) + " / " + juce::String (c.hostBlock));
        VykMod_Scratch scratch;
        EXPECT_EQ (scratch.lane<float> (0), nullptr);
        scratch.prepare (c.capacity, c.hostBlock);
        ASSERT_EQ (scratch.getCapacity(), c.capacity);

        for (int k = 0; k < 4; ++k)
            std::fill (scratch.lane<float> (k), scratch.lane<float> (k) + c.capacity, (float) k + 1.0f);
        for (int k = 0; k < 4; ++k)
            for (const int i : { 0, c.capacity / 2, c.capacity - 1 })
                EXPECT_EQ (scratch.lane<float> (k)[i], (float) k + 1.0f) << "float lane " << k << ", sample " << i;

        for (int k = 0; k < 2; ++k)
            std::fill (scratch.lane<double> (k), scratch.lane<double> (k) + c.capacity, k + 0.25);
        for (int k = 0; k < 2; ++k)
            for (const int i : { 0, c.capacity / 2, c.capacity - 1 })
                EXPECT_EQ (scratch.lane<double> (k)[i], k + 0.25) << "double lane " << k << ", sample " << i;

#if JUCE_LINUX
        // A new scratch, nothing written: what prepare() made resident only.
        VykMod_Scratch fresh;
        fresh.prepare (c.capacity, c.hostBlock);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE (allResident (fresh.lane<float> (k), sizeof (float) * (size_t) c.hostBlock)) << "float lane " << k;
        for (int k = 0; k < 2; ++k)
            EXPECT_TRUE (allResident (fresh.lane<double> (k), sizeof (double) * (size_t) c.hostBlock)) << "double lane " << k;
#endif
    }
}

// Preparing again for fewer samples keeps the storage (engines hold its lanes), and a
// larger capacity starts zeroed.
TEST (ModScratch, PreparedAgainKeepsOrGrowsItsStorage)
{
    VykMod_Scratch scratch;
    scratch.prepare (4096, 512);
    float* lane = scratch.lane<float> (2);
    lane[100] = 0.5f;
    scratch.prepare (4096, 4096);
    scratch.prepare (1024, 1024);
    EXPECT_EQ (scratch.getCapacity(), 4096);
    EXPECT_EQ (scratch.lane<float> (2), lane);
    EXPECT_EQ (lane[100], 0.5f);

    scratch.prepare (10000, 10000);
    EXPECT_EQ (scratch.getCapacity(), 10000);
    EXPECT_EQ (scratch.lane<float> (2)[100], 0.0f);
    EXPECT_EQ (scratch.lane<double> (1)[9999], 0.0);
}
