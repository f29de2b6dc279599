#include <map>
#include "FxTestRig.h"
#include "support/WaitUntil.h"

using fxtest::note;
using fxtest::Rig;

namespace
{
struct OrderCase
{
    const char* text;
    bool accepted;
    std::vector<int> types;
};

const OrderCase orderCases[] = {
    { "MIDIFX:20 10 40", true, { 1, 0, 3 } },
    { "MIDIFX:21 11 41", true, { 1, 0, 3 } }, // minimised units
    { "MIDIFX:31 50 61 71 80 90", true, { 2, 4, 5, 6, 7, 8 } },
    { "", false, {} },
    { "MIDIFX:", false, {} },
    { "MIDIFX:95", true, { 8 } },
    { "MIDIFX:5", true, { 0 } },
    { "MIDIFX:20  10", true, { 1, 0, 0 } }, // empty token between
    { "MIDIFX:20\t10\n40", true, { 1, 0, 3 } },
    { "MIDIFX:x 3z 70", true, { 0, 0, 6 } }, // non-numeric tokens
    { "MIDIFX:00 99 100 -20 999999999999", true, { 0, 8, 8, 0, 8 } }, // unknown types
    { "ABCDEFG70 20", true, { 6, 1 } }, // prefix is not compared
};
} // namespace

TEST (RackOrder, ParsesTokensAsSpecified)
{
    for (const auto& c : orderCases)
    {
        SCOPED_TRACE (c.text);
        std::vector<int> types { 42 };
        EXPECT_EQ (VykMidiFX_MainEngine::parseOrderString (c.text, types), c.accepted);
        if (c.accepted)
            EXPECT_EQ (types, c.types);
        else
            EXPECT_EQ (types, std::vector<int> { 42 });
    }
}

TEST (RackOrder, LongOrderIsCapped)
{
    juce::String text ("MIDIFX:");
    for (int i = 0; i < 5000; ++i)
        text << "20 ";
    std::vector<int> types;
    ASSERT_TRUE (VykMidiFX_MainEngine::parseOrderString (text, types));
    EXPECT_EQ ((int) types.size(), VykMidiFX_MainEngine::maxOrderLength);

    Rig rig (text);
    rig.tp.setParamVal ("fx_tp", 1.0f);
    rig.notes = { note (10, 0.5f, 0, 1) };
    rig.block (256);
    EXPECT_EQ (rig.notes[0].note, 10 + VykMidiFX_MainEngine::maxOrderLength);
}

TEST (RackOrder, NoUnitRunsBeforeTheFirstOrder)
{
    Rig rig;
    rig.oct.setParamVal ("fx_oct", 1.0f);
    rig.notes = { note (60, 0.5f, 0, 1) };
    rig.block (256);
    EXPECT_EQ (rig.notes[0].note, 60);
    EXPECT_TRUE (rig.rack.getActiveOrder().empty());
}

TEST (RackOrder, EmptyTextsKeepTheOrderAndANewOrderTakesEffectNextBlock)
{
    Rig rig ("MIDIFX:20 10 40");
    rig.notes = {};
    rig.block (64);
    EXPECT_EQ (rig.rack.getActiveOrder(), (std::vector<int> { 1, 0, 3 }));

    for (const char* t : { "", "MIDIFX:" })
    {
        rig.setOrder (t);
        rig.block (64);
        EXPECT_EQ (rig.rack.getActiveOrder(), (std::vector<int> { 1, 0, 3 })) << t;
    }

    rig.setOrder ("MIDIFX:11");
    EXPECT_EQ (rig.rack.getActiveOrder(), (std::vector<int> { 1, 0, 3 })); // not before the next block
    rig.block (64);
    EXPECT_EQ (rig.rack.getActiveOrder(), (std::vector<int> { 0 }));
}

TEST (RackOrder, OrderValueChangeReachesTheRackThroughTheMessageLoop)
{
    Rig rig;
    rig.order = "MIDIFX:40 10";
    // The rack hears of the change from the message loop and takes it at a block start.
    EXPECT_TRUE (vyktest::waitUntil ([&rig]
                                     {
        rig.block (64);
        return rig.rack.getActiveOrder() == std::vector<int> { 3, 0 }; }));
}

// The units run in the order of the string: with C sharp blocked, transposing C up
// before the scale drops the note, after the scale it sounds as C sharp.
TEST (RackOrder, UnitsRunInStringOrder)
{
    struct Case
    {
        const char* order;
        int expected;
    };
    for (auto c : { Case { "MIDIFX:20 40", -1 }, Case { "MIDIFX:40 20", 61 }, Case { "MIDIFX:20 20 10 10", 86 } })
    {
        SCOPED_TRACE (c.order);
        Rig rig (c.order);
        rig.tp.setParamVal ("fx_tp", 1.0f);
        rig.oct.setParamVal ("fx_oct", 1.0f);
        rig.scale.setNewScaleWithString ("SCALE:0 -1 2 3 4 5 6 7 8 9 10 11");
        rig.notes = { note (60, 0.5f, 0, 1) };
        rig.block (256);
        EXPECT_EQ (rig.notes[0].note, c.expected);
    }
}

//==============================================================================
// Generated notes and their note-offs.
struct RackNotes : ::testing::Test
{
    Rig rig { "MIDIFX:30" };

    void SetUp() override
    {
        rig.harm.setParamVal ("fx_harm_pshift1", 7.0f);
        rig.harm.setParamVal ("fx_harm_pshift2", 7.0f);
    }
};

TEST_F (RackNotes, HarmonyNotesAreSentAtTheSourcePositionAndEndWithTheSourceNote)
{
    rig.notes = { note (60, 0.8f, 100, 5) };
    rig.block (512);
    auto ons = rig.ons();
    ASSERT_EQ (ons.size(), 2u);
    for (auto& m : ons)
    {
        EXPECT_EQ (m.note, 67);
        EXPECT_EQ (m.pos, 100);
        EXPECT_EQ (m.velocity, 102); // round (0.8 * 127)
    }
    EXPECT_EQ (rig.rack.getNumHeldHarmonyNotes(), 2);

    // An unrelated note-off ends nothing; the source's note-off ends both voices.
    rig.notes.clear();
    rig.offs = { { 99, 40, 50 } };
    rig.block (512);
    EXPECT_TRUE (rig.offsOut().empty());

    rig.offs = { { 5, 300, 60 } };
    rig.block (256);
    auto offs = rig.offsOut();
    ASSERT_EQ (offs.size(), 2u);
    EXPECT_EQ (offs[0].pos, 255); // offset beyond the block ends at its last sample
    EXPECT_EQ (rig.rack.getNumHeldHarmonyNotes(), 0);
}

// A harmony note ends at the source note's own note-off sample, wherever the block
// starts: at a block's first sample as anywhere else.
TEST_F (RackNotes, NoteOffPositionIsTheSourceOffsSample)
{
    struct Case
    {
        int offset;
        int expected;
    };
    for (auto c : { Case { 0, 0 }, Case { 1, 1 }, Case { 200, 200 }, Case { 255, 255 }, Case { 300, 255 } })
    {
        rig.notes = { note (60, 0.5f, 0, 9) };
        rig.offs.clear();
        rig.block (256);
        rig.notes.clear();
        rig.offs = { { 9, c.offset, 60 } };
        rig.block (256);
        auto offs = rig.offsOut();
        ASSERT_EQ (offs.size(), 2u);
        EXPECT_EQ (offs[0].pos, c.expected);
    }
}

TEST_F (RackNotes, HarmonyNotePositionsBeyondTheBlockAreSentAtItsLastSample)
{
    rig.notes = { note (60, 0.5f, 600, 1) };
    rig.block (512);
    for (auto& m : rig.ons())
        EXPECT_EQ (m.pos, 511);
}

// A unit after the harmonizer drops the source note: the note handler never ends it,
// yet the harmony notes made from it must end when the source would have ended.
TEST_F (RackNotes, HarmonyOfADroppedSourceStillEnds)
{
    rig.setOrder ("MIDIFX:30 40");
    rig.scale.setNewScaleWithString ("SCALE:-1 1 2 3 4 5 6 7 8 9 10 11"); // C blocked, G passes
    rig.notes = { note (60, 0.5f, 100, 3, 700) };
    rig.block (512);
    EXPECT_EQ (rig.notes[0].note, -1);
    EXPECT_EQ (rig.ons().size(), 2u);

    rig.notes.clear();
    int endedAt = -1, blocks = 0;
    while (rig.rack.getNumHeldHarmonyNotes() > 0 && blocks < 10)
    {
        rig.block (512);
        ++blocks;
        if (! rig.offsOut().empty())
            endedAt = blocks * 512 + rig.offsOut()[0].pos;
    }
    EXPECT_EQ (rig.rack.getNumHeldHarmonyNotes(), 0);
    // The source would have ended 700 - 5 samples after its start at 100.
    EXPECT_NEAR (endedAt, 100 + 695, 2);
}

TEST_F (RackNotes, ResetForgetsHeldNotesWithoutSendingOffs)
{
    rig.notes = { note (60, 0.5f, 0, 1) };
    rig.block (256);
    rig.rack.reset();
    EXPECT_EQ (rig.rack.getNumHeldHarmonyNotes(), 0);
    rig.notes.clear();
    rig.offs = { { 1, 10, 60 } };
    rig.block (256);
    EXPECT_TRUE (rig.offsOut().empty());
}

TEST_F (RackNotes, FullHeldListEndsItsOldestNoteInsteadOfGrowing)
{
    // Sources that never end fill the held list; it stays bounded and every note
    // that leaves it gets its note-off.
    int ons = 0, offs = 0;
    for (int b = 0; b < VykMidiFX_MainEngine::heldCapacity; ++b)
    {
        rig.notes = { note (60, 0.5f, 0, 1000 + b) };
        rig.block (64);
        ons += (int) rig.ons().size();
        offs += (int) rig.offsOut().size();
    }
    EXPECT_EQ (rig.rack.getNumHeldHarmonyNotes(), VykMidiFX_MainEngine::heldCapacity);
    EXPECT_EQ (ons - offs, VykMidiFX_MainEngine::heldCapacity);
}

TEST_F (RackNotes, GeneratedNotesEndOnTheChannelTheyStartedOn)
{
    // Harmony and echo notes started on channel 3 end there after a change to channel 9.
    rig.setOrder ("MIDIFX:30 70");
    rig.echo.setParamVal ("fx_necho_onoff", 1.0f);
    rig.channel = 3;
    rig.notes = { note (60, 0.8f, 10, 5) };
    rig.block (512);
    auto startChannels = [&]
    {
        std::vector<int> chs;
        for (const auto meta : rig.out)
            if (meta.getMessage().isNoteOn())
                chs.push_back (meta.getMessage().getChannel());
        return chs;
    };
    EXPECT_EQ (startChannels(), (std::vector<int> { 3, 3 }));

    // Echoes started later go out on channel 9; every note-off meets a sounding note-on
    // of its own channel.
    rig.channel = 9;
    rig.notes.clear();
    rig.offs = { { 5, 100, 60 } };
    std::map<std::pair<int, int>, int> sounding { { { 3, 67 }, 2 } };
    int echoOns = 0;
    for (int b = 0; b < 200; ++b)
    {
        rig.block (512);
        rig.offs.clear();
        for (const auto meta : rig.out)
        {
            const auto m = meta.getMessage();
            const std::pair<int, int> key { m.getChannel(), m.getNoteNumber() };
            if (m.isNoteOn())
            {
                EXPECT_EQ (m.getChannel(), 9);
                ++sounding[key];
                ++echoOns;
            }
            else if (m.isNoteOff())
            {
                EXPECT_GT (sounding[key], 0) << "note-off without a note-on: ch " << key.first << " note " << key.second;
                --sounding[key];
            }
        }
    }
    EXPECT_GT (echoOns, 0);
    for (const auto& [key, count] : sounding)
        EXPECT_EQ (count, 0) << "hanging: ch " << key.first << " note " << key.second;
    EXPECT_EQ (rig.rack.getNumHeldHarmonyNotes() + rig.rack.getNumHeldEchoNotes(), 0);
}

TEST_F (RackNotes, GeneratedNoteOnsAreNeverSilent)
{
    // Velocity ratios so small that the byte would round to 0 (a note-off to a receiver).
    rig.harm.setParamVal ("fx_harm_vel1", 0.001f);
    rig.harm.setParamVal ("fx_harm_vel2", 0.003f);
    rig.notes = { note (60, 0.5f, 0, 1) };
    rig.block (256);
    const auto ons = rig.ons();
    ASSERT_EQ (ons.size(), 2u);
    for (const auto& m : ons)
        EXPECT_EQ (m.velocity, 1);
}

//==============================================================================
// Units keep what they work out from their settings until one changes, and the echo
// lets blocks in which no step falls due only pass time. Played through settings
// changes, tempo and rate changes and a reset in the middle of the play, in block
// lengths that vary, the output is the one of working everything out in every block.
TEST (RackShortcuts, KeptSettingsPlayAsIfWorkedOutEveryBlock)
{
    struct Change
    {
        int block;
        const char* id; // nullptr: only the tempo, the rate or a reset
        float value;
        double samplesPerBeat = 0.0; // 0: as it was
        double rate = 0.0; // 0: as it was
        bool reset = false;
        const char* order = nullptr; // another order of units
    };
    struct Case
    {
        const char* name;
        std::vector<Change> changes;
        long noteLength = 1000; // 0: the note-offs are lost
        int chord = 1;
    };
    const Case cases[] = {
        { "echo delay", { { 240, "fx_necho_delay_stime", 2 }, { 540, "fx_necho_offset", -0.5f } } },
        { "echo step shift and repeats", { { 180, "fx_necho_stepshift2", 0.7f }, { 360, "fx_necho_repeat", 1 }, { 600, "fx_necho_repeat", 6 } } },
        { "echo step switched off", { { 210, "fx_necho_steponoff1", 0 }, { 420, "fx_necho_pitch", 5 } } },
        { "tempo", { { 198, nullptr, 0, 18000.0 }, { 462, nullptr, 0, 30000.0 } } },
        { "free delay and rate", { { 120, "fx_necho_delay_sync", 0 }, { 300, "fx_necho_delay_ftime", 0.3f }, { 480, nullptr, 0, 0.0, 44100.0 } } },
        { "echo off and on", { { 270, "fx_necho_onoff", 0 }, { 312, "fx_necho_onoff", 1 } } },
        { "controllers", { { 150, "fx_midictrl_mw", 0.4f }, { 330, "fx_midictrl_pbmax", 0.5f }, { 390, "fx_ccctrl_val1", 0.9f }, { 450, "fx_ccctrl_target2", 12 }, { 510, "fx_ccctrl_val1min", 0.2f } } },
        { "controllers routed and unrouted", { { 180, "fx_midictrl_at_modsrc1", 2 }, { 180, "fx_midictrl_at_moddep1", 0.7f }, { 360, "fx_midictrl_at_moddep1", 0.0f }, { 240, "fx_ccctrl_val1_modsrc1", 2 }, { 240, "fx_ccctrl_val1_moddep1", -0.5f }, { 570, "fx_ccctrl_val1_modsrc1", 0 } } },
        { "reset", { { 300, nullptr, 0, 0.0, 0.0, true } } },
        { "velocity scatter", { { 120, "fx_vel_rnd", 0.6f }, { 420, "fx_vel_rnd", 0.2f } } },
        // Units that send on their own clock, and the echo while it holds echoes, leave
        // the rack and come back.
        { "order", { { 200, nullptr, 0, 0.0, 0.0, false, "MIDIFX:30 50 10" }, { 330, nullptr, 0, 0.0, 0.0, false, "MIDIFX:80 30 70 50" }, { 460, nullptr, 0, 0.0, 0.0, false, "MIDIFX:90 90 30" }, { 610, nullptr, 0, 0.0, 0.0, false, "MIDIFX:70 30 50 70 80 90" } } },
        // Echoes that start before their source ends learn their length later.
        { "notes longer than the delay", { { 240, "fx_necho_delay_stime", 1 }, { 500, nullptr, 0, 20000.0 } }, 7500 },
        // Sources that never end: the oldest makes room once too many are listed.
        { "note-offs lost", { { 300, "fx_necho_repeat", 7 } }, 0, 8 },
    };
    const int lengths[] = { 1, 7, 63, 130, 333, 512, 17, 255 };

    for (const auto& c : cases)
    {
        auto play = [&c, &lengths] (bool skip)
        {
            Rig rig ("MIDIFX:30 50 70 80 90");
            rig.rack.skipQuietBlocks = skip;
            rig.harm.setParamVal ("fx_harm_pshift1", 4.0f);
            rig.echo.setParamVal ("fx_necho_repeat", 3.0f);
            rig.midiCtrl.setParamVal ("fx_midictrl_mw", 0.2f);
            rig.midiCtrl.setParamVal ("fx_midictrl_pb", -0.3f);
            rig.cc.setParamVal ("fx_ccctrl_target1", 21.0f);
            rig.cc.setParamVal ("fx_ccctrl_val1", 0.5f);
            dynamic_cast<VykMidiFX_VeloEngine&> (rig.rack.getUnit (VykMidiFX_MainEngine::velocity)).random.setSeed (5);
            juce::String text;
            long start = 0;
            for (int b = 0; b < 800; ++b)
            {
                const int n = lengths[(size_t) b % std::size (lengths)];
                for (const auto& ch : c.changes)
                {
                    if (ch.block != b)
                        continue;
                    if (ch.id != nullptr)
                        for (auto* model : std::initializer_list<MidiFxDataModelBase*> { &rig.echo, &rig.midiCtrl, &rig.cc, &rig.velo })
                            model->setParamVal (ch.id, ch.value);
                    if (ch.samplesPerBeat > 0.0)
                        rig.samplesPerBeat = ch.samplesPerBeat;
                    if (ch.rate > 0.0)
                        rig.rack.prepare ({ ch.rate, 4096, 2 });
                    if (ch.reset)
                        rig.rack.reset();
                    if (ch.order != nullptr)
                        rig.rack.setOrder (ch.order);
                }
                // A modulation that moves, for the routed controllers.
                rig.setMod (1, (float) (b % 7) / 7.0f);
                // A note every 3000 samples, with a rest long enough for every echo to end.
                auto plays = [] (long t)
                { return t < 60000 || t >= 100000; };
                rig.notes.clear();
                rig.offs.clear();
                for (long t = (start + 2999) / 3000 * 3000; t < start + n; t += 3000)
                    for (int k = 0; k < c.chord && plays (t); ++k)
                        rig.notes.push_back (note (48 + (int) (t / 3000) % 12 + 3 * k, 0.7f, (int) (t - start), (int) (t / 3000) * c.chord + k + 1));
                const long length = c.noteLength;
                for (long t = (start + 2999 - length) / 3000 * 3000 + length; length > 0 && t < start + n; t += 3000)
                    if (t >= length && plays (t - length))
                        rig.offs.push_back ({ (int) ((t - length) / 3000) + 1, (int) (t - start) + 1, 0 });
                rig.block (n);
                for (const auto meta : rig.out)
                {
                    text << (start + meta.samplePosition) << ":";
                    for (int i = 0; i < meta.numBytes; ++i)
                        text << juce::String::toHexString (meta.data[i]);
                    text << " ";
                }
                start += n;
            }
            return text;
        };
        const auto everyBlock = play (false);
        EXPECT_GT (everyBlock.length(), 2000) << c.name;
        EXPECT_EQ (everyBlock, play (true)) << c.name;
    }
}

// Values that act on a note (pitch shifts, the root, harmony voices, velocity window and
// scatter, chance and target range) are read at the note's own sample, and the random
// units draw once per note in the order the notes sound from a seed set once. So a song
// plays the same at every block size: notes at and near block starts, several notes and
// echoes in one block, modulation that changes every few samples.
TEST (RackUnits, NotesMeetTheirOwnModulationAndDrawsInEveryBlockSize)
{
    struct Case
    {
        const char* what;
        const char* order;
        std::vector<std::pair<const char*, float>> settings;
    };
    const Case cases[] = {
        { "octave", "MIDIFX:10", { { "fx_oct_modsrc1", 1 }, { "fx_oct_moddep1", 1 } } },
        { "transpose", "MIDIFX:20", { { "fx_tp_modsrc1", 1 }, { "fx_tp_moddep1", 0.8f } } },
        { "harmonizer voices", "MIDIFX:30", { { "fx_harm_pshift1_modsrc1", 1 }, { "fx_harm_pshift1_moddep1", 0.7f }, { "fx_harm_vel1_modsrc1", 1 }, { "fx_harm_vel1_moddep1", -0.6f } } },
        { "scale root", "MIDIFX:40", { { "fx_scale_root_modsrc1", 1 }, { "fx_scale_root_moddep1", 1 } } },
        { "velocity window", "MIDIFX:50", { { "fx_vel_rnghi", 0.6f }, { "fx_vel_rnghi_modsrc1", 1 }, { "fx_vel_rnghi_moddep1", 0.9f }, { "fx_vel_rnglo_modsrc1", 1 }, { "fx_vel_rnglo_moddep1", 0.4f } } },
        { "velocity scatter over echoes", "MIDIFX:70 50", { { "fx_vel_rnd", 0.6f }, { "fx_vel_rnd_modsrc1", 1 }, { "fx_vel_rnd_moddep1", 0.5f }, { "fx_necho_repeat", 3 }, { "fx_necho_delay_sync", 0 } } },
        { "chance and target range", "MIDIFX:60", { { "fx_chance_ch", 0.5f }, { "fx_chance_ch_modsrc1", 1 }, { "fx_chance_ch_moddep1", 0.5f }, { "fx_chance_tarhi_modsrc1", 1 }, { "fx_chance_tarhi_moddep1", -0.8f } } },
        { "chance over harmony and echoes", "MIDIFX:30 70 60", { { "fx_chance_ch", 0.5f }, { "fx_harm_pshift2", 7 }, { "fx_necho_repeat", 3 }, { "fx_necho_delay_sync", 0 } } },
    };
    fxtest::Timeline t;
    t.length = 20000;
    int id = 0;
    for (long at : { 0L, 1L, 63L, 64L, 100L, 332L, 333L, 334L, 511L, 512L, 999L, 1000L, 2500L, 4095L, 4096L, 4097L, 7000L, 7001L, 12000L })
    {
        ++id;
        t.notes.push_back ({ at, 48 + (id * 7) % 30, 0.3f + 0.03f * (float) id, id, 40 + 37 * id });
    }
    // Steps of a few samples: a reading anywhere but at the note's own sample differs.
    t.source1 = [] (long s)
    { return (float) ((s * 7919) % 23) / 11.0f - 1.0f; };

    for (const auto& c : cases)
    {
        std::vector<std::string> first;
        for (int size : fxtest::blockSizes())
        {
            SCOPED_TRACE (std::string (c.what) + ", blocks of " + std::to_string (size));
            Rig rig (c.order);
            rig.echo.setParamVal ("fx_necho_delay_ftime", 0.0f); // 1440 samples when free
            for (auto* model : std::initializer_list<MidiFxDataModelBase*> { &rig.oct, &rig.tp, &rig.harm, &rig.scale, &rig.velo, &rig.chance, &rig.echo })
                for (const auto& [pid, v] : c.settings)
                    model->setParamVal (pid, v);
            dynamic_cast<VykMidiFX_TrigChanceEngine&> (rig.rack.getUnit (VykMidiFX_MainEngine::noteChance)).random.setSeed (23);
            dynamic_cast<VykMidiFX_VeloEngine&> (rig.rack.getUnit (VykMidiFX_MainEngine::velocity)).random.setSeed (29);
            const auto played = fxtest::playTimeline (rig, t, size);
            if (first.empty())
                first = played;
            EXPECT_EQ (played, first);
        }
        // The case plays something the blocks could get wrong.
        EXPECT_FALSE (first.empty()) << c.what;
    }
}
