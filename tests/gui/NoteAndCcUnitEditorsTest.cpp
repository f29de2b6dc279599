// The harmonizer, note chance, note echo, MIDI control and MIDI CC unit panels: their
// controls and parameters, trees that hold only some keys, and what the rack plays.
#include "tests/gui/RackTestSupport.h"
#include "tools/HeadlessHost.h"

using namespace vykgui;
using R = juce::Rectangle<int>;

// Adds to the rack fixture two ways of hearing the rack. Both run the test's own processor
// offline, so a change made through a panel shows up as a difference between two renders made with
// equal options.
struct NoteAndCcUnitEditors : RackFixture
{
    // Note-ons of two seconds of the Hexa sequencer through the current rack.
    int renderNoteOns()
    {
        vykhost::Options o;
        o.lengthSeconds = 2.0;
        o.params = { { "seq_mode", 4.0f } };
        int ons = 0;
        // JUCE counts a note-on of velocity 0 as a note-off, so such events are left out of the
        // sum.
        for (const auto& e : vykhost::render (*proc, o).events)
            ons += e.message.isNoteOn() ? 1 : 0;
        return ons;
    }
    // Note-ons (pitch, velocity) of one second of the Hexa sequencer.
    std::vector<std::pair<int, int>> renderNotes()
    {
        vykhost::Options o;
        o.lengthSeconds = 1.0;
        o.params = { { "seq_mode", 4.0f } };
        // Kept in event order, so the notes of two renders can be compared index by index.
        std::vector<std::pair<int, int>> notes;
        for (const auto& e : vykhost::render (*proc, o).events)
            if (e.message.isNoteOn())
                notes.push_back ({ e.message.getNoteNumber(), e.message.getVelocity() });
        return notes;
    }
    // Leaves a single unit of the given type in the rack and returns once the processor has had
    // time to follow. Call it before a render: without the wait, the render could still play the
    // previous rack.
    void showOnly (int type)
    {
        // Emptied first, so that no other unit alters the notes being measured.
        content().deleteAll();
        content().addMidiFxItem (type, 0);
        // The processor takes the new order on its message-thread timer.
        for (int i = 0; i < 200 && proc->params().midiFxOrderValue.toString() != order(); ++i)
            pumpMessages (10);
        // The loop ends as soon as the stored order matches, or after about 2 seconds without a
        // failure. These further 50 ms let the timer act on that order.
        pumpMessages (50);
    }
};

TEST_F (NoteAndCcUnitEditors, HarmonizerVoicesInitialiseAndLoadOnlyWhatTheTreeHolds)
{
    auto& harm = content().harmonizer();
    // Voices are counted from 0 here but from 1 on the panel and in the parameter ids, so
    // voices[2] is "3:" and owns fx_harm_pshift3.
    EXPECT_EQ (harm.voices[2].numberLabel.getText(), "3:");
    // Moved off their defaults, one plain value and one modulation slot, so that the checks below
    // prove initialize() writes both sorts.
    setParam ("fx_harm_pshift2", 5.0f);
    setParam ("fx_harm_vel4_modsrc1", 3.0f);
    harm.initialize();
    for (int k = 1; k <= 6; ++k)
    {
        EXPECT_EQ (param ("fx_harm_pshift" + juce::String (k)), 0.0f);
        EXPECT_EQ (param ("fx_harm_vel" + juce::String (k)), 1.0f);
    }
    EXPECT_EQ (param ("fx_harm_vel4_modsrc1"), 0.0f);

    harm.updateFxStateFromVt (juce::ValueTree::fromXml ("<MidiFX_Harmonizer fx_harm_pshift3=\"7\" fx_harm_vel3_modsrc1=\"2\"/>"));
    EXPECT_EQ (param ("fx_harm_pshift3"), 7.0f);
    EXPECT_EQ (param ("fx_harm_vel3_modsrc1"), 2.0f);
    // Keys missing from the tree are left as they were: these two still hold what initialize()
    // gave them.
    EXPECT_EQ (param ("fx_harm_pshift2"), 0.0f);
    EXPECT_EQ (param ("fx_harm_vel3"), 1.0f);

    harm.updateFxStateFromVt (juce::ValueTree::fromXml ("<MidiFX_Harmonizer fx_harm_onoff=\"0\"/>"));
    for (auto& v : harm.voices)
        EXPECT_FALSE (v.isEnabled());
    // Loading a tree that has only the switch must not reset the rest. The 7 from the previous
    // tree survives, which a load that first restored defaults would lose.
    EXPECT_EQ (param ("fx_harm_pshift3"), 7.0f);

    // The number and the "p" label have fixed widths, while the two value boxes get equal shares
    // of what is left, 78 pixels each at this width.
    harm.voices[0].setSize (200, 20);
    EXPECT_EQ (harm.voices[0].numberLabel.getBounds(), R (2, 0, 12, 20));
    EXPECT_EQ (harm.voices[0].pLabel.getWidth(), 13);
    EXPECT_EQ (harm.voices[0].pitchBox.getWidth(), 78);
    EXPECT_EQ (harm.voices[0].veloBox.getWidth(), 78);
}

TEST_F (NoteAndCcUnitEditors, NoteChanceKeysLayoutAndTrees)
{
    auto& ch = content().noteChance();
    ch.initialize();
    EXPECT_EQ (param ("fx_chance_ch"), 1.0f);
    EXPECT_EQ (param ("fx_chance_tarhi"), 1.0f);
    EXPECT_EQ (param ("fx_chance_tarlo"), 0.0f);
    for (int k = 1; k <= 12; ++k)
        EXPECT_EQ (param ("fx_chance_tarkey" + juce::String (k)), 1.0f) << k;

    // A key writes only its own pitch class.
    ch.keys.keyOf (6).setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (param ("fx_chance_tarkey7"), 0.0f);
    EXPECT_EQ (param ("fx_chance_tarkey6"), 1.0f);

    ch.updateFxStateFromVt (juce::ValueTree::fromXml ("<MidiFX_Chance fx_chance_tarkey2=\"0\"/>"));
    EXPECT_EQ (param ("fx_chance_tarkey2"), 0.0f);
    // The load reaches the drawn keys as well as the parameters. Key 1 goes off with tarkey2,
    // while key 0 stays on because the tree has no tarkey1.
    EXPECT_FALSE (ch.keys.keyOf (1).getToggleState());
    EXPECT_TRUE (ch.keys.keyOf (0).getToggleState());

    // Switching the unit off disables its controls and also dims the keyboard, checked here
    // through its alpha.
    setParam ("fx_chance_onoff", 0.0f);
    EXPECT_FALSE (ch.chanceBox.isEnabled());
    EXPECT_FALSE (ch.keys.isEnabled());
    EXPECT_NEAR (ch.keys.getAlpha(), 0.35f, 0.01f);
    setParam ("fx_chance_onoff", 1.0f);

    // Content area at x 40, 300 x 200.
    ch.contentArea = R (40, 0, 300, 200);
    // Called directly after setting the area, so the expected positions follow from this rectangle
    // alone and not from the size of the rack.
    ch.calcGuiBaseStuff();
    EXPECT_EQ (ch.chanceLabel.getBounds(), R (55, 9, 78, 24));
    EXPECT_EQ (ch.chanceBox.getBounds(), R (144, 9, 181, 24));
    EXPECT_EQ (ch.rangeLabel.getBounds(), R (56, 51, 268, 18));
    EXPECT_EQ (ch.hiBox.getBounds(), R (144, 78, 181, 24));
    EXPECT_EQ (ch.loLabel.getBounds(), R (55, 108, 78, 24));
    EXPECT_EQ (ch.keysLabel.getBounds(), R (51, 139, 279, 18));
    EXPECT_EQ (ch.keys.getBounds(), R (51, 161, 279, 32));
    EXPECT_EQ (ch.keys.whiteKeys[1].getBounds(), R (42, 1, 38, 30));
    // Key bounds are relative to the keyboard. This key's centre is 144 + 14 = 158, close to the
    // seam between the fourth and fifth of seven white keys (4 x 279 / 7 is about 159), so
    // blackKeys counts the black keys alone.
    EXPECT_EQ (ch.keys.blackKeys[2].getBounds(), R (144, 1, 28, 19));
}

TEST_F (NoteAndCcUnitEditors, NoteEchoRepeatSyncAndSteps)
{
    auto& echo = content().noteEcho();
    struct Repeat
    {
        float value;
        int enabled;
    };
    // A repeat value r enables the first r + 1 steps: 2 gives 3, the lowest value 0 still gives 1,
    // and 7 gives all 8.
    for (auto r : { Repeat { 2.0f, 3 }, Repeat { 0.0f, 1 }, Repeat { 7.0f, 8 } })
    {
        setParam ("fx_necho_repeat", r.value);
        int enabled = 0;
        for (auto& b : echo.steps.onOffRow.buttons)
            enabled += b.isEnabled() ? 1 : 0;
        EXPECT_EQ (enabled, r.enabled) << r.value;
        // The velocity row follows the same count, checked at its last active bar, index r.
        EXPECT_TRUE (echo.steps.velocityRow.bars[(size_t) r.enabled - 1].isEnabled());
    }

    // A switch in a tree is on only above 0.5. Exactly 0.5 leaves sync off and shows the free
    // delay knob, 0.51 swaps in the synced one, and the step value of 0.5 below is stored as 0.
    echo.updateFxStateFromVt (juce::ValueTree::fromXml ("<MidiFX_NoteEcho fx_necho_delay_sync=\"0.5\"/>"));
    EXPECT_FALSE (echo.syncButton.getToggleState());
    EXPECT_TRUE (echo.freeDelayKnob.isVisible());
    EXPECT_FALSE (echo.syncDelayKnob.isVisible());
    echo.updateFxStateFromVt (juce::ValueTree::fromXml ("<MidiFX_NoteEcho fx_necho_delay_sync=\"0.51\" fx_necho_steponoff3=\"0.5\"/>"));
    EXPECT_TRUE (echo.syncDelayKnob.isVisible());
    EXPECT_EQ (param ("fx_necho_steponoff3"), 0.0f);

    struct Shift
    {
        double v;
        const char* text;
    };
    // The plus sign depends on the unrounded shift, the minus sign on the whole percentage. So
    // 0.004 reads "+0%", while -0.004 reads "0%" and never "-0%".
    for (auto s : { Shift { 0.25, "+25%" }, Shift { -0.5, "-50%" }, Shift { 0.0, "0%" }, Shift { 0.004, "+0%" },
                    Shift { -0.004, "0%" }, Shift { 1.0, "+100%" } })
        EXPECT_EQ (NoteEcho_StepShiftPanel::shiftText (s.v), s.text) << s.v;
    EXPECT_EQ (echo.steps.shiftRow.boxes[0].getTextFromValue (-0.5), "-50%"); // also when bound

    echo.initialize();
    EXPECT_EQ (param ("fx_necho_repeat"), 3.0f);
    EXPECT_EQ (param ("fx_necho_delay_sync"), 1.0f);
    EXPECT_EQ (param ("fx_necho_steponoff3"), 1.0f);
    EXPECT_EQ (param ("fx_necho_stepvel5"), 1.0f);
    // The default repeat of 3 enables four steps, so index 3 is the last live button and index 4
    // the first dead one. The drag below relies on this.
    EXPECT_TRUE (echo.steps.onOffRow.buttons[3].isEnabled());
    EXPECT_FALSE (echo.steps.onOffRow.buttons[4].isEnabled());

    // A press paints its new state onto the enabled buttons a drag crosses.
    echo.setBounds (0, 0, 430, 186);
    auto& row = echo.steps.onOffRow;
    ASSERT_GT (row.buttons[0].getWidth(), 0);
    const auto now = juce::Time::getCurrentTime();
    auto at = [&] (int column)
    { return row.buttons[(size_t) column].getBounds().getCentre().toFloat(); };
    auto event = [&] (juce::Point<float> p)
    {
        // Built by hand and passed straight to the handlers. The row is the event's component, so
        // positions are in the row's coordinates, as the button bounds are.
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &row, &row, now, at (0), now, 1, true);
    };
    // Step 1 is on after initialize(), so the press turns it off and the drag carries "off" along.
    // The drag runs on over columns 4 and 5, which are disabled.
    row.mouseDown (event (at (0)));
    for (int c = 1; c < 6; ++c)
        row.mouseDrag (event (at (c)));
    row.mouseUp (event (at (5)));
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ (param ("fx_necho_steponoff" + juce::String (k)), 0.0f) << k;
    EXPECT_EQ (param ("fx_necho_steponoff5"), 1.0f); // disabled: unchanged

    // A drag across the velocity bars sets every bar it passes.
    auto& bars = echo.steps.velocityRow;
    // Level 1 is the top of a bar and 0 the bottom, so 0.25 lies three quarters of the way down.
    auto barPoint = [&] (int column, float level)
    {
        const auto b = bars.bars[(size_t) column].getBounds().toFloat();
        return juce::Point<float> (b.getCentreX(), b.getY() + (1.0f - level) * b.getHeight());
    };
    auto barEvent = [&] (juce::Point<float> p)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                                 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &bars, &bars, now, barPoint (0, 0.25f), now, 1, true);
    };
    bars.mouseDown (barEvent (barPoint (0, 0.25f)));
    bars.mouseDrag (barEvent (barPoint (1, 0.25f)));
    bars.mouseDrag (barEvent (barPoint (2, 0.25f)));
    bars.mouseUp (barEvent (barPoint (2, 0.25f)));
    for (int k = 1; k <= 3; ++k)
        EXPECT_NEAR (param ("fx_necho_stepvel" + juce::String (k)), 0.25f, 0.05f) << k;
    // The drag stopped at the third bar, so the fourth keeps its default although it is enabled.
    EXPECT_EQ (param ("fx_necho_stepvel4"), 1.0f);
}

TEST_F (NoteAndCcUnitEditors, NoteEchoRepeatFromThePanelAddsEchoesToTheOutput)
{
    showOnly (6);
    ASSERT_TRUE (content().isShown (6));
    auto& echo = content().noteEcho();
    // The baseline is rendered with the unit in the rack but switched off, so the echoes are the
    // only difference from the later renders.
    setParam ("fx_necho_onoff", 0.0f);
    const int plain = renderNoteOns();
    ASSERT_GT (plain, 4);
    setParam ("fx_necho_onoff", 1.0f);
    int last = plain;
    // In rising order, since each render must hold more notes than the one before it.
    for (double repeat : { 0.0, 2.0 })
    {
        // The synchronous notification makes the knob write its parameter before the call returns,
        // so the render below already uses it.
        echo.repeatKnob.setValue (repeat, juce::sendNotificationSync);
        EXPECT_EQ (param ("fx_necho_repeat"), (float) repeat);
        const int ons = renderNoteOns();
        // repeat r gives r + 1 echoes of each note (the last notes' echoes may fall past the end).
        EXPECT_GT (ons, last) << repeat;
        EXPECT_LE (ons, plain * (int) (repeat + 2)) << repeat;
        // The allowance is the echoes of four notes. With 16 plain notes and repeat 2, the count
        // may be 64 at most and 64 - 3 * 4 = 52 at least.
        EXPECT_GE (ons, plain * (int) (repeat + 2) - (int) (repeat + 1) * 4) << repeat;
        last = ons;
    }
}

TEST_F (NoteAndCcUnitEditors, MidiControlStrips)
{
    auto& mc = content().midiCtrl();
    EXPECT_FALSE (mc.strips[1].minSlider.isVisible()); // pitch bend has no minimum
    setParam ("fx_midictrl_mw", 0.4f);
    setParam ("fx_midictrl_atmax", 0.3f);
    mc.initialize();
    EXPECT_EQ (param ("fx_midictrl_mw"), 0.0f);
    EXPECT_EQ (param ("fx_midictrl_atmax"), 1.0f);
    EXPECT_EQ (param ("fx_midictrl_mwmin"), 0.0f);

    mc.updateFxStateFromVt (juce::ValueTree::fromXml ("<MidiFX_MidiCtrl fx_midictrl_atmax=\"0.5\" fx_midictrl_pb_modsrc1=\"4\" "
                                                      "fx_midictrl_pb_moddep1=\"-0.5\"/>"));
    EXPECT_EQ (param ("fx_midictrl_atmax"), 0.5f);
    // Absent from the tree, so it keeps the 1 from initialize(). Loading one strip's maximum
    // leaves the other strips alone.
    EXPECT_EQ (param ("fx_midictrl_mwmax"), 1.0f);
    EXPECT_EQ (param ("fx_midictrl_pb_modsrc1"), 4.0f);
    // Modulation depth may be negative, and the sign must survive the load.
    EXPECT_EQ (param ("fx_midictrl_pb_moddep1"), -0.5f);

    setParam ("fx_midictrl_onoff", 0.0f);
    for (auto& s : mc.strips)
        EXPECT_FALSE (s.isEnabled());

    mc.strips[0].setSize (100, 200);
    EXPECT_EQ (mc.strips[0].knob.getBounds(), R (0, 0, 100, 121));
    EXPECT_EQ (mc.strips[0].rangeSlider.getBounds(), R (1, 133, 98, 28));
    EXPECT_EQ (mc.strips[0].minSlider.getBounds(), R (1, 171, 98, 28));
}

TEST_F (NoteAndCcUnitEditors, CcTargetMenuPagesAndTrees)
{
    auto& cc = content().cc();
    // A fresh unit lights the page it shows.
    EXPECT_TRUE (cc.pageSelector.buttons[0].getToggleState());
    EXPECT_FALSE (cc.pageSelector.buttons[1].getToggleState());
    auto& menu = cc.strip (2).targetMenu;
    // One entry for "no target" and 128 controllers. Index n therefore stands for CC n - 1, and
    // item ids are one higher than the index because a JUCE combo box reserves id 0 for no
    // selection.
    ASSERT_EQ (menu.getNumItems(), 129);
    EXPECT_EQ (menu.getItemText (0), "----------");
    EXPECT_EQ (menu.getItemText (1), "CC 0");
    EXPECT_EQ (menu.getItemId (128), 129);
    EXPECT_EQ (menu.getItemText (128), "CC 127");
    juce::StringArray subs;
    // The iterator stays on the top level unless told to recurse, so this collects just the
    // submenu titles: 128 controllers in groups of 16 make 8.
    for (juce::PopupMenu::MenuItemIterator it (*menu.getRootMenu()); it.next();)
        if (it.getItem().subMenu != nullptr)
            subs.add (it.getItem().text);
    EXPECT_EQ (subs.size(), 8);
    EXPECT_EQ (subs[7], "CC 112 - 127");

    cc.updateFxStateFromVt (juce::ValueTree::fromXml ("<MidiFX_MidiCC fx_ccctrl_target3=\"5\" fx_ccctrl_val3max=\"0.5\"/>"));
    // The stored target is the menu index, not the controller number: 5 selects "CC 4", and 0
    // further down clears the target.
    EXPECT_EQ (menu.getSelectedItemIndex(), 5);
    EXPECT_EQ (menu.getText(), "CC 4");
    EXPECT_EQ (param ("fx_ccctrl_target3"), 5.0f);
    EXPECT_EQ (param ("fx_ccctrl_val3max"), 0.5f);
    // The next strip belongs to fx_ccctrl_target4, which the tree lacks, so it stays without a
    // target.
    EXPECT_EQ (cc.strip (3).targetMenu.getSelectedItemIndex(), 0);
    cc.updateFxStateFromVt (juce::ValueTree::fromXml ("<MidiFX_MidiCC fx_ccctrl_target3=\"0\"/>"));
    EXPECT_EQ (menu.getText(), "----------");

    cc.initialize();
    EXPECT_TRUE (cc.pageSelector.buttons[0].getToggleState());
    EXPECT_EQ (cc.pages.getCurrentTabIndex(), 0);
    // Button, visible tab and currentPage have to move together, in both directions.
    cc.pageSelector.buttons[1].setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (cc.pages.getCurrentTabIndex(), 1);
    EXPECT_EQ (cc.pageSelector.currentPage, 1);
    cc.pageSelector.buttons[0].setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (cc.pages.getCurrentTabIndex(), 0);

    setParam ("fx_ccctrl_onoff", 0.0f);
    EXPECT_FALSE (cc.page2.isEnabled());
    EXPECT_FALSE (cc.pageSelector.isEnabled());
}

TEST_F (NoteAndCcUnitEditors, MapClicksAndDrawnCurvesChangeWhatPlays)
{
    showOnly (3);
    const auto plain = renderNotes();
    ASSERT_FALSE (plain.empty());
    const int pitch = plain.front().first;

    // Blocking the played pitch class in the map (root C) silences those notes.
    auto& map = content().scaler().mapEditor;
    // The cells get their bounds from the layout, so the size must be set before a cell's centre
    // is read.
    content().scaler().setBounds (0, 0, 295, 186);
    const int pc = pitch % 12;
    // The map has 13 cells to a row, and equal row and column pick the cell that sends a pitch
    // class to itself. For pitch class 4 that is 4 * 13 + 4 = 56.
    const auto cell = map.cells[(size_t) (pc * 13 + pc)].getCentre();
    const juce::Point<float> p ((float) cell.x, (float) cell.y);
    const auto now = juce::Time::getCurrentTime();
    map.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys::leftButtonModifier,
                                     0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &map, &map, now, p, now, 1, false));
    // The click clears the entry, and -1 marks a pitch class that is not played.
    EXPECT_EQ (map.scaleMap[(size_t) pc], -1);
    for (const auto& n : renderNotes())
        EXPECT_NE (n.first % 12, pc);

    // A curve drawn in the velocity unit lowers the velocities.
    showOnly (4);
    // A new baseline, because showOnly() has just removed the unit whose map was changed.
    const auto before = renderNotes();
    auto& velo = content().velocity();
    velo.setBounds (0, 0, 345, 186);
    auto& field = velo.shapePanel.curveEditor;
    // A right-button press near the right edge and almost at the bottom, which pulls the curve
    // down for high input velocities.
    field.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                       juce::Point<float> (0.9f * (float) field.getWidth(), 0.95f * (float) field.getHeight()),
                                       juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &field, &field, now,
                                       {}, now, 1, false));
    // Both timers are run by hand, the field's before the unit's, so the drawn curve is handed on
    // before the render without waiting for real time.
    field.timerCallback (0);
    velo.timerCallback (0);
    const auto after = renderNotes();
    // The curve may change velocities but not the number of notes. It is an assertion because the
    // loop indexes both lists with the same i.
    ASSERT_EQ (after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_LT (after[i].second, before[i].second) << i;
}
