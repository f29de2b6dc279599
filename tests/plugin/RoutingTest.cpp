#include "support/ProcessorRig.h"
#include <atomic>
#include <thread>
#include <tuple>

namespace
{
using vyktest::param;
using vyktest::Proc;
using vyktest::set;
using vyktest::waitUntil;

void feedKeys (Proc& p, std::initializer_list<int> notes)
{
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    int pos = 0;
    for (int n : notes)
        midi.addEvent (juce::MidiMessage::noteOn (1, n, (juce::uint8) 100), pos++);
    p.processBlock (audio, midi);
}
} // namespace

TEST (Routing, DefaultsReachTheModels)
{
    Proc p;
    EXPECT_EQ (p.seqCtrlData.clockIndex.load(), 7);
    EXPECT_EQ (p.seqCtrlData.midiChannel.load(), 1);
    for (const auto& u : p.seqCtrlData.units)
        EXPECT_FLOAT_EQ (u.size.value.load(), 15.0f);
    EXPECT_EQ (p.settings().currentSnapshot, 0);
}

TEST (Routing, SnapshotSwitchPushesTheNewUnit)
{
    Proc p;
    set (p, "seq_shuffle", 0.8f); // unit 0
    set (p, "seq_pshift_modsrc2", 4.0f);
    set (p, "snapshot_snap", 3.0f);
    EXPECT_EQ (p.settings().currentSnapshot, 3);
    EXPECT_FLOAT_EQ (param (p, "seq_shuffle"), 0.5f); // unit 3's own value
    EXPECT_FLOAT_EQ (param (p, "seq_pshift_modsrc2"), 0.0f);

    set (p, "seq_shuffle", 0.2f); // unit 3
    set (p, "seq_pshift", -5.0f);
    set (p, "snapshot_snap", 0.0f);
    EXPECT_FLOAT_EQ (param (p, "seq_shuffle"), 0.8f);
    EXPECT_FLOAT_EQ (param (p, "seq_pshift_modsrc2"), 4.0f);
    EXPECT_FLOAT_EQ (param (p, "seq_pshift"), 0.0f);
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[3].shuffle.value.load(), 0.2f);
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[3].pitchShift.value.load(), -5.0f);
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[0].shuffle.value.load(), 0.8f);
}

TEST (Routing, SnapshotCopyPushesTheHostOnlyForTheShownSnapshot)
{
    Proc p;
    set (p, "snapshot_snap", 2.0f);
    set (p, "seq_velo", 0.9f);
    set (p, "snapshot_snap", 5.0f);
    EXPECT_FLOAT_EQ (param (p, "seq_velo"), 0.5f);

    p.processCopyAndPasteSnapshot (2, 7); // not shown: the controls keep their values
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[7].velo.value.load(), 0.9f);
    EXPECT_FLOAT_EQ (param (p, "seq_velo"), 0.5f);

    p.processCopyAndPasteSnapshot (2, 5); // shown: pushed as a switch does
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[5].velo.value.load(), 0.9f);
    EXPECT_FLOAT_EQ (param (p, "seq_velo"), 0.9f);
    EXPECT_EQ (p.settings().currentSnapshot, 5);

    p.processCopyAndPasteSnapshot (-1, 5); // out of range: ignored
    p.processCopyAndPasteSnapshot (2, 12);
    p.processCopyAndPasteSnapshot (12, 2);
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[2].velo.value.load(), 0.9f);
}

TEST (Routing, SnapshotCopyTakesTheUnitsOfEveryMode)
{
    Proc p;
    auto& params = p.params().getValueTreeState();
    for (int mode = 0; mode < 6; ++mode)
    {
        const auto& m = p.modeModels()[(size_t) mode];
        const auto id = m.ids()[0];
        auto* hostParam = params.getParameter (id);
        ASSERT_NE (hostParam, nullptr) << id;
        double from = 0.0, before = 0.0, after = 0.0;
        ASSERT_TRUE (m.getParamVal (id, 8, before));
        const auto range = hostParam->getNormalisableRange();
        m.storeAt (0, before == (double) range.end ? range.start : range.end, 3);
        ASSERT_TRUE (m.getParamVal (id, 3, from));
        ASSERT_NE (from, before) << m.name << " " << id;
        p.processCopyAndPasteSnapshot (3, 8); // "seq_mode" stays Acid throughout
        ASSERT_TRUE (m.getParamVal (id, 8, after));
        EXPECT_EQ (after, from) << m.name << " " << id;
    }
}

TEST (Routing, SnapshotSwitchOffTheMessageThreadIsPushedByTheTimer)
{
    Proc p;
    set (p, "seq_gate", 0.9f); // unit 0
    std::thread audio ([&p]
                       { set (p, "snapshot_snap", 1.0f); });
    audio.join();
    EXPECT_EQ (p.settings().currentSnapshot, 1);
    EXPECT_FLOAT_EQ (param (p, "seq_gate"), 0.9f); // not pushed on that thread
    EXPECT_TRUE (waitUntil ([&p]
                            { return param (p, "seq_gate") == 0.5f; })); // pushed from the message thread
}

TEST (Routing, HostEditsOffTheMessageThreadLandInTheirOwnSnapshot)
{
    // A host thread switches snapshots and edits each one while the message thread's
    // timer pushes the newly selected units to the parameters. The push must never be
    // written back into a unit, and each edit belongs to the unit current when it came.
    Proc p;
    juce::Random r (11);
    auto spin = [] (int micros)
    {
        const auto until = juce::Time::getHighResolutionTicks() + juce::Time::secondsToHighResolutionTicks (micros * 1.0e-6);
        while (juce::Time::getHighResolutionTicks() < until)
        {
        }
    };

    // A host takes its time over each parameter notification of the push (the shuffle
    // is pushed just before the velocity), which gives the host thread room to act.
    struct SlowHost : juce::AudioProcessorValueTreeState::Listener
    {
        std::function<void (int)> spin;
        void parameterChanged (const juce::String&, float) override
        {
            if (juce::MessageManager::existsAndIsCurrentThread())
                spin (500);
        }
    } slowHost;
    slowHost.spin = spin;
    for (int unit = 3; unit >= 0; --unit)
    {
        set (p, "snapshot_snap", (float) unit);
        set (p, "seq_shuffle", 0.2f * (float) unit); // each push then notifies the host
    }
    p.params().valueTreeState.addParameterListener ("seq_shuffle", &slowHost);
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE (round);
        const float v1 = 0.05f + 0.01f * (float) (round % 30), v2 = v1 + 0.3f, v3 = v1 + 0.6f;
        // Each edit follows its switch closely; the sequence spans the timer's period.
        int pauses[6];
        for (int i = 0; i < 6; ++i)
            pauses[i] = r.nextInt (i % 2 == 0 ? 100 : 1500);
        std::atomic<bool> done { false };
        std::thread host ([&]
                          {
            const struct { int snapshot; float velo; } edits[] = { { 1, v1 }, { 2, v2 }, { 3, v3 } };
            for (size_t i = 0; i < 3; ++i)
            {
                vykhost::setParameter (p, "snapshot_snap", (float) edits[i].snapshot);
                spin (pauses[2 * i]);
                vykhost::setParameter (p, "seq_velo", edits[i].velo);
                spin (pauses[2 * i + 1]);
            }
            vykhost::setParameter (p, "snapshot_snap", 0.0f);
            done = true; });
        while (! done.load())
            vykhost::pumpMessages (1);
        host.join();
        // The last switch's push, however busy the machine.
        vyktest::waitUntil ([&]
                            { return param (p, "seq_velo") == p.seqCtrlData.units[0].velo.value.load(); });

        EXPECT_NEAR (p.seqCtrlData.units[1].velo.value.load(), v1, 1.0e-5f);
        EXPECT_NEAR (p.seqCtrlData.units[2].velo.value.load(), v2, 1.0e-5f);
        EXPECT_NEAR (p.seqCtrlData.units[3].velo.value.load(), v3, 1.0e-5f);
        EXPECT_EQ (p.settings().currentSnapshot, 0);
        EXPECT_FLOAT_EQ (param (p, "seq_velo"), p.seqCtrlData.units[0].velo.value.load());
        if (HasFailure())
            break;
    }
    p.params().valueTreeState.removeParameterListener ("seq_shuffle", &slowHost);
}

TEST (Routing, TweakedPresetMarkerAfterChangesPause)
{
    Proc p;
    p.settings().presetNameValue = "Preset";
    set (p, "seq_velo", 0.2f);
    vykhost::pumpMessages (200);
    EXPECT_EQ (p.settings().presetNameValue.toString(), "Preset");
    set (p, "seq_velo", 0.3f); // restarts the 300 ms wait
    vykhost::pumpMessages (200);
    EXPECT_EQ (p.settings().presetNameValue.toString(), "Preset");
    // Due 300 ms after the second change.
    EXPECT_TRUE (waitUntil ([&p]
                            { return p.settings().presetNameValue.toString() != "Preset"; }));
    EXPECT_EQ (p.settings().presetNameValue.toString(), "Preset*");

    struct Case
    {
        const char* before;
        const char* after;
    };
    const Case cases[] = { { "Preset*", "Preset*" }, { "", "Preset*" }, { "My*Name", "My*Name" }, { "Bass", "Bass*" } };
    for (const auto& c : cases)
    {
        p.settings().presetNameValue = c.before;
        p.settings().presetIsTweaked();
        EXPECT_EQ (p.settings().presetNameValue.toString(), c.after);
    }
}

TEST (Routing, SnapshotAndTransposeKeysReachTheirParametersThroughTheMessageThread)
{
    Proc p;
    set (p, "snapshot_snapmidi", 1.0f);
    set (p, "fx_tp_midictrl", 1.0f);

    feedKeys (p, { 40 });
    EXPECT_TRUE (waitUntil ([&p]
                            { return param (p, "snapshot_snap") == 4.0f; }));
    EXPECT_EQ (p.settings().currentSnapshot, 4);

    feedKeys (p, { 47, 38 }); // several queued: all applied, the last wins
    EXPECT_TRUE (waitUntil ([&p]
                            { return param (p, "snapshot_snap") == 2.0f; }));

    struct Case
    {
        int note;
        float tp;
    };
    for (auto c : { Case { 60, -12 }, Case { 72, 0 }, Case { 84, 12 } })
    {
        feedKeys (p, { c.note });
        EXPECT_TRUE (waitUntil ([&p, c]
                                { return param (p, "fx_tp") == c.tp; }))
            << c.note;
    }
}

TEST (Routing, KeyEventsFollowTheirSwitches)
{
    Proc p;
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 100), 1);
    midi.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), 2);
    p.keyCommands().processMidiInput (midi, 64);
    EXPECT_TRUE (p.keyCommands().blockEvents().empty()); // all three features off

    set (p, "snapshot_snapmidi", 1.0f);
    set (p, "miditrig_onoff", 1.0f);
    set (p, "fx_tp_midictrl", 1.0f);
    p.keyCommands().clearBlockEvents();
    midi.addEvent (juce::MidiMessage::noteOff (1, 40), 3); // snapshot key off: nothing
    midi.addEvent (juce::MidiMessage::noteOn (1, 48, (juce::uint8) 0), 4); // trigger off
    midi.addEvent (juce::MidiMessage::noteOn (1, 41, (juce::uint8) 100), 64); // outside the block: dropped
    midi.addEvent (juce::MidiMessage::noteOn (1, 42, (juce::uint8) 100), -1);
    p.keyCommands().processMidiInput (midi, 64);
    ASSERT_EQ (p.keyCommands().blockEvents().size(), 4u);
    EXPECT_EQ (p.keyCommands().blockEvents()[0].kind, KeyTriggerEvent::snapshotKey);
    EXPECT_EQ (p.keyCommands().blockEvents()[1].kind, KeyTriggerEvent::triggerNote);
    EXPECT_EQ (p.keyCommands().blockEvents()[1].isNoteOn, 1);
    EXPECT_EQ (p.keyCommands().blockEvents()[2].kind, KeyTriggerEvent::transposeKey);
    EXPECT_EQ (p.keyCommands().blockEvents()[3].kind, KeyTriggerEvent::triggerNote);
    EXPECT_EQ (p.keyCommands().blockEvents()[3].isNoteOn, 0);
    EXPECT_EQ (p.keyCommands().blockEvents()[3].sampleOffset, 4);
}

// The keys of one sample are kept as the fewest that do the same: the last snapshot and
// the last transpose key, and the trigger note's events folded by what they do (start/stop
// counts its note-ons odd or even, hold takes the last event, step mode one step for any
// note-on). Keys of other samples are never folded together.
TEST (Routing, TheKeysOfOneSampleAreKeptAsTheFewestThatDoTheSame)
{
    Proc p;
    set (p, "snapshot_snapmidi", 1.0f);
    set (p, "miditrig_onoff", 1.0f);
    set (p, "fx_tp_midictrl", 1.0f);
    struct Key
    {
        int note, sample;
        bool on;
    };
    struct Case
    {
        const char* what;
        std::vector<Key> played, kept; // kept: the list's note, sample and on-flag
    };
    const Case cases[] = {
        { "transpose keys", { { 61, 5, true }, { 62, 5, true }, { 70, 5, true } }, { { 70, 5, true } } },
        { "snapshot and transpose keys, mixed", { { 37, 5, true }, { 61, 5, true }, { 40, 5, true }, { 65, 5, true } }, { { 40, 5, true }, { 65, 5, true } } },
        { "a trigger struck again at once", { { 48, 5, true }, { 48, 5, false }, { 48, 5, true } }, { { 48, 5, true }, { 48, 5, false }, { 48, 5, true } } },
        { "three strikes, the last held", { { 48, 5, true }, { 48, 5, false }, { 48, 5, true }, { 48, 5, false }, { 48, 5, true } }, { { 48, 5, true } } },
        { "two strikes, both ended", { { 48, 5, true }, { 48, 5, false }, { 48, 5, true }, { 48, 5, false } }, { { 48, 5, true }, { 48, 5, true }, { 48, 5, false } } },
        { "four strikes, the last held", { { 48, 5, true }, { 48, 5, true }, { 48, 5, true }, { 48, 5, true } }, { { 48, 5, true }, { 48, 5, true } } },
        { "note-offs only", { { 48, 5, false }, { 48, 5, false }, { 48, 5, false }, { 48, 5, false } }, { { 48, 5, false } } },
        { "a trigger between two transpose keys", { { 61, 5, true }, { 48, 5, true }, { 48, 5, false }, { 48, 5, true }, { 48, 5, false }, { 62, 5, true } }, { { 62, 5, true }, { 48, 5, true }, { 48, 5, true }, { 48, 5, false } } },
        { "other samples", { { 48, 5, true }, { 48, 6, true }, { 48, 7, true }, { 48, 8, true }, { 61, 8, true }, { 62, 9, true } }, { { 48, 5, true }, { 48, 6, true }, { 48, 7, true }, { 48, 8, true }, { 61, 8, true }, { 62, 9, true } } },
    };
    for (const auto& c : cases)
    {
        juce::MidiBuffer midi;
        for (const auto& k : c.played)
            midi.addEvent (k.on ? juce::MidiMessage::noteOn (1, k.note, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, k.note), k.sample);
        p.keyCommands().clearBlockEvents();
        p.keyCommands().processMidiInput (midi, 64);
        std::vector<std::tuple<int, int, bool>> kept, expected;
        for (const auto& e : p.keyCommands().blockEvents())
            kept.emplace_back (e.note, e.sampleOffset, e.isNoteOn != 0);
        for (const auto& k : c.kept)
            expected.emplace_back (k.note, k.sample, k.on);
        EXPECT_EQ (kept, expected) << c.what;
    }
}

// A flood of keys: each acts in turn on the audio thread, and the parameter ends at the
// last one's value, the model with it.
TEST (Routing, AFloodOfKeysLeavesTheParameterAtTheLastKey)
{
    Proc p;
    set (p, "snapshot_snapmidi", 1.0f);
    for (int b = 0; b < 40; ++b)
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < 500; ++i)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36 + ((b + i) % 12), (juce::uint8) 100), i);
        p.processBlock (audio, midi);
    }
    vykhost::pumpMessages (200);
    EXPECT_FALSE (p.keyCommands().isFollowPending());
    const float last = (float) ((39 + 499) % 12);
    EXPECT_EQ (param (p, "snapshot_snap"), last);
    EXPECT_EQ (p.seqCtrlData.snapshotIndex.load(), (int) last);
    EXPECT_EQ (p.settings().currentSnapshot, (int) last);
}

TEST (Routing, EffectOrderReachesTheRackValue)
{
    Proc p;
    p.params().midiFxTree.setProperty ("midifx_order", "MIDIFX:40 20", nullptr);
    EXPECT_TRUE (waitUntil ([&p]
                            { return p.params().midiFxOrderValue.toString() == "MIDIFX:40 20"; }));
}

TEST (Routing, ResetAlsoResetsTheSnapshotUnits)
{
    Proc p;
    set (p, "snapshot_snap", 6.0f);
    set (p, "seq_acc", 0.1f);
    p.params().initializeAllParamValues();
    EXPECT_FLOAT_EQ (p.seqCtrlData.units[6].acc.value.load(), 0.5f);
    EXPECT_EQ (p.settings().currentSnapshot, 0);
}

TEST (Routing, NoteMapChangesActOnTheKeys)
{
    Proc p;
    struct Case
    {
        const char* key;
        juce::var value;
        int transpose, snapshot, trigger;
    };
    const Case cases[] = {
        { "midimap_snap", 24, 60, 24, 48 },
        { "midimap_trig", 128, 60, 24, 128 }, // unassigned
        { "midimap_tp", 72, 72, 24, 128 },
        { "midimap_tp", -5, 60, 24, 128 }, // not a note: the default
        { "midimap_snap", 500, 60, 36, 128 },
        { "midimap_trig", "abc", 60, 36, 48 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " = " + c.value.toString());
        p.settings().midiMapTree.setProperty (c.key, c.value, nullptr);
        EXPECT_EQ (p.midiFxTranspData.keyBase.load(), c.transpose);
        EXPECT_EQ (p.snapChainerData.snapKeyBase.load(), c.snapshot);
        EXPECT_EQ (p.midiTrigData.trigNote.load(), c.trigger);
    }

    // A moved snapshot base chooses snapshots from the new keys.
    p.settings().midiMapTree.setProperty ("midimap_snap", 24, nullptr);
    set (p, "snapshot_snapmidi", 1.0f);
    feedKeys (p, { 24 + 4 });
    vyktest::waitUntil ([&]
                        { return std::abs (param (p, "snapshot_snap") - 4.0f) < 1.0e-5f; });
    EXPECT_FLOAT_EQ (param (p, "snapshot_snap"), 4.0f);
    feedKeys (p, { 36 + 6 }); // the old base's key is an ordinary note now
    vykhost::pumpMessages (150);
    EXPECT_FLOAT_EQ (param (p, "snapshot_snap"), 4.0f);
}

// The route table is built once from the models' ID lists: the first model listing an ID
// owns it, a change reaches it with its position in that model's list, and indices no
// model lists go nowhere.
TEST (ParamRouter, FirstListingModelOwnsAnIndexAndGetsItsPosition)
{
    const juce::StringArray table { "a", "b", "c", "d", "e" };
    auto indexOf = [&table] (const juce::String& id)
    { return table.indexOf (id); };
    std::vector<std::pair<int, int>> stored; // (model, position)
    VykParamRouter router;
    router.reset (table.size());
    const int m0 = router.addModel (
        { "c", "a" }, [&] (int pos, double)
        { stored.push_back ({ 0, pos }); },
        indexOf);
    const int m1 = router.addModel (
        { "x", "a", "b" }, [&] (int pos, double)
        { stored.push_back ({ 1, pos }); },
        indexOf);
    EXPECT_EQ (m0, 0);
    EXPECT_EQ (m1, 1);

    for (int index = 0; index < table.size() + 2; ++index)
        router.route (index, 1.0);
    EXPECT_EQ (stored, (std::vector<std::pair<int, int>> { { 0, 1 }, { 1, 2 }, { 0, 0 } })); // a, b, c
    EXPECT_FALSE (router.route (3, 1.0)); // "d": listed by none
    EXPECT_FALSE (router.route (-1, 1.0));
    EXPECT_EQ (router.ownerOf (0), 0);
    EXPECT_EQ (router.ownerOf (1), 1);
    EXPECT_EQ (router.tableIndex (1, 0), -1); // "x" is not in the table
    EXPECT_EQ (router.tableIndex (1, 1), 0); // listed, though owned by model 0
    EXPECT_EQ (router.tableIndex (0, 0), 2);
}

// Instances share the route table but not the models: a change reaches the models of
// the instance it was made in, whichever instance was made first, in every kind of model.
TEST (Routing, ChangesReachTheirOwnInstancesModels)
{
    struct Case
    {
        const char* id;
        float value;
        std::function<float (Proc&)> stored;
    };
    const Case cases[] = {
        { "seq_shuffle", 0.8f, [] (Proc& p)
          { return p.seqCtrlData.units[0].shuffle.value.load(); } },
        { "mod2_lfo_rate", 0.3f, [] (Proc& p)
          { return (float) p.lfoData[1].rate.load(); } },
        { "record_leng", 5.0f, [] (Proc& p)
          { return (float) p.midiRecData.recordLength.load(); } },
    };
    auto first = std::make_unique<Proc>();
    Proc second;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        const float before = c.stored (*first);
        set (second, c.id, c.value);
        EXPECT_FLOAT_EQ (c.stored (second), c.value);
        EXPECT_FLOAT_EQ (c.stored (*first), before);
    }
    // The first instance gone, the second still routes through the shared table.
    first.reset();
    set (second, "seq_shuffle", 0.2f);
    EXPECT_FLOAT_EQ (second.seqCtrlData.units[0].shuffle.value.load(), 0.2f);
}

// Every host parameter reaches a model, but the randomise buttons and the step LFO's
// pattern wave and locks, which only the editor reads; the control data, offered every
// change first, owns its IDs.
TEST (Routing, EveryParameterHasItsModel)
{
    Proc p;
    const auto& router = p.paramRouter();
    for (int index = 0; index < p.params().getNumParams(); ++index)
    {
        const auto id = p.params().paramProfile.getParamID (index);
        if (id.startsWith ("rnd_button") || id.contains ("_slfo_wave") || id.contains ("_slfo_lk"))
            EXPECT_LT (router.ownerOf (index), 0) << id;
        else
            EXPECT_GE (router.ownerOf (index), 0) << id;
    }
    for (const auto& id : p.seqCtrlData.paramIDs.strings())
        EXPECT_EQ (router.ownerOf (p.params().paramProfile.indexOf (id)), 0) << id;
}
