// Our own LV2 host (Lv2Host.h) plays the built LV2 bundle the way real hosts drive the
// transport:
// - Ardour: a time:Position in every rolling block, with frame, speed, bar, barBeat and
//   the tempo, but no time:beat (and the same with the properties in another order in
//   every block, or with two of one size trading places, or with values of other types
//   of the same sizes in every other block);
// - jalv: a time:Position only when the transport changes;
// - jalv on a JACK server without a tempo master: only frame and speed, once.
// In every style, 10 s rolling at 120 BPM give the 80 sixteenth notes of the default
// pattern at their samples, and a stop ends every note.
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include "Lv2Host.h"
#include "../support/ShiftedNotes.h"

using namespace vyklv2;

namespace
{
bool isNoteOn (const MidiEvent& e) { return (e.status & 0xf0) == 0x90 && e.data2 > 0; }
bool isNoteOff (const MidiEvent& e) { return (e.status & 0xf0) == 0x80 || ((e.status & 0xf0) == 0x90 && e.data2 == 0); }
} // namespace

TEST (Lv2Host, PlaysSixteenthsInEveryPositionStyleAndAStopEndsEveryNote)
{
    struct Case
    {
        Style style;
        const char* name;
    };
    for (const auto c : { Case { Style::ardour, "Ardour: a position every block, no beat" },
                          Case { Style::ardourReordered, "a position every block, its properties in a new order each time" },
                          Case { Style::ardourSwapped, "a position every block, two properties of one size trading places" },
                          Case { Style::ardourRetyped, "a position every block, every other one with other value types of the same sizes" },
                          Case { Style::jalv, "jalv: a position at transport changes" },
                          Case { Style::jalvFrameOnly, "jalv without a tempo master: frame and speed only" } })
    {
        SCOPED_TRACE (c.name);
        Host host;
        ASSERT_TRUE (host.ready()) << "cannot load " << VYK_LV2_URI << " from " << VYK_LV2_BUNDLE;
        constexpr double seconds = 10.0;
        host.play (c.style, seconds);

        // The default pattern plays a note on every sixteenth: 80 in 10 s at 120 BPM,
        // each at its step's sample (16 steps in a bar of 96000 samples; the clock's
        // step scale puts each step a fraction of a sample later than an even split, and
        // every bar starts afresh from the host's position, within 2 samples).
        const long end = (long) (seconds * sampleRate) - 2;
        std::vector<long> ons;
        std::map<std::pair<int, int>, int> sounding;
        for (const auto& e : host.events)
        {
            const std::pair<int, int> key { e.status & 0x0f, e.data1 };
            if (isNoteOn (e))
            {
                if (e.sample < end)
                    ons.push_back (e.sample);
                ++sounding[key];
            }
            else if (isNoteOff (e) && sounding[key] > 0)
            {
                --sounding[key];
            }
        }
        ASSERT_EQ (ons.size(), 80u);
        for (size_t k = 0; k < ons.size(); ++k)
            EXPECT_NEAR ((double) ons[k], (double) (k / 16) * 96000.0 + (double) (k % 16) * 96000.0 / 15.998, 2.0)
                << "sixteenth " << k;

        for (const auto& [key, count] : sounding)
            EXPECT_EQ (count, 0) << "channel " << key.first + 1 << " note " << key.second << " still sounds after the stop";
    }
}

// A faulty host's parameter values while the transport rolls: one that is not a finite
// number changes nothing, one outside the parameter's range acts as the nearest end of
// it. The output channel (seq_midich, 0..15 for channels 1..16) shows what the plug-in
// took.
TEST (Lv2Host, FaultyParameterValuesAreSkippedOrLimitedToTheirRange)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        int channel;
        const char* what;
    };
    const Case cases[] = {
        { 5.0f, 6, "in the range" },
        { nan, 6, "not a number: skipped" },
        { 1.0e9f, 16, "far above: the maximum" },
        { -inf, 16, "minus infinity: skipped" },
        { -0.5f, 1, "just below: the minimum" },
        { inf, 1, "infinity: skipped" },
        { 15.25f, 16, "just above: the maximum" },
        { std::numeric_limits<float>::lowest(), 1, "the lowest float: the minimum" },
    };

    Host host;
    ASSERT_TRUE (host.ready()) << "cannot load " << VYK_LV2_URI << " from " << VYK_LV2_BUNDLE;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        host.setParameter ("seq_midich", c.value);
        host.events.clear();
        host.play (Style::ardour, 1.0);
        int ons = 0;
        for (const auto& e : host.events)
            if (isNoteOn (e))
            {
                ++ons;
                EXPECT_EQ ((e.status & 0x0f) + 1, c.channel) << "note " << (int) e.data1 << " at " << e.sample;
            }
        EXPECT_GT (ons, 0);
    }
}

// A project with controller 20 learned for the pitch shift, played by a host that runs
// faster than real time (this one has no message loop at all): the controller at its
// highest value 2.05 s in shifts every note after it by 24 semitones, and none before it.
TEST (Lv2Host, LearnedControllerPlaysWhereItIsInAFastRender)
{
    const long at = (long) (2.05 * sampleRate);
    auto render = [at] (bool learned)
    {
        vyktest::NoteOns<long> ons;
        Host host;
        EXPECT_TRUE (host.ready());
        if (! host.ready())
            return ons;
        if (learned)
        {
            std::string blob;
            EXPECT_TRUE (blobtext::decode (host.storeState(), blob));
            // The blob: the framework's 8-byte header (magic, text size), the state's XML, a zero.
            const std::string close = "</VYKMARQUILL2FREE>";
            const auto end = blob.rfind (close);
            EXPECT_NE (end, std::string::npos);
            if (end == std::string::npos)
                return ons;
            blob.insert (end, "<midilearn><cc number=\"20\" param=\"seq_pshift\"/></midilearn>");
            const auto textSize = (uint32_t) (blob.size() - 8);
            std::memcpy (&blob[4], &textSize, 4);
            EXPECT_TRUE (host.restoreState (blobtext::encode (blob)));
        }
        const long blocks = (long) (4.0 * sampleRate / blockSize);
        for (long b = 0; b < blocks; ++b)
        {
            if (at >= b * blockSize && at < (b + 1) * blockSize)
                host.sendMidi ((uint32_t) (at - b * blockSize), 0xb0, 20, 127);
            host.run (true, true, false);
        }
        for (const auto& e : host.events)
            if (isNoteOn (e))
                ons.emplace_back (e.sample, e.data1);
        return ons;
    };

    const auto plain = render (false);
    const auto learned = render (true);
    vyktest::expectKeysShiftedFrom (plain, learned, at, 24);
}
