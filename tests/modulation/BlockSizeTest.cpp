#include "ModTestRig.h"
#include <cmath>
#include <sstream>

// A unit's signal is the same at every sample whatever the blocks it is rendered in:
// events that fall many to a block (sample-and-hold ticks, probability-LFO cycles,
// jitter targets) each come at their own sample, with the same random draws.
namespace
{
struct Setting
{
    const char* suffix;
    float value;
};

struct Case
{
    const char* what;
    int type; // 0 LFO, 1 probability LFO, 2 step LFO, 3 envelope, 4 sample-and-hold
    std::vector<Setting> settings;
    // At least this many steps larger than 0.02 in the signal (ticks, cycle starts), to
    // show that the case has the events it is about; 0 for signals without steps.
    int minSteps = 0;
};

constexpr int totalSamples = 96000;

// A loop the host tells and plays, in quarter notes.
struct Loop
{
    double start, end;
};

// How each block of a render is taken, in turn: 'r' rendered, 'v' read value by value
// (rendered where the unit cannot be read), 's' skipped (nobody reads it).
std::vector<float> renderUnit (const Case& c, int blockSize, const char* access = "r", double startPpq = 0.0,
                               const Loop* loop = nullptr)
{
    modtest::Rig rig;
    rig.global.unitType[0].store (c.type);
    for (const auto& s : c.settings)
    {
        const auto id = juce::String ("mod1") + s.suffix;
        const bool known = rig.lfo[0].isContain (id, s.value) || rig.prob[0].isContain (id, s.value)
                           || rig.step[0].isContain (id, s.value) || rig.mpe[0].isContain (id, s.value)
                           || rig.sah[0].isContain (id, s.value);
        EXPECT_TRUE (known) << id;
    }
    auto& handler = *rig.handler;
    for (int type = 0; type < 5; ++type)
        handler.getUnit (0).getEngine (type).setRandomSeed (40 + type);
    handler.setRandomSeed (3);
    handler.prepare (modtest::spec (blockSize));
    handler.setBpm (120.0f);

    juce::AudioBuffer<float> buffer (12, blockSize);
    std::vector<float> out ((size_t) totalSamples, std::nanf (""));
    const std::string modes (access);
    size_t k = 0;
    for (int pos = 0; pos < totalSamples; pos += blockSize, ++k)
    {
        const int n = std::min (blockSize, totalSamples - pos);
        buffer.clear();
        juce::dsp::AudioBlock<float> block (buffer);
        const char mode = modes[k % modes.size()];
        // The host's position of the block's first sample, as a host tells it: one that
        // loops wraps at the first sample at or past the loop's end.
        double ppq = startPpq + modtest::quarters (pos, 120.0);
        if (loop != nullptr && ppq >= loop->end)
            ppq = loop->start + std::fmod (ppq - loop->start, loop->end - loop->start);
        handler.beginBlock (block, rig.song.at (ppq, n, 120.0, loop != nullptr ? loop->start : 0.0, loop != nullptr ? loop->end : 0.0),
                            true, n);
        const float* channel = buffer.getReadPointer (0);
        if (mode == 'r')
        {
            handler.renderChannel (0);
            std::copy (channel, channel + n, out.begin() + pos);
        }
        else if (mode == 'v')
        {
            for (int i = 0; i < n; ++i)
            {
                float v = 0.0f;
                if (! handler.readValue (0, i, v))
                {
                    handler.renderChannel (0);
                    v = channel[i];
                }
                out[(size_t) (pos + i)] = v;
            }
        }
        handler.finishBlock();
    }
    return out;
}

// The first sample where two renders differ (skipped samples are not compared), or -1.
int firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    for (size_t i = 0; i < a.size(); ++i)
        if (! std::isnan (a[i]) && ! std::isnan (b[i]) && a[i] != b[i])
            return (int) i;
    return -1;
}

// The largest difference between two renders and its first sample (skipped samples are
// not compared).
float largestDifference (const std::vector<float>& a, const std::vector<float>& b, int& at)
{
    float worst = 0.0f;
    at = -1;
    for (size_t i = 0; i < a.size(); ++i) // NaN compares false
        if (const float d = std::abs (b[i] - a[i]); d > worst)
        {
            worst = d;
            at = (int) i;
        }
    return worst;
}

// Value changes bigger than `step` (ticks, cycle starts), to show the cases do what they say.
int jumps (const std::vector<float>& v, float step)
{
    int count = 0;
    for (size_t i = 1; i < v.size(); ++i)
        if (std::abs (v[i] - v[i - 1]) > step)
            ++count;
    return count;
}

const Case cases[] = {
    { "sample-and-hold of random values, ticking every few hundred samples", 4, { { "_sah_srcwave", 4 }, { "_sah_dstrate", 0.95f } }, 300 },
    { "sample-and-hold of a ramp", 4, { { "_sah_srcwave", 2 }, { "_sah_srcrate", 0.9f }, { "_sah_dstrate", 0.97f } }, 300 },
    { "sample-and-hold of a bell with an offset, smoothed", 4, { { "_sah_srcwave", 0 }, { "_sah_srcrate", 0.7f }, { "_sah_srcph", 0.3f }, { "_sah_dstrate", 0.9f }, { "_sah_smth", 0.2f } } },
    { "fast probability LFO", 1, { { "_plfo_rate", 0.95f } }, 20 },
    { "probability LFO drawing rates and offsets every cycle", 1, { { "_plfo_rate", 0.9f }, { "_plfo_raterngonoff", 1 }, { "_plfo_raterngmin", 0.5f }, { "_plfo_raterngmax", 1.0f }, { "_plfo_phrngonoff", 1 }, { "_plfo_phrngmin", 0.1f }, { "_plfo_phrngmax", 0.6f } }, 20 },
    { "probability LFO of random levels, saturated", 1, { { "_plfo_rate", 0.93f }, { "_plfo_wp1", 0 }, { "_plfo_wp2", 0 }, { "_plfo_wp3", 0 }, { "_plfo_wp4", 0 }, { "_plfo_wp5", 0 }, { "_plfo_wp6", 0 }, { "_plfo_wp7", 0 }, { "_plfo_wp8", 1 }, { "_plfo_squ", 1 } }, 15 },
    { "LFO without jitter, read where nothing renders it", 0, { { "_lfo_wave", 3 }, { "_lfo_rate", 0.95f }, { "_lfo_wid", 1 } }, 20 },
    { "LFO with full jitter", 0, { { "_lfo_rate", 0.6f }, { "_lfo_jit", 1.0f }, { "_lfo_wid", 1 } } },
    { "LFO with jitter and smoothing", 0, { { "_lfo_wave", 5 }, { "_lfo_rate", 0.8f }, { "_lfo_jit", 0.7f }, { "_lfo_smth", 0.1f }, { "_lfo_wid", 1 } } },
};

const int blockSizes[] = { 1, 7, 64, 333, 4096, 8192 };

TEST (ModBlockSize, EveryUnitRendersTheSameSignalInEveryBlockSize)
{
    for (const auto& c : cases)
    {
        const auto reference = renderUnit (c, 512);
        EXPECT_GE (jumps (reference, 0.02f), c.minSteps) << c.what << ": too few events to show anything";
        for (int size : blockSizes)
        {
            const auto other = renderUnit (c, size);
            const int at = firstDifference (reference, other);
            EXPECT_EQ (at, -1) << c.what << " in blocks of " << size << ": sample " << at << " is "
                               << (at >= 0 ? other[(size_t) at] : 0.0f) << ", "
                               << (at >= 0 ? reference[(size_t) at] : 0.0f) << " in blocks of 512";
        }
    }
}

// Blocks read without rendering, and blocks nobody reads, leave the unit where rendering
// would: the blocks that are taken carry the same samples.
TEST (ModBlockSize, ReadAndSkippedBlocksKeepTheSignal)
{
    for (const auto& c : cases)
    {
        const auto reference = renderUnit (c, 512);
        for (int size : { 7, 333, 8192 })
            for (const char* access : { "vs", "rsvv", "svr" })
            {
                const auto other = renderUnit (c, size, access);
                const int at = firstDifference (reference, other);
                EXPECT_EQ (at, -1) << c.what << " in blocks of " << size << " taken as \"" << access << "\": sample " << at;
            }
    }
}
// A host loop that wraps inside a block plays as if the host had started a block at the
// wrap: the step LFO starts the loop start's step at the wrap sample and starts no step
// early from past the loop's end, and units synced to the tempo take the loop start's
// phase there. Each is compared within what taking the position at another sample rounds.
TEST (ModBlockSize, UnitsFollowAHostLoopInEveryBlockSize)
{
    const Case units[] = {
        { "step LFO, a window of five steps", 2, { { "_slfo_spd", 6 }, { "_slfo_size", 4 }, { "_slfo_vl2", 0.3f }, { "_slfo_vl3", 0.6f }, { "_slfo_vl4", 0.8f }, { "_slfo_vl5", 0.2f } }, 4 },
        { "step LFO with waves and swing", 2, { { "_slfo_spd", 5 }, { "_slfo_w1", 2 }, { "_slfo_w2", 4 }, { "_slfo_vl2", 0.5f }, { "_slfo_swg", 0.7f } } },
        { "LFO synced to sixteenths", 0, { { "_lfo_wave", 2 }, { "_lfo_rate", 0.75f }, { "_lfo_sync", 1 }, { "_lfo_wid", 1 } }, 10 },
        { "sample-and-hold of a synced ramp with an offset, ticking in time", 4, { { "_sah_srcwave", 2 }, { "_sah_srcsync", 1 }, { "_sah_srcph", 0.3f }, { "_sah_dstsync", 1 }, { "_sah_dstrate", 0.8f } }, 10 },
        { "probability LFO synced", 1, { { "_plfo_sync", 1 }, { "_plfo_rate", 0.75f } }, 5 },
        { "probability LFO synced, drawing rates", 1, { { "_plfo_sync", 1 }, { "_plfo_raterngonoff", 1 }, { "_plfo_raterngmin", 0.5f }, { "_plfo_raterngmax", 1.0f } }, 5 },
    };
    const Loop loops[] = { { 0.75, 2.25 }, { 1.3, 2.07 }, { 1.0, 1.0 + 0.0031 } }; // steps, mid-step, 74 samples
    for (const auto& loop : loops)
        for (const auto& c : units)
        {
            const auto where = std::string (c.what) + " in the loop " + std::to_string (loop.start) + ".." + std::to_string (loop.end);
            const auto reference = renderUnit (c, 512, "r", loop.start, &loop);
            EXPECT_GE (jumps (reference, 0.02f), loop.end - loop.start > 1.0 ? c.minSteps : 0) << where << ": too few events to show anything";
            for (int size : { 1, 7, 333, 8192 })
                for (const char* access : { "r", "vsr" })
                {
                    int at = -1;
                    const float worst = largestDifference (reference, renderUnit (c, size, access, loop.start, &loop), at);
                    EXPECT_LT (worst, 1.0e-5f) << where << " in blocks of " << size << " taken as \"" << access << "\": sample " << at;
                }
        }
}

// A host that counts in ticks ends a block at its loop's end and starts the next on the
// loop start, each position rounded to its tick: that is a wrap too, so a step LFO whose
// window does not divide its pattern plays every pass of the loop alike.
TEST (ModBlockSize, AStepLfoPlaysEveryPassOfARoundingHostsLoopAlike)
{
    modtest::Rig rig;
    rig.global.unitType[0].store (2);
    for (const Setting s : { Setting { "_slfo_spd", 3 }, Setting { "_slfo_size", 4 }, Setting { "_slfo_w3", 12 }, Setting { "_slfo_w4", 12 }, Setting { "_slfo_w5", 12 }, Setting { "_slfo_vl2", 0.3f }, Setting { "_slfo_vl3", 0.6f }, Setting { "_slfo_vl4", 0.8f }, Setting { "_slfo_vl5", 0.2f } })
        ASSERT_TRUE (rig.step[0].isContain (juce::String ("mod1") + s.suffix, s.value)) << s.suffix;
    auto& handler = *rig.handler;
    handler.prepare (modtest::spec (1000));
    handler.setBpm (120.0f);

    constexpr double ticks = 1920.0, start = 0.5, end = 2.0; // a pass: 36,000 samples
    constexpr int passLength = 36000, passes = 4;
    const double perSample = modtest::quarters (1, 120.0);
    juce::AudioBuffer<float> buffer (12, 1000);
    std::vector<float> out;
    for (int pass = 0; pass < passes; ++pass)
        for (int at = 0; at < passLength; at += 1000) // the last block of a pass ends at the loop end
        {
            const int n = std::min (1000, passLength - at);
            const double ppq = std::round ((start + at * perSample) * ticks) / ticks;
            juce::dsp::AudioBlock<float> block (buffer);
            handler.processBlock (block, rig.song.at (ppq, n, 120.0, start, end), true, n);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + n);
        }
    EXPECT_GE (jumps (out, 0.02f), 4 * passes) << "the window's steps must show";
    for (int pass = 1; pass < passes; ++pass)
    {
        int at = -1;
        for (int i = 0; i < passLength && at < 0; ++i)
            if (std::abs (out[(size_t) (pass * passLength + i)] - out[(size_t) i]) > 1.0e-5f)
                at = i;
        EXPECT_EQ (at, -1) << "pass " << pass << " differs from the first at its sample " << at;
    }
}

// Units synced to the tempo follow the song position (the probability LFO's cycles, with
// the rates they draw, run on through blocks that go on from the last), so wherever
// blocks start a sample's value is the same, from the first block of a song started
// mid-cycle on (a sample-and-hold ticks at the samples the position gives), also far into
// the song (at bar 500 a single-precision position is a quarter of a millisecond off).
// Each is compared within what taking the position at another sample rounds.
TEST (ModBlockSize, TempoSyncedUnitsFollowTheSongPositionFarIntoTheSong)
{
    const Case synced[] = {
        { "LFO synced to sixty-fourths", 0, { { "_lfo_wave", 2 }, { "_lfo_rate", 1.0f }, { "_lfo_sync", 1 }, { "_lfo_wid", 1 } }, 20 },
        { "LFO synced to sixteenths, a bell", 0, { { "_lfo_wave", 0 }, { "_lfo_rate", 0.75f }, { "_lfo_sync", 1 }, { "_lfo_wid", 1 } } },
        { "envelope synced", 3, { { "_mpenv_sync", 1 } } },
        { "sample-and-hold of a synced ramp with an offset, ticking in time", 4, { { "_sah_srcwave", 2 }, { "_sah_srcsync", 1 }, { "_sah_srcph", 0.3f }, { "_sah_dstsync", 1 }, { "_sah_dstrate", 0.8f } }, 20 },
        { "probability LFO synced", 1, { { "_plfo_sync", 1 }, { "_plfo_rate", 0.7f } }, 5 },
        { "probability LFO synced, drawing rates", 1, { { "_plfo_sync", 1 }, { "_plfo_rate", 0.7f }, { "_plfo_raterngonoff", 1 }, { "_plfo_raterngmin", 0.5f }, { "_plfo_raterngmax", 1.0f } }, 5 },
    };
    for (const double start : { 0.0, 0.75, 1.3, 2000.0 + 1.0 / 3.0 })
        for (const auto& c : synced)
        {
            const auto reference = renderUnit (c, 512, "r", start);
            EXPECT_GE (jumps (reference, 0.02f), c.minSteps) << c.what << ": too few events to show anything";
            for (int size : { 1, 7, 333, 4096, 8192 })
                for (const char* access : { "r", "vsr" })
                {
                    int at = -1;
                    const float worst = largestDifference (reference, renderUnit (c, size, access, start), at);
                    EXPECT_LT (worst, 1.0e-5f) << c.what << " from " << start << " in blocks of " << size << " taken as \"" << access << "\": sample " << at;
                }
        }
}
} // namespace
