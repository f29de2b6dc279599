#include <gtest/gtest.h>
#include "core/ProcBase.h"

TEST (Scurve, DepthCurvePoints)
{
    const auto curve = Scurve<float>::acquire();
    const std::pair<float, float> cases[] = { { 0.0f, 0.0f }, { 1.0f, 1.0f }, { -1.0f, -1.0f }, { 0.5f, 0.4061f }, { -0.5f, -0.4061f }, { 3.0f, 1.0f }, { -7.0f, -1.0f } };
    for (auto [in, expected] : cases)
        EXPECT_NEAR (curve->calcModDep (in), expected, 2.0e-4f) << in;

    EXPECT_EQ (curve->calcModDep (std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_NEAR (Scurve<double>::acquire()->calcModDep (0.5), 0.4061, 2.0e-4);
}

TEST (Scurve, OneSharedInstanceWhileUsed)
{
    auto a = Scurve<float>::acquire();
    auto b = Scurve<float>::acquire();
    EXPECT_EQ (a.get(), b.get());
}

namespace
{
struct ModBlock
{
    ModBlock (int len) : buffer (12, len) { buffer.clear(); }
    juce::dsp::AudioBlock<float> block() { return juce::dsp::AudioBlock<float> (buffer); }
    juce::AudioBuffer<float> buffer;
};
} // namespace

TEST (ProcBase, GetModSigSlots)
{
    VykProcBase unit;
    ModBlock m (64);
    for (int i = 0; i < 64; ++i)
    {
        m.buffer.setSample (0, i, 1.0f);
        m.buffer.setSample (1, i, 0.2f);
    }
    m.buffer.setSample (1, 10, 0.9f);
    auto b = m.block();
    const float c05 = Scurve<float>::acquire()->calcModDep (0.5f);

    EXPECT_EQ (unit.getModSig (b, 0, 1.0, 0, 1.0, 0), 0.0); // no sources
    EXPECT_EQ (unit.getModSig (b, 1, 0.0, 0, 0.0, 0), 0.0); // a source with depth 0
    EXPECT_NEAR (unit.getModSig (b, 2, 0.5, 0, 0.0, -1), 0.9 * c05, 1e-6); // block peak
    EXPECT_NEAR (unit.getModSig (b, 2, 0.5, 0, 0.0, 3), 0.2 * c05, 1e-6); // one sample
    EXPECT_NEAR (unit.getModSig (b, 2, -0.5, 0, 0.0, 10), -0.9 * c05, 1e-6);
    // Two full slots sum to 2 before the clamp.
    EXPECT_DOUBLE_EQ (unit.getModSig (b, 1, 1.0, 1, 1.0, 0), (double) 0.9999989867210388f);
    EXPECT_DOUBLE_EQ (unit.getModSig (b, 1, -1.0, 1, -1.0, 0), -(double) 0.9999989867210388f);
}

TEST (ProcBase, GetModSigIgnoresBadInput)
{
    VykProcBase unit;
    ModBlock m (8);
    m.buffer.setSample (0, 3, std::numeric_limits<float>::quiet_NaN());
    auto b = m.block();
    EXPECT_EQ (unit.getModSig (b, 13, 1.0, -4, 1.0, 0), 0.0); // sources outside the block
    EXPECT_EQ (unit.getModSig (b, 1, 1.0, 0, 0.0, 3), 0.0); // a non-finite sample
    EXPECT_EQ (unit.getModSig (b, 2, 1.0, 0, 0.0, 500), 0.0); // position past the end reads the last sample
    juce::dsp::AudioBlock<float> empty;
    EXPECT_EQ (unit.getModSig (empty, 1, 1.0, 0, 0.0, 0), 0.0);
}
