/*
 * Runs the whole modulation handler for each unit type and checks that its block calls neither
 * allocate, free nor lock. Setup, parameter changes and the table hand-over happen before counting
 * begins, so just the tempo, song time and block calls are measured.
 */
#include "ModTestRig.h"
#include "support/RtHooks.h"

namespace
{
TEST (ModHandlerRealtime, BlockCallsAllocateNothing)
{
    // The detector sees allocations at all.
    vykrt::beginCounting();
    // Two allocations are due: the vector object and its storage for ten ints.
    auto probe = std::make_unique<std::vector<int>> (10);
    ASSERT_EQ (vykrt::endCounting().allocations, 2);

    modtest::Rig rig;
    std::vector<float> table (1024, 0.5f);
    for (int k = 0; k < 4; ++k)
    {
        rig.global.isContain ("mod_unit" + juce::String (k + 1) + "_onoff", 1.0f);
        rig.lfo[k].isContain ("mod" + juce::String (k + 1) + "_lfo_jit", 0.5f);
        rig.lfo[k].isContain ("mod" + juce::String (k + 1) + "_lfo_smth", 0.5f);
        rig.sah[k].isContain ("mod" + juce::String (k + 1) + "_sah_smth", 0.5f);
    }
    rig.handler->prepare (modtest::spec (256));
    rig.handler->reset();
    juce::AudioBuffer<float> buf (12, 256);

    for (int type = 0; type < 5; ++type)
    {
        for (int k = 0; k < 4; ++k)
            rig.global.unitType[(size_t) k].store (type);
        rig.mpe[type % 4].setNewTable (table.data(), 1024); // a pending table taken in the block
        rig.macros.isContain ("mod_macro1", type % 2 == 0 ? 1.0f : 0.0f);

        vykrt::beginCounting();
        // From the second type on this is a jump as well, since the song had reached about 0.133.
        double ppq = 0.0;
        for (int b = 0; b < 200; ++b)
        {
            rig.handler->setBpm (b % 50 == 0 ? 90.0f : 120.0f);
            juce::dsp::AudioBlock<float> block (buf);
            // Block 100 wraps at its sample 17, back two quarter notes.
            const double loopEnd = ppq + modtest::quarters (17, 120.0);
            rig.handler->processBlock (block, b == 100 ? rig.song.at (ppq, 256, 120.0, loopEnd - 2.0, loopEnd) : rig.song.at (ppq, 256), true, 256);
            ppq += modtest::quarters (256, 120.0);
            // Follows the song through the wrap, so block 101 continues inside the loop instead of
            // jumping.
            if (b == 100)
                ppq -= 2.0;
        }
        // Counting ends before the expectations, whose messages could allocate.
        const auto c = vykrt::endCounting();
        EXPECT_EQ (c.allocations, 0) << "type " << type;
        EXPECT_EQ (c.frees, 0) << "type " << type;
        EXPECT_EQ (c.locks, 0) << "type " << type;
    }
}
} // namespace
