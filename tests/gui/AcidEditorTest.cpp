// The Acid editor: its layout in the step columns, the bindings of every step control,
// clicks that the engine then plays, the step shift and the randomise column with locks.
#include "tests/gui/SeqAreaTestSupport.h"
#include "tools/HeadlessHost.h"

using namespace vykseqtest;
using R = juce::Rectangle<int>;

namespace
{
struct AcidEditor : public SeqAreaFixture
{
    // Opens the editor and returns the panel inside it, so the reference is only good while that
    // editor is open. Value changes made before this call are not lost, as they live in the
    // processor.
    VykMarq2_AcidPanel& openAcid()
    {
        auto& e = open();
        // Low on the screen, away from where other tests hover their controls.
        e.setTopLeftPosition (0, 540);
        e.addToDesktop (0);
        e.setVisible (true);
        // Mode 0 selects the page under test. NoteNamesFollowTheScale uses modes 2 and 3 to reach
        // the other 16-step pages.
        hostSets ("seq_mode", 0.0f);
        return seq().acidEditor();
    }

    // Parameter names count steps from 1 while the control arrays count from 0, so id ("seq_on",
    // 3) belongs to buttons[2].
    static juce::String id (const char* base, int n) { return base + juce::String (n); }

    // Note numbers of the note-ons of a short render (16 steps of 1/16 at 120 BPM).
    std::vector<int> playedNotes()
    {
        vykhost::Options o;
        // At 120 BPM a sixteenth lasts 0.125 s, so 2.0 s covers the 16 steps exactly once. A
        // longer render would count the first steps again and upset the size comparisons in the
        // click test.
        o.lengthSeconds = 2.0;
        std::vector<int> notes;
        for (const auto& e : vykhost::render (*proc, o).events)
            if (e.message.isNoteOn())
                notes.push_back (e.message.getNoteNumber());
        return notes;
    }
};

juce::MouseEvent at (juce::Component& c, juce::Point<int> p, bool dragged = false)
{
    return mouseAt (c, p.toFloat(), juce::ModifierKeys::leftButtonModifier, p.toFloat(), dragged);
}

// The result is in the coordinates of c's parent, because getBounds is relative to the parent. It
// therefore suits an event sent to the row that holds a button, not one sent to the button itself.
juce::Point<int> centreOf (juce::Component& c) { return c.getBounds().getCentre(); }

// Presses a randomise button with the given mouse button. The global modifier state is set along
// with the event so that code reading either one sees the same button, and it is put back
// afterwards so later events are not affected. A press alone is enough to trigger the action.
void pressR (VykRndRstButton& b, juce::ModifierKeys mods)
{
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = mods;
    b.mouseDown (mouseAt (b, { 2.0f, 2.0f }, mods, { 2.0f, 2.0f }, false));
    juce::ModifierKeys::currentModifiers = saved;
}
} // namespace

TEST_F (AcidEditor, EveryRowSitsInTheStepColumns)
{
    // The panel is built on its own here, without an editor or attachments, since only its
    // geometry is checked.
    makeProcessor();
    VykMarq2_AcidPanel acid (proc->stepPosValue);
    for (auto size : { juce::Point<int> (920, 424), { 800, 400 } })
    {
        SCOPED_TRACE (size.x);
        acid.setSize (size.x, size.y);
        const auto& cols = acid.columns.columns;
        ASSERT_EQ (cols.getNumRectangles(), 16);
        EXPECT_EQ (acid.rndColumn.getBounds(), acid.columns.rndColumn);
        EXPECT_EQ (acid.ledStrip.getX(), cols.getRectangle (0).getX());
        EXPECT_EQ (acid.ledStrip.getRight(), cols.getRectangle (15).getRight());
        for (int n = 0; n < 16; ++n)
        {
            const auto col = cols.getRectangle (n);
            auto inColumn = [&] (juce::Component& c, juce::Component& row)
            {
                // A control's bounds are relative to its row, while the column rectangles are
                // relative to the panel, so the row's position is added before comparing. The
                // width check below keeps an empty control from passing.
                const auto b = c.getBounds() + row.getPosition();
                return b.getX() >= col.getX() && b.getRight() <= col.getRight() && b.getWidth() > 0;
            };
            EXPECT_TRUE (inColumn (*acid.pitchColumn.knobs[(size_t) n], acid.pitchColumn)) << n;
            EXPECT_TRUE (inColumn (acid.pitchColumn.octaves[(size_t) n], acid.pitchColumn)) << n;
            EXPECT_TRUE (inColumn (acid.accentRow.buttons[(size_t) n], acid.accentRow)) << n;
            EXPECT_TRUE (inColumn (acid.lockRow.buttons[(size_t) n], acid.lockRow)) << n;
            EXPECT_TRUE (inColumn (acid.probRow.knobs[(size_t) n], acid.probRow)) << n;
            EXPECT_TRUE (inColumn (acid.modRow.units[(size_t) n], acid.modRow)) << n;
        }
        // Top to bottom: LED strip, pitch column, Acc, Slide, OnOff, probability, modulation, Lock.
        juce::Component* order[] = { &acid.ledStrip, &acid.pitchColumn, &acid.accentRow, &acid.slideRow, &acid.onOffRow,
                                     &acid.probRow, &acid.modRow, &acid.lockRow };
        // Neighbouring rows may touch but must not overlap.
        for (size_t i = 1; i < std::size (order); ++i)
            EXPECT_LE (order[i - 1]->getBottom(), order[i]->getY()) << i;
        EXPECT_LE (acid.lockRow.getBottom(), size.y);
    }
    // The randomise buttons line up with their rows.
    acid.setSize (920, 424);
    // Gives the vertical centre of randomise button k in panel coordinates. The index follows the
    // targets in RandomiseLeavesLockedStepsAlone, so 2 is the accent row and 4 the on/off row.
    const auto rowOf = [&] (int k)
    { return acid.rndColumn.rndButtons[(size_t) k].getBounds().getCentreY() + acid.rndColumn.getY(); };
    // Only the height matters here: the x is the row's own left edge, and 6 pixels of slack are
    // allowed above and below.
    EXPECT_TRUE (acid.accentRow.getBounds().expanded (0, 6).contains (acid.accentRow.getX(), rowOf (2)));
    EXPECT_TRUE (acid.onOffRow.getBounds().expanded (0, 6).contains (acid.onOffRow.getX(), rowOf (4)));

    // Bad sizes give empty controls, never negative ones.
    for (auto size : { juce::Point<int> (0, 0), { 40, 500 }, { 900, 3 } })
    {
        acid.setSize (size.x, size.y);
        for (auto& k : acid.pitchColumn.knobs)
            EXPECT_TRUE (k->getWidth() >= 0 && k->getHeight() >= 0);
        for (auto& u : acid.modRow.units)
            EXPECT_TRUE (u.getWidth() >= 0 && u.getHeight() >= 0);
    }
}

TEST_F (AcidEditor, ControlsBindTheirStepParameters)
{
    auto& acid = openAcid();
    // Visits steps 1, 6, 11 and 16, which includes both ends of the row.
    for (int n = 1; n <= 16; n += 5)
    {
        SCOPED_TRACE (n);
        auto& knob = *acid.pitchColumn.knobs[(size_t) n - 1];
        hostSets (id ("seq_pitch", n), 9.0f);
        hostSets (id ("seq_pitch", n) + "_modsrc2", 3.0f);
        EXPECT_EQ (knob.knob.getValue(), 9.0);
        EXPECT_EQ (knob.circle2.getModSrcVal(), 3.0);
        // Pitch 9 is nine semitones above C, which is A.
        EXPECT_EQ (acid.pitchColumn.labels[(size_t) n - 1].getText(), "A");
        hostSets (id ("seq_oct", n), -1.0f);
        EXPECT_EQ (acid.pitchColumn.octaves[(size_t) n - 1].getValue(), -1.0);
        hostSets (id ("seq_acc", n), 1.0f);
        EXPECT_TRUE (acid.accentRow.buttons[(size_t) n - 1].getToggleState());
        hostSets (id ("seq_prob", n), 0.25f);
        EXPECT_NEAR (acid.probRow.knobs[(size_t) n - 1].getValue(), 0.25, 1e-6);

        // The four pairs of the modulation unit carry the slots of oct, acc, sld and on.
        auto& unit = acid.modRow.units[(size_t) n - 1];
        const char* fams[] = { "seq_oct", "seq_acc", "seq_sld", "seq_on" };
        for (size_t k = 0; k < 4; ++k)
        {
            hostSets (id (fams[k], n) + "_moddep1", 0.5f);
            // The sources are 1, 2, 3 and 4 for the four families, so two swapped pairs would
            // show. The depth is 0.5 for each of them and could not reveal a swap.
            hostSets (id (fams[k], n) + "_modsrc2", (float) k + 1);
            EXPECT_NEAR (unit.pairs[k]->circle1.getModDepVal(), 0.5, 1e-6) << fams[k];
            EXPECT_EQ (unit.pairs[k]->circle2.getModSrcVal(), (double) k + 1) << fams[k];
        }
    }
    // The label at index 3 sits with the pair that carries the seq_on slots, and its text is
    // "Prob".
    EXPECT_EQ (acid.modRow.units[0].labels[3].getText(), "Prob");
    // The panel is already bound at this point, so this checks that attaching a second time still
    // succeeds.
    EXPECT_TRUE (acid.setAttachments (params()));
}

TEST_F (AcidEditor, ClicksWriteOneStepAndTheEnginePlaysThem)
{
    auto& acid = openAcid();
    // Starts from silence, so any note rendered later must come from a step that the clicks turned
    // on.
    for (int n = 1; n <= 16; ++n)
        hostSets (id ("seq_on", n), 0.0f);
    EXPECT_TRUE (playedNotes().empty());

    // A press on the on/off row turns exactly step 3 on.
    auto& row = acid.onOffRow;
    // The event goes to the row rather than to the button, because the row works out the step from
    // the pointer's position.
    row.mouseDown (at (row, centreOf (row.buttons[2])));
    row.mouseUp (at (row, centreOf (row.buttons[2])));
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ (value (id ("seq_on", n)), n == 3 ? 1.0f : 0.0f) << n;
    // The notes of step 3 alone, with its pitch and octave not yet changed. Later renders are
    // measured against this list.
    const auto base = playedNotes();
    ASSERT_FALSE (base.empty());

    // Its pitch knob and octave selector change what it plays.
    acid.pitchColumn.knobs[2]->knob.setValue (7.0, juce::sendNotificationSync);
    auto& oct = acid.pitchColumn.octaves[2];
    // The point is local to the octave selector, and its bar 3 stands for +1.
    oct.mouseDown (at (oct, oct.barOf (3).getCentre().toInt())); // +1
    EXPECT_EQ (value ("seq_pitch3"), 7.0f);
    EXPECT_EQ (value ("seq_oct3"), 1.0f);
    // The neighbouring step must keep its pitch.
    EXPECT_EQ (value ("seq_pitch2"), 0.0f);
    const auto raised = playedNotes();
    // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ (raised.size(), base.size());
    for (size_t i = 0; i < raised.size(); ++i)
        EXPECT_EQ (raised[i], base[i] + 19);

    // Dragging across the row turns on every crossed step, and all of them play.
    row.mouseDown (at (row, centreOf (row.buttons[5])));
    for (size_t k = 6; k <= 9; ++k) // below the row: only the pointer's x counts
        row.mouseDrag (at (row, centreOf (row.buttons[k]) + juce::Point<int> (0, 300), true));
    row.mouseUp (at (row, centreOf (row.buttons[9]), true));
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ (value (id ("seq_on", n)), (n == 3 || (n >= 6 && n <= 10)) ? 1.0f : 0.0f) << n;
    EXPECT_EQ (playedNotes().size(), base.size() * 6);
}

TEST_F (AcidEditor, ShiftLeftThenRightGivesBackTheSteps)
{
    auto& acid = openAcid();
    for (int n = 1; n <= 16; ++n)
    {
        // Gives 0 to 12 and then starts again, so step 14 holds 0 like step 1. Any two
        // neighbouring steps differ, also across the wrap from 16 to 1, so a shift by one place
        // cannot go unnoticed.
        hostSets (id ("seq_pitch", n), (float) ((n - 1) % 13));
        hostSets (id ("seq_pitch", n) + "_modsrc1", (float) (n % 13));
        hostSets (id ("seq_pitch", n) + "_moddep2", (float) n / 32.0f);
        // Cycles through -1, 0, 1, 2 and -2, starting at step 1.
        hostSets (id ("seq_oct", n), (float) (n % 5 - 2));
        hostSets (id ("seq_acc", n), (float) (n % 2));
        hostSets (id ("seq_sld", n), (float) (n % 3 == 0));
        hostSets (id ("seq_on", n), (float) (n % 4 != 0));
        hostSets (id ("seq_prob", n), (float) n / 16.0f);
        // Set for the check further down that accent modulation does not travel with the shift. It
        // is not part of the snapshot.
        hostSets (id ("seq_acc", n) + "_moddep1", (float) n / 20.0f);
    }
    auto& lock3 = acid.lockRow.buttons[2];
    // A click toggles the lock, and step n uses bit n - 1 of the mask.
    acid.lockRow.mouseDown (at (acid.lockRow, centreOf (lock3)));
    acid.lockRow.mouseUp (at (acid.lockRow, centreOf (lock3)));
    EXPECT_EQ (acid.getLockMask(), 1u << 2);

    // Collects 48 pitch values, including one source and one depth slot per step, and then 80
    // values from the other five rows. The order is fixed, so two snapshots can be compared
    // element by element. The comparison is exact, which means the two shifts must return the very
    // same floats.
    auto snapshot = [&]
    {
        std::vector<float> v;
        for (int n = 1; n <= 16; ++n)
            for (auto suffix : { "", "_modsrc1", "_moddep2" })
                v.push_back (value (id ("seq_pitch", n) + suffix));
        for (const char* base : { "seq_oct", "seq_acc", "seq_sld", "seq_on", "seq_prob" })
            for (int n = 1; n <= 16; ++n)
                v.push_back (value (id (base, n)));
        return v;
    };
    const auto before = snapshot();

    // triggerClick only posts the click, so messages have to be pumped before the result can be
    // read.
    acid.rndColumn.leftButton.triggerClick();
    pumpMessages (10);
    // Step 1 now holds step 2's values, step 16 step 1's; the lock moved to step 2.
    EXPECT_EQ (value ("seq_pitch1"), 1.0f);
    EXPECT_EQ (value ("seq_pitch1_modsrc1"), 2.0f);
    // Unlike the accent slots checked below, the modulation slots of the pitch knob move with
    // their step.
    EXPECT_NEAR (value ("seq_pitch1_moddep2"), 2.0f / 32.0f, 1e-6);
    EXPECT_EQ (value ("seq_pitch16"), 0.0f);
    // Step 2 was given 2 % 5 - 2 = 0.
    EXPECT_EQ (value ("seq_oct1"), 0.0f);
    EXPECT_NEAR (value ("seq_prob16"), 1.0f / 16.0f, 1e-6);
    EXPECT_EQ (acid.getLockMask(), 1u << 1);
    // The modulation units stay with their steps.
    EXPECT_NEAR (value ("seq_acc1_moddep1"), 1.0f / 20.0f, 1e-6);

    acid.rndColumn.rightButton.triggerClick();
    pumpMessages (10);
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (acid.getLockMask(), 1u << 2);
}

TEST_F (AcidEditor, RandomiseLeavesLockedStepsAlone)
{
    auto& acid = openAcid();
    using M = juce::ModifierKeys;
    // One row of the randomise column: the button's index, the parameter family it acts on and the
    // value written to its steps beforehand. The value `keep` must differ from what initialising
    // gives, or the right-click check at the end of the loop would fail.
    struct Case
    {
        int target;
        const char* base;
        float keep;
    };
    const Case cases[] = { { 0, "seq_pitch", 12.0f }, { 1, "seq_oct", 2.0f }, { 2, "seq_acc", 1.0f }, { 3, "seq_sld", 1.0f }, { 4, "seq_on", 0.0f }, { 5, "seq_prob", 0.33f } };
    // Steps 2 and 16 locked.
    for (int n : { 1, 15 })
    {
        auto& b = acid.lockRow.buttons[(size_t) n];
        // The lock toggles on the press, so no release is sent. The indices 1 and 15 are
        // zero-based and become bits 1 and 15 of the mask.
        acid.lockRow.mouseDown (at (acid.lockRow, centreOf (b)));
    }
    ASSERT_EQ (acid.getLockMask(), (1u << 1) | (1u << 15));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.base);
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            // Written again for each attempt, since the previous one left random values in the
            // unlocked steps.
            for (int n = 1; n <= 16; ++n)
                hostSets (id (c.base, n), c.keep);
            pressR (acid.rndColumn.rndButtons[(size_t) c.target], M (M::leftButtonModifier));
            int changed = 0;
            for (int n = 1; n <= 16; ++n)
            {
                const bool locked = n == 2 || n == 16;
                const float v = value (id (c.base, n));
                if (locked)
                    EXPECT_NEAR (v, c.keep, 1e-6) << n;
                else if (std::abs (v - c.keep) > 1e-6f)
                    ++changed;
            }
            // A single step may draw `keep` again by chance, so only one change among the 14
            // unlocked steps is required. If a two-state row drew both states equally often, the
            // chance of no change at all would be 1 in 16384.
            EXPECT_GT (changed, 0);
        }
        // Initialise (right click) resets the whole row, locked steps included.
        hostSets (id (c.base, 2), c.keep);
        pressR (acid.rndColumn.rndButtons[(size_t) c.target], M (M::rightButtonModifier));
        EXPECT_NE (value (id (c.base, 2)), c.keep);
    }
    // Other rows are untouched by a row's randomise.
    hostSets ("seq_acc5", 1.0f);
    // Button 0 randomises the pitches only. Step 5 is not locked, so a lock cannot be what keeps
    // its accent.
    pressR (acid.rndColumn.rndButtons[0], M (M::leftButtonModifier));
    EXPECT_EQ (value ("seq_acc5"), 1.0f);

    // Without locks every step may change; outside an editor nothing happens.
    for (int n : { 1, 15 })
        acid.lockRow.mouseDown (at (acid.lockRow, centreOf (acid.lockRow.buttons[(size_t) n])));
    EXPECT_EQ (acid.getLockMask(), 0u);
    // This column has no parent, so its buttons have no editor through which to reach the
    // parameters.
    AcidSeq_RndPanel loose;
    hostSets ("seq_pitch4", 5.0f);
    pressR (loose.rndButtons[0], M (M::rightButtonModifier));
    EXPECT_EQ (value ("seq_pitch4"), 5.0f);
}

TEST_F (AcidEditor, LedStripFollowsThePlayingSequence)
{
    VYK_REQUIRE_DISPLAY();
    auto& acid = openAcid();
    vykhost::Options o;
    // At 120 BPM this is 4.8 sixteenths, so the render stops partway through the sequence.
    o.lengthSeconds = 0.6;
    o.messageLoopMsPerBlock = 6;
    o.params = { { "seq_mode", 0.0f } };
    vykhost::render (*proc, o);
    pumpMessages (30);
    // The step is read back rather than written as a fixed number, so the test does not depend on
    // exactly where the render ends.
    const int last = (int) proc->stepPosValue.getValue();
    // Without the range check, a position and a strip that both stayed at "no step" would agree
    // and pass.
    ASSERT_TRUE (last >= 0 && last <= 15) << last;
    EXPECT_EQ (acid.ledStrip.litStep, last);
}

TEST_F (AcidEditor, NoteNamesFollowTheScale)
{
    auto& acid = openAcid();
    // The same pitch is set on three pages now, so that each has a name to update when the scale
    // changes.
    hostSets ("seq_pitch2", 1.0f);
    hostSets ("m5816_pitch2", 1.0f);
    hostSets ("step16_pitch2", 1.0f);
    EXPECT_EQ (acid.pitchColumn.labels[1].getText(), "C#");
    // A scale that maps C# to D: every 16-step editor renames its pitches.
    auto& main = mainPanel();
    // Writing the table tells nobody, so the new names appear only after scaleIsUpdated is called.
    // Entry 1 is C# and the value 2 is D.
    main.scaleTable[1] = 2;
    seq().scaleIsUpdated();
    EXPECT_EQ (acid.pitchColumn.labels[1].getText(), "D");
    // Pages not showing catch up when they are shown.
    hostSets ("seq_mode", 2.0f);
    EXPECT_EQ (seq().m5816Editor().pitchRow.labels[1].getText(), "D");
    hostSets ("seq_mode", 3.0f);
    EXPECT_EQ (seq().step16Editor().pitchRow.labels[1].getText(), "D");
    // Entry 0 of the table was not changed, so a step at pitch 0 keeps its name.
    EXPECT_EQ (acid.pitchColumn.labels[0].getText(), "C");
}
