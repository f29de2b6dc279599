#include "FxTestRig.h"

using fxtest::note;
using fxtest::Rig;

namespace
{
struct Ctl
{
    int type;
    int number;
    int value;
    int pos;
}; // type 0 controller, 1 pressure, 2 bend

std::vector<Ctl> controls (const juce::MidiBuffer& buffer)
{
    std::vector<Ctl> r;
    for (const auto meta : buffer)
    {
        const auto m = meta.getMessage();
        if (m.isController())
            r.push_back ({ 0, m.getControllerNumber(), m.getControllerValue(), meta.samplePosition });
        else if (m.isChannelPressure())
            r.push_back ({ 1, 0, m.getChannelPressureValue(), meta.samplePosition });
        else if (m.isPitchWheel())
            r.push_back ({ 2, 0, m.getPitchWheelValue(), meta.samplePosition });
    }
    return r;
}
} // namespace

TEST (MidiCtrlUnit, MappedValues)
{
    struct Case
    {
        const char* id;
        float v;
        const char* minId;
        float minV;
        const char* maxId;
        float maxV;
        int type;
        int expected;
    };
    const Case cases[] = {
        { "fx_midictrl_mw", 0.5f, "fx_midictrl_mwmin", 0.2f, "fx_midictrl_mwmax", 1.0f, 0, 76 },
        { "fx_midictrl_mw", 1.0f, "fx_midictrl_mwmin", 0.0f, "fx_midictrl_mwmax", 0.5f, 0, 64 },
        { "fx_midictrl_at", 0.5f, "fx_midictrl_atmin", 0.2f, "fx_midictrl_atmax", 1.0f, 1, 76 },
        { "fx_midictrl_pb", 1.0f, "fx_midictrl_pbmax", 1.0f, "fx_midictrl_pbmax", 1.0f, 2, 16383 },
        { "fx_midictrl_pb", -1.0f, "fx_midictrl_pbmax", 1.0f, "fx_midictrl_pbmax", 1.0f, 2, 0 },
        { "fx_midictrl_pb", 0.5f, "fx_midictrl_pbmax", 0.5f, "fx_midictrl_pbmax", 0.5f, 2, 8192 + 2048 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " " << c.v);
        Rig rig ("MIDIFX:80");
        rig.channel = 3;
        rig.midiCtrl.setParamVal (c.id, c.v);
        rig.midiCtrl.setParamVal (c.minId, c.minV);
        rig.midiCtrl.setParamVal (c.maxId, c.maxV);
        rig.block (512);
        auto ctl = controls (rig.out);
        ASSERT_EQ (ctl.size(), 1u);
        EXPECT_EQ (ctl[0].type, c.type);
        if (c.type == 0)
        {
            EXPECT_EQ (ctl[0].number, 1);
        }
        EXPECT_EQ (ctl[0].value, c.expected);
        for (const auto meta : rig.out)
            EXPECT_EQ (meta.getMessage().getChannel(), 3);
    }
}

TEST (MidiCtrlUnit, SendIntervalFollowsElevenMilliseconds)
{
    struct Case
    {
        int block;
        std::vector<bool> sends;
    };
    // 48 kHz: 528 samples between messages.
    const Case cases[] = { { 256, { true, false, true, false, true, false } },
                           { 512, { true, true, true, true, true, true } },
                           { 128, { true, false, false, false, true, false } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.block);
        Rig rig ("MIDIFX:80");
        std::vector<bool> sends;
        for (size_t b = 0; b < c.sends.size(); ++b)
        {
            // A new value every block, so only the interval holds messages back.
            rig.midiCtrl.setParamVal ("fx_midictrl_mw", 0.1f + 0.1f * (float) b);
            rig.block (c.block);
            sends.push_back (! controls (rig.out).empty());
        }
        EXPECT_EQ (sends, c.sends);
    }
}

TEST (MidiCtrlUnit, MessagePositionIsWhereTheIntervalRanOut)
{
    Rig rig ("MIDIFX:80");
    rig.midiCtrl.setParamVal ("fx_midictrl_mw", 0.3f);
    rig.block (512);
    EXPECT_EQ (controls (rig.out)[0].pos, 0);
    rig.midiCtrl.setParamVal ("fx_midictrl_mw", 0.4f);
    rig.block (512);
    EXPECT_EQ (controls (rig.out)[0].pos, 16); // 528 - 512
}

TEST (MidiCtrlUnit, OnlyChangesAreSentAndResetResendsTheWheel)
{
    Rig rig ("MIDIFX:80");
    rig.midiCtrl.setParamVal ("fx_midictrl_mw", 0.5f);
    rig.midiCtrl.setParamVal ("fx_midictrl_at", 0.5f);
    rig.midiCtrl.setParamVal ("fx_midictrl_pb", 0.5f);
    rig.block (1024);
    EXPECT_EQ (controls (rig.out).size(), 3u);
    for (int b = 0; b < 5; ++b)
    {
        rig.block (1024);
        EXPECT_TRUE (controls (rig.out).empty());
    }
    rig.rack.reset();
    rig.block (1024);
    auto ctl = controls (rig.out);
    ASSERT_EQ (ctl.size(), 1u);
    EXPECT_EQ (ctl[0].type, 0);
}

TEST (MidiCtrlUnit, ModulatedWheelAndBend)
{
    Rig rig ("MIDIFX:80");
    rig.midiCtrl.setParamVal ("fx_midictrl_mw_modsrc1", 5.0f);
    rig.midiCtrl.setParamVal ("fx_midictrl_mw_moddep1", 1.0f);
    rig.midiCtrl.setParamVal ("fx_midictrl_pb_modsrc2", 5.0f);
    rig.midiCtrl.setParamVal ("fx_midictrl_pb_moddep2", -1.0f);
    rig.setMod (4, 0.25f);
    rig.block (512);
    auto ctl = controls (rig.out);
    ASSERT_EQ (ctl.size(), 2u);
    EXPECT_EQ (ctl[0].value, 32); // round (0.25 * 127)
    EXPECT_EQ (ctl[1].value, 8192 - 4096); // bend -0.5
}

// Deleting a unit from the rack sets its settings back to their defaults, with the power
// on (the unit's panel does it), and takes it out of the rack's order; the last unit of
// the rack stays in the order (an empty order changes nothing) and plays its defaults.
// Either way, and switched off, the unit lets go of what it held, at the same pace, and
// sends nothing after; and so it must when the transport was stopped at the time, so that
// the rack is reset (as every start resets it) before it plays again.
TEST (ControllerUnits, SwitchedOffOrDeletedTheyLetGoAlike)
{
    struct Case
    {
        const char* what;
        const char* unitToken;
        std::vector<std::pair<const char*, float>> settings;
        std::vector<Ctl> released; // after the switch-off (positions not compared)
    };
    const Case cases[] = {
        { "wheel, pressure and bend held", "80", { { "fx_midictrl_mw", 0.5f }, { "fx_midictrl_at", 0.5f }, { "fx_midictrl_pb", 0.5f } }, { { 0, 1, 0, 0 }, { 1, 0, 0, 0 }, { 2, 0, 8192, 0 } } },
        { "the bend alone", "80", { { "fx_midictrl_pb", -0.25f } }, { { 2, 0, 8192, 0 } } },
        { "a wheel at its minimum", "80", { { "fx_midictrl_mwmin", 0.3f } }, { { 0, 1, 0, 0 } } },
        { "a modulated wheel", "80", { { "fx_midictrl_mw_modsrc1", 5.0f }, { "fx_midictrl_mw_moddep1", 1.0f } }, { { 0, 1, 0, 0 } } },
        { "nothing sent", "80", {}, {} },
        // A deleted CC unit's slots are all off: it lets go of nothing, however it leaves.
        { "the CC unit's slots", "90", { { "fx_ccctrl_target1", 8.0f }, { "fx_ccctrl_val1", 0.5f }, { "fx_ccctrl_target2", 12.0f }, { "fx_ccctrl_val2", 1.0f } }, {} },
    };
    enum How
    {
        switchedOff,
        deleted, // out of the order, beside an octave unit that stays
        deletedLast // the order keeps it
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const bool isCc = juce::String (c.unitToken) == "90";
        // Blocks of 256 samples: the units send in every second one (528 samples apart).
        const auto play = [&] (How how, bool stopped)
        {
            Rig rig (how == deletedLast ? juce::String ("MIDIFX:") + c.unitToken : juce::String ("MIDIFX:10 ") + c.unitToken);
            rig.setMod (4, 0.25f);
            MidiFxDataModelBase& unit = isCc ? (MidiFxDataModelBase&) rig.cc : rig.midiCtrl;
            const auto& decl = isCc ? vykparams::MidiCc::declare() : vykparams::MidiCtrl::declare();
            for (const auto& [id, v] : c.settings)
                unit.setParamVal (id, v);
            rig.block (256);
            rig.block (256);
            if (how == switchedOff)
            {
                unit.setParamVal (decl[0].id, 0.0f);
            }
            else
            {
                for (int i = 1; i < decl.size(); ++i) // the power stays on
                    unit.setParamVal (decl[i].id, decl[i].def);
                rig.setOrder (how == deleted ? "MIDIFX:10" : "");
            }
            if (stopped)
                rig.rack.reset();
            std::vector<Ctl> sent;
            for (int b = 0; b < 8; ++b)
            {
                rig.block (256);
                for (auto m : controls (rig.out))
                {
                    m.pos += 256 * b;
                    sent.push_back (m);
                }
            }
            return sent;
        };
        for (const bool stopped : { false, true })
        {
            SCOPED_TRACE (stopped ? "while stopped" : "while playing");
            const auto off = play (switchedOff, stopped);
            ASSERT_EQ (off.size(), c.released.size());
            for (size_t k = 0; k < off.size(); ++k)
            {
                EXPECT_EQ (off[k].type, c.released[k].type) << k;
                EXPECT_EQ (off[k].number, c.released[k].number) << k;
                EXPECT_EQ (off[k].value, c.released[k].value) << k;
            }
            for (const How how : { deleted, deletedLast })
            {
                SCOPED_TRACE (how == deleted ? "deleted" : "deleted as the last unit");
                const auto gone = play (how, stopped);
                ASSERT_EQ (gone.size(), off.size());
                for (size_t k = 0; k < off.size(); ++k)
                {
                    EXPECT_EQ (gone[k].type, off[k].type) << k;
                    EXPECT_EQ (gone[k].value, off[k].value) << k;
                    EXPECT_EQ (gone[k].pos, off[k].pos) << k;
                }
            }
        }
    }
}

// Out of the rack, the unit lets go once, at the first sample after the start, and then
// sends nothing; put back with its wheel still set, it sends the wheel again.
TEST (ControllerUnits, OutOfTheRackTheyLetGoOnce)
{
    Rig rig ("MIDIFX:10 80");
    rig.midiCtrl.setParamVal ("fx_midictrl_mw", 0.5f);
    rig.block (1024);
    ASSERT_EQ (controls (rig.out).size(), 1u);
    rig.setOrder ("MIDIFX:10");
    rig.rack.reset();
    rig.block (1024);
    ASSERT_EQ (controls (rig.out).size(), 1u);
    EXPECT_EQ (controls (rig.out)[0].value, 0);
    EXPECT_EQ (controls (rig.out)[0].pos, 0); // the first sample after the start
    for (int b = 0; b < 4; ++b)
    {
        rig.block (1024);
        EXPECT_TRUE (controls (rig.out).empty());
    }
    rig.setOrder ("MIDIFX:10 80");
    rig.block (1024);
    ASSERT_EQ (controls (rig.out).size(), 1u);
    EXPECT_EQ (controls (rig.out)[0].value, 64);
}

TEST (MidiCtrlUnit, SwitchedOnAgainItSendsItsValuesAgain)
{
    Rig rig ("MIDIFX:80");
    rig.midiCtrl.setParamVal ("fx_midictrl_mw", 0.5f);
    rig.block (1024);
    rig.midiCtrl.setParamVal ("fx_midictrl_onoff", 0.0f);
    rig.block (1024);
    ASSERT_EQ (controls (rig.out).size(), 1u);
    EXPECT_EQ (controls (rig.out)[0].value, 0);
    rig.midiCtrl.setParamVal ("fx_midictrl_onoff", 1.0f);
    rig.block (1024);
    ASSERT_EQ (controls (rig.out).size(), 1u);
    EXPECT_EQ (controls (rig.out)[0].value, 64);
}

//==============================================================================
TEST (MidiCcUnit, SlotTargetsAndValues)
{
    Rig rig ("MIDIFX:90");
    auto& d = rig.cc;
    d.setParamVal ("fx_ccctrl_val1", 0.5f); // target 0: off
    d.setParamVal ("fx_ccctrl_target2", 1.0f);
    d.setParamVal ("fx_ccctrl_val2", 0.5f);
    d.setParamVal ("fx_ccctrl_target3", 128.0f);
    d.setParamVal ("fx_ccctrl_val3", 1.0f);
    d.setParamVal ("fx_ccctrl_val3min", 0.25f);
    d.setParamVal ("fx_ccctrl_val3max", 0.5f);
    d.setParamVal ("fx_ccctrl_target4", 128.0f); // same target: both send, in slot order
    d.setParamVal ("fx_ccctrl_val4", 0.1f);
    rig.block (512);
    auto ctl = controls (rig.out);
    ASSERT_EQ (ctl.size(), 3u);
    EXPECT_EQ (ctl[0].number, 0);
    EXPECT_EQ (ctl[0].value, 64);
    EXPECT_EQ (ctl[1].number, 127);
    EXPECT_EQ (ctl[1].value, 79); // 0.625
    EXPECT_EQ (ctl[2].number, 127);
    EXPECT_EQ (ctl[2].value, 13);

    rig.block (512);
    EXPECT_TRUE (controls (rig.out).empty());
    d.setParamVal ("fx_ccctrl_val2", 0.6f);
    rig.block (512);
    ctl = controls (rig.out);
    ASSERT_EQ (ctl.size(), 1u);
    EXPECT_EQ (ctl[0].value, 76);
}

TEST (MidiCcUnit, IntervalAndModulation)
{
    Rig rig ("MIDIFX:90", 44100.0);
    rig.cc.setParamVal ("fx_ccctrl_target1", 75.0f);
    rig.cc.setParamVal ("fx_ccctrl_val1_modsrc2", 12.0f);
    rig.cc.setParamVal ("fx_ccctrl_val1_moddep2", 1.0f);
    // 44.1 kHz: 485 samples between messages; with 128-sample blocks the countdown
    // runs out in blocks 0, 3 (-27) and 7 (-54).
    std::vector<int> sentIn;
    for (int b = 0; b < 9; ++b)
    {
        rig.setMod (11, 0.1f * (float) (b + 1));
        rig.block (128);
        if (! controls (rig.out).empty())
        {
            sentIn.push_back (b);
            EXPECT_EQ (controls (rig.out)[0].number, 74);
        }
    }
    EXPECT_EQ (sentIn, (std::vector<int> { 0, 3, 7 }));
}

// The send clock's moments lie 528 samples apart at 48 kHz from the start. Every moment
// sends (here the modulation changes at each), at its own sample, with the modulation
// read at that sample: however many moments a block holds, and when the clock runs out
// exactly at a block's end.
TEST (ControllerUnits, EveryMomentSendsAtItsOwnSampleInEveryBlockSize)
{
    struct Case
    {
        const char* what;
        const char* order;
        std::vector<std::pair<const char*, float>> settings;
    };
    const Case cases[] = {
        { "MIDI control", "MIDIFX:80", { { "fx_midictrl_mw_modsrc1", 1.0f }, { "fx_midictrl_mw_moddep1", 1.0f } } },
        { "MIDI CC", "MIDIFX:90", { { "fx_ccctrl_target1", 21.0f }, { "fx_ccctrl_val1_modsrc1", 1.0f }, { "fx_ccctrl_val1_moddep1", 1.0f } } },
    };
    std::vector<long> moments;
    for (long t = 0; t < 12000; t += 528)
        moments.push_back (t);
    for (const auto& c : cases)
    {
        std::vector<std::string> first;
        for (int size : fxtest::blockSizes())
        {
            SCOPED_TRACE (std::string (c.what) + ", blocks of " + std::to_string (size));
            Rig rig (c.order);
            for (const auto& [id, v] : c.settings)
            {
                rig.midiCtrl.setParamVal (id, v);
                rig.cc.setParamVal (id, v);
            }
            fxtest::Timeline t;
            t.length = 12000;
            // A ramp that starts again at every moment: a reading anywhere but at the
            // moment's own sample sends another value.
            t.source1 = [] (long s)
            { return s % 528 == 0 ? 0.1f + 0.8f * (float) (s / 528) / 23.0f : 0.0f; };
            const auto played = fxtest::playTimeline (rig, t, size);
            std::vector<long> sent;
            for (const auto& p : played)
                sent.push_back (std::stol (p));
            EXPECT_EQ (sent, moments);
            if (first.empty())
                first = played;
            EXPECT_EQ (played, first);
        }
    }
}

// A countdown that runs out exactly at a block's end sends at the next block's first
// sample, not at the last sample of the block before.
TEST (MidiCtrlUnit, ClockRunningOutAtABlocksEndSendsInTheNextBlock)
{
    Rig rig ("MIDIFX:80");
    rig.midiCtrl.setParamVal ("fx_midictrl_mw", 0.3f);
    rig.block (528);
    ASSERT_EQ (controls (rig.out).size(), 1u);
    EXPECT_EQ (controls (rig.out)[0].pos, 0);
    rig.midiCtrl.setParamVal ("fx_midictrl_mw", 0.4f);
    rig.block (528);
    ASSERT_EQ (controls (rig.out).size(), 1u);
    EXPECT_EQ (controls (rig.out)[0].pos, 0);
}
