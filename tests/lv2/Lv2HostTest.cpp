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
#include <algorithm>
#include <chrono>
#include <thread>
#include <fstream>
#include <iterator>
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
            EXPECT_NEAR ((double) ons[k], (double) (k / 16) * 96000.0 + (double) (k % 16) * 96000.0 / 16.0, 2.0)
                << "sixteenth " << k;

        for (const auto& [key, count] : sounding)
            EXPECT_EQ (count, 0) << "channel " << key.first + 1 << " note " << key.second << " still sounds after the stop";
    }
}

// Ardour loops by going on at the loop start after a block that ends at the loop end,
// with positions rounded to its ticks (1920 to the beat) and no word of the loop. A
// rounded position can put the loop's first step a few samples before the loop end; it
// belongs after the wrap: each wrap plays it once, at or just after the wrap (within a
// tick, 12.5 samples), never before.
TEST (Lv2Host, ArdourLoopPlaysTheLoopsFirstNoteAtTheWrap)
{
    Host host;
    ASSERT_TRUE (host.ready()) << "cannot load " << VYK_LV2_URI << " from " << VYK_LV2_BUNDLE;
    constexpr long bar = 96000; // at 120 BPM
    host.loopStartFrame = 0;
    host.loopEndFrame = bar;
    host.ticksPerBeat = 1920;
    constexpr double seconds = 20.0;
    host.play (Style::ardour, seconds);

    std::vector<long> ons;
    for (const auto& e : host.events)
        if (isNoteOn (e) && e.sample < (long) (seconds * sampleRate) - 100)
            ons.push_back (e.sample);
    int wraps = 0;
    for (long wrap = bar; wrap < (long) (seconds * sampleRate) - 100; wrap += bar, ++wraps)
    {
        std::vector<long> near;
        for (auto s : ons)
            if (s >= wrap - 1000 && s < wrap + 1000)
                near.push_back (s);
        ASSERT_EQ (near.size(), 1u) << "wrap at " << wrap;
        EXPECT_GE (near[0], wrap) << "wrap at " << wrap;
        EXPECT_LE (near[0], wrap + 12) << "wrap at " << wrap;
    }
    EXPECT_EQ (wraps, 9);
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

// The host sets parameters by their URIs; the plug-in finds each by the URID the host's
// map gave it, from the first parameter of the table to the last, and the saved state
// holds the values set. Instances share their URID tables only where the hosts' maps
// agree: here three instances live at once, the second with a map that numbers other
// URIs first.
TEST (Lv2Host, ParametersAcrossTheTableAreFoundByTheirUris)
{
    struct Case
    {
        const char* id;
        float value;
        const char* saved;
    };
    const Case cases[] = {
        { "seq_mode", 3.0f, "seq_mode=\"3.0\"" },
        { "seq_midich", 9.0f, "seq_midich=\"9.0\"" },
        { "hexa_pitch3_moddep1", -0.25f, "hexa_pitch3_moddep1=\"-0.25\"" },
        { "mod2_plfo_wp4", 0.75f, "mod2_plfo_wp4=\"0.75\"" },
        { "mod4_slfo_m2_r8", 0.125f, "mod4_slfo_m2_r8=\"0.125\"" },
        { "fx_ccctrl_val8min", 0.5f, "fx_ccctrl_val8min=\"0.5\"" },
    };

    LilvWorld* world = Host::loadWorld();
    const std::vector<std::string> noneFirst, othersFirst { "urn:example:a", "urn:example:b", "urn:example:c" };
    std::vector<std::unique_ptr<Host>> hosts;
    for (const auto* first : { &noneFirst, &othersFirst, &noneFirst })
    {
        hosts.push_back (std::make_unique<Host> (world, *first));
        ASSERT_TRUE (hosts.back()->ready()) << "cannot load " << VYK_LV2_URI << " from " << VYK_LV2_BUNDLE;
    }
    for (size_t h = 0; h < hosts.size(); ++h)
    {
        auto& host = *hosts[h];
        for (const auto& c : cases)
            host.setParameter (c.id, c.value);
        host.play (Style::jalv, 0.1);

        const auto text = PluginInstance::stateText (host.plugin().save());
        ASSERT_FALSE (text.empty());
        const auto bytes = fromJuceBase64 (text);
        const std::string xml (bytes.begin(), bytes.end());
        for (const auto& c : cases)
            EXPECT_NE (xml.find (std::string (" ") + c.saved), std::string::npos) << "host " << h << ": " << c.id;
    }
    hosts.clear();
    lilv_world_free (world);
}

// A state string that is not one this plug-in wrote (the framework's base-64 text,
// "<number of bytes>.<characters>") is refused and loads nothing: a negative count used to
// throw std::bad_alloc out of the restore, which aborts jalv and every lilv host. Neither
// does a program number that names no program. The instance keeps what it had and plays
// on; a good string still loads.
TEST (Lv2Host, StateStringsThatAreNotOursAreRefusedAndLoadNothing)
{
    const std::string stateKey = std::string (VYK_LV2_URI) + ":StateString";
    const std::string programKey = std::string (VYK_LV2_URI) + ":Program";

    Host host;
    ASSERT_TRUE (host.ready()) << "cannot load " << VYK_LV2_URI << " from " << VYK_LV2_BUNDLE;
    host.setParameter ("seq_midich", 5.0f); // channel 6, so that this state is not the default
    host.play (Style::ardour, 0.2);
    const auto saved = host.plugin().save();
    ASSERT_EQ (saved.count (stateKey), 1u);
    const auto& stored = saved.at (stateKey);
    const std::string good (stored.bytes.begin(), std::find (stored.bytes.begin(), stored.bytes.end(), '\0'));
    const auto dot = good.find ('.');
    ASSERT_NE (dot, std::string::npos);
    const auto count = good.substr (0, dot), chars = good.substr (dot + 1);
    const auto n = std::stoll (count);

    const auto withString = [&] (const std::string& text)
    {
        auto state = saved;
        auto& value = state[stateKey].bytes;
        value.assign (text.begin(), text.end());
        value.push_back (0);
        return state;
    };
    const auto withProgram = [&] (int32_t program)
    {
        PluginInstance::StoredState state;
        const auto* bytes = reinterpret_cast<const uint8_t*> (&program);
        state[programKey] = { LV2_ATOM__Int, std::vector<uint8_t> (bytes, bytes + sizeof (program)) };
        return state;
    };

    struct Case
    {
        PluginInstance::StoredState state;
        const char* what;
    };
    // A character the encoding does not use: in the middle, first and last.
    auto spoiled = chars, spoiledFirst = chars, spoiledLast = chars;
    spoiled[spoiled.size() / 2] = '!';
    spoiledFirst.front() = '/';
    spoiledLast.back() = '\xff';
    const Case cases[] = {
        { withString ("-" + count + "." + chars), "a negative count" },
        { withString ("-4294967296." + chars), "a negative count beyond 32 bits" },
        { withString ("4294967296." + chars), "a count beyond 32 bits" },
        { withString ("99999999999999999999." + chars), "a count of more digits than any size" },
        { withString (std::to_string (n + 1) + "." + chars), "a count one more than the characters hold" },
        { withString (std::to_string (n - 1) + "." + chars), "a count less than the characters hold" },
        { withString (count + "." + chars.substr (0, chars.size() - 1)), "a character missing" },
        { withString (count + "." + chars + "AAAA"), "characters too many" },
        { withString ("+" + count + "." + chars), "a sign before the count" },
        { withString (" " + count + "." + chars), "a space before the count" },
        { withString (count + "." + spoiled), "a character the encoding does not use" },
        { withString (count + "." + spoiledFirst), "a character the encoding does not use, first" },
        { withString (count + "." + spoiledLast), "a character the encoding does not use, last" },
        { withString ("." + chars), "no count" },
        { withString (count), "a count alone" },
        { withString (""), "nothing" },
        { withProgram (-1), "a program number below the first" },
        { withProgram (1000), "a program number beyond the last" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_NE (host.plugin().restore (c.state), LV2_STATE_SUCCESS);
        const auto after = host.plugin().save();
        ASSERT_EQ (after.count (stateKey), 1u);
        EXPECT_TRUE (after.at (stateKey).bytes == stored.bytes) << "the state changed";
    }

    // It plays on with what it had (channel 6); a good string from another instance loads
    // (channel 1).
    const auto playsOnChannel = [&host] (int channel)
    {
        host.events.clear();
        host.play (Style::ardour, 1.0);
        int ons = 0, elsewhere = 0;
        for (const auto& e : host.events)
            if (isNoteOn (e))
                ++((e.status & 0x0f) + 1 == channel ? ons : elsewhere);
        return ons > 0 && elsewhere == 0;
    };
    EXPECT_TRUE (playsOnChannel (6));
    Host other;
    ASSERT_TRUE (other.ready());
    EXPECT_EQ (host.plugin().restore (other.plugin().save()), LV2_STATE_SUCCESS);
    EXPECT_TRUE (playsOnChannel (1));
}

namespace
{
// The note-ons that one second of Ardour-style rolling gives, with `input` sent to the
// plug-in before every block.
std::vector<long> noteOnsWithInputInEveryBlock (Host& host, const std::function<void (Host&)>& input)
{
    host.events.clear();
    const long blocks = (long) std::lround (sampleRate / blockSize);
    for (long b = 0; b < blocks; ++b)
    {
        input (host);
        host.run (true, true, false);
    }
    std::vector<long> ons;
    for (const auto& e : host.events)
        if (isNoteOn (e))
            ons.push_back (e.sample);
    return ons;
}
} // namespace

// MIDI input that cannot be what it says it is - system exclusive without an end or
// without anything, a status byte missing, an empty event, an event outside the block or
// running past the end of the input sequence - is dropped or taken at the block's edge,
// and a flood of events is taken in its stride: the pattern plays on exactly as without
// them.
TEST (Lv2Host, ImpossibleMidiInputAndFloodsLeaveThePatternPlaying)
{
    std::vector<uint8_t> longSysex (300, 0x11);
    longSysex[0] = 0xf0;
    const auto lastEventRunsPastTheEnd = [] (LV2_Atom_Sequence& seq)
    {
        LV2_Atom_Event* last = nullptr;
        LV2_ATOM_SEQUENCE_FOREACH (&seq, ev)
        last = ev;
        if (last != nullptr)
            last->body.size = 1u << 30;
    };

    using Events = std::vector<std::pair<int64_t, std::vector<uint8_t>>>;
    Events flood;
    for (int i = 0; i < 10000; ++i)
        flood.push_back ({ (int64_t) (i * blockSize / 10000), { 0xd0, (uint8_t) (i % 128) } });

    struct Case
    {
        const char* what;
        Events events;
        std::function<void (LV2_Atom_Sequence&)> alter;
    };
    const Case cases[] = {
        { "a lone system exclusive start", { { 10, { 0xf0 } } }, {} },
        { "a lone system exclusive end", { { 10, { 0xf7 } } }, {} },
        { "system exclusive without an end", { { 10, longSysex } }, {} },
        { "data bytes without a status byte", { { 10, { 0x3c, 0x40 } } }, {} },
        { "an empty event", { { 10, {} } }, {} },
        { "a note before the block", { { -1000, { 0x90, 0x3c, 0x40 } } }, {} },
        { "a note far after the block", { { 1000000, { 0x90, 0x3c, 0x40 } } }, {} },
        { "an event running past the end of the sequence", { { 10, longSysex } }, lastEventRunsPastTheEnd },
        { "10000 channel pressure events", flood, {} },
    };

    Host quiet;
    ASSERT_TRUE (quiet.ready()) << "cannot load " << VYK_LV2_URI << " from " << VYK_LV2_BUNDLE;
    const auto expected = noteOnsWithInputInEveryBlock (quiet, [] (Host&) {});
    ASSERT_FALSE (expected.empty());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Host host;
        ASSERT_TRUE (host.ready());
        host.alterInput = c.alter;
        EXPECT_EQ (noteOnsWithInputInEveryBlock (host, [&c] (Host& h)
                                                 {
                                                     for (const auto& [frame, bytes] : c.events)
                                                         h.sendMidi (frame, bytes); }),
                   expected);
    }
}

// LV2 requires a block's events in time order, but a faulty host's input out of order is
// taken in time order all the same: notes across the whole keyboard (which reach the
// plug-in's snapshot keys, where the latest one counts) sent in reverse leave the plug-in
// as they do in order, whether the disorder starts at the first event or later.
TEST (Lv2Host, MidiInputOutOfTimeOrderActsAsInOrder)
{
    std::vector<std::pair<int64_t, std::vector<uint8_t>>> keys;
    for (int k = 0; k < 128; ++k)
    {
        keys.push_back ({ (k * 37) % blockSize, { 0x90, (uint8_t) k, 100 } });
        keys.push_back ({ (k * 37 + 11) % blockSize, { 0x80, (uint8_t) k, 0 } });
    }
    std::stable_sort (keys.begin(), keys.end(), [] (const auto& a, const auto& b)
                      { return a.first < b.first; });

    // The state the keys leave, once the plug-in's message thread has done its part.
    const auto play = [] (const std::vector<std::pair<int64_t, std::vector<uint8_t>>>& input)
    {
        Host host;
        EXPECT_TRUE (host.ready());
        if (! host.ready())
            return PluginInstance::StoredState {};
        host.setParameter ("snapshot_snapmidi", 1.0f); // the snapshot keys on
        host.play (Style::ardour, 0.5);
        for (const auto& [frame, bytes] : input)
            host.sendMidi (frame, bytes);
        host.play (Style::ardour, 0.2);
        // Settled: the same twice, longer apart than the plug-in's timers wait.
        auto state = host.plugin().save();
        for (int i = 0; i < 10; ++i)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (700));
            auto again = host.plugin().save();
            if (again == state)
                break;
            state = std::move (again);
        }
        return state;
    };
    const auto inOrder = play (keys);
    ASSERT_FALSE (inOrder.empty());
    EXPECT_TRUE (play ({ keys.rbegin(), keys.rend() }) == inOrder) << "reversed";
    // In order at first (taken as it comes), then out of order (read again and sorted).
    auto mixed = keys;
    std::reverse (mixed.begin() + (long) mixed.size() / 2, mixed.end());
    EXPECT_TRUE (play (mixed) == inOrder) << "in order, then reversed";
}

// A maximum block length that no buffer can have fails the instantiation, as a missing
// one does, instead of throwing out of it or preparing for a negative length.
TEST (Lv2Host, AMaximumBlockLengthNoBufferCanHaveFailsTheInstantiation)
{
    LilvWorld* world = Host::loadWorld();
    LilvNode* uri = lilv_new_uri (world, VYK_LV2_URI);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    lilv_node_free (uri);
    ASSERT_NE (plugin, nullptr) << "cannot load " << VYK_LV2_URI << " from " << VYK_LV2_BUNDLE;
    UridMap urids;
    for (const int32_t length : { 0, -1, -4096, 1 << 21, std::numeric_limits<int32_t>::max() })
    {
        PluginInstance instance (world, plugin, sampleRate, urids, length);
        EXPECT_EQ (instance.instance, nullptr) << length;
    }
    EXPECT_TRUE (PluginInstance (world, plugin, sampleRate, urids, 4096).ready());
    lilv_world_free (world);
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
            const auto saved = host.plugin().save();
            EXPECT_TRUE (blobtext::decode (PluginInstance::stateText (saved), blob));
            // The blob: the framework's 8-byte header (magic, text size), the state's XML, a zero.
            const std::string close = "</VYKMARQUILL2FREE>";
            const auto end = blob.rfind (close);
            EXPECT_NE (end, std::string::npos);
            if (end == std::string::npos)
                return ons;
            blob.insert (end, "<midilearn><cc number=\"20\" param=\"seq_pshift\"/></midilearn>");
            const auto textSize = (uint32_t) (blob.size() - 8);
            std::memcpy (&blob[4], &textSize, 4);
            EXPECT_EQ (host.plugin().restore (PluginInstance::withStateText (saved, blobtext::encode (blob))), LV2_STATE_SUCCESS);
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
    auto& plugin = host.plugin();
    const auto saved = plugin.save();
    ASSERT_FALSE (PluginInstance::stateText (saved).empty());

    ASSERT_EQ (plugin.restore (PluginInstance::withStateText (saved, text)), LV2_STATE_SUCCESS);
    EXPECT_TRUE (fromJuceBase64 (PluginInstance::stateText (plugin.save())) == golden) << "the restored state saves other bytes";

    const std::string ascii = "+/,.0123456789:;<=>?@AZ[\\]^_`az";
    for (const auto& bad : { std::string ("99999999999999999999") + body, std::string ("-5") + body,
                             std::to_string (golden.size() * 4) + body, body.substr (1), std::string ("12.") + ascii,
                             std::to_string (golden.size()) + ".\xc3\xa9\xff" + body.substr (1, 4000), std::string() })
    {
        SCOPED_TRACE (bad.substr (0, 40));
        plugin.restore (PluginInstance::withStateText (saved, bad));
        host.play (Style::jalv, 1.0);
        EXPECT_FALSE (PluginInstance::stateText (plugin.save()).empty());
    }
}

namespace
{
// A parameter's scale points in the bundle's description: each value with its label.
std::map<float, std::string> scalePoints (LilvWorld* world, const std::string& id)
{
    std::map<float, std::string> points;
    LilvNode* subject = lilv_new_uri (world, (std::string (VYK_LV2_URI) + ":" + id).c_str());
    LilvNode* scalePoint = lilv_new_uri (world, LILV_NS_LV2 "scalePoint");
    LilvNode* label = lilv_new_uri (world, LILV_NS_RDFS "label");
    LilvNode* value = lilv_new_uri (world, LILV_NS_RDF "value");
    LilvNodes* found = lilv_world_find_nodes (world, subject, scalePoint, nullptr);
    LILV_FOREACH (nodes, i, found)
    {
        const LilvNode* point = lilv_nodes_get (found, i);
        LilvNode* l = lilv_world_get (world, point, label, nullptr);
        LilvNode* v = lilv_world_get (world, point, value, nullptr);
        if (l != nullptr && v != nullptr && (lilv_node_is_float (v) || lilv_node_is_int (v)))
            points[lilv_node_as_float (v)] = lilv_node_as_string (l);
        lilv_node_free (l);
        lilv_node_free (v);
    }
    lilv_nodes_free (found);
    for (auto* n : { subject, scalePoint, label, value })
        lilv_node_free (n);
    return points;
}

} // namespace

// The description names every step of a choice or a whole-number parameter as the editor
// shows it, at the value the parameter takes in its own range (the range and the values
// hosts send are in those units, not in 0..1); a continuous parameter has no steps to
// name. A host that sets the value named "CH 6" gets channel 6.
TEST (Lv2Host, TheDescriptionNamesEveryStepAtItsOwnValue)
{
    struct Case
    {
        const char* id;
        size_t numSteps; // 0: continuous, no scale points
        const char* label;
        float value;
    };
    const Case cases[] = {
        { "seq_midich", 16, "CH 6", 5.0f },
        { "seq_midich", 16, "CH 16", 15.0f },
        { "seq_clock", 10, "1/16", 7.0f },
        { "seq_mode", 6, "STEP16", 3.0f },
        { "step16_pitch1", 13, "C#", 1.0f },
        { "step16_pitch1", 13, "C", 12.0f }, // as the step rows show it, as they show 0
        { "step16_oct1", 5, "-1", -1.0f },
        { "step16_oct1", 5, "+2", 2.0f },
        { "mod1_lfo_wave", 8, "Rnd", 7.0f },
        { "hexa_pitch3_moddep1", 0, nullptr, 0.0f },
    };

    Host host;
    ASSERT_TRUE (host.ready()) << "cannot load " << VYK_LV2_URI << " from " << VYK_LV2_BUNDLE;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const auto points = scalePoints (host.lilvWorld(), c.id);
        EXPECT_EQ (points.size(), c.numSteps);
        if (c.label == nullptr)
            continue;
        const auto step = points.find (c.value);
        ASSERT_NE (step, points.end()) << "no step at " << c.value;
        EXPECT_EQ (step->second, c.label);
    }

    // The value a host offers as "CH 6".
    float channel6 = -1.0f;
    for (const auto& [value, label] : scalePoints (host.lilvWorld(), "seq_midich"))
        if (label == "CH 6")
            channel6 = value;
    ASSERT_GE (channel6, 0.0f);
    host.setParameter ("seq_midich", channel6);
    host.play (Style::ardour, 1.0);
    int ons = 0;
    for (const auto& e : host.events)
        if (isNoteOn (e))
        {
            ++ons;
            EXPECT_EQ (e.status, 0x95) << "note " << (int) e.data1 << " at " << e.sample;
        }
    EXPECT_GT (ons, 0);
}

namespace
{
size_t numDescribedParameters (LilvWorld* world)
{
    LilvNode* plugin = lilv_new_uri (world, VYK_LV2_URI);
    LilvNode* writable = lilv_new_uri (world, LV2_PATCH__writable);
    LilvNodes* found = lilv_world_find_nodes (world, plugin, writable, nullptr);
    const auto n = (size_t) lilv_nodes_size (found);
    lilv_nodes_free (found);
    lilv_node_free (plugin);
    lilv_node_free (writable);
    return n;
}
} // namespace

// A host restores a project: the plug-in tells it every parameter's value (the restored
// ones, and those the state leaves at their defaults) on its output port, as patch:Set
// messages in the blocks after the restore. However small the host's output buffer, each
// block writes only what fits, the rest follows in the next blocks, and the notes play as
// they would without the reports.
TEST (Lv2Host, ARestoredStateReportsEveryValueToTheHost)
{
    struct Set
    {
        const char* id;
        float value;
    };
    const Set restored[] = { { "seq_mode", 3.0f }, { "step16_pitch1", 7.0f }, { "step16_oct1", 1.0f }, { "step16_pitch2", 4.0f }, { "seq_midich", 9.0f }, { "fx_ccctrl_val8min", 0.5f } };

    Host source;
    ASSERT_TRUE (source.ready()) << "cannot load " << VYK_LV2_URI << " from " << VYK_LV2_BUNDLE;
    for (const auto& r : restored)
        source.setParameter (r.id, r.value);
    source.run (false, false, false);
    const auto saved = source.plugin().save();
    ASSERT_FALSE (PluginInstance::stateText (saved).empty());
    const size_t numParameters = numDescribedParameters (source.lilvWorld());
    ASSERT_GT (numParameters, 2000u);

    // The notes of the restored state with every report sent and nothing reported.
    const auto notesAfterRestore = [&] (size_t outputCapacity, std::vector<Host::Report>& reports, bool& overrun)
    {
        Host host;
        EXPECT_TRUE (host.ready());
        host.outputCapacity = outputCapacity;
        host.run (false, false, false); // a block before the restore: nothing to report
        EXPECT_TRUE (host.reports.empty());
        EXPECT_EQ (host.plugin().restore (saved), LV2_STATE_SUCCESS);
        host.play (Style::ardour, 2.0);
        reports = host.reports;
        overrun = host.outputOverrun;
        std::vector<MidiEvent> ons;
        std::copy_if (host.events.begin(), host.events.end(), std::back_inserter (ons), isNoteOn);
        return ons;
    };

    std::vector<MidiEvent> expectedNotes;
    // The buffer size the description asks for, and one that holds 40 reports a block.
    for (const size_t capacity : { (size_t) 1 << 20, (size_t) 40 * 72 + 1024 })
    {
        SCOPED_TRACE (capacity);
        std::vector<Host::Report> reports;
        bool overrun = false;
        const auto notes = notesAfterRestore (capacity, reports, overrun);
        EXPECT_FALSE (overrun);

        std::map<std::string, float> values;
        std::map<long, size_t> perBlock;
        for (const auto& r : reports)
        {
            EXPECT_EQ (values.count (r.id), 0u) << r.id << " reported twice";
            values[r.id] = r.value;
            ++perBlock[r.block];
        }
        EXPECT_EQ (values.size(), numParameters);
        for (const auto& r : restored)
            EXPECT_EQ (values[r.id], r.value) << r.id;
        EXPECT_EQ (values["seq_clock"], 7.0f) << "a value the state leaves at its default";
        for (const auto& [block, count] : perBlock)
            EXPECT_LE (count * 72, capacity) << "block at " << block;

        EXPECT_FALSE (notes.empty());
        for (const auto& e : notes)
            EXPECT_EQ (e.status, 0x99) << "the restored channel 10";
        if (expectedNotes.empty())
            expectedNotes = notes;
        else
        {
            ASSERT_EQ (notes.size(), expectedNotes.size());
            for (size_t i = 0; i < notes.size(); ++i)
                EXPECT_TRUE (notes[i].sample == expectedNotes[i].sample && notes[i].data1 == expectedNotes[i].data1) << i;
        }
    }
}
