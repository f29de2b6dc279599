/*
 * Tests how a MIDI controller is bound to a plug-in parameter and then drives it, from the
 * assignment calls and menu up to whole renders. An incoming controller takes two paths: ccMap
 * plays its value inside the audio block, and the message thread later passes the latest value on
 * to the parameter the host sees. Tests that read a parameter after a render therefore go through
 * play(), which waits for the second path to finish. Assignments are checked both in the settings
 * and in ccMap, since the two must agree. Each test builds its own processor or map, so no
 * assignment carries over from one test to the next.
 */
#include <gtest/gtest.h>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"
#include "support/ShiftedNotes.h"

namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

// Looks the id up in the parameter profile and reads the value tree at that index. If the read
// writes nothing, the start value of -999 comes back and shows up in the failing comparison.
float param (Proc& p, const juce::String& id)
{
    float v = -999.0f;
    p.params().getValueFromValueTree (v, p.params().paramProfile.indexOf (id));
    return v;
}

// The profile index also addresses the parameter itself, so the range belongs to the same
// parameter that param() reads. The index is passed on unchecked, so the id must be one the
// profile holds.
juce::NormalisableRange<float> rangeOf (Proc& p, const juce::String& id)
{
    return p.params().getParameterAt (p.params().paramProfile.indexOf (id))->getNormalisableRange();
}

// Controller messages at the given times (seconds), channel `ch`.
juce::MidiMessageSequence controllers (std::initializer_list<std::tuple<double, int, int>> events, int ch = 1)
{
    juce::MidiMessageSequence s;
    // Each tuple is time, controller number, value. A new controller message has time stamp 0 and
    // addEvent adds t to it, so t becomes the event's time in seconds.
    for (auto [t, cc, value] : events)
        s.addEvent (juce::MidiMessage::controllerEvent (ch, cc, value), t);
    return s;
}

// Renders the input with the message loop running between blocks, then keeps pumping until ccMap
// has nothing pending. The wait ends after 200 turns without reporting anything, so a value that
// never arrives is caught by the caller's own checks.
vykhost::Result play (Proc& p, juce::MidiMessageSequence input, double seconds = 0.2)
{
    vykhost::Options o;
    o.lengthSeconds = seconds;
    o.input = std::move (input);
    o.messageLoopMsPerBlock = 1;
    auto r = vykhost::render (p, o);
    // The processor's timer applies what the audio side handed over; allow a busy machine.
    for (int wait = 0; wait < 200 && p.settings().ccMap.hasPending(); ++wait)
        vykhost::pumpMessages (10);
    return r;
}

juce::MemoryBlock stateOf (Proc& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}
} // namespace

TEST (MidiLearn, AssignUnlearnAndReassign)
{
    Proc p;
    // The steps build on each other on one processor, so their order matters. Each row gives the
    // controllers that both macros must have after its step, with -1 for none. A refused step
    // repeats the numbers of the row before it.
    struct Step
    {
        const char* action;
        int cc;
        const char* id;
        int macro1, macro2;
    };
    const Step steps[] = {
        { "assign", 74, "mod_macro1", 74, -1 },
        { "assign", 74, "mod_macro2", -1, 74 }, // the controller leaves its old parameter
        { "assign", 20, "mod_macro2", -1, 20 }, // the parameter leaves its old controller
        { "assign", 21, "mod_macro1", 21, 20 },
        { "unlearn", 0, "mod_macro2", 21, -1 },
        { "assign", 120, "mod_macro2", 21, -1 }, // channel-mode controllers are never learned
        { "assign", -1, "mod_macro2", 21, -1 },
        { "assign", 5, "no_such_param", 21, -1 },
        { "unlearn", 0, "mod_macro1", -1, -1 },
    };
    for (const auto& s : steps)
    {
        if (juce::String (s.action) == "assign")
            p.settings().assignController (s.cc, s.id);
        else
            p.settings().unlearn (s.id);
        EXPECT_EQ (p.settings().getAssignedController ("mod_macro1"), s.macro1) << s.action << " " << s.cc << " " << s.id;
        EXPECT_EQ (p.settings().getAssignedController ("mod_macro2"), s.macro2) << s.action << " " << s.cc << " " << s.id;
    }
    // Removing the last assignment must leave the table with no entries at all, not a row of blank
    // ones, and must clear each target on the audio side too.
    EXPECT_TRUE (p.settings().ccAssignTable.isEmpty());
    for (int cc = 0; cc < VykMidiCcMap::numControllers; ++cc)
        EXPECT_EQ (p.settings().ccMap.getTarget (cc), -1);
}

TEST (MidiLearn, PopupOffersLearnUnlearnAndTheAssignedController)
{
    Proc p;
    // Flattens the menu to one string per item: "id:text", with " (off)" added for a disabled item
    // and "-" for a separator. The separator counts as an entry, so the assigned controller is at
    // index 3.
    auto texts = [] (const juce::PopupMenu& m)
    {
        juce::StringArray out;
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
            out.add (it.getItem().isSeparator ? "-" : juce::String (it.getItem().itemID) + ":" + it.getItem().text + (it.getItem().isEnabled ? "" : " (off)"));
        return out;
    };
    EXPECT_EQ (texts (p.settings().getMyMidiLearnMenu ("mod1_lfo_rate")),
               (juce::StringArray { "1:Midi Learn", "2:Midi UnLearn", "-", "3:Assigned CC: --- (off)" }));
    p.settings().assignController (7, "mod1_lfo_rate");
    EXPECT_EQ (texts (p.settings().getMyMidiLearnMenu ("mod1_lfo_rate"))[3], "3:Assigned CC: 7 (off)");

    // The results are the item ids of the menu above: 2 unlearns and 1 starts learning.
    p.settings().handleMidiLearnMenuResult (2, "mod1_lfo_rate");
    EXPECT_EQ (p.settings().getAssignedController ("mod1_lfo_rate"), -1);
    p.settings().handleMidiLearnMenuResult (1, "mod_macro3");
    EXPECT_TRUE (p.settings().isLearning);
    EXPECT_EQ (p.settings().learnTargetId, "mod_macro3");
    // Calls the callback directly instead of waiting for the timer. The request must end on both
    // sides: if ccMap stayed armed, it would still catch the next controller that came in.
    static_cast<juce::Timer&> (p.settings()).timerCallback(); // the learn request runs out
    EXPECT_FALSE (p.settings().isLearning);
    EXPECT_FALSE (p.settings().ccMap.isArmed());
}

TEST (MidiLearn, LearnableControlsAreFoundByNameOrParentName)
{
    Proc p;
    for (auto id : { "mod1_lfo_rate", "mod4_sah_dstsync", "mod3_slfo_m2_r16", "mod_macro8", "seq_clock", "fx_tp" })
        EXPECT_TRUE (p.settings().learnableIds().contains (id)) << id;
    EXPECT_EQ (p.settings().learnableIds()[0], "mod1_lfo_wave");
    // Modulation slots have their own right-click menu.
    for (auto id : { "seq_velo_moddep1", "seq_acc_modsrc2" })
        EXPECT_FALSE (p.settings().learnableIds().contains (id)) << id;

    // addChildComponent does not take ownership. inner is declared after outer, so it is destroyed
    // first and leaves its parent while that still exists.
    juce::Component outer, inner, unrelated;
    outer.setName ("mod1_lfo_rate");
    outer.addChildComponent (inner);
    // inner has no name yet, so the search goes up to its parent. Once inner has a learnable name
    // of its own, that name wins over the parent's.
    EXPECT_EQ (p.settings().findLearnableId (&inner), "mod1_lfo_rate");
    inner.setName ("mod_macro2");
    EXPECT_EQ (p.settings().findLearnableId (&inner), "mod_macro2");
    unrelated.setName ("knob");
    EXPECT_EQ (p.settings().findLearnableId (&unrelated), "");
    EXPECT_EQ (p.settings().findLearnableId (nullptr), "");
}

TEST (MidiLearn, AudioSideCatchesTheNextControllerAndKeepsTheLatestValues)
{
    // A map on its own, without a processor: the targets set below are plain index numbers, and
    // the test plays both the audio and the message side.
    VykMidiCcMap map;
    juce::MidiBuffer block;
    block.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    block.addEvent (juce::MidiMessage::controllerEvent (3, 123, 0), 1); // all notes off: not learned
    block.addEvent (juce::MidiMessage::controllerEvent (16, 74, 99), 2); // any channel
    block.addEvent (juce::MidiMessage::controllerEvent (1, 75, 5), 3);

    // What the audio side hands on in the block, in order.
    std::vector<std::pair<int, int>> played;
    const auto play = [&played] (int index, int v)
    { played.emplace_back (index, v); };

    int value = -1;
    map.processIncoming (block, play);
    EXPECT_EQ (map.takeLearned (value), -1); // not armed

    // Arming catches a single controller. Controller 123 is passed over, 74 on channel 16 is taken
    // with its value 99, and 75 comes too late because the catch has disarmed the map. takeLearned
    // hands the catch over once and then returns -1 again.
    map.arm();
    map.processIncoming (block, play);
    EXPECT_TRUE (played.empty()); // nothing assigned yet
    EXPECT_FALSE (map.isArmed());
    EXPECT_EQ (map.takeLearned (value), 74);
    EXPECT_EQ (value, 99);
    EXPECT_EQ (map.takeLearned (value), -1);

    map.setTarget (74, 3);
    map.setTarget (75, 9);
    juce::MidiBuffer moves;
    for (int v : { 10, 20, 30 })
        moves.addEvent (juce::MidiMessage::controllerEvent (1, 74, v), v);
    moves.addEvent (juce::MidiMessage::controllerEvent (1, 76, 1), 40); // unassigned
    map.processIncoming (moves, play);
    // The audio side plays every value in order, 10, 20 and 30, while takeValues below reports
    // only the last one.
    EXPECT_EQ (played, (std::vector<std::pair<int, int>> { { 3, 10 }, { 3, 20 }, { 3, 30 } }));
    // The host is told the latest value, of the parameter it was played to.
    map.setTarget (74, 4);
    // The 30 was played to index 3 before controller 74 moved to index 4, so it must be reported
    // for 3. Taking the values also clears them, so the second call reports nothing.
    std::vector<std::pair<int, int>> applied;
    map.takeValues ([&] (int index, int v)
                    { applied.emplace_back (index, v); });
    EXPECT_EQ (applied, (std::vector<std::pair<int, int>> { { 3, 30 } }));
    applied.clear();
    map.takeValues ([&] (int index, int v)
                    { applied.emplace_back (index, v); });
    EXPECT_TRUE (applied.empty());
}

TEST (MidiLearn, LearnedControllerMovesTheMacroThroughTheHostAndSurvivesAReload)
{
    // What the host hears: parameter changes, and on which thread.
    struct HostEar : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            changes.push_back (index);
            // The flag accumulates, so a single change heard off the message thread is remembered
            // to the end.
            offMessageThread |= ! juce::MessageManager::getInstance()->isThisTheMessageThread();
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<int> changes;
        bool offMessageThread = false;
    } host;

    Proc p;
    p.addListener (&host);
    p.settings().startLearning ("mod_macro1");
    auto r = play (p, controllers ({ { 0.01, 74, 0 } }));
    EXPECT_FALSE (p.settings().isLearning);
    EXPECT_EQ (p.settings().getAssignedController ("mod_macro1"), 74);

    const auto range = rangeOf (p, "mod_macro1");
    // Each value differs from the one before it, so every render has a real change to report. They
    // are sent on channel 5 although the controller was learned on channel 1, because an
    // assignment holds for all channels.
    for (auto [value, expected] : { std::pair<int, float> { 64, range.convertFrom0to1 (64.0f / 127.0f) },
                                    std::pair<int, float> { 127, range.end }, std::pair<int, float> { 0, range.start } })
    {
        r = play (p, controllers ({ { 0.01, 74, value } }, 5));
        EXPECT_NEAR (param (p, "mod_macro1"), expected, 1.0e-5f) << value;
        // Learned controllers are not passed on.
        for (const auto& e : r.events)
            EXPECT_FALSE (e.message.isControllerOfType (74));
    }
    // The listener hears the host's parameter index, so that one is looked up here instead of the
    // profile index. The learning render may add a change of its own, hence at least three.
    const int macroIndex = p.params().getParameterAt (p.params().paramProfile.indexOf ("mod_macro1"))->getParameterIndex();
    EXPECT_GE (std::count (host.changes.begin(), host.changes.end(), macroIndex), 3);
    EXPECT_FALSE (host.offMessageThread);
    p.removeListener (&host);

    // The assignment travels with the host's state.
    const auto state = stateOf (p);
    Proc q;
    q.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ (q.settings().getAssignedController ("mod_macro1"), 74);
    play (q, controllers ({ { 0.01, 74, 127 } }));
    EXPECT_FLOAT_EQ (param (q, "mod_macro1"), range.end);

    // A state without assignments removes them, and carries no trace of MIDI learn.
    Proc fresh;
    const auto plain = stateOf (fresh);
    q.setStateInformation (plain.getData(), (int) plain.getSize());
    EXPECT_EQ (q.settings().getAssignedController ("mod_macro1"), -1);
    // Equal bytes also mean that mod_macro1, left at the top of its range by the render above, is
    // back at the value of a fresh processor.
    EXPECT_EQ (stateOf (q), plain);
    EXPECT_EQ (Proc::getXmlFromBinary (plain.getData(), (int) plain.getSize())->getChildByName ("midilearn"), nullptr);
}

// A learned controller plays in the block that carries it, whether or not the message
// thread runs during the render (an export, a freewheeling or offline host): the notes
// before it are those of a render without it, the notes after it follow its value, and a
// render with the message loop running between blocks plays the same notes.
TEST (MidiLearn, LearnedControllerPlaysWhereItIsInFastRenders)
{
    // The note-ons of 4 s of the default pattern, as (sample, key).
    auto noteOns = [] (const vykhost::Result& r)
    {
        vyktest::NoteOns<juce::int64> ons;
        for (const auto& e : r.events)
            if (e.message.isNoteOn())
                ons.emplace_back (e.sample, e.message.getNoteNumber());
        return ons;
    };
    // Each render gets a fresh processor and the same controller input, so the assignment and the
    // message loop time are the only differences. With learned false the first operand is already
    // true and assignController is not called.
    auto render = [] (bool learned, int messageMs)
    {
        Proc p;
        EXPECT_TRUE (! learned || p.settings().assignController (20, "seq_pshift"));
        vykhost::Options o;
        o.lengthSeconds = 4.0;
        o.messageLoopMsPerBlock = messageMs;
        o.input = controllers ({ { 2.05, 20, 127 } }); // between two steps
        return vykhost::render (p, o);
    };

    const auto plain = noteOns (render (false, 0));
    const auto offline = noteOns (render (true, 0));
    const auto live = noteOns (render (true, 1));
    // Without this, a render with no notes at all could pass the comparisons below.
    ASSERT_FALSE (plain.empty());
    // 2.05 s at 48000 samples per second is sample 98400: note-ons before it must match the plain
    // render, and later ones must be 24 keys away.
    vyktest::expectKeysShiftedFrom<juce::int64> (plain, offline, (juce::int64) (2.05 * 48000.0), 24); // the highest pitch shift
    EXPECT_EQ (live, offline);
}

TEST (MidiLearn, ControllerValuesCoverEachParametersWholeRange)
{
    Proc p;
    const char* ids[] = { "mod_macro1", "seq_clock", "fx_tp", "seq_pshift", "mod2_lfo_rate" };
    int cc = 1;
    for (auto id : ids)
        ASSERT_TRUE (p.settings().assignController (cc++, id)) << id;

    for (int value : { 0, 1, 127 })
    {
        juce::MidiMessageSequence in;
        // cc now stands one past the last number assigned, so this moves controllers 1 to 5
        // together, one for each id.
        for (int c = 1; c < cc; ++c)
            in.addEvent (juce::MidiMessage::controllerEvent (2, c, value), 0.01);
        play (p, in);
        for (auto id : ids)
        {
            const auto range = rangeOf (p, id);
            const float v = param (p, id);
            if (value == 0)
                EXPECT_FLOAT_EQ (v, range.start) << id;
            else if (value == 127)
                EXPECT_FLOAT_EQ (v, range.end) << id;
            else
            {
                // One step up from the bottom: near the start, never beyond one interval
                // or 1/127 of the range.
                EXPECT_GE (v, range.start) << id;
                // A stepped parameter may round up to its first interval, so the larger bound
                // counts. A range of 48 with interval 1 allows 1, not 0.48; a range of 1 with no
                // interval allows 0.01, just above the 1/127 (about 0.0079) that one step gives.
                EXPECT_LE (v, range.start + juce::jmax (range.interval, (range.end - range.start) / 100.0f)) << id;
            }
        }
    }
}

TEST (MidiLearn, BadAssignmentsInAStateAreSkipped)
{
    Proc p;
    juce::XmlElement learn ("midilearn");
    // The number is passed as text so that malformed values can be written too. learn owns the
    // elements created here.
    auto add = [&] (const char* number, const char* id, const char* tag = "cc")
    {
        auto* e = learn.createNewChildElement (tag);
        e->setAttribute ("number", number);
        e->setAttribute ("param", id);
    };
    add ("74", "mod_macro1");
    add ("20", "mod_macro2", "CC"); // not our element
    add ("300", "mod_macro2");
    add ("-1", "mod_macro3");
    // Must be refused as a whole, not read as 1 or as 100.
    add ("1e2", "mod_macro4");
    add ("12", "not_a_param");
    add ("13", "");
    add ("75", "mod_macro1"); // a later duplicate moves the parameter
    p.settings().loadAssignments (&learn);
    EXPECT_EQ (p.settings().getAssignedController ("mod_macro1"), 75);
    for (auto id : { "mod_macro2", "mod_macro3", "mod_macro4" })
        EXPECT_EQ (p.settings().getAssignedController (id), -1) << id;
    // The table is indexed by controller number and reaches only to the highest one assigned: 75
    // needs entries 0 to 75, which makes 76. The refused 300 must not have made it longer.
    EXPECT_EQ (p.settings().ccAssignTable.size(), 76);
    EXPECT_EQ (p.settings().ccMap.getTarget (74), -1);
    // The audio side holds the parameter's profile index, not its id.
    EXPECT_EQ (p.settings().ccMap.getTarget (75), p.params().paramProfile.indexOf ("mod_macro1"));
}
