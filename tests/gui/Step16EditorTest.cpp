// The Step16 editor: layout, bindings, drawing a pitch contour across the bars, the step
// action units and their DIV/MUL switch, the shift and the randomise column with locks.
#include "tests/gui/SeqAreaTestSupport.h"
#include "tools/HeadlessHost.h"
#include <thread>

using namespace vykseqtest;
using R = juce::Rectangle<int>;

namespace
{
// Parameter names count steps from 1 while the row arrays count from 0, so step16_pitch5 is driven
// by pitchRow.knobs[4]. The tests mix both forms, and the size_t casts with "- 1" are where one
// turns into the other.
struct Step16Editor : public SeqAreaFixture
{
    // Switches the sequencer to mode 3 only once the window is on the desktop and visible, so the
    // page is reached through a live editor rather than a detached one.
    VykMarq2_Step16Panel& openStep16()
    {
        auto& e = open();
        // Low on the screen, away from where other tests hover their controls.
        e.setTopLeftPosition (0, 540);
        e.addToDesktop (0);
        e.setVisible (true);
        hostSets ("seq_mode", 3.0f);
        return seq().step16Editor();
    }

    static juce::String id (const char* base, int n) { return base + juce::String (n); }

    // Renders the fixture's own processor offline for two seconds, so whatever the test has just
    // written to the parameters decides what is heard. Only note-ons are kept, in event order,
    // because callers compare two renders index by index.
    std::vector<juce::MidiMessage> playedNotes()
    {
        vykhost::Options o;
        o.lengthSeconds = 2.0;
        std::vector<juce::MidiMessage> notes;
        for (const auto& e : vykhost::render (*proc, o).events)
            if (e.message.isNoteOn())
                notes.push_back (e.message);
        return notes;
    }
};

juce::MouseEvent at (juce::Component& c, juce::Point<float> p, bool dragged = false)
{
    return mouseAt (c, p, juce::ModifierKeys::leftButtonModifier, p, dragged);
}

// JUCE keeps the current modifiers in a static, so they are swapped just for this press and put
// back afterwards; otherwise later tests would see a button still held. No mouseUp is sent: the
// press alone must do the work.
void pressR (VykRndRstButton& b, juce::ModifierKeys mods)
{
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = mods;
    b.mouseDown (mouseAt (b, { 2.0f, 2.0f }, mods, { 2.0f, 2.0f }, false));
    juce::ModifierKeys::currentModifiers = saved;
}

// A bar's rectangle in the pitch row's coordinates.
juce::Rectangle<float> barIn (Step16Seq_Pitchx16Panel& row, int n)
{
    // The inner knob's bounds are relative to its wrapper, so the wrapper's position is added to
    // reach the row's coordinates, which the row's mouse handlers expect. The index n counts from
    // 0.
    const auto& k = *row.knobs[(size_t) n];
    return (k.knob.getBounds() + k.getPosition()).toFloat();
}
} // namespace

TEST_F (Step16Editor, RowsSitInTheStepColumns)
{
    makeProcessor();
    // The page is built on its own, with just the processor's step position value and no editor,
    // so the sizes below come from the test and not from the window's layout.
    VykMarq2_Step16Panel page (proc->stepPosValue);
    for (auto size : { juce::Point<int> (920, 424), { 700, 380 } })
    {
        SCOPED_TRACE (size.x);
        page.setSize (size.x, size.y);
        const auto& cols = page.columns.columns;
        // The column list must hold sixteen entries before the loop indexes it.
        ASSERT_EQ (cols.getNumRectangles(), 16);
        for (int n = 0; n < 16; ++n)
        {
            const auto col = cols.getRectangle (n);
            // Control bounds are relative to their row, so the row's position is added to compare
            // them with the page's columns. The width and height checks matter because a collapsed
            // control would otherwise lie inside its column and pass.
            auto inColumn = [&] (juce::Component& c, juce::Component& row)
            {
                const auto b = c.getBounds() + row.getPosition();
                return b.getX() >= col.getX() && b.getRight() <= col.getRight() && b.getWidth() > 0 && b.getHeight() > 0;
            };
            EXPECT_TRUE (inColumn (*page.pitchRow.knobs[(size_t) n], page.pitchRow)) << n;
            EXPECT_TRUE (inColumn (page.pitchRow.labels[(size_t) n], page.pitchRow)) << n;
            EXPECT_TRUE (inColumn (*page.octRow.boxes[(size_t) n], page.octRow)) << n;
            EXPECT_TRUE (inColumn (*page.gateRow.boxes[(size_t) n], page.gateRow)) << n;
            EXPECT_TRUE (inColumn (page.actionRow.units[(size_t) n], page.actionRow)) << n;
            EXPECT_TRUE (inColumn (page.probRow.knobs[(size_t) n], page.probRow)) << n;
            EXPECT_TRUE (inColumn (page.lockRow.buttons[(size_t) n], page.lockRow)) << n;
        }
        juce::Component* order[] = { &page.ledStrip, &page.pitchRow, &page.octRow, &page.veloRow, &page.gateRow,
                                     &page.actionRow, &page.probRow, &page.lockRow };
        // Rows may touch but not overlap: each row's bottom edge may equal the next one's top. The
        // index starts at 1 because every check looks back at the row above.
        for (size_t i = 1; i < std::size (order); ++i)
            EXPECT_LE (order[i - 1]->getBottom(), order[i]->getY()) << i;
        // The last row stops one pixel above the page's bottom edge, at 423 for a height of 424
        // and at 379 for 380.
        EXPECT_EQ (page.lockRow.getBottom(), size.y - 1);
    }
    // The step action unit: two columns of four buttons over the switch.
    Step16Seq_StepActUnit unit;
    unit.setSize (50, 100);
    // The two 24-pixel columns start at x 1 and x 25, leaving one pixel on either side of a
    // 50-pixel unit. Rows are 20 pixels high from y 2, so the fourth starts at 2 + 3 * 20 = 62,
    // and the switch fills the last 15 pixels, from 85 to 100.
    EXPECT_EQ (unit.buttons[0].getBounds(), R (1, 2, 24, 20));
    EXPECT_EQ (unit.buttons[7].getBounds(), R (25, 62, 24, 20));
    EXPECT_EQ (unit.divMulButton.getBounds(), R (1, 85, 48, 15));
    unit.setSize (50, 0);
    EXPECT_EQ (unit.divMulButton.getHeight(), 0);
    // An empty page still has to answer hit tests. The origin is the likeliest false hit, since
    // rectangles without size would gather there, and -1 is the answer for no bar.
    page.setSize (0, 0);
    EXPECT_EQ (page.pitchRow.barAt ({ 0, 0 }), -1);
}

TEST_F (Step16Editor, ControlsBindTheirStepParameters)
{
    auto& page = openStep16();
    EXPECT_TRUE (page.setAttachments (params()));
    // A stride of three visits steps 1, 4, 7, 10, 13 and 16, so both ends of the row are covered.
    for (int n = 1; n <= 16; n += 3)
    {
        SCOPED_TRACE (n);
        hostSets (id ("step16_pitch", n), 4.0f);
        hostSets (id ("step16_pitch", n) + "_moddep2", -0.5f);
        EXPECT_EQ (page.pitchRow.knobs[(size_t) n - 1]->knob.getValue(), 4.0);
        EXPECT_NEAR (page.pitchRow.knobs[(size_t) n - 1]->circle2.getModDepVal(), -0.5, 1e-6);
        // The label names the semitone counted up from C: 0 is C, 2 is D and 4 is E.
        EXPECT_EQ (page.pitchRow.labels[(size_t) n - 1].getText(), "E");
        hostSets (id ("step16_oct", n), -2.0f);
        hostSets (id ("step16_velo", n) + "_modsrc1", 5.0f);
        hostSets (id ("step16_gate", n), 0.2f);
        EXPECT_EQ (page.octRow.boxes[(size_t) n - 1]->numbBox.getValue(), -2.0);
        EXPECT_EQ (page.veloRow.boxes[(size_t) n - 1]->circle1.getModSrcVal(), 5.0);
        // The box holds a double while the parameter holds a float, and 0.2 is not exact in
        // either, so this needs a tolerance. Whole numbers such as -2 and 5 can be compared
        // exactly.
        EXPECT_NEAR (page.gateRow.boxes[(size_t) n - 1]->numbBox.getValue(), 0.2, 1e-6);
        // A value arriving from the host lights its action button.
        hostSets (id ("step16_stepact", n), 6.0f);
        EXPECT_EQ (page.actionRow.units[(size_t) n - 1].litButton(), 6);
        hostSets (id ("step16_prob", n), 0.5f);
        EXPECT_NEAR (page.probRow.knobs[(size_t) n - 1].getValue(), 0.5, 1e-6);
    }
    EXPECT_EQ (page.octRow.boxes[0]->numbBox.getName(), "Oct");
}

TEST_F (Step16Editor, ActionButtonsAndTheDivMulSwitch)
{
    auto& page = openStep16();
    // Index 6 is step 7, the step the parameter names below refer to.
    auto& unit = page.actionRow.units[6];
    EXPECT_EQ (unit.litButton(), 0);

    // "S" in step 7: action 5 for that step only, "S" lit, the earlier button off.
    SeqAreaFixture::click (unit.buttons[5]);
    EXPECT_EQ (value ("step16_stepact7"), 5.0f);
    EXPECT_EQ (unit.litButton(), 5);
    EXPECT_FALSE (unit.buttons[0].getToggleState());
    // A click in one unit must not reach the other fifteen steps, which still hold action 0.
    for (int n = 1; n <= 16; ++n)
        if (n != 7)
        {
            EXPECT_EQ (value (id ("step16_stepact", n)), 0.0f) << n;
        }

    // Joining the eight labels lets a single comparison check both their wording and their order.
    auto texts = [&unit]
    {
        juce::StringArray t;
        for (auto& b : unit.buttons)
            t.add (b.getButtonText());
        return t.joinIntoString (" ");
    };
    EXPECT_EQ (texts(), "x1 /2 /3 /4 M S < R");
    SeqAreaFixture::click (unit.divMulButton);
    // The switch has a parameter of its own for each step. The action parameter keeps the button's
    // index in either position, so index 2 reads "/3" with the switch off and "x3" with it on.
    EXPECT_EQ (value ("step16_stepactdivmul7"), 1.0f);
    EXPECT_EQ (texts(), "x1 x2 x3 x4 M S < R");
    // With the switch on, "x3" is index 2.
    SeqAreaFixture::click (unit.buttons[2]);
    EXPECT_EQ (value ("step16_stepact7"), 2.0f);
    // The host turning the switch off relabels too.
    hostSets ("step16_stepactdivmul7", 0.0f);
    EXPECT_EQ (texts(), "x1 /2 /3 /4 M S < R");
    // The neighbouring unit, step 6, still shows its first button after all the clicks in step 7.
    EXPECT_EQ (page.actionRow.units[5].litButton(), 0);
}

TEST_F (Step16Editor, DrawingAPitchContourThatTheEnginePlays)
{
    auto& page = openStep16();
    auto& row = page.pitchRow;
    // Every step starts at pitch 6 and muted, and then step 5 alone is opened. The first note of a
    // render is therefore step 5's, and the pitch difference between two renders can come from
    // that step alone.
    for (int n = 1; n <= 16; ++n)
    {
        hostSets (id ("step16_pitch", n), 6.0f);
        hostSets (id ("step16_stepact", n), 4.0f); // muted
    }
    hostSets ("step16_stepact5", 0.0f);
    const auto base = playedNotes();
    ASSERT_FALSE (base.empty());

    // Press on bar 5 at three quarters of its height, drag right to bar 9 at its bottom.
    const auto b5 = barIn (row, 4), b9 = barIn (row, 8);
    // A quarter of the way down from the top is three quarters of the height, and on the 0 to 12
    // pitch range that is 0.75 * 12 = 9.
    row.mouseDown (at (row, { b5.getCentreX(), b5.getY() + 0.25f * b5.getHeight() }));
    // Indices 5 to 8 are steps 6 to 9. The pointer falls evenly from bar to bar, through heights
    // of about 0.56, 0.38, 0.19 and 0, which gives pitches near 6.75, 4.5, 2.25 and 0 before
    // rounding.
    for (int n = 5; n <= 8; ++n)
    {
        const auto b = barIn (row, n);
        const float t = (float) (n - 4) / 4.0f;
        row.mouseDrag (at (row, { b.getCentreX(), b5.getY() + (0.25f + 0.75f * t) * b5.getHeight() }, true));
    }
    // The pointer ends 40 pixels below the bar, so the value has to stop at 0 instead of going
    // negative.
    row.mouseDrag (at (row, { b9.getCentreX(), b9.getBottom() + 40.0f }, true));
    row.mouseUp (at (row, { b9.getCentreX(), b9.getBottom() + 40.0f }, true));
    // Rounding to whole semitones and pixels can move the result, hence a tolerance of one
    // semitone. The steps in between are checked only for falling strictly.
    EXPECT_NEAR (value ("step16_pitch5"), 9.0f, 1.0f);
    EXPECT_EQ (value ("step16_pitch9"), 0.0f);
    for (int n = 6; n <= 8; ++n)
        EXPECT_LT (value (id ("step16_pitch", n)), value (id ("step16_pitch", n - 1))) << n;
    // Steps 4 and 10 lie just outside the stroke and must keep their starting pitch.
    EXPECT_EQ (value ("step16_pitch4"), 6.0f);
    EXPECT_EQ (value ("step16_pitch10"), 6.0f);
    // Releasing the mouse forgets the bar being drawn, so the next press starts a stroke of its
    // own.
    EXPECT_EQ (row.currentBar, nullptr);

    // Step 5 plays its new pitch.
    const auto raised = playedNotes();
    // A pitch edit must not add or drop notes, or index 0 would no longer mean the same note in
    // both renders. With step 5 at 9, the difference from the starting pitch is 9 - 6 = 3
    // semitones.
    ASSERT_EQ (raised.size(), base.size());
    EXPECT_EQ (raised[0].getNoteNumber() - base[0].getNoteNumber(), (int) value ("step16_pitch5") - 6);

    // Past the right end the stroke stays on bar 16; gaps and labels edit nothing.
    const auto b16 = barIn (row, 15);
    // The stroke starts one pixel above the bottom, near 0, so the 12 read afterwards can only
    // come from the drag. That drag lies past the right end and above the top, and both
    // coordinates are clamped.
    row.mouseDown (at (row, { b16.getCentreX(), b16.getBottom() - 1.0f }));
    row.mouseDrag (at (row, { b16.getRight() + 300.0f, b16.getY() - 50.0f }, true));
    row.mouseUp (at (row, { b16.getRight() + 300.0f, b16.getY() - 50.0f }, true));
    EXPECT_EQ (value ("step16_pitch16"), 12.0f);
    hostSets ("step16_pitch2", 6.0f);
    row.mouseDown (at (row, { barIn (row, 1).getRight() + 0.5f, b5.getCentreY() })); // the gap
    row.mouseDown (at (row, row.labels[1].getBounds().getCentre().toFloat()));
    EXPECT_EQ (value ("step16_pitch2"), 6.0f);
}

TEST_F (Step16Editor, ShiftLeftThenRightGivesBackTheSteps)
{
    auto& page = openStep16();
    // The patterns repeat at different lengths (13, 5, 8 and 2) or rise steadily, so a row that
    // stayed behind or moved by the wrong amount would not match after the shift.
    for (int n = 1; n <= 16; ++n)
    {
        hostSets (id ("step16_pitch", n), (float) ((n - 1) % 13));
        hostSets (id ("step16_pitch", n) + "_modsrc2", (float) (n % 13));
        hostSets (id ("step16_oct", n), (float) (n % 5 - 2));
        hostSets (id ("step16_velo", n) + "_moddep1", (float) n / 20.0f);
        hostSets (id ("step16_gate", n), (float) n / 17.0f);
        hostSets (id ("step16_stepact", n), (float) (n % 8));
        hostSets (id ("step16_stepactdivmul", n), (float) (n % 2));
        hostSets (id ("step16_prob", n), (float) n / 16.0f);
    }
    page.lockRow.mouseDown (at (page.lockRow, page.lockRow.buttons[0].getBounds().getCentre().toFloat()));
    // Bit 0 of the mask stands for step 1.
    ASSERT_EQ (page.getLockMask(), 1u);

    // Collects the values in a fixed order, row by row and then the modulation settings, so
    // comparing two vectors compares every collected parameter at once.
    auto snapshot = [&]
    {
        std::vector<float> v;
        for (const char* base : { "step16_pitch", "step16_oct", "step16_velo", "step16_gate", "step16_stepact",
                                  "step16_stepactdivmul", "step16_prob" })
            for (int n = 1; n <= 16; ++n)
                v.push_back (value (id (base, n)));
        for (int n = 1; n <= 16; ++n)
        {
            v.push_back (value (id ("step16_pitch", n) + "_modsrc2"));
            v.push_back (value (id ("step16_velo", n) + "_moddep1"));
        }
        return v;
    };
    const auto before = snapshot();
    click (page.rndColumn.leftButton);
    // Step 1 now holds what step 2 held: pitch (2 - 1) % 13 = 1, source 2 % 13 = 2 and action 2 %
    // 8 = 2. Step 1's own values wrap round to step 16, where the switch changes from 16 % 2 = 0
    // to 1.
    EXPECT_EQ (value ("step16_pitch1"), 1.0f);
    EXPECT_EQ (value ("step16_pitch1_modsrc2"), 2.0f);
    EXPECT_NEAR (value ("step16_velo16_moddep1"), 1.0f / 20.0f, 1e-6);
    EXPECT_EQ (value ("step16_stepact1"), 2.0f);
    EXPECT_EQ (value ("step16_stepactdivmul16"), 1.0f);
    // The lock travels with its step, from bit 0 to bit 15; if it stayed behind, it would protect
    // the wrong values after a shift.
    EXPECT_EQ (page.getLockMask(), 1u << 15);
    click (page.rndColumn.rightButton);
    // The comparison is exact, so the round trip must not round or drift any value.
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (page.getLockMask(), 1u);
}

TEST_F (Step16Editor, RandomiseRowsWithAndWithoutLocks)
{
    auto& page = openStep16();
    using M = juce::ModifierKeys;
    struct Case
    {
        int target;
        const char* base;
        // The value every step is set to before a press. Later, a step counts as changed when it
        // differs from this.
        float keep;
    };
    const Case cases[] = { { 0, "step16_pitch", 12.0f }, { 1, "step16_oct", 2.0f }, { 2, "step16_velo", 0.01f }, { 3, "step16_gate", 0.01f }, { 4, "step16_stepact", 7.0f }, { 5, "step16_prob", 0.02f } };
    for (bool withLocks : { true, false })
    {
        // Indices 3 and 12 are steps 4 and 13. A press on the lock row toggles, so a button is
        // pressed only when its state is wrong: the first pass locks both and the second releases
        // them.
        for (int n : { 3, 12 })
            if (page.lockRow.buttons[(size_t) n].getToggleState() != withLocks)
                page.lockRow.mouseDown (at (page.lockRow, page.lockRow.buttons[(size_t) n].getBounds().getCentre().toFloat()));
        ASSERT_EQ (page.getLockMask(), withLocks ? ((1u << 3) | (1u << 12)) : 0u);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.base) + (withLocks ? " locked" : " free"));
            int changedLocked = 0, changedFree = 0;
            // A random draw can happen to land on the starting value, so changes are added up over
            // three presses before anything is judged.
            for (int attempt = 0; attempt < 3; ++attempt)
            {
                for (int n = 1; n <= 16; ++n)
                    hostSets (id (c.base, n), c.keep);
                pressR (page.rndColumn.rndButtons[(size_t) c.target], M (M::leftButtonModifier));
                for (int n = 1; n <= 16; ++n)
                    if (std::abs (value (id (c.base, n)) - c.keep) > 1e-6f)
                        ++((n == 4 || n == 13) ? changedLocked : changedFree);
            }
            // Without this the locked pass would also succeed if the button did nothing at all.
            EXPECT_GT (changedFree, 0);
            if (withLocks)
                EXPECT_EQ (changedLocked, 0);
            else
                EXPECT_GT (changedLocked, 0);
        }
    }
}

TEST_F (Step16Editor, AVelocityBoxSetsItsStepThatTheEnginePlays)
{
    auto& page = openStep16();
    hostSets ("seqctrl_velo_globalstep", 1.0f); // steps play their own velocity
    // Only steps 1 and 5 are left sounding, so the first two notes rendered are theirs, in that
    // order.
    for (int n = 1; n <= 16; ++n)
        hostSets (id ("step16_stepact", n), n == 1 || n == 5 ? 0.0f : 4.0f);
    // The synchronous notification passes the value on before setValue returns, so the parameters
    // can be read on the next line without running the message loop.
    page.veloRow.boxes[4]->numbBox.setValue (0.25, juce::sendNotificationSync);
    for (int n = 1; n <= 16; ++n)
        EXPECT_NEAR (value (id ("step16_velo", n)), n == 5 ? 0.25f : 0.63f, 1e-6) << n;
    const auto notes = playedNotes();
    // The pattern may come round again within the two seconds, so more than two notes are allowed
    // and just the first two are compared.
    ASSERT_GE (notes.size(), 2u);
    EXPECT_GT (notes[0].getVelocity(), notes[1].getVelocity()); // step 1 at 0.63, step 5 at 0.25
}

// A host sets the mode to Step16 and then per-step values from its own thread (the one
// that prepared the processor; not the plug-in's message thread) before any audio block,
// with and without the editor open. Every value it set stays: in the parameters the host
// reads, in the unit that plays and in the boxes. The harder case: the values the host
// sets are what the parameters already show, from snapshot 0, while snapshot 1 plays in
// another mode; the switch must bring in snapshot 1's values before the host's writes
// land, or a write of the value already shown is lost.
TEST_F (Step16Editor, HostSetStepValuesBeforeAnyBlockAreKept)
{
    struct Value
    {
        const char* id;
        float normalised;
        // Reads the value straight from the data unit, past the parameters. The table's lambdas
        // capture nothing, which is what lets them convert to this plain function pointer.
        float (*read) (const Step16DataUnit&);
    };
    const Value values[] = {
        { "step16_oct1", 0.75f, [] (const Step16DataUnit& u)
          { return u.oct[0].load(); } },
        { "step16_oct2", 0.25f, [] (const Step16DataUnit& u)
          { return u.oct[1].load(); } },
        { "step16_velo2", 0.25f, [] (const Step16DataUnit& u)
          { return u.velo[1].load(); } },
        { "step16_gate3", 0.694f, [] (const Step16DataUnit& u)
          { return u.gate[2].load(); } },
    };
    // The table holds values normalised to 0..1, as a host sends them; each parameter's own range
    // turns them into the plain values that the data unit and the boxes hold.
    const auto plain = [this] (const Value& v)
    { return params().getParameter (v.id)->convertFrom0to1 (v.normalised); };
    // Finds the box from the id alone: the row by the word it contains, the step by its trailing
    // number, so "step16_velo2" is veloRow.boxes[1].
    const auto box = [this] (const Value& v) -> VykModulatableNumbBox&
    {
        auto& page = seq().step16Editor();
        const juce::String id (v.id);
        auto& row = id.contains ("oct") ? page.octRow : id.contains ("velo") ? page.veloRow
                                                                             : page.gateRow;
        return *row.boxes[(size_t) id.getTrailingIntValue() - 1];
    };

    for (const bool withEditor : { false, true })
        for (const bool shownFromSnapshot0 : { false, true })
        {
            SCOPED_TRACE (juce::String (withEditor ? "with" : "without") + " the editor, "
                          + (shownFromSnapshot0 ? "values shown from snapshot 0" : "a new instance"));
            // Each of the four combinations gets a new processor, so no value set in one round can
            // make the next one pass.
            makeProcessor();
            if (shownFromSnapshot0)
            {
                for (const auto& v : values)
                    hostSets (v.id, plain (v));
                hostSets ("snapshot_snap", 1.0f);
            }
            if (withEditor)
            {
                auto& e = open();
                e.setTopLeftPosition (0, 540);
                e.addToDesktop (0);
                e.setVisible (true);
                pumpMessages (20);
            }

            std::thread host ([&]
                              {
                // The order is the point of the test: prepare, then the mode, then the step
                // values. The mode goes out normalised, so 3 is sent as 3 / 5.
                proc->prepareToPlay (48000.0, 512);
                params().getParameter ("seq_mode")->setValueNotifyingHost (3.0f / 5.0f);
                for (const auto& v : values)
                    params().getParameter (v.id)->setValueNotifyingHost (v.normalised); });
            // The message thread blocks here and runs no messages while the host writes. Work that
            // the switch leaves to the message loop can therefore run only after all the writes,
            // during the pump that follows, and must not overwrite them.
            host.join();
            pumpMessages (100);

            // The unit is looked up by the current snapshot, so in the harder case it is snapshot
            // 1's data that must hold the values, not the data they were first stored in.
            const auto& unit = proc->step16SeqData.unit (proc->settings().currentSnapshot);
            EXPECT_EQ (proc->settings().currentSnapshot, shownFromSnapshot0 ? 1 : 0);
            EXPECT_EQ (value ("seq_mode"), 3.0f);
            for (const auto& v : values)
            {
                SCOPED_TRACE (v.id);
                EXPECT_NEAR (params().getParameter (v.id)->getValue(), v.normalised, 1.0e-4f);
                EXPECT_NEAR (v.read (unit), plain (v), 1.0e-4f);
                if (withEditor)
                {
                    EXPECT_NEAR ((float) box (v).numbBox.getValue(), plain (v), 1.0e-4f);
                }
            }
            close();
        }
}
