#include <gtest/gtest.h>
#include "core/ZeroedChannels.h"

// Channels of any length start at zero, each on its own samples (a whole channel written
// leaves every other one as it was), and storage made again starts at zero again.
TEST (ZeroedChannels, ChannelsStartZeroAndDoNotOverlap)
{
    vyk::ZeroedChannels storage;
    EXPECT_EQ (storage.block().getNumChannels(), 0u);
    for (const int length : { 1, 4095, 4096, 4097, 70001 })
    {
        SCOPED_TRACE (length);
        storage.allocate (12, length);
        auto block = storage.block();
        ASSERT_EQ (block.getNumChannels(), 12u);
        ASSERT_EQ (block.getNumSamples(), (size_t) length);
        for (size_t c = 0; c < block.getNumChannels(); ++c)
        {
            EXPECT_EQ ((reinterpret_cast<std::uintptr_t> (block.getChannelPointer (c)) % 16), 0u);
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (block.getSample ((int) c, i), 0.0f) << "channel " << c << " sample " << i;
        }
        for (size_t c = 0; c < block.getNumChannels(); ++c)
            block.getSingleChannelBlock (c).fill ((float) c + 1.0f);
        for (size_t c = 0; c < block.getNumChannels(); ++c)
            for (const int i : { 0, length / 2, length - 1 })
                EXPECT_EQ (block.getSample ((int) c, i), (float) c + 1.0f);
    }
    storage.allocate (0, 100);
    EXPECT_EQ (storage.block().getNumChannels(), 0u);
}

#if JUCE_LINUX
#include <sys/mman.h>
#include <unistd.h>

// The samples a host's blocks can reach are resident once made so (the audio thread never
// touches a page first), with the values they held; what lies beyond is left alone.
TEST (ZeroedChannels, MadeResidentUpToTheHostsBlockKeepingValues)
{
    const auto pageSize = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    // The pages that samples [from, from + count) lie on, and how many of them are resident.
    auto pagesOf = [pageSize] (const float* from, size_t count)
    {
        const auto start = reinterpret_cast<std::uintptr_t> (from) & ~(pageSize - 1);
        const auto end = reinterpret_cast<std::uintptr_t> (from + count);
        std::vector<unsigned char> pages ((end - start + pageSize - 1) / pageSize);
        if (mincore (reinterpret_cast<void*> (start), end - start, pages.data()) != 0)
            return std::pair<size_t, size_t> { 0, 0 };
        return std::pair<size_t, size_t> { pages.size(), (size_t) std::count_if (pages.begin(), pages.end(), [] (unsigned char p)
                                                                                 { return (p & 1) != 0; }) };
    };

    vyk::ZeroedChannels storage;
    storage.allocate (3, 65536);
    auto block = storage.block();
    block.getSingleChannelBlock (1).getSubBlock (0, 10).fill (0.5f);
    storage.makeResident (5000);
    for (size_t c = 0; c < 3; ++c)
    {
        SCOPED_TRACE (c);
        const auto [total, resident] = pagesOf (block.getChannelPointer (c), 5000);
        EXPECT_GT (total, 0u);
        EXPECT_EQ (resident, total);
        EXPECT_EQ (block.getSample ((int) c, 0), c == 1 ? 0.5f : 0.0f);
        EXPECT_EQ (block.getSample ((int) c, 4999), 0.0f);
    }
    EXPECT_LT (pagesOf (block.getChannelPointer (0) + 32768, 16384).second, 2u);
}
#endif
