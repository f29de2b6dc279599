#include <gtest/gtest.h>
#include "core/ProcBase.h"
#include "core/DataModel.h"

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

namespace
{
// A source that answers block maxima of channel 1 itself (with a value the samples do not
// hold) and writes 0.5 into a channel it is asked to render.
struct CountingSource : ModChannelSource
{
    explicit CountingSource (juce::AudioBuffer<float>& b) : buffer (b) {}
    void renderChannel (int channel) noexcept override
    {
        ++renders;
        buffer.getWritePointer (channel)[0] = 0.5f;
    }
    bool readPeak (int channel, float& value) noexcept override
    {
        ++peakReads;
        value = 0.75f;
        return channel == 1;
    }
    juce::AudioBuffer<float>& buffer;
    int renders = 0, peakReads = 0;
};
} // namespace

// Only the block handed to setBlock() (the same channels at the same length) is asked of
// the source for its maxima and has them kept; a part of it (a segment's view) has its
// channel rendered when first read, and is scanned as it is, every time.
TEST (ModBlockPeaks, OnlyTheBlockSetIsAskedForAndRemembered)
{
    struct Case
    {
        const char* name;
        int channel;
        int start, length; // the view read: samples start .. start + length of the block set
        float expected, afterChange; // the maximum, and again after sample 2 changes to 0.9
        int renders, peakReads;
    };
    const Case cases[] = {
        { "the block set, read by its source", 1, 0, 8, 0.75f, 0.75f, 0, 1 },
        { "the block set, rendered for its maximum", 2, 0, 8, 0.5f, 0.5f, 1, 1 },
        { "a shorter view", 1, 0, 4, 0.5f, 0.9f, 1, 0 },
        { "a view that starts later", 2, 1, 7, 0.2f, 0.9f, 1, 0 },
    };
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> buffer (12, 8);
        for (int ch = 0; ch < 12; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.2f, 8);
        CountingSource source (buffer);
        ModBlockPeaks peaks;
        juce::dsp::AudioBlock<float> block (buffer);
        peaks.setBlock (block, &source, 0xfffu);

        const auto view = block.getSubBlock ((size_t) c.start, (size_t) c.length);
        EXPECT_EQ (peaks.peak (view, c.channel), c.expected) << c.name;
        buffer.setSample (c.channel, 2, 0.9f);
        EXPECT_EQ (peaks.peak (view, c.channel), c.afterChange) << c.name;
        EXPECT_EQ (source.renders, c.renders) << c.name;
        EXPECT_EQ (source.peakReads, c.peakReads) << c.name;

        // A new block forgets the maxima; channels no longer pending are not asked again.
        peaks.setBlock (block, &source, 0);
        EXPECT_EQ (peaks.peak (block, c.channel), 0.9f) << c.name;
        EXPECT_EQ (source.renders + source.peakReads, c.renders + c.peakReads) << c.name;
    }
}

// A modulation value keeps its sources in a byte. Every source number a host, a state or
// a test can store must modulate as the number itself would: in-range numbers read back
// as stored, numbers beyond a byte stay inactive below 1 and read no channel above the
// last (never wrapping onto a real channel).
TEST (ModValue, StoredSourcesModulateAsTheNumbersGiven)
{
    VykProcBase unit;
    ModBlock m (8);
    for (int c = 0; c < 12; ++c)
        for (int i = 0; i < 8; ++i)
            m.buffer.setSample (c, i, 0.05f * (float) (c + 1));
    auto b = m.block();

    const double cases[] = { 0, 1, 2, 11, 12, 13, 127, 128, 129, 257, 268, 1.0e9, -1, -127, -128, -129, -255, -1.0e9,
                             std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };
    for (double source : cases)
    {
        SCOPED_TRACE (source);
        const int given = vykdata::toInt (source);
        vykdata::ModValue v (0.5f);
        v.store (1, source);
        v.store (3, 0.5);
        v.store (2, 3);
        v.store (4, 0.25);
        EXPECT_EQ (v.modActiveState.load(), true);
        EXPECT_EQ (v.slotActive (0), given >= 1);
        EXPECT_EQ (unit.getModSig (b, v.modSrc[0].load(), v.modDep[0].load(), v.modSrc[1].load(), v.modDep[1].load(), 2),
                   unit.getModSig (b, given, 0.5, 3, 0.25, 2));
        if (given >= -128 && given <= 127)
        {
            EXPECT_EQ (v.load (1), (double) given);
        }

        vykdata::OneSlotModValue w;
        w.storeDep (0.5);
        w.storeSrc (source);
        EXPECT_EQ (w.modActiveState.load(), given >= 1);
        EXPECT_EQ (unit.getModSig (b, w.modSrc.load(), w.modDep.load(), 2), unit.getModSig (b, given, 0.5, 2));
    }
}
