#include "ModTestRig.h"
#include <cstdlib>
#include <new>

// Counts heap allocations made on this thread while `counting` is set, so that a block
// call can be checked for allocating nothing.
namespace
{
thread_local bool counting = false;
thread_local int allocations = 0;
}

void* operator new (std::size_t size)
{
    if (counting) ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
TEST (ModHandlerRealtime, BlockCallsAllocateNothing)
{
    // The counter sees allocations at all.
    counting = true;
    allocations = 0;
    auto probe = std::make_unique<std::vector<int>> (10);
    counting = false;
    ASSERT_EQ (allocations, 2);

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
        rig.mpe[type % 4].setNewTable (table.data(), 1024);   // a pending table taken in the block
        rig.macros.isContain ("mod_macro1", type % 2 == 0 ? 1.0f : 0.0f);

        counting = true;
        allocations = 0;
        double ppq = 0.0;
        for (int b = 0; b < 200; ++b)
        {
            rig.handler->setBpm (b % 50 == 0 ? 90.0f : 120.0f);
            juce::dsp::AudioBlock<float> block (buf);
            rig.handler->processBlock (block, (float) ppq, true, b == 100 ? 17 : -1, b == 99, 256);
            ppq += modtest::quarters (256, 120.0);
        }
        counting = false;
        EXPECT_EQ (allocations, 0) << "type " << type;
    }
}
}
