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
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include "Lv2Host.h"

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

// A host restores a saved project's state string: the plug-in then holds that state and
// saves the same bytes again (the edited golden state, every subsystem edited). A state
// string with a wrong byte count, no count or stray characters restores without harm.
TEST (Lv2Host, RestoredStateSavesTheSameBytesAndBadStateStringsDoNoHarm)
{
    std::ifstream in (VYK_GOLDEN_STATE, std::ios::binary);
    const std::vector<unsigned char> golden ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE (golden.empty());
    const std::string text = toJuceBase64 (golden);
    const std::string body = text.substr (text.find ('.'));

    Host host;
    ASSERT_TRUE (host.ready());
    PluginInstance::SavedState saved;
    ASSERT_TRUE (host.saveState (saved));
    const auto key = saved.key;

    ASSERT_TRUE (host.restoreState ({ key, text }));
    ASSERT_TRUE (host.saveState (saved));
    EXPECT_TRUE (fromJuceBase64 (saved.text) == golden) << "the restored state saves other bytes";

    const std::string ascii = "+/,.0123456789:;<=>?@AZ[\\]^_`az";
    for (const auto& bad : { std::string ("99999999999999999999") + body, std::string ("-5") + body,
                             std::to_string (golden.size() * 4) + body, body.substr (1), std::string ("12.") + ascii,
                             std::to_string (golden.size()) + ".\xc3\xa9\xff" + body.substr (1, 4000), std::string() })
    {
        SCOPED_TRACE (bad.substr (0, 40));
        host.restoreState ({ key, bad });
        host.play (Style::jalv, 1.0);
        ASSERT_TRUE (host.saveState (saved));
        EXPECT_FALSE (saved.text.empty());
    }
}
