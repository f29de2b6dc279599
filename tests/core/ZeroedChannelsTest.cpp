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
