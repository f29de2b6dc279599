#include "FxTestRig.h"

using fxtest::note;
using fxtest::Rig;

TEST (NoteEcho, DelayInSamples)
{
    struct Case
    {
        bool sync;
        float stime;
        float offset;
        float ftime;
        double spb;
        double rate;
        int expected;
    };
    const Case cases[] = {
        { true, 3, 0, 0, 24000, 48000, 24000 }, // a quarter note at 120 bpm
        { true, 0, 0, 0, 24000, 48000, 6000 },
        { true, 3, 1, 0, 24000, 48000, 31999 }, // 24000 * 1.3333
        { true, 0, 0, 0, 2000, 48000, 1024 }, // never below 1024
        { false, 0, 0, 0.0f, 24000, 48000, 1440 }, // 30 ms
        { false, 0, 0, 0.5f, 24000, 48000, 9958 },
        { false, 0, 0, 1.0f, 24000, 48000, 48004 },
        { false, 0, 0, 0.0f, 24000, 22050, 1024 },
        { true, 3, 0, 0, std::numeric_limits<double>::infinity(), 48000, 1024 },
        { true, 3, 0, 0, 1.0e12, 48000, 1 << 26 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sync << " " << c.stime << " " << c.offset << " " << c.ftime);
        MidiFxNoteEchoData d;
        VykMidiFX_NoteEchoEngine e (d);
        e.prepare ({ c.rate, 512, 2 });
        d.setParamVal ("fx_necho_delay_sync", c.sync ? 1.0f : 0.0f);
        d.setParamVal ("fx_necho_delay_stime", c.stime);
        d.setParamVal ("fx_necho_offset", c.offset);
        d.setParamVal ("fx_necho_delay_ftime", c.ftime);
        EXPECT_EQ (e.delayInSamples (c.spb), c.expected);
    }
}

namespace
{
struct Echoed
{
    long time;
    int note;
    int velocity;
};

// Runs one note through the echo unit in 512-sample blocks and lists the echo
// note-ons by absolute time. The note starts at sample 100 and ends `length`
// samples later.
struct EchoRig
{
    Rig rig { "MIDIFX:70" };
    std::vector<Echoed> ons, offs;

    EchoRig() { rig.echo.setParamVal ("fx_necho_delay_stime", 0.0f); } // 6000 samples

    void play (int length = 960, int blocks = 120)
    {
        const long offAt = 100 + length;
        for (int b = 0; b < blocks; ++b)
        {
            rig.notes.clear();
            rig.offs.clear();
            if (b == 0)
                rig.notes = { note (60, 0.8f, 100, 1) };
            if (offAt / 512 == b)
                rig.offs = { { 1, (int) (offAt % 512), 60 } };
            rig.block (512);
            for (auto& m : rig.msgs())
                (m.on ? ons : offs).push_back ({ b * 512L + m.pos, m.note, m.velocity });
        }
    }
};
} // namespace

TEST (NoteEcho, RepeatsFallOnTheDelayGrid)
{
    for (int repeat : { 0, 3, 7, 12 })
    {
        SCOPED_TRACE (repeat);
        EchoRig r;
        r.rig.echo.setParamVal ("fx_necho_repeat", (float) repeat);
        r.play();
        const int count = juce::jmin (repeat, 7) + 1;
        ASSERT_EQ ((int) r.ons.size(), count);
        for (int k = 0; k < count; ++k)
        {
            EXPECT_EQ (r.ons[(size_t) k].time, 100 + (k + 1) * 6000L);
            EXPECT_EQ (r.ons[(size_t) k].note, 60);
            EXPECT_EQ (r.ons[(size_t) k].velocity, 102);
        }
        EXPECT_EQ (r.offs.size(), r.ons.size());
    }
}

TEST (NoteEcho, EchoesLastAsLongAsTheirSource)
{
    EchoRig r;
    r.rig.echo.setParamVal ("fx_necho_repeat", 1.0f);
    r.play (960);
    ASSERT_EQ (r.ons.size(), 2u);
    ASSERT_EQ (r.offs.size(), 2u);
    EXPECT_EQ (r.offs[0].time, r.ons[0].time + 960);
    EXPECT_EQ (r.offs[1].time, r.ons[1].time + 960);
    EXPECT_EQ (r.rig.rack.getNumHeldEchoNotes(), 0);
}

TEST (NoteEcho, StepSwitchesVelocitiesAndPitchClimb)
{
    EchoRig r;
    auto& d = r.rig.echo;
    d.setParamVal ("fx_necho_repeat", 3.0f);
    d.setParamVal ("fx_necho_pitch", 2.0f);
    d.setParamVal ("fx_necho_steponoff2", 0.0f);
    d.setParamVal ("fx_necho_stepvel3", 0.5f);
    d.setParamVal ("fx_necho_stepvel4", 0.0f);
    r.play();
    ASSERT_EQ (r.ons.size(), 3u);
    // Step 2 is silent but keeps its slot; the pitch climbs only on sounding steps.
    EXPECT_EQ (r.ons[0].time, 6100);
    EXPECT_EQ (r.ons[1].time, 18100);
    EXPECT_EQ (r.ons[2].time, 24100);
    EXPECT_EQ (r.ons[0].note, 62);
    EXPECT_EQ (r.ons[1].note, 64);
    EXPECT_EQ (r.ons[2].note, 66);
    EXPECT_EQ (r.ons[1].velocity, 51); // 0.4
    EXPECT_EQ (r.ons[2].velocity, 1); // 0.001 of full scale still sounds
}

TEST (NoteEcho, PitchClimbIsLimited)
{
    EchoRig r;
    r.rig.echo.setParamVal ("fx_necho_repeat", 7.0f);
    r.rig.echo.setParamVal ("fx_necho_pitch", 30.0f);
    r.play();
    std::vector<int> notes;
    for (auto& e : r.ons)
        notes.push_back (e.note);
    EXPECT_EQ (notes, (std::vector<int> { 90, 120, 127, 127, 127, 127, 127, 127 }));
}

TEST (NoteEcho, StepShiftMovesTheEchoOnTheTimeline)
{
    EchoRig r;
    r.rig.echo.setParamVal ("fx_necho_stepshift1", 1.0f); // due at 100 + 7999.8
    r.play();
    ASSERT_EQ (r.ons.size(), 1u);
    // At the first sample at or after its shifted time.
    EXPECT_EQ (r.ons[0].time, 8100);
}

TEST (NoteEcho, FreeDelay)
{
    EchoRig r;
    r.rig.echo.setParamVal ("fx_necho_delay_sync", 0.0f);
    r.rig.echo.setParamVal ("fx_necho_delay_ftime", 0.0f);
    r.play (200, 10);
    ASSERT_EQ (r.ons.size(), 1u);
    EXPECT_EQ (r.ons[0].time, 100 + 1440);
}

TEST (NoteEcho, SwitchingOffEndsSoundingEchoes)
{
    EchoRig r;
    // The source never ends, so the echo has no length yet.
    r.play (100000, 13);
    ASSERT_EQ (r.ons.size(), 1u);
    EXPECT_TRUE (r.offs.empty());

    r.rig.echo.setParamVal ("fx_necho_onoff", 0.0f);
    r.rig.notes.clear();
    r.rig.offs.clear();
    r.rig.block (512);
    auto offs = r.rig.offsOut();
    ASSERT_EQ (offs.size(), 1u);
    EXPECT_EQ (offs[0].pos, 0);
    EXPECT_EQ (r.rig.rack.getNumHeldEchoNotes(), 0);
}

TEST (NoteEcho, LeavingTheRackEndsSoundingEchoes)
{
    EchoRig r;
    r.play (100000, 13);
    ASSERT_EQ (r.ons.size(), 1u);
    r.rig.setOrder ("MIDIFX:10");
    r.rig.notes.clear();
    r.rig.block (512);
    EXPECT_EQ (r.rig.offsOut().size(), 1u);
    EXPECT_EQ (r.rig.rack.getNumHeldEchoNotes(), 0);
}

// Echoes of a note that a later unit drops still end.
TEST (NoteEcho, DroppedSourceStillEndsItsEchoes)
{
    Rig rig ("MIDIFX:70 40");
    rig.echo.setParamVal ("fx_necho_delay_stime", 0.0f);
    rig.scale.setNewScaleWithString ("SCALE:-1 1 2 3 4 5 6 7 8 9 10 11");
    rig.notes = { note (60, 0.8f, 100, 1, 700) };
    int ons = 0, offs = 0;
    for (int b = 0; b < 30; ++b)
    {
        rig.block (512);
        rig.notes.clear();
        ons += (int) rig.ons().size();
        offs += (int) rig.offsOut().size();
    }
    // The echo of C is itself mapped by the scale after the echo: it is dropped too.
    EXPECT_EQ (ons, 0);

    // With a pitch climb the echo is a D, which the scale lets through: it sounds and must end.
    Rig rig2 ("MIDIFX:70 40");
    rig2.echo.setParamVal ("fx_necho_delay_stime", 0.0f);
    rig2.echo.setParamVal ("fx_necho_pitch", 2.0f);
    rig2.scale.setNewScaleWithString ("SCALE:-1 1 2 3 4 5 6 7 8 9 10 11");
    rig2.notes = { note (60, 0.8f, 100, 1, 700) };
    ons = offs = 0;
    for (int b = 0; b < 30; ++b)
    {
        rig2.block (512);
        rig2.notes.clear();
        ons += (int) rig2.ons().size();
        offs += (int) rig2.offsOut().size();
    }
    EXPECT_EQ (ons, 1);
    EXPECT_EQ (offs, 1);
    EXPECT_EQ (rig2.rack.getNumHeldEchoNotes(), 0);
}

TEST (NoteEcho, EchoIdsWrapAfter8192)
{
    MidiFxNoteEchoData d;
    d.setParamVal ("fx_necho_repeat", 0.0f); // one echo per note
    VykMidiFX_NoteEchoEngine engine (d);
    engine.prepare ({ 48000.0, 1024, 2 });
    juce::AudioBuffer<float> mod (12, 1024);
    mod.clear();
    juce::dsp::AudioBlock<float> block (mod);
    std::vector<FxNoteEvent> harmony, echoes;
    harmony.reserve (8);
    echoes.reserve (1024);
    std::vector<KeyTriggerEvent> keys;
    juce::MidiBuffer out;
    std::vector<EchoNoteOff> echoOffs;
    echoOffs.reserve (1024);

    std::vector<int> ids;
    int nextId = 0;
    for (int b = 0; b < 140; ++b)
    {
        std::vector<NoteEvent> ev;
        for (int i = 0; i < 64; ++i)
            ev.push_back (note (60, 0.5f, 0, nextId++, 10));
        echoes.clear();
        engine.processMidiFx (out, ev, harmony, echoes, block, keys, 100.0, 1, 1024); // delay 1024
        for (auto& e : echoes)
            ids.push_back (e.key);
        std::vector<NoteOffEvent> offs;
        for (auto& e : ev)
            offs.push_back ({ e.noteId, 10, 60 });
        echoOffs.clear();
        engine.processNoteOff (out, offs, echoOffs, 1, 1024);
    }
    ASSERT_GT (ids.size(), 8192u + 64u);
    EXPECT_EQ (ids.front(), 1);
    EXPECT_EQ (ids[8191], 8192);
    EXPECT_EQ (ids[8192], 1);
    EXPECT_EQ (*std::max_element (ids.begin(), ids.end()), 8192);
    EXPECT_LE (engine.getNumSounding(), 64); // every echo ends, nothing piles up
}

TEST (NoteEcho, DataModelListAndDefaults)
{
    MidiFxNoteEchoData d;
    ASSERT_EQ (d.paramIDs.size(), 39);
    EXPECT_EQ (d.paramIDs[2], "fx_necho_delayt_modsrc1");
    EXPECT_EQ (d.paramIDs[3], "fx_necho_delay_moddep1");
    EXPECT_EQ (d.paramIDs[13], "fx_necho_stepvel1");
    EXPECT_EQ (d.paramIDs[21], "fx_necho_steponoff1");
    EXPECT_EQ (d.paramIDs[36], "fx_necho_stepshift8");
    EXPECT_EQ (d.paramIDs[38], "fx_necho_delay_sync");
    EXPECT_TRUE (d.sync.load());
    EXPECT_TRUE (d.stepOn[7].load());
    EXPECT_EQ (d.stepVel[0].load(), 1.0f);
    d.setParamVal ("fx_necho_repeat_modsrc1", 4.6f);
    EXPECT_EQ (d.repeat.modSrc.load(), 4);
    auto t = d.getVtForSaveingPreset();
    EXPECT_EQ (t.getType().toString(), "MidiFX_NoteEcho");
    EXPECT_EQ ((int) t["fx_necho_repeat_modsrc1"], 4);
    EXPECT_TRUE ((bool) t["fx_necho_steponoff8"]);
}

namespace
{
// The samples of the messages of one kind ("Note on", "Note off") in a played list.
std::vector<long> timesOf (const std::vector<std::string>& played, const std::string& kind)
{
    std::vector<long> t;
    for (const auto& p : played)
        if (p.find (" " + kind) != std::string::npos)
            t.push_back (std::stol (p));
    return t;
}
} // namespace

// Every echo comes at its time on the song's timeline (the note, then one delay per
// step, each step moved by its shift) and ends one source length later, at the same
// sample whatever the block size: an echo due on a block's first sample, several echoes
// due in one block, shifted steps.
TEST (NoteEcho, EveryEchoAtItsTimeInEveryBlockSize)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, float>> settings;
        long noteAt;
        std::vector<long> echoes;
    };
    const Case cases[] = {
        { "one sixteenth at 120 bpm", { { "fx_necho_repeat", 2.0f } }, 0, { 6000, 12000, 18000 } },
        { "from a note late in its block", { { "fx_necho_repeat", 2.0f } }, 4095, { 10095, 16095, 22095 } },
        { "the first step shifted later by half a third", { { "fx_necho_repeat", 1.0f }, { "fx_necho_stepshift1", 0.5f } }, 0, { 7000, 12000 } },
        { "the second step shifted earlier by a third", { { "fx_necho_repeat", 1.0f }, { "fx_necho_stepshift2", -1.0f } }, 0, { 6000, 10001 } },
        { "eight free echoes 1440 apart, several in one block",
          { { "fx_necho_delay_sync", 0.0f }, { "fx_necho_delay_ftime", 0.0f }, { "fx_necho_repeat", 7.0f } },
          10,
          { 1450, 2890, 4330, 5770, 7210, 8650, 10090, 11530 } },
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> first;
        for (int size : fxtest::blockSizes())
        {
            SCOPED_TRACE (std::string (c.what) + ", blocks of " + std::to_string (size));
            Rig rig ("MIDIFX:70");
            rig.echo.setParamVal ("fx_necho_delay_stime", 0.0f); // 6000 samples
            for (const auto& [id, v] : c.settings)
                rig.echo.setParamVal (id, v);
            fxtest::Timeline t;
            t.notes = { { c.noteAt, 60, 0.8f, 1, 960 } };
            t.length = 30000;
            const auto played = fxtest::playTimeline (rig, t, size);
            EXPECT_EQ (timesOf (played, "Note on"), c.echoes);
            auto ends = c.echoes;
            for (auto& e : ends)
                e += 960;
            EXPECT_EQ (timesOf (played, "Note off"), ends);
            if (first.empty())
                first = played;
            EXPECT_EQ (played, first);
        }
    }
}

// The echo keeps at most 256 notes waiting for their echoes. A note's place comes free at
// the sample its last echo sounds (a note in that same sample still finds it taken), and
// the notes of one block take the free places in the order they sound (a harmony note
// before a later sequencer note): which note is dropped does not depend on the block size.
TEST (NoteEcho, AFullRecordListDropsTheSameNotesInEveryBlockSize)
{
    struct Case
    {
        const char* what;
        const char* order;
        float harmonyShift;
        int fill; // sequencer notes 64 samples apart, from 0
        bool lateAfterDelay; // the late notes' samples count from one delay after the first note
        std::vector<std::pair<long, int>> late; // (sample, pitch)
        long lateEchoes; // how many of them are echoed
    };
    const Case cases[] = {
        { "a place freed by the echo one sample before, none by the echo in the same sample", "MIDIFX:70", 0.0f, 256, true, { { 1, 100 }, { 1, 101 } }, 1 },
        { "a note and its harmony before a later note in the same block", "MIDIFX:30 70", 12.0f, 127, false, { { 8228, 50 }, { 8328, 70 } }, 2 },
    };
    for (const auto& c : cases)
    {
        std::vector<std::string> first;
        for (int size : fxtest::blockSizes())
        {
            SCOPED_TRACE (std::string (c.what) + ", blocks of " + std::to_string (size));
            Rig rig (c.order);
            rig.echo.setParamVal ("fx_necho_delay_sync", 0.0f);
            rig.echo.setParamVal ("fx_necho_delay_ftime", 1.0f); // about a second
            rig.harm.setParamVal ("fx_harm_pshift1", c.harmonyShift);
            const long delay = dynamic_cast<VykMidiFX_NoteEchoEngine&> (rig.rack.getUnit (VykMidiFX_MainEngine::noteEcho)).delayInSamples (rig.samplesPerBeat);
            ASSERT_GT (delay, 40000);
            fxtest::Timeline t;
            // Every place taken: the fill notes (with their harmony notes) take 256, or all
            // but the two the first late note and its harmony need.
            for (int i = 0; i < c.fill; ++i)
                t.notes.push_back ({ 64L * i, 30 + i % 40, 0.8f, i + 1, 32 });
            long lastFillEcho = 64L * (c.fill - 1) + delay, firstLate = -1;
            for (const auto& [at, pitch] : c.late)
            {
                const long sample = (c.lateAfterDelay ? delay : 0) + at;
                t.notes.push_back ({ sample, pitch, 0.8f, 1000 + pitch, 32 });
                firstLate = firstLate < 0 ? sample : firstLate;
            }
            t.length = firstLate + delay + 200;
            const auto played = fxtest::playTimeline (rig, t, size);
            std::vector<long> late;
            for (auto at : timesOf (played, "Note on"))
                if (at > lastFillEcho)
                    late.push_back (at);
            // The first late note (and its harmony) is echoed, one delay after it.
            EXPECT_EQ (late, std::vector<long> ((size_t) c.lateEchoes, firstLate + delay));
            if (first.empty())
                first = played;
            const auto differ = std::mismatch (played.begin(), played.end(), first.begin(), first.end());
            EXPECT_TRUE (differ.first == played.end() && differ.second == first.end())
                << "first difference from one-sample blocks: " << (differ.first != played.end() ? *differ.first : "(end)")
                << " against " << (differ.second != first.end() ? *differ.second : "(end)");
        }
    }
}

namespace
{
// `t` through echoes 30 ms (1440 samples) apart, seven of each note, in blocks of every
// size: each size plays what the first did. What each size played, in that order.
std::vector<std::vector<std::string>> playWithEchoesAtTheLimit (const fxtest::Timeline& t)
{
    std::vector<std::vector<std::string>> all;
    for (int size : fxtest::blockSizes())
    {
        Rig rig ("MIDIFX:70");
        rig.echo.setParamVal ("fx_necho_delay_sync", 0.0f);
        rig.echo.setParamVal ("fx_necho_delay_ftime", 0.0f); // 30 ms: 1440 samples
        rig.echo.setParamVal ("fx_necho_repeat", 7.0f);
        all.push_back (fxtest::playTimeline (rig, t, size));
        EXPECT_EQ (all.back(), all.front()) << "blocks of " << size;
    }
    return all;
}
} // namespace

// At most 512 echoes sound at once. An echo that has ended frees its place in its own
// sample, though its note-off is only written at the end of its block: a long block
// keeps none of the places of the short echoes that ended in it, and every echo of this
// song sounds at every block size (8 short echoes end among 512 long ones).
TEST (NoteEcho, EchoesThatHaveEndedLeaveRoomInEveryBlockSize)
{
    fxtest::Timeline t;
    t.notes.push_back ({ 0, 40, 0.8f, 1, 20 }); // its echoes end 20 samples after they start
    for (int i = 0; i < 64; ++i)
        t.notes.push_back ({ 1L + i, 50 + i % 20, 0.8f, 100 + i, 200000 }); // echoes that outlast the song
    t.length = 8 * 1440 + 200;
    for (const auto& played : playWithEchoesAtTheLimit (t))
        EXPECT_EQ (timesOf (played, "Note on").size(), 8u + 512u);
}

// At the limit, the last free place goes to the echo that sounds first, though a note
// listed before it has a later echo due in the same block: 63 notes fill 504 places,
// then a note's echoes (from 20000) and those of a note one delay less ten samples after
// it take turns until the place of the second note's fourth echo, ten samples before the
// first note's fifth, is the last.
TEST (NoteEcho, AtTheLimitTheLastPlaceGoesToTheEarlierEchoInEveryBlockSize)
{
    fxtest::Timeline t;
    for (int i = 0; i < 63; ++i)
        t.notes.push_back ({ i, 50 + i % 20, 0.8f, 100 + i, 200000 }); // echoes that outlast the song
    t.notes.push_back ({ 20000, 40, 0.8f, 1, 200000 });
    t.notes.push_back ({ 20000 + 1440 - 10, 41, 0.8f, 2, 200000 });
    t.length = 20000 + 9 * 1440;
    for (const auto& played : playWithEchoesAtTheLimit (t))
    {
        const auto ons = timesOf (played, "Note on");
        EXPECT_EQ (ons.size(), 512u);
        EXPECT_EQ (std::count (ons.begin(), ons.end(), 20000L + 5 * 1440 - 10), 1);
        EXPECT_EQ (std::count (ons.begin(), ons.end(), 20000L + 5 * 1440), 0);
    }
}
