#include <gtest/gtest.h>
#include "core/DspHelpers.h"

using namespace vyk::vykdsp;

namespace
{
template <typename T>
struct Scratch
{
    Scratch (int channels, int len) : buffer (channels, len) { buffer.clear(); }
    juce::dsp::AudioBlock<T> block() { return juce::dsp::AudioBlock<T> (buffer); }
    juce::AudioBuffer<T> buffer;
};
}

TEST (VykPhasor, OneWrapPerCycle)
{
    VykPhasor<double> ph;
    ph.setRate (2.0);
    ph.prepare ({ 48000.0, 512, 1 });
    Scratch<double> s (2, 512);
    auto b = s.block();
    int wraps = 0, wrapBlock = -1;
    // 47 blocks of 512: just past one cycle of 24000 samples.
    for (int blk = 0; blk < 47; ++blk)
    {
        if (ph.process (b, 512)) { ++wraps; wrapBlock = blk; }
        EXPECT_EQ (s.buffer.getSample (1, 0), s.buffer.getSample (0, 0));   // channels copied
    }
    EXPECT_EQ (wraps, 1);
    EXPECT_EQ (wrapBlock, 46);   // the block 23552..24063 holds sample 24000
}

TEST (VykPhasor, GlideRaisesIncrementInEqualSteps)
{
    VykPhasor<double> ph;
    ph.setRate (1.0);
    ph.prepare ({ 44100.0, 4096, 1 });
    Scratch<double> s (1, 1000);
    auto b = s.block();
    ph.process (b, 10);
    ph.setRate (2.0);
    EXPECT_EQ (ph.glideCount, 441);
    ph.process (b, 1000);
    const double* x = s.buffer.getReadPointer (0);
    for (int i = 1; i < 440; ++i)
    {
        const double inc = x[i] - x[i - 1];
        EXPECT_GT (inc, 1.0 / 44100.0 - 1e-12);
        EXPECT_NEAR (x[i + 1] - x[i] - inc, 1.0 / 44100.0 / 441.0, 1e-12);
    }
    EXPECT_NEAR (x[900] - x[899], 2.0 / 44100.0, 1e-12);
    EXPECT_EQ (ph.currentRate, 2.0);
}

TEST (VykPhasor, GlideInBlocksLongerThanFourThousandSamples)
{
    VykPhasor<float> ph;
    ph.setRate (1.0f);
    ph.prepare ({ 48000.0, 8192, 1 });
    ph.setRate (3.0f);
    Scratch<float> s (1, 8192);
    auto b = s.block();
    ph.process (b, 8192);
    const float* x = s.buffer.getReadPointer (0);
    EXPECT_GT (x[8191], x[8000]);
    EXPECT_NEAR (x[8191] - x[8190], 3.0f / 48000.0f, 1e-6f);
}

TEST (VykPhasor, OffsetAndHostSync)
{
    VykPhasor<float> ph;
    ph.setPhaseOffset (1.5f);
    EXPECT_FLOAT_EQ (ph.phaseOffset, 0.9999f);
    ph.setPhaseOffset (-0.2f);
    EXPECT_FLOAT_EQ (ph.phaseOffset, 0.0f);

    VykPhasor<double> sync;
    sync.setRate (1.0);
    sync.prepare ({ 48000.0, 512, 1 });
    sync.setBpm (120.0);
    sync.syncToHost (3.0);
    EXPECT_EQ (sync.phase, 0.0);   // not synced: unchanged
    sync.setSyncedState (1.0);
    sync.syncToHost (3.0);
    EXPECT_NEAR (sync.phase, 0.5, 1e-9);
}

TEST (VykSlide, ShortTimesActAsTenSamples)
{
    VykSlide<float> slide;
    slide.prepare ({ 48000.0, 64, 2 });
    slide.setSlideUp (0.0f);
    EXPECT_FLOAT_EQ (slide.upCoef, 0.1f);
    slide.setSlideDown (1.0f);
    Scratch<float> s (2, 4);
    for (int i = 0; i < 4; ++i) s.buffer.setSample (0, i, 1.0f);
    auto b = s.block();
    slide.processBlock (b, 4);
    EXPECT_NEAR (s.buffer.getSample (0, 0), 0.1f, 1e-6f);
    EXPECT_NEAR (s.buffer.getSample (0, 1), 0.19f, 1e-6f);
    EXPECT_EQ (s.buffer.getSample (1, 3), 0.0f);
}

TEST (VykLookupTable, GuardPointAndInterpolation)
{
    VykLookupTable<float> t;
    t.setTableFromArray ({ 1.0f, 2.0f, 3.0f });
    EXPECT_EQ (t.data, (std::vector<float> { 1, 2, 3, 1 }));
    t.scale = 2.0f;
    EXPECT_FLOAT_EQ (t.getUnchecked (0.25f), 1.5f);
    t.interpolate = false;
    EXPECT_FLOAT_EQ (t.getUnchecked (0.25f), 1.0f);
    EXPECT_FLOAT_EQ (t.getUnchecked (5.0f), 3.0f);   // held at the end of the range
    EXPECT_FLOAT_EQ (t.getUnchecked (-2.0f), 1.0f);

    VykLookupTable<double> d;
    d.initialise (4);
    EXPECT_EQ (d.data.size(), 5u);
    EXPECT_EQ (d.scale, 3.0);
}

TEST (VykSwinger, DepthMapsSecondStepOfPair)
{
    VykSwinger<double> sw;
    sw.setSwingDepth (0.5);
    EXPECT_EQ (sw.swingDepth, 1.0);
    sw.setSwingDepth (0.51);
    EXPECT_NEAR (sw.swingDepth, 1.065, 1e-12);

    sw.setSwingDepthAndUpdateTable (0.77);   // d = 1.455
    EXPECT_NEAR (sw.map (1.0 / 16.0), 0.0430, 1.0e-3);
    EXPECT_NEAR (sw.map (2.0 / 16.0), 2.0 / 16.0, 1.0e-3);
    EXPECT_NEAR (sw.map (0.0), 0.0, 1.0e-12);
    EXPECT_EQ (sw.map (-1.0), 0.0);

    sw.setSwingDepthAndUpdateTable (0.23);   // d = 0.645: the second step comes early
    EXPECT_GT (sw.map (1.0 / 16.0), 1.0 / 16.0);

    // The mapped ramp stays monotonic, so steps keep their order.
    Scratch<double> s (1, 1000);
    for (int i = 0; i < 1000; ++i) s.buffer.setSample (0, i, i / 1000.0);
    auto b = s.block();
    sw.processBlock (b, 1000);
    for (int i = 1; i < 1000; ++i)
        EXPECT_GE (s.buffer.getSample (0, i), s.buffer.getSample (0, i - 1));
}
