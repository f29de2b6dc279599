/*
 * Drives the complete rack over many blocks of random notes and checks that it leaves no note
 * hanging, does not allocate, free or lock while processing, and keeps its output valid when given
 * bad arguments. Player stands in for the engine around the rack: it makes notes, calls
 * processBlock, works out which notes end in this block, and hands those to processNoteOff. The
 * order matters, since the note-offs are derived from the notes as the rack left them.
 */
#include "FxTestRig.h"
#include <optional>
#include "support/RtHooks.h"

using fxtest::note;
using fxtest::Rig;

namespace
{
// Plays a stream of notes through the rack like the main engine and a simple note
// handler would: sequencer notes end after their gate, and their note-offs reach the
// rack's note-off stage.
struct Player
{
    Rig& rig;
    juce::Random rnd;
    struct Active
    {
        int id;
        // Samples until the note ends, counted from the start of the next block to be handled.
        int remaining;
        int note;
    };
    std::vector<Active> active;
    // IDs only go up and are not reused, so a note-off cannot be mistaken for that of an earlier
    // note.
    int nextId = 1;
    int generatedOns = 0, generatedOffs = 0;
    bool countRackCalls = false;
    vykrt::Counts rackCounts; // what the rack's calls allocated, freed and locked

    Player (Rig& r, juce::int64 seed) : rig (r), rnd (seed) { active.reserve (256); }

    void block (int n, bool withNotes)
    {
        rig.notes.clear();
        // About one block in three gets notes, and then one to three of them, as k runs from its
        // random start down to 0.
        if (withNotes && rnd.nextInt (3) == 0)
            for (int k = rnd.nextInt (3); k >= 0; --k)
                rig.notes.push_back (note (36 + rnd.nextInt (60), 0.2f + 0.8f * rnd.nextFloat(), rnd.nextInt (n),
                                           nextId++, 200 + rnd.nextInt (4000)));

        rig.out.clear();
        rig.echoOffs.clear();
        juce::dsp::AudioBlock<float> all (rig.mod);
        auto view = all.getSubBlock (0, (size_t) n);
        {
            // The optional lets counting be switched at run time while its scope still covers the
            // rack call alone, so the player's own vectors do not add to the counts.
            std::optional<vykrt::ScopedCount> count;
            if (countRackCalls)
                count.emplace (rackCounts);
            rig.rack.processBlock (rig.in, rig.out, Rig::noteHandler(), rig.notes, view, rig.keys, 1, rig.samplesPerBeat, n);
        }

        // Reads the notes after the rack has edited them: a note turned into a rest is not tracked
        // and gets no note-off. Offset 10 with gate 200 ends after 10 + 195 = 205 samples.
        for (auto& e : rig.notes)
            if (e.note >= 0 && e.gateLength >= 0 && e.sampleOffset >= 0)
                active.push_back ({ e.noteId, e.sampleOffset + juce::jmax (1, e.gateLength - 5), e.note });

        rig.offs.clear();
        for (size_t i = 0; i < active.size();)
        {
            const int r = active[i].remaining;
            active[i].remaining -= n;
            if (active[i].remaining <= 0)
            {
                // The note-off falls on the last sample of the note: 205 left in a block of 512
                // gives offset 204. With 600 left, the first block leaves 88 and the next one ends
                // the note at 87.
                rig.offs.push_back ({ active[i].id, r > 0 ? juce::jmin (r, n) - 1 : 0, active[i].note });
                // Erasing moves the next note into place i, so the index must not advance here.
                active.erase (active.begin() + (std::ptrdiff_t) i);
            }
            else
                ++i;
        }
        {
            std::optional<vykrt::ScopedCount> count;
            if (countRackCalls)
                count.emplace (rackCounts);
            rig.rack.processNoteOff (rig.out, rig.offs, rig.echoOffs, 1, n);
        }

        for (auto& m : rig.msgs())
            (m.on ? generatedOns : generatedOffs) += 1;
    }
};

void setEverythingUp (Rig& rig)
{
    rig.harm.setParamVal ("fx_harm_pshift1", 7.0f);
    rig.harm.setParamVal ("fx_harm_pshift2", -5.0f);
    rig.echo.setParamVal ("fx_necho_delay_stime", 1.0f);
    rig.echo.setParamVal ("fx_necho_repeat", 3.0f);
    rig.echo.setParamVal ("fx_necho_pitch", 1.0f);
    // Five of the twelve entries are -1, so many notes become rests inside the rack, before or
    // after other units have seen them, depending on the order.
    rig.scale.setNewScaleWithString ("SCALE:0 -1 2 -1 4 5 -1 7 -1 9 -1 11");
    rig.chance.setParamVal ("fx_chance_ch", 0.5f);
    rig.tp.setParamVal ("fx_tp", 2.0f);
    rig.oct.setParamVal ("fx_oct", 1.0f);
    rig.midiCtrl.setParamVal ("fx_midictrl_mw_modsrc1", 1.0f);
    rig.midiCtrl.setParamVal ("fx_midictrl_mw_moddep1", 1.0f);
    rig.cc.setParamVal ("fx_ccctrl_target1", 20.0f);
    rig.cc.setParamVal ("fx_ccctrl_val1_modsrc1", 1.0f);
    rig.cc.setParamVal ("fx_ccctrl_val1_moddep1", 1.0f);
}
} // namespace

// Whatever the order, every generated note-on is matched by a note-off once the
// notes stop, and nothing stays held.
TEST (RackSafety, NoStuckNotesForAnyUnitOrder)
{
    juce::Random orders (11);
    for (int trial = 0; trial < 40; ++trial)
    {
        juce::String text ("MIDIFX:");
        const int length = 1 + orders.nextInt (12);
        // Units are drawn with repetition, so an order may hold the same unit several times and
        // leave others out.
        for (int i = 0; i < length; ++i)
            text << (orders.nextInt (vykrack::numUnitTypes) + 1) << "0 ";
        SCOPED_TRACE (text);

        Rig rig (text.trimEnd());
        setEverythingUp (rig);
        Player player (rig, trial);
        for (int b = 0; b < 200; ++b)
        {
            rig.setMod (0, (float) (b % 10) / 10.0f);
            player.block (256 + 128 * (b % 3), true);
        }
        // The longest gate is 4199 samples, which nine of these blocks cover; the rest of the
        // 204800 samples give the echoes time to run out.
        for (int b = 0; b < 400; ++b)
            player.block (512, false);

        EXPECT_EQ (rig.rack.getNumHeldHarmonyNotes(), 0);
        EXPECT_EQ (rig.rack.getNumHeldEchoNotes(), 0);
        EXPECT_EQ (player.generatedOns, player.generatedOffs);
    }
}

TEST (RackSafety, NoAllocationPerBlock)
{
    Rig rig ("MIDIFX:30 70 20 10 40 50 60 80 90 30");
    setEverythingUp (rig);
    // The containers handed to the rack get their room beforehand, so their growth is not counted
    // against it.
    rig.out.ensureSize (1 << 16);
    rig.echoOffs.reserve (1024);
    rig.offs.reserve (256);
    rig.notes.reserve (100);
    Player player (rig, 5);
    player.countRackCalls = true;

    // A curve and a new order arrive from the message thread between blocks.
    juce::Array<float> curve;
    curve.insertMultiple (0, 0.5f, MidiFxVeloData::curveSize);
    for (int b = 0; b < 300; ++b)
    {
        // These updates run outside the counted scope. What is measured is how the rack picks them
        // up in its next block.
        if (b == 100)
            rig.velo.setArray (curve);
        if (b == 150)
            rig.setOrder ("MIDIFX:70 30 40");
        if (b == 160)
            rig.scale.setNewScaleWithString ("SCALE:0 0 2 2 4 5 6 7 8 9 10 11");
        player.block (512, b < 250);
    }
    EXPECT_EQ (player.rackCounts.allocations, 0);
    EXPECT_EQ (player.rackCounts.frees, 0);
    EXPECT_EQ (player.rackCounts.locks, 0);
}

TEST (RackSafety, BadBlockArgumentsAreHarmless)
{
    Rig rig ("MIDIFX:30 70 80 90");
    setEverythingUp (rig);
    rig.samplesPerBeat = std::numeric_limits<double>::quiet_NaN();
    rig.channel = 99;
    // Covers an infinite velocity, a note above 127 and an offset far beyond the block, which is
    // only one sample long.
    rig.notes = { note (60, std::numeric_limits<float>::infinity(), 0, 1), note (200, 0.5f, 3, 2), note (60, 0.5f, 9999, 3) };
    rig.block (1);
    rig.notes.clear();
    rig.block (0);
    rig.offs = { { 1, -5, 60 }, { 2, 1 << 30, 0 }, { 3, 0, 0 } };
    rig.block (64);
    for (const auto meta : rig.out)
    {
        EXPECT_GE (meta.samplePosition, 0);
        EXPECT_LT (meta.samplePosition, 64);
        // The channel was set to 99, so messages must come out on 16, the highest MIDI channel.
        EXPECT_EQ (meta.getMessage().getChannel(), 16);
    }
}
