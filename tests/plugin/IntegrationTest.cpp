// The whole plug-in driven through the headless host: every mode with its snapshots,
// modulation reaching the sequencer, and the effect rack in its stored order.
#include "support/ProcessorRig.h"

namespace
{
using vyktest::param;
using vyktest::Proc;
using vyktest::set;

// Tally of one render, filled by play(). The tests compare these numbers between renders instead
// of checking exact event lists.
struct Notes
{
    std::vector<int> pitches; // note-on pitches in order
    int ons = 0, offs = 0, controllers = 0, pitchBends = 0, pressures = 0;
    bool balanced = true; // every note-on ended (the stop release also sweeps silent notes)
};

// Renders `seconds` of playing, then stops and renders long enough for the release.
Notes play (Proc& p, double seconds, std::vector<vykhost::TransportChange> changes = {},
            const juce::MidiMessageSequence& input = {})
{
    vykhost::Options o;
    o.sampleRate = 48000.0;
    o.blockSize = 256;
    // The 0.2 s after the stop is 9600 samples, 37.5 blocks of 256. The release sweep comes some
    // blocks after the stop, so a render that ended with it would leave notes open and `balanced`
    // false.
    o.lengthSeconds = seconds + 0.2;
    o.transport = std::move (changes);
    // Appended after the caller's changes, so the list is in time order only if those lie before
    // `seconds`.
    o.transport.push_back ({ seconds, vykhost::TransportChange::stop, 0 });
    o.input = input;
    // Keys in the input can change a parameter by way of the message thread, so the message loop
    // gets time only in renders that have input.
    o.messageLoopMsPerBlock = input.getNumEvents() > 0 ? 1 : 0;
    const auto r = vykhost::render (p, o);

    Notes n;
    // Keyed by channel and note: a note-off on another channel does not end a note.
    std::map<std::pair<int, int>, int> open;
    for (const auto& e : r.events)
    {
        const auto& m = e.message;
        if (m.isNoteOn())
        {
            ++n.ons;
            n.pitches.push_back (m.getNoteNumber());
            // A count, not a flag: two overlapping note-ons of one pitch need two note-offs.
            ++open[{ m.getChannel(), m.getNoteNumber() }];
        }
        else if (m.isNoteOff())
        {
            ++n.offs;
            auto& count = open[{ m.getChannel(), m.getNoteNumber() }];
            // Held at 0 because the sweep also ends notes that are not sounding. On, off, sweep
            // gives 1, 0, 0; without the limit it would end at -1 and the note would count as
            // unbalanced.
            count = juce::jmax (0, count - 1);
        }
        else if (m.isController())
            ++n.controllers;
        else if (m.isPitchWheel())
            ++n.pitchBends;
        else if (m.isChannelPressure())
            ++n.pressures;
    }
    for (const auto& [key, count] : open)
        if (count != 0)
            n.balanced = false;
    return n;
}

// ASSERT_TRUE needs a void function and leaves only this helper: on failure the calling test is
// marked failed but runs on.
void setOrder (Proc& p, const juce::String& order)
{
    ASSERT_TRUE (vyktest::setRackOrder (p, order)) << order;
}
} // namespace

TEST (Integration, EveryModePlaysBalancedNotes)
{
    for (int mode = 0; mode < 6; ++mode)
    {
        // A new processor for each mode, so no notes or settings carry over from the mode before.
        Proc p;
        set (p, "seq_mode", (float) mode);
        set (p, "seq_midich", 4.0f);
        const auto n = play (p, 2.0);
        SCOPED_TRACE (mode);
        EXPECT_GT (n.ons, 8);
        EXPECT_TRUE (n.balanced);
    }
}

TEST (Integration, AllModesSurviveStateRoundTripAndSnapshotSwitch)
{
    Proc a;
    struct Edit
    {
        juce::String id;
        float value;
        int snapshot;
    };
    std::vector<Edit> edits;
    for (int mode = 0; mode < 6; ++mode)
    {
        const auto ids = a.modeModels()[(size_t) mode].ids();
        ASSERT_FALSE (ids.isEmpty());
        // Snapshot 5 takes entries 25, 62 and 99 of the list, wrapped to its size. Picks can
        // coincide in a short list, and modes can share ids. The check further down selects the
        // same three snapshots.
        for (int snap : { 1, 5, 11 })
            for (int k = 0; k < 3; ++k)
            {
                // A value inside the range that differs from the default.
                const auto id = ids[(k * 37 + snap * 5) % ids.size()];
                const int index = a.params().paramProfile.indexOf (id);
                const auto range = a.params().paramProfile.getValRange (index);
                // Three quarters of the range, or one quarter when the default is the range's end,
                // then snapped to a legal step. A 0 to 1 switch with default 1 gets 0.25, snapped
                // to 0; with default 0 it gets 0.75, snapped to 1.
                const float v = range.snapToLegalValue (range.convertFrom0to1 (a.params().paramProfile.getDefVal (index) == range.end ? 0.25f : 0.75f));
                edits.push_back ({ id, v, snap });
            }
    }

    for (const auto& e : edits)
    {
        // The order matters: mode, then snapshot, then value, so that the edit lands in the
        // selection just made. Ids starting with "hexa" are edited in mode 4, all others in mode
        // 0, whichever model listed them.
        set (a, "seq_mode", (float) (a.params().paramProfile.getParamID (a.params().paramProfile.indexOf (e.id)).startsWith ("hexa") ? 4 : 0));
        set (a, "snapshot_snap", (float) e.snapshot);
        set (a, e.id, e.value);
    }
    // Snapshot 0 has no edits. Saving from here means the edited values must come from the stored
    // snapshots, not from the parameters as they stand.
    set (a, "snapshot_snap", 0.0f);

    juce::MemoryBlock blob;
    a.getStateInformation (blob);
    Proc b;
    b.setStateInformation (blob.getData(), (int) blob.getSize());
    juce::MemoryBlock again;
    b.getStateInformation (again);
    // Loading and saving again must give the same bytes. A value left out by both saves would
    // still pass here, which is why the values are checked one by one below.
    EXPECT_EQ (blob, again);

    // Each edited value comes back to its host parameter when its mode and snapshot
    // are selected (the last edit of an ID in a snapshot wins).
    std::map<std::pair<juce::String, int>, float> expected;
    // The key holds no mode: an id edited twice for one snapshot, even through two modes' lists,
    // has a single expected value.
    for (const auto& e : edits)
        expected[{ e.id, e.snapshot }] = e.value;
    for (int mode = 0; mode < 6; ++mode)
    {
        set (b, "seq_mode", (float) mode);
        const auto ids = b.modeModels()[(size_t) mode].ids();
        for (int snap : { 1, 5, 11 })
        {
            set (b, "snapshot_snap", (float) snap);
            for (const auto& [key, value] : expected)
                if (key.second == snap && ids.contains (key.first))
                {
                    double stored = 0.0;
                    // Only pairs for which this mode's model reports a value are compared. The
                    // comparison itself reads the host parameter, since that is what selecting the
                    // snapshot must update.
                    if (b.modeModels()[(size_t) mode].getParamVal (key.first, snap, stored))
                    {
                        EXPECT_NEAR (param (b, key.first), value, 1.0e-5f) << key.first << " snapshot " << snap;
                    }
                }
        }
    }
}

TEST (Integration, ModulationMovesTheSequence)
{
    auto pitchesWith = [] (bool modulated)
    {
        Proc p;
        set (p, "seq_mode", 4.0f); // Hexa: one note per step
        if (modulated)
        {
            // Unit 1 runs as an LFO and is routed to the pitch shift with depth 1. The unmodulated
            // run differs in nothing else.
            set (p, "mod_unit1_onoff", 1.0f);
            set (p, "mod_unit1_type", 0.0f); // LFO
            set (p, "mod1_lfo_rate", 0.9f);
            set (p, "seq_pshift_modsrc1", 1.0f);
            set (p, "seq_pshift_moddep1", 1.0f);
        }
        return play (p, 3.0).pitches;
    };
    const auto plain = pitchesWith (false);
    const auto moved = pitchesWith (true);
    ASSERT_FALSE (plain.empty());
    // The unmodulated pattern repeats one pitch, so any second pitch in the other run comes from
    // the modulation. Asking for more than two rules out a single fixed offset or a plain switch
    // between two values.
    EXPECT_EQ (std::set<int> (plain.begin(), plain.end()).size(), 1u);
    EXPECT_GT (std::set<int> (moved.begin(), moved.end()).size(), 2u);
}

TEST (Integration, DefaultRackTransposesOctavesAndScales)
{
    auto firstPitch = [] (std::function<void (Proc&)> setup)
    {
        Proc p;
        set (p, "seq_mode", 4.0f);
        setup (p);
        const auto n = play (p, 0.5);
        // -1 lies below every MIDI note and marks a render without notes.
        return n.pitches.empty() ? -1 : n.pitches.front();
    };
    const int base = firstPitch ([] (Proc&) {});
    // With no base note, the switched-off transposer case below would pass by comparing -1 with
    // -1.
    ASSERT_GE (base, 0);
    EXPECT_EQ (firstPitch ([] (Proc& p)
                           { set (p, "fx_tp", 5.0f); }),
               base + 5);
    EXPECT_EQ (firstPitch ([] (Proc& p)
                           { set (p, "fx_oct", 1.0f); }),
               base + 12);
    // The amount stays at 5 while the unit is off, so the switch alone must bring back the base
    // pitch.
    EXPECT_EQ (firstPitch ([] (Proc& p)
                           { set (p, "fx_tp", 5.0f); set (p, "fx_tp_onoff", 0.0f); }),
               base);
    // A map that sends the base note's pitch class two semitones up.
    EXPECT_EQ (firstPitch ([base] (Proc& p)
                           {
                   // Twelve entries, one target for each pitch class, all mapped to themselves but
                   // the base's. A base of 60 is class 0 and gives "2 1 2 3 ... 11". Entries are
                   // capped at 12, so the expected + 2 holds for base classes up to 10.
                   juce::String map ("SCALE:");
                   for (int k = 0; k < 12; ++k)
                       map << (k == base % 12 ? juce::jmin (12, k + 2) : k) << " ";
                   p.params().scaleTree.setProperty ("scale_map", map.trim(), nullptr); }),
               base + 2);
}

TEST (Integration, TransposeKeysMoveThePattern)
{
    Proc p;
    set (p, "seq_mode", 4.0f);
    set (p, "fx_tp_midictrl", 1.0f);
    juce::MidiMessageSequence keys;
    // 0.01 s is sample 480, in the second block of 256. The first step has already sounded by
    // then, so front() keeps the old pitch and back() shows the new one.
    keys.addEvent (juce::MidiMessage::noteOn (1, 67, (juce::uint8) 100), 0.01); // base 60: +7 - 12 = -5
    const auto n = play (p, 1.0, {}, keys);
    ASSERT_GT (n.pitches.size(), 4u);
    EXPECT_EQ (param (p, "fx_tp"), -5.0f);
    EXPECT_EQ (n.pitches.back(), n.pitches.front() - 5);
    EXPECT_TRUE (n.balanced);
}

TEST (Integration, LaterUnitsInTheRackChangeTheOutputAndEnd)
{
    // One rack to try: its stored order, the settings that make its units act, and a check that
    // gets the plain render first and the case's render second.
    struct Case
    {
        const char* order;
        std::function<void (Proc&)> setup;
        std::function<void (const Notes&, const Notes&)> check;
    };
    const Case cases[] = {
        { "MIDIFX:30", [] (Proc& p)
          { set (p, "fx_harm_pshift1", 7.0f); },
          [] (const Notes& plain, const Notes& n)
          { EXPECT_GT (n.ons, plain.ons); } },
        { "MIDIFX:70", [] (Proc& p)
          { set (p, "fx_necho_repeat", 3.0f); },
          [] (const Notes& plain, const Notes& n)
          { EXPECT_GT (n.ons, plain.ons); } },
        { "MIDIFX:30 70 20", [] (Proc& p)
          { set (p, "fx_harm_pshift1", 4.0f); set (p, "fx_necho_repeat", 2.0f); },
          [] (const Notes& plain, const Notes& n)
          { EXPECT_GT (n.ons, plain.ons); } },
        { "MIDIFX:60", [] (Proc& p)
          { set (p, "fx_chance_ch", 0.0f); },
          [] (const Notes& plain, const Notes& n)
          { EXPECT_LE (n.ons, plain.ons); } },
        { "MIDIFX:80", [] (Proc& p)
          { set (p, "fx_midictrl_pb", 0.5f); set (p, "fx_midictrl_mw", 0.7f); },
          [] (const Notes&, const Notes& n)
          { EXPECT_GT (n.pitchBends + n.controllers, 0); } },
    };
    // The reference is rendered once, in the same mode and for the same length as every case, so
    // that note counts can be compared directly.
    Notes plain;
    {
        Proc p;
        set (p, "seq_mode", 4.0f);
        plain = play (p, 2.0);
    }
    for (const auto& c : cases)
    {
        Proc p;
        set (p, "seq_mode", 4.0f);
        setOrder (p, c.order);
        c.setup (p);
        const auto n = play (p, 2.0);
        SCOPED_TRACE (c.order);
        c.check (plain, n);
        // Applies to added notes too: each harmony or echo must have its own note-off by the end
        // of the release.
        EXPECT_TRUE (n.balanced);
    }
}

// A state loaded while the transport is stopped whose rack leaves out the MIDI control
// unit: at the next start the synth's wheel, pressure and bend go back to rest, once.
TEST (Integration, ControllersOfAUnitALoadedStateLeavesOutGoBackToRest)
{
    Proc p;
    set (p, "fx_midictrl_mw", 0.5f);
    set (p, "fx_midictrl_at", 0.5f);
    set (p, "fx_midictrl_pb", 0.5f);
    setOrder (p, "MIDIFX:20 10 40");
    // The blob keeps the three controller settings and lacks only unit 80 in the order. The unit
    // is then put back, so loading the blob later is what removes it.
    const auto without = vyktest::saveBlob (p);
    setOrder (p, "MIDIFX:20 10 40 80");

    // The controller messages of a render: type (0 wheel, 1 pressure, 2 bend), value.
    const auto controls = [&p] (double seconds, bool stopAtTheEnd)
    {
        vykhost::Options o;
        o.blockSize = 256;
        o.lengthSeconds = seconds;
        // The stop comes 0.1 s before the end, leaving the transport stopped when the blob is
        // loaded.
        if (stopAtTheEnd)
            o.transport = { { seconds - 0.1, vykhost::TransportChange::stop, 0.0 } };
        std::vector<std::pair<int, int>> sent;
        for (const auto& e : vykhost::render (p, o).events)
        {
            const auto& m = e.message;
            if (m.isControllerOfType (1))
                sent.push_back ({ 0, m.getControllerValue() });
            else if (m.isChannelPressure())
                sent.push_back ({ 1, m.getChannelPressureValue() });
            else if (m.isPitchWheel())
                sent.push_back ({ 2, m.getPitchWheelValue() });
        }
        return sent;
    };
    using Sent = std::vector<std::pair<int, int>>;
    // One message each in the whole render: an unchanged value is not sent again, and stopping
    // sends no reset. A bend of 0.5 is half of the 8192 above the centre, 12288. The three renders
    // share one processor and depend on this order.
    EXPECT_EQ (controls (0.5, true), (Sent { { 0, 64 }, { 1, 64 }, { 2, 8192 + 4096 } }));
    vyktest::loadBlob (p, without);
    ASSERT_EQ (p.params().midiFxOrderValue.toString(), "MIDIFX:20 10 40");
    EXPECT_EQ (controls (0.5, false), (Sent { { 0, 0 }, { 1, 0 }, { 2, 8192 } }));
    EXPECT_EQ (controls (0.5, false), Sent {});
}

TEST (Integration, GeneratedNotesOfTiedNotesEndWhileStillPlaying)
{
    // Acid with a slide on every step: equal pitches tie into one long note, and the
    // harmonies and echoes made from each step must still end step by step.
    for (const char* order : { "MIDIFX:30", "MIDIFX:70", "MIDIFX:30 70" })
    {
        Proc p;
        set (p, "seq_mode", 0.0f);
        for (int s = 1; s <= 16; ++s)
            set (p, "seq_sld" + juce::String (s), 1.0f);
        setOrder (p, order);
        // Both settings are made for every order; only the units listed in the rack act on them.
        set (p, "fx_harm_pshift1", 7.0f);
        set (p, "fx_necho_repeat", 1.0f);

        vykhost::Options o;
        // No stop is scheduled, because its sweep would end stuck notes and hide them.
        o.lengthSeconds = 3.0;
        const auto r = vykhost::render (p, o); // still playing at the end

        // Notes sounding at a point of the render; stuck notes would pile up over time.
        auto soundingAt = [&r] (juce::int64 sample)
        {
            std::map<int, int> open;
            for (const auto& e : r.events)
            {
                // Relies on events sorted by sample; those exactly at `sample` still count.
                if (e.sample > sample)
                    break;
                auto& count = open[e.message.getNoteNumber()];
                if (e.message.isNoteOn())
                    ++count;
                else if (e.message.isNoteOff())
                    count = juce::jmax (0, count - 1);
            }
            int sounding = 0;
            for (const auto& [note, count] : open)
                sounding += count;
            return sounding;
        };
        SCOPED_TRACE (order);
        // Samples 48000 and 143000 are nearly two seconds apart at 48 kHz, enough steps for stuck
        // notes to add up.
        const int early = soundingAt (48000), late = soundingAt (143000);
        EXPECT_LE (late, early);
        // The comparison with `early` would accept notes stuck before the first point, so the
        // number is also bounded outright.
        EXPECT_LE (late, 8);
    }
}
