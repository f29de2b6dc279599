// The processor's MIDI output for fixed settings, kept under tests/data/golden/renders.txt
// as one line per setting and block pattern: the number of events and a hash of every
// event's sample position and bytes. Each mode plays in its default state and under full
// load (all four modulation units of different types routed to sequencer values and to
// effect controls, the macros routed, shuffle modulated, all nine effect units), plus
// setups for the sample-and-hold unit, unrouted units with a fixed shuffle, and units
// that are switched off while still routed. Each is played in blocks of 64, of 512 and
// in a cycle of odd lengths.
//
// Changes that are meant to leave the output alone (optimisations, refactoring) must
// keep these lines. When the output changes on purpose, write the file again with
//   VYK_WRITE_GOLDEN_RENDERS=1 vyk_tests_core --gtest_filter='GoldenRender.*'
// and commit it after listening to the difference.
#include "support/FixedSeeds.h"
#include "engines/midifx/MidiFxMainEngine.h"
#include <functional>
#include <map>

namespace
{
using vyktest::ProcessorRig;

juce::File rendersFile()
{
    return juce::File (VYK_TEST_DATA_DIR).getChildFile ("golden").getChildFile ("renders.txt");
}

struct Setting
{
    juce::String id;
    float value;
};

struct Case
{
    const char* name;
    int mode;
    std::vector<Setting> settings;
    bool fullRack;
};

const std::vector<int> blockCycle { 1, 7, 63, 130, 333, 512, 17, 255 };

struct Pattern
{
    const char* name;
    std::vector<int> blocks;
};

const Pattern patterns[] = { { "b64", { 64 } }, { "b512", { 512 } }, { "cycle", blockCycle } };

// Unit types: 0 LFO, 1 probability LFO, 2 step LFO, 3 MPE envelope, 4 sample and hold.
// Sources: 1..4 the units, 5..8 the macro knobs, 9..12 the macro buttons.
std::vector<Setting> fullLoad (int type4 = 3)
{
    return {
        { "mod_unit1_onoff", 1 },
        { "mod_unit2_onoff", 1 },
        { "mod_unit3_onoff", 1 },
        { "mod_unit4_onoff", 1 },
        { "mod_unit1_type", 0 },
        { "mod_unit2_type", 1 },
        { "mod_unit3_type", 2 },
        { "mod_unit4_type", (float) type4 },
        { "mod1_lfo_rate", 0.8f },
        { "mod1_lfo_wave", 1 },
        { "mod2_plfo_rate", 0.7f },
        { "mod3_slfo_spd", 5 },
        { "mod3_slfo_vl3", 0.9f },
        { "mod3_slfo_vl7", 0.4f },
        { "mod4_sah_srcrate", 0.75f },
        { "mod4_sah_dstrate", 0.8f },
        { "mod_macro1", 0.7f },
        { "mod_macro2", 0.25f },
        { "mod_macro5", 1 },
        // Swing with modulated shuffle.
        { "seq_shuffle", 0.68f },
        { "seq_shuffle_modsrc1", 1 },
        { "seq_shuffle_moddep1", 0.6f },
        { "seq_shuffle_modsrc2", 5 },
        { "seq_shuffle_moddep2", -0.3f },
        // Sequencer values.
        { "seq_velo_modsrc1", 2 },
        { "seq_velo_moddep1", 0.8f },
        { "seq_gate_modsrc1", 3 },
        { "seq_gate_moddep1", 0.7f },
        { "seq_pshift_modsrc1", 4 },
        { "seq_pshift_moddep1", 0.5f },
        { "seq_pshift_modsrc2", 6 },
        { "seq_pshift_moddep2", 0.4f },
        // Effect controls, read at an event and as the block maximum.
        { "fx_oct_modsrc1", 1 },
        { "fx_oct_moddep1", 0.9f },
        { "fx_tp_modsrc1", 3 },
        { "fx_tp_moddep1", 0.6f },
        { "fx_tp_modsrc2", 9 },
        { "fx_tp_moddep2", 0.2f },
        { "fx_scale_root_modsrc1", 2 },
        { "fx_scale_root_moddep1", 0.5f },
        { "fx_vel_rnghi_modsrc1", 1 },
        { "fx_vel_rnghi_moddep1", -0.5f },
        { "fx_vel_rnglo_modsrc1", 4 },
        { "fx_vel_rnglo_moddep1", 0.3f },
        { "fx_chance_tarhi_modsrc1", 3 },
        { "fx_chance_tarhi_moddep1", -0.4f },
        { "fx_chance_tarlo_modsrc1", 7 },
        { "fx_chance_tarlo_moddep1", 0.2f },
        { "fx_midictrl_mw", 0.3f },
        { "fx_midictrl_mw_modsrc1", 1 },
        { "fx_midictrl_mw_moddep1", 0.7f },
        { "fx_harm_onoff", 1 },
    };
}

// Step values of each mode's own, and modulation routed to values its engine reads.
std::vector<Setting> modePattern (int mode)
{
    std::vector<Setting> list;
    auto row = [&list] (const char* stem, const std::vector<float>& values)
    {
        for (size_t n = 0; n < values.size(); ++n)
            list.push_back ({ juce::String (stem) + juce::String ((int) n + 1), values[n] });
    };
    auto add = [&list] (const char* id, float v)
    { list.push_back ({ id, v }); };
    switch (mode)
    {
        case 0:
            row ("seq_pitch", { 0, 3, 7, 10, 12, 5, 2, 9 });
            add ("seq_oct3", 1), add ("seq_acc5", 1), add ("seq_sld6", 1), add ("seq_on7", 0);
            add ("seq_pitch2_modsrc1", 1), add ("seq_pitch2_moddep1", 0.8f);
            add ("seq_oct4_modsrc1", 3), add ("seq_oct4_moddep1", 0.7f);
            break;
        case 1:
            row ("darkseq_pitch", { 0.1f, 0.5f, 0.9f, 0.3f, 0.7f, 0.2f });
            add ("darkseq_buttona3", 1), add ("darkseq_buttonb6", 1);
            add ("darkseq_pitch5_modsrc1", 1), add ("darkseq_pitch5_moddep1", 0.7f);
            add ("darkseq_pitch2_modsrc2", 2), add ("darkseq_pitch2_moddep2", -0.5f);
            break;
        case 2:
            row ("m5816_pitch", { 0, 4, 7, 11, 2, 9 });
            add ("m5816_scount2", 5), add ("m5816_sld4", 1), add ("m5816_step3_subonoff2", 0);
            add ("m5816_pitch3_modsrc1", 1), add ("m5816_pitch3_moddep1", 0.6f);
            add ("m5816_velo4_modsrc1", 2), add ("m5816_velo4_moddep1", 0.8f);
            add ("m5816_oct5_modsrc1", 3), add ("m5816_oct5_moddep1", 0.9f);
            add ("m5816_gate6_modsrc1", 4), add ("m5816_gate6_moddep1", -0.6f);
            break;
        case 3:
            row ("step16_pitch", { 0, 7, 3, 10, 5, 12 });
            add ("step16_stepact3", 2), add ("step16_stepact5", 4);
            add ("step16_pitch2_modsrc1", 1), add ("step16_pitch2_moddep1", 0.7f);
            add ("step16_velo3_modsrc1", 2), add ("step16_velo3_moddep1", 0.5f);
            add ("step16_gate4_modsrc1", 3), add ("step16_gate4_moddep1", 0.8f);
            break;
        case 4:
            row ("hexa_pitch", { 0, 4, 7, 2, 9, 5, 11 });
            add ("hexa_stepact2", 0.6f), add ("hexa_stepact2_modsrc1", 1), add ("hexa_stepact2_moddep1", 0.5f);
            add ("hexa_pitch3_modsrc1", 2), add ("hexa_pitch3_moddep1", 0.6f);
            add ("hexa_trigprob", 0.8f), add ("hexa_trigprob_modsrc1", 3), add ("hexa_trigprob_moddep1", 0.4f);
            break;
        default:
            add ("euclid_trk1_pulse", 5), add ("euclid_trk2_rot", 3);
            add ("euclid_trk1_pitch_modsrc1", 1), add ("euclid_trk1_pitch_moddep1", 0.5f);
            add ("euclid_trk2_velo_modsrc1", 2), add ("euclid_trk2_velo_moddep1", 0.7f);
            add ("euclid_trk3_pulse_modsrc1", 3), add ("euclid_trk3_pulse_moddep1", 0.6f);
            add ("euclid_trk4_gate_modsrc1", 6), add ("euclid_trk4_gate_moddep1", -0.4f);
            break;
    }
    return list;
}

std::vector<Case> cases()
{
    static const char* const modeNames[] = { "acid", "dark", "m5816", "step16", "hexa", "euclid" };
    std::vector<Case> list;
    for (int mode = 0; mode < 6; ++mode)
    {
        // The default state, and the mode's own pattern under full load.
        list.push_back ({ modeNames[mode], mode, { { "seq_mode", (float) mode } }, false });
        auto full = fullLoad();
        full.push_back ({ "seq_mode", (float) mode });
        for (const auto& s : modePattern (mode))
            full.push_back (s);
        list.push_back ({ modeNames[mode], mode, full, true });
    }

    auto sah = fullLoad (4);
    sah.push_back ({ "seq_mode", 3 });
    sah.push_back ({ "seq_shuffle_modsrc1", 4 });
    for (const auto& s : modePattern (3))
        sah.push_back (s);
    list.push_back ({ "step16-sah", 3, sah, true });

    list.push_back ({ "step16-unrouted",
                      3,
                      { { "seq_mode", 3 }, { "mod_unit1_onoff", 1 }, { "mod_unit2_onoff", 1 }, { "mod_unit3_onoff", 1 }, { "mod_unit4_onoff", 1 }, { "mod_unit2_type", 1 }, { "mod_unit3_type", 2 }, { "mod_unit4_type", 4 }, { "mod_macro1", 0.4f }, { "seq_shuffle", 0.3f } },
                      true });

    auto off = fullLoad (4);
    off.push_back ({ "seq_mode", 0 });
    off.push_back ({ "mod_unit1_onoff", 0 });
    off.push_back ({ "mod_unit3_onoff", 0 });
    for (const auto& s : modePattern (0))
        off.push_back (s);
    list.push_back ({ "acid-units-off", 0, off, true });
    return list;
}

juce::String fullRackOrder()
{
    juce::String order ("MIDIFX:");
    for (int type = 0; type < 9; ++type)
        order << (type == 0 ? "" : " ") << juce::String ((type + 1) * 10);
    return order;
}

// Plays two bars at 120 bpm (a little over, for the echoes) in the given block lengths
// and returns the event count and a 64-bit FNV-1a hash of every event's absolute sample
// position and bytes. `beforeBlock` (if given) runs before each block with its start.
juce::String render (const Case& c, const Pattern& pattern,
                     const std::function<void (ProcessorRig&, juce::int64)>& beforeBlock = {})
{
    ProcessorRig rig (48000.0, 512);
    for (const auto& s : c.settings)
        rig.set (s.id, s.value);
    if (c.fullRack)
    {
        EXPECT_TRUE (vyktest::setRackOrder (rig.p, fullRackOrder())) << c.name;
        // One echo per note, as these renders were recorded with (a new unit repeats three times).
        rig.set ("fx_necho_repeat", 0.0f);
    }
    vyktest::fixEngineSeeds (rig.p);

    constexpr juce::int64 length = 2 * 96000 + 7000;
    juce::uint64 hash = 1469598103934665603ull;
    auto mix = [&hash] (juce::uint8 byte)
    {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    int events = 0;
    juce::int64 start = 0;
    for (size_t b = 0; start < length; ++b)
    {
        const int n = pattern.blocks[b % pattern.blocks.size()];
        if (beforeBlock)
            beforeBlock (rig, start);
        rig.midi.clear();
        for (const auto m : rig.block (n))
        {
            const juce::int64 t = start + m.samplePosition;
            for (int shift = 0; shift < 64; shift += 8)
                mix ((juce::uint8) (t >> shift));
            for (int i = 0; i < m.numBytes; ++i)
                mix (m.data[i]);
            ++events;
        }
        start += n;
    }
    return juce::String (events) + " " + juce::String::toHexString ((juce::int64) hash);
}

juce::String key (const Case& c, const Pattern& pattern)
{
    return juce::String (c.name) + (c.fullRack ? "-full" : "") + " " + pattern.name;
}

std::map<juce::String, juce::String> readRenders()
{
    std::map<juce::String, juce::String> lines;
    juce::StringArray text;
    text.addLines (rendersFile().loadFileAsString());
    for (const auto& line : text)
    {
        juce::StringArray tokens;
        tokens.addTokens (line, " ", "");
        if (tokens.size() == 4)
            lines[tokens[0] + " " + tokens[1]] = tokens[2] + " " + tokens[3];
    }
    return lines;
}

TEST (GoldenRender, EveryModeAndModulationPathPlaysAsRecorded)
{
    const bool writing = juce::SystemStats::getEnvironmentVariable ("VYK_WRITE_GOLDEN_RENDERS", {}).isNotEmpty();
    const auto recorded = readRenders();
    juce::String written;

    for (const auto& c : cases())
        for (const auto& pattern : patterns)
        {
            const auto k = key (c, pattern);
            const auto got = render (c, pattern);
            written << k << " " << got << "\n";
            EXPECT_FALSE (got.startsWith ("0 ")) << k << " plays nothing, so it shows no fault";
            if (! writing)
            {
                const auto it = recorded.find (k);
                ASSERT_TRUE (it != recorded.end()) << k << " is missing from " << rendersFile().getFullPathName();
                EXPECT_EQ (it->second, got) << k;
            }
        }

    if (writing)
    {
        ASSERT_TRUE (rendersFile().replaceWithText (written));
    }
}

// The hash covers the render: the same settings give the same line, and a small change
// of one value gives another.
TEST (GoldenRender, RenderIsRepeatableAndSeesTheOutput)
{
    const auto list = cases();
    const auto& full = list[7]; // dark under full load
    EXPECT_EQ (render (full, patterns[0]), render (full, patterns[0]));

    auto louder = full;
    louder.settings.push_back ({ "seq_velo", 0.9f });
    EXPECT_NE (render (full, patterns[0]), render (louder, patterns[0]));
}

// Units that nobody reads are not rendered; each keeps moving through the blocks it
// skips. Routed to sequencer values and effect controls half-way through the render, a
// unit of every type plays exactly as it does when every unit renders every block (as
// while an editor shows them) and it is routed at the same moment.
TEST (GoldenRender, UnitsRoutedLaterPlayAsIfRenderedAllAlong)
{
    const int mode = 3;
    for (int type = 0; type < 5; ++type)
    {
        Case c { "routed-later", mode, {}, true };
        c.settings = { { "seq_mode", (float) mode }, { "mod_unit2_onoff", 1 }, { "mod_unit2_type", (float) type }, { "mod2_lfo_rate", 0.8f }, { "mod2_plfo_rate", 0.75f }, { "mod2_plfo_raterngonoff", 1 }, { "mod2_slfo_spd", 5 }, { "mod2_slfo_vl3", 0.9f }, { "mod2_slfo_vl7", 0.4f }, { "mod2_mpenv_frate", 0.8f }, { "mod2_sah_srcwave", type == 4 ? 1.0f : 4.0f }, { "mod2_sah_dstrate", 0.8f }, { "seq_shuffle", 0.6f } };
        for (const auto& s : modePattern (mode))
            c.settings.push_back (s);
        const Setting routes[] = { { "step16_velo3_modsrc1", 2 }, { "step16_velo3_moddep1", 0.9f }, { "seq_gate_modsrc1", 2 }, { "seq_gate_moddep1", 0.8f }, { "fx_tp_modsrc1", 2 }, { "fx_tp_moddep1", 0.7f }, { "fx_vel_rnghi_modsrc1", 2 }, { "fx_vel_rnghi_moddep1", -0.6f } };

        std::vector<float> envelope (1024);
        for (size_t i = 0; i < envelope.size(); ++i)
            envelope[i] = (float) ((i * 7) % 1024) / 1023.0f;

        for (const auto& pattern : patterns)
        {
            auto play = [&] (bool shown)
            {
                bool routed = false;
                return render (c, pattern, [&] (ProcessorRig& rig, juce::int64 start)
                               {
                                   rig.p.modSigState.shown.store (shown);
                                   if (start == 0)
                                       rig.p.mpeData[1].setNewTable (envelope.data(), (int) envelope.size());
                                   if (! routed && start >= 96000 + 12345)
                                   {
                                       routed = true;
                                       for (const auto& r : routes)
                                           rig.set (r.id, r.value);
                                   } });
            };
            const auto everyBlock = play (true);
            EXPECT_EQ (everyBlock, play (false)) << "unit type " << type << ", " << pattern.name;
            // The routing changes what plays: the unit is heard after it.
            EXPECT_NE (everyBlock, render (c, pattern, [&] (ProcessorRig& rig, juce::int64 start)
                                           {
                                               if (start == 0)
                                                   rig.p.mpeData[1].setNewTable (envelope.data(), (int) envelope.size()); }))
                << "unit type " << type << ", " << pattern.name;
        }
    }
}

// The effect rack and the note handler leave out blocks with no note to work on, and
// where the rack runs such a block (for a unit's clock or a ringing echo) it leaves out
// the units that only edit notes until one has made a note. A sparse pattern (a short
// note every fourth step) leaves most blocks without one; with an echo ringing on, a
// unit that sends on its own clock, random draws per note, tables handed over or tied
// notes that rests lengthen, the output is the one of running every block through every
// unit of the rack.
TEST (GoldenRender, BlocksWithoutNotesPlayAsIfRunThroughTheRack)
{
    std::vector<Setting> sparse { { "seq_mode", 0 }, { "seq_gate", 0.15f }, { "fx_midictrl_onoff", 0 }, { "fx_ccctrl_onoff", 0 }, { "fx_necho_onoff", 0 } };
    for (int step = 1; step <= 16; ++step)
        if (step % 4 != 1)
            sparse.push_back ({ "seq_on" + juce::String (step), 0 });

    struct Variant
    {
        const char* name;
        std::vector<Setting> settings;
        // Scale maps handed over at the start and in the second bar (-1 drops a note).
        const char* scales[2] = { nullptr, nullptr };
        // Another order than every unit in type order.
        const char* order = nullptr;
    };
    const Variant variants[] = {
        { "echo", { { "fx_necho_onoff", 1 }, { "fx_necho_delay_stime", 5 }, { "fx_harm_pshift1", 7 } } },
        { "midictrl", { { "fx_midictrl_onoff", 1 }, { "mod_unit1_onoff", 1 }, { "mod1_lfo_rate", 0.8f }, { "fx_midictrl_mw_modsrc1", 1 }, { "fx_midictrl_mw_moddep1", 0.8f } } },
        { "cc", { { "fx_ccctrl_onoff", 1 }, { "fx_ccctrl_target1", 21 }, { "mod_unit1_onoff", 1 }, { "mod1_lfo_rate", 0.7f }, { "fx_ccctrl_val1_modsrc1", 1 }, { "fx_ccctrl_val1_moddep1", 0.9f } } },
        { "random", { { "fx_chance_ch", 0.5f }, { "fx_vel_rnd", 0.7f }, { "fx_harm_pshift1", 4 } } },
        { "slides", { { "seq_sld1", 1 }, { "seq_sld9", 1 }, { "fx_harm_pshift1", -5 } } },
        // The scale unit drops notes the harmonizer has played from: the rack ends those
        // harmonies itself.
        { "dropped", { { "fx_harm_pshift1", 7 }, { "seq_pitch5", 3 }, { "seq_pitch9", 7 }, { "seq_pitch13", 10 } }, { "SCALE:-1 1 2 -1 4 5 6 7 8 9 10 11", "SCALE:0 1 2 3 4 5 6 -1 8 9 -1 11" } },
        // A clock runs the rack in every block, past units that draw at random or take
        // tables handed over while no note plays.
        { "clock-random", { { "fx_midictrl_onoff", 1 }, { "mod_unit1_onoff", 1 }, { "mod1_lfo_rate", 0.8f }, { "fx_midictrl_mw_modsrc1", 1 }, { "fx_midictrl_mw_moddep1", 0.8f }, { "fx_chance_ch", 0.5f }, { "fx_vel_rnd", 0.7f }, { "fx_harm_pshift1", 4 } } },
        { "clock-dropped", { { "fx_ccctrl_onoff", 1 }, { "fx_ccctrl_target1", 21 }, { "fx_harm_pshift1", 7 }, { "seq_pitch5", 3 }, { "seq_pitch9", 7 }, { "seq_pitch13", 10 } }, { "SCALE:-1 1 2 -1 4 5 6 7 8 9 10 11", "SCALE:0 1 2 3 4 5 6 -1 8 9 -1 11" } },
        // The echo first: its echoes in blocks without notes go through the units after it.
        { "echo-first", { { "fx_necho_onoff", 1 }, { "fx_necho_delay_stime", 5 }, { "fx_harm_pshift1", 5 }, { "fx_chance_ch", 0.6f }, { "fx_vel_rnd", 0.5f }, { "fx_midictrl_onoff", 1 } }, { "SCALE:0 -1 2 3 4 5 -1 7 8 9 10 -1", nullptr }, "MIDIFX:70 30 50 60 40 80" },
    };

    for (const auto& v : variants)
    {
        Case c { v.name, 0, sparse, true };
        c.settings.insert (c.settings.end(), v.settings.begin(), v.settings.end());
        for (const auto& pattern : patterns)
        {
            auto play = [&] (bool skip)
            {
                bool secondScale = false;
                return render (c, pattern, [&v, skip, &secondScale] (ProcessorRig& rig, juce::int64 start)
                               {
                                   auto& rack = *rig.p.mainEngine->midiFxEngine;
                                   rack.skipQuietBlocks = skip;
                                   if (v.scales[1] != nullptr && ! secondScale && start >= 96000 + 1000)
                                   {
                                       secondScale = true;
                                       rig.p.midiFxScaleData.setNewScaleWithString (v.scales[1]);
                                   }
                                   if (start > 0)
                                       return;
                                   if (v.scales[0] != nullptr)
                                       rig.p.midiFxScaleData.setNewScaleWithString (v.scales[0]);
                                   if (v.order != nullptr)
                                       rack.setOrder (v.order);
                                   // The random units draw repeatable sequences.
                                   auto& chance = dynamic_cast<VykMidiFX_TrigChanceEngine&> (rack.getUnit (VykMidiFX_MainEngine::noteChance));
                                   chance.random.setSeed (23);
                                   dynamic_cast<VykMidiFX_VeloEngine&> (rack.getUnit (VykMidiFX_MainEngine::velocity)).random.setSeed (29); });
            };
            const auto everyBlock = play (false);
            EXPECT_FALSE (everyBlock.startsWith ("0 ")) << v.name << ", " << pattern.name;
            EXPECT_EQ (everyBlock, play (true)) << v.name << ", " << pattern.name;
        }
    }
}
// Each pair of steps swings by the shuffle where its first step plays, modulation and
// all: the swing plays the same in every block size. With the shuffle modulated by each
// unit type, at its extremes, for faster and triplet clocks and swung notes that the
// effect units read modulation at, and unmodulated in every mode, each block pattern
// plays what blocks of 500 play.
TEST (GoldenRender, ModulatedShufflePlaysTheSameInEveryBlockSize)
{
    struct Variant
    {
        const char* name;
        std::vector<Setting> settings;
        std::vector<int> modes { 0, 3 };
    };
    const Variant variants[] = {
        { "lfo", { { "mod_unit1_onoff", 1 }, { "mod1_lfo_rate", 0.85f }, { "seq_shuffle", 0.68f }, { "seq_shuffle_modsrc1", 1 }, { "seq_shuffle_moddep1", 0.9f } } },
        { "step lfo, down", { { "mod_unit2_onoff", 1 }, { "mod_unit2_type", 2 }, { "mod2_slfo_spd", 5 }, { "mod2_slfo_vl3", 0.9f }, { "seq_shuffle", 0.3f }, { "seq_shuffle_modsrc1", 2 }, { "seq_shuffle_moddep1", -0.8f } } },
        { "envelope, full shuffle", { { "mod_unit1_onoff", 1 }, { "mod_unit1_type", 3 }, { "mod1_mpenv_frate", 0.8f }, { "seq_shuffle", 1.0f }, { "seq_shuffle_modsrc1", 1 }, { "seq_shuffle_moddep1", -1.0f } } },
        { "sample and hold, no shuffle", { { "mod_unit3_onoff", 1 }, { "mod_unit3_type", 4 }, { "mod3_sah_dstrate", 0.8f }, { "seq_shuffle", 0.0f }, { "seq_shuffle_modsrc1", 3 }, { "seq_shuffle_moddep1", 1.0f } } },
        { "probability lfo, triplets, eighths", { { "mod_unit4_onoff", 1 }, { "mod_unit4_type", 1 }, { "mod4_plfo_rate", 0.7f }, { "seq_clktype", 2 }, { "seq_clock", 6 }, { "seq_shuffle", 0.6f }, { "seq_shuffle_modsrc1", 4 }, { "seq_shuffle_moddep1", 0.7f } } },
        { "macro, fast clock, effects", { { "mod_macro1", 0.9f }, { "seq_clock", 8 }, { "seq_shuffle", 0.55f }, { "seq_shuffle_modsrc1", 5 }, { "seq_shuffle_moddep1", 0.5f }, { "mod_unit1_onoff", 1 }, { "fx_vel_rnghi_modsrc1", 1 }, { "fx_vel_rnghi_moddep1", -0.5f }, { "fx_tp_modsrc1", 1 }, { "fx_tp_moddep1", 0.4f } } },
        { "unmodulated, units on", { { "mod_unit1_onoff", 1 }, { "seq_shuffle", 0.72f } }, { 0, 1, 2, 3, 4, 5 } },
        { "unmodulated, depth 0, triplets", { { "mod_unit2_onoff", 1 }, { "seq_clktype", 1 }, { "seq_shuffle", 0.2f }, { "seq_shuffle_modsrc1", 2 } }, { 0, 2 } },
    };
    // Patterns whose blocks end where the render ends, as the reference's do.
    const Pattern reference { "b500", { 500 } };
    const Pattern swingPatterns[] = { { "b1", { 1 } }, { "b8", { 8 } }, { "b40", { 40 } }, { "cycle", { 1, 7, 63, 130, 333, 466 } } };
    for (const auto& v : variants)
        for (int mode : v.modes)
        {
            Case c { v.name, mode, v.settings, true };
            c.settings.push_back ({ "seq_mode", (float) mode });
            for (const auto& s : modePattern (mode))
                c.settings.push_back (s);
            // Each block's position from its first sample, not summed block by block.
            auto exactPosition = [] (ProcessorRig& rig, juce::int64 start)
            { rig.ppq = (double) start / rig.sampleRate * rig.bpm / 60.0; };
            const auto expected = render (c, reference, exactPosition);
            EXPECT_FALSE (expected.startsWith ("0 ")) << v.name << ", mode " << mode;
            for (const auto& pattern : swingPatterns)
                EXPECT_EQ (expected, render (c, pattern, exactPosition)) << v.name << ", mode " << mode << ", " << pattern.name;
        }
}

} // namespace
