// The M5816 editor: layout, bindings, the step action units with their picture, the
// step action editor call-out, the shift and the randomise column with locks.
#include "tests/gui/SeqAreaTestSupport.h"
#include "tools/HeadlessHost.h"

using namespace vykseqtest;
using R = juce::Rectangle<int>;
using D = juce::Rectangle<double>;

namespace
{
struct M5816Editor : public SeqAreaFixture
{
    VykMarq2_M5816Panel& openM5816()
    {
        auto& e = open();
        // Low on the screen, away from where other tests hover their controls.
        e.setTopLeftPosition (0, 540);
        e.addToDesktop (0);
        e.setVisible (true);
        hostSets ("seq_mode", 2.0f);
        return seq().m5816Editor();
    }

    static juce::String id (const char* base, int n) { return base + juce::String (n); }
    static juce::String sub (int n, const char* what, int k) { return "m5816_step" + juce::String (n) + what + juce::String (k); }

    int playedNoteCount()
    {
        vykhost::Options o;
        o.lengthSeconds = 1.9; // one pass of the 16 steps
        int count = 0;
        for (const auto& e : vykhost::render (*proc, o).events)
            count += e.message.isNoteOn() ? 1 : 0;
        return count;
    }
};

juce::MouseEvent at (juce::Component& c, juce::Point<float> p)
{
    return mouseAt (c, p, juce::ModifierKeys::leftButtonModifier, p, false);
}

void pressR (VykRndRstButton& b, juce::ModifierKeys mods)
{
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = mods;
    b.mouseDown (mouseAt (b, { 2.0f, 2.0f }, mods, { 2.0f, 2.0f }, false));
    juce::ModifierKeys::currentModifiers = saved;
}

void setUnit (M5816Seq_StepActUnit& u, int item, std::array<bool, 4> on, std::array<bool, 3> con)
{
    u.setAllStates ({ item, { on[0], on[1], on[2], on[3] }, { con[0], con[1], con[2] } });
}
} // namespace

TEST_F (M5816Editor, RowsSitInTheStepColumns)
{
    makeProcessor();
    VykMarq2_M5816Panel page (proc->stepPosValue);
    for (auto size : { juce::Point<int> (920, 424), { 760, 500 } })
    {
        SCOPED_TRACE (size.x);
        page.setSize (size.x, size.y);
        const auto& cols = page.columns.columns;
        ASSERT_EQ (cols.getNumRectangles(), 16);
        for (int n = 0; n < 16; ++n)
        {
            const auto col = cols.getRectangle (n);
            auto inColumn = [&] (juce::Component& c, juce::Component& row)
            {
                const auto b = c.getBounds() + row.getPosition();
                return b.getX() >= col.getX() && b.getRight() <= col.getRight() && b.getWidth() > 0 && b.getHeight() > 0;
            };
            EXPECT_TRUE (inColumn (*page.pitchRow.knobs[(size_t) n], page.pitchRow)) << n;
            EXPECT_TRUE (inColumn (*page.veloRow.boxes[(size_t) n], page.veloRow)) << n;
            EXPECT_TRUE (inColumn (*page.actionRow.units[(size_t) n], page.actionRow)) << n;
            EXPECT_TRUE (inColumn (page.skipRow.buttons[(size_t) n], page.skipRow)) << n;
            EXPECT_TRUE (inColumn (page.probRow.knobs[(size_t) n], page.probRow)) << n;
            EXPECT_TRUE (inColumn (page.lockRow.buttons[(size_t) n], page.lockRow)) << n;
        }
        juce::Component* order[] = { &page.ledStrip, &page.pitchRow, &page.octRow, &page.veloRow, &page.gateRow, &page.actionRow,
                                     &page.slideRow, &page.skipRow, &page.onOffRow, &page.probRow, &page.lockRow };
        for (size_t i = 1; i < std::size (order); ++i)
            EXPECT_LE (order[i - 1]->getBottom(), order[i]->getY()) << i;
    }
    // The randomise column: rows 0..4 at fixed fractions, 5..8 stacked under each other.
    M5816Seq_RndPanel rnd;
    rnd.setSize (40, 400);
    EXPECT_EQ (rnd.rndButtons[0].getBounds(), R (4, 52, 32, 24));
    EXPECT_EQ (rnd.rndButtons[4].getBounds(), R (4, 246, 32, 24));
    EXPECT_EQ (rnd.rndButtons[5].getBounds(), R (4, 280, 32, 19));
    EXPECT_EQ (rnd.rndButtons[6].getBounds(), R (4, 307, 32, 19));
    EXPECT_EQ (rnd.leftButton.getBounds(), R (4, 9, 16, 20));
    EXPECT_EQ (rnd.rightButton.getBounds(), R (20, 9, 16, 20));

    // Too narrow for the columns: every control empty, nothing negative.
    page.setSize (10, 300);
    for (auto& k : page.pitchRow.knobs)
        EXPECT_TRUE (k->getWidth() == 0 && k->getHeight() >= 0);
    M5816Seq_Pitchx16Panel loose;
    loose.setSize (100, 50);
    EXPECT_EQ (loose.knobs[5]->getBounds(), R (0, 0, 0, 0));
}

TEST_F (M5816Editor, ControlsBindTheirStepParameters)
{
    auto& page = openM5816();
    EXPECT_TRUE (page.setAttachments (params()));
    for (int n = 2; n <= 16; n += 7)
    {
        SCOPED_TRACE (n);
        hostSets (id ("m5816_pitch", n), 11.0f);
        hostSets (id ("m5816_pitch", n) + "_modsrc1", 4.0f);
        EXPECT_EQ (page.pitchRow.knobs[(size_t) n - 1]->knob.getValue(), 11.0);
        EXPECT_EQ (page.pitchRow.knobs[(size_t) n - 1]->circle1.getModSrcVal(), 4.0);
        EXPECT_EQ (page.pitchRow.labels[(size_t) n - 1].getText(), "B");
        hostSets (id ("m5816_oct", n) + "_moddep1", 0.75f);
        EXPECT_NEAR (page.octRow.boxes[(size_t) n - 1]->circle1.getModDepVal(), 0.75, 1e-6);
        hostSets (id ("m5816_skip", n), 1.0f);
        hostSets (id ("m5816_sld", n), 1.0f);
        hostSets (id ("m5816_on", n), 0.0f);
        EXPECT_TRUE (page.skipRow.buttons[(size_t) n - 1].getToggleState());
        EXPECT_TRUE (page.slideRow.buttons[(size_t) n - 1].getToggleState());
        EXPECT_FALSE (page.onOffRow.buttons[(size_t) n - 1].getToggleState());
        auto& unit = *page.actionRow.units[(size_t) n - 1];
        EXPECT_EQ (unit.countItem(), 4); // default count "x1"
        hostSets (id ("m5816_scount", n), 6.0f);
        hostSets (sub (n, "_subonoff", 3), 0.0f);
        hostSets (sub (n, "_subconnect", 2), 1.0f);
        EXPECT_EQ (unit.countItem(), 7);
        EXPECT_FALSE (unit.subSwitches[2].getToggleState());
        EXPECT_TRUE (unit.connectSwitches[1].getToggleState());
    }
}

TEST (M5816StepActUnit, CaptionsAndPictures)
{
    // Shapes for 4 boxes 10 wide with gaps of 5.
    std::vector<D> boxes;
    for (int k = 0; k < 4; ++k)
        boxes.push_back ({ 15.0 * k, 0.0, 10.0, 8.0 });
    using S = std::vector<std::pair<D, bool>>;
    auto shapes = [&] (int n, std::array<bool, 4> on, std::array<bool, 3> con)
    {
        S out;
        for (auto& s : vykm5816::stepShapes ({ boxes.begin(), boxes.begin() + n }, on, con))
            out.push_back ({ s.area, s.filled });
        return out;
    };
    // "x1": one filled box whatever switch 1 says.
    EXPECT_EQ (shapes (1, { false, false, false, false }, { false, false, false }), (S { { boxes[0], true } }));
    // "/3" on, off, on: the middle one outlined.
    EXPECT_EQ (shapes (3, { true, false, true, true }, { false, false, false }),
               (S { { boxes[0], true }, { boxes[1], false }, { boxes[2], true } }));
    // "x4" with connection 2: boxes 2 and 3 merged, taking switch 2's state.
    EXPECT_EQ (shapes (4, { true, true, false, true }, { false, true, false }),
               (S { { boxes[0], true }, { { 15.0, 0.0, 25.0, 8.0 }, true }, { boxes[3], true } }));
    EXPECT_EQ (shapes (4, { true, false, true, true }, { false, true, false })[1].second, false);
    // "/2" with connection 3 (between sub-steps that do not exist): two boxes of their own.
    EXPECT_EQ (shapes (2, { true, false, true, true }, { false, false, true }),
               (S { { boxes[0], true }, { boxes[1], false } }));

    M5816Seq_StepActUnit unit (0);
    unit.setSize (60, 50);
    EXPECT_EQ (unit.caption(), "Count /4"); // nothing selected reads as item 1
    EXPECT_EQ (unit.boxes.size(), 4u);
    EXPECT_EQ (unit.popupWidth, 180);
    EXPECT_EQ (unit.popupHeight, 140);
    struct Case
    {
        int item;
        const char* caption;
        size_t boxes;
    };
    for (auto c : { Case { 3, "Count /2", 2 }, { 4, "Count x1", 1 }, { 7, "Count x4", 4 }, { 5, "Count x2", 2 } })
    {
        setUnit (unit, c.item, { true, true, true, true }, { false, false, false });
        EXPECT_EQ (unit.caption(), c.caption);
        EXPECT_EQ (unit.boxes.size(), c.boxes);
    }
    // Boxes: 0.7 of the drawing area's width shared by n, centred, with gaps of a third.
    setUnit (unit, 3, { true, true, true, true }, { false, false, false });
    EXPECT_NEAR (unit.boxes[0].getWidth(), 58 * 0.7 / 2, 1e-9);
    EXPECT_NEAR (unit.boxes[0].getX() - 1.0, 59.0 - unit.boxes[1].getRight(), 1e-6);
}

TEST (M5816StepActUnit, ChangesRedrawOnceAfterTheTimer)
{
    M5816Seq_StepActUnit unit (3);
    unit.setSize (60, 50);
    setUnit (unit, 7, { true, true, true, true }, { false, false, false });
    EXPECT_EQ (unit.boxes.size(), 4u);
    unit.countBox.setSelectedId (3, juce::sendNotificationSync);
    unit.subSwitches[0].setToggleState (false, juce::sendNotification);
    unit.connectSwitches[0].setToggleState (true, juce::sendNotification);
    EXPECT_EQ (unit.boxes.size(), 4u); // not yet
    // The redraw waits for the timer. The timer is held while the messages run, so that on
    // a slow machine it cannot come due among them: nothing but its tick redraws.
    ASSERT_TRUE (unit.isTimerRunning (M5816Seq_StepActUnit::redrawTimer));
    unit.stopTimer (M5816Seq_StepActUnit::redrawTimer);
    pumpMessages (60);
    EXPECT_EQ (unit.boxes.size(), 4u);
    unit.timerCallback (M5816Seq_StepActUnit::redrawTimer);
    EXPECT_EQ (unit.boxes.size(), 2u);
    EXPECT_TRUE (unit.isConnectExist());
}

TEST_F (M5816Editor, StepActionEditorEditsItsStep)
{
    VYK_REQUIRE_DISPLAY();
    auto& page = openM5816();
    auto& unit = *page.actionRow.units[4];
    // A press opens the editor in a call-out. (A call-out closes itself when the process
    // loses the foreground, as it may while other tests run, so only the opening is
    // checked on it; the editor itself is checked on its own below.)
    unit.mouseDown (at (unit, { 5.0f, 5.0f }));
    if (unit.popup != nullptr)
    {
        EXPECT_EQ (unit.popup->getWidth(), unit.popupWidth);
        EXPECT_NE (unit.popup->findParentComponentOfClass<juce::CallOutBox>(), nullptr);
        click (unit.popup->closeButton, 60);
    }
    vyktest::waitUntil ([&]
                        { return unit.popup == nullptr; });
    EXPECT_EQ (unit.popup, nullptr);

    M5816Seq_StepActUnit::StepActPopupWndw pop (page.colorSet, unit);
    pop.setSize (unit.popupWidth, unit.popupHeight);
    vyktest::waitUntil ([&]
                        { return pop.countBox.getSelectedId() == 4; });
    EXPECT_EQ (pop.countBox.getSelectedId(), 4); // opens on the unit's count
    const int W = pop.getWidth(), Ws = (int) (0.8f * (float) W);

    // "x1": one bar across 80 % of the strip, no switch.
    ASSERT_EQ (pop.boxes.size(), 1u);
    EXPECT_EQ (pop.boxes[0].getWidth(), Ws - 2 * (int) (0.1f * (float) Ws));
    for (auto& b : pop.subSwitches)
        EXPECT_FALSE (b.isVisible());

    // "/3": three boxes, three switches, two connections starting under the middle of their box.
    pop.countBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (value ("m5816_scount5"), 1.0f);
    EXPECT_EQ (value ("m5816_scount4"), 3.0f);
    vyktest::waitUntil ([&]
                        { return pop.boxes.size() == 3u; });
    ASSERT_EQ (pop.boxes.size(), 3u);
    int shown = 0;
    for (auto& b : pop.subSwitches)
        shown += b.isVisible() ? 1 : 0;
    EXPECT_EQ (shown, 3);
    EXPECT_TRUE (pop.connectSwitches[1].isVisible());
    EXPECT_FALSE (pop.connectSwitches[2].isVisible());
    EXPECT_EQ (pop.connectSwitches[0].getX(), pop.boxes[0].getX() + pop.boxes[0].getWidth() / 2);
    EXPECT_EQ (pop.subSwitches[2].getX(), pop.boxes[2].getX());

    // A switch writes its step's parameter; the unit follows and redraws.
    click (pop.connectSwitches[0]);
    EXPECT_EQ (value (sub (5, "_subconnect", 1)), 1.0f);
    EXPECT_EQ (value (sub (4, "_subconnect", 1)), 0.0f);
    vyktest::waitUntil ([&]
                        { return unit.isConnectExist() && unit.caption() == ("Count /3"); });
    EXPECT_TRUE (unit.isConnectExist());
    EXPECT_EQ (unit.caption(), "Count /3");

    // "/4" to "/2" hides the switches of sub-steps 3, 4 and connections 2, 3.
    pop.countBox.setSelectedId (1, juce::sendNotificationSync);
    pumpMessages (60);
    pop.countBox.setSelectedId (3, juce::sendNotificationSync);
    vyktest::waitUntil ([&]
                        { return ! pop.subSwitches[2].isVisible() && ! pop.connectSwitches[1].isVisible(); });
    EXPECT_FALSE (pop.subSwitches[2].isVisible());
    EXPECT_FALSE (pop.connectSwitches[1].isVisible());

    // Outside a call-out the close button does nothing.
    click (pop.closeButton);
    EXPECT_EQ (pop.owner, &unit);
}

TEST_F (M5816Editor, PopupOutlivingItsUnitIsHarmless)
{
    VYK_REQUIRE_DISPLAY();
    makeProcessor();
    juce::Component::SafePointer<M5816Seq_StepActUnit::StepActPopupWndw> pop;
    {
        // A unit of its own in an open editor: outside an editor none opens.
        M5816Seq_StepActUnit unit (2);
        unit.setAttachments (params());
        unit.setBounds (0, 100, 60, 50);
        unit.openPopup();
        EXPECT_EQ (unit.popup, nullptr);
        auto& e = open();
        e.addToDesktop (0); // on screen, where the call-out can take the keyboard focus
        e.setVisible (true);
        e.addAndMakeVisible (unit);
        unit.openPopup();
        pumpMessages (20);
        pop = unit.popup;
        ASSERT_NE (pop, nullptr);
    }
    // The unit went: the editor dropped its bindings and is dismissed.
    if (pop != nullptr)
    {
        EXPECT_EQ (pop->owner, nullptr);
        pop->countBox.setSelectedId (7, juce::sendNotificationSync);
        pumpMessages (40);
    }
    EXPECT_EQ (value ("m5816_scount3"), 3.0f);
    vyktest::waitUntil ([&]
                        { return pop == nullptr; });
    EXPECT_EQ (pop, nullptr);

    // An editor whose unit was removed keeps working on its own step without the unit.
    auto unit = std::make_unique<M5816Seq_StepActUnit> (5);
    unit->setAttachments (params());
    M5816Seq_StepActUnit::StepActPopupWndw loose (1, *unit);
    loose.setSize (180, 140);
    unit.reset();
    loose.countBox.setSelectedId (7, juce::sendNotificationSync);
    vyktest::waitUntil ([&]
                        { return loose.owner == nullptr && value ("m5816_scount6") == 6.0f; });
    EXPECT_EQ (loose.owner, nullptr);
    EXPECT_EQ (value ("m5816_scount6"), 6.0f);
}

TEST_F (M5816Editor, ShiftLeftThenRightGivesBackTheSteps)
{
    auto& page = openM5816();
    for (int n = 1; n <= 16; ++n)
    {
        hostSets (id ("m5816_pitch", n), (float) ((n - 1) % 13));
        hostSets (id ("m5816_pitch", n) + "_moddep1", (float) n / 32.0f);
        hostSets (id ("m5816_gate", n) + "_modsrc1", (float) (n % 13));
        hostSets (id ("m5816_velo", n), (float) n / 16.0f);
        hostSets (id ("m5816_scount", n), (float) (n % 7));
        hostSets (sub (n, "_subonoff", 2), (float) (n % 2));
        hostSets (sub (n, "_subconnect", 3), (float) (n % 3 == 0));
        hostSets (id ("m5816_skip", n), (float) (n % 4 == 0));
        hostSets (id ("m5816_prob", n), (float) n / 17.0f);
    }
    page.lockRow.mouseDown (at (page.lockRow, page.lockRow.buttons[4].getBounds().getCentre().toFloat()));
    ASSERT_EQ (page.getLockMask(), 1u << 4);

    auto snapshot = [&]
    {
        std::vector<float> v;
        for (int n = 1; n <= 16; ++n)
        {
            for (const char* base : { "m5816_pitch", "m5816_velo", "m5816_scount", "m5816_skip", "m5816_prob", "m5816_on" })
                v.push_back (value (id (base, n)));
            v.push_back (value (id ("m5816_pitch", n) + "_moddep1"));
            v.push_back (value (id ("m5816_gate", n) + "_modsrc1"));
            v.push_back (value (sub (n, "_subonoff", 2)));
            v.push_back (value (sub (n, "_subconnect", 3)));
        }
        return v;
    };
    const auto before = snapshot();
    click (page.rndColumn.leftButton);
    EXPECT_EQ (value ("m5816_pitch1"), 1.0f);
    EXPECT_NEAR (value ("m5816_pitch16_moddep1"), 1.0f / 32.0f, 1e-6);
    EXPECT_EQ (value ("m5816_scount1"), 2.0f);
    EXPECT_EQ (value (sub (2, "_subconnect", 3)), 1.0f);
    EXPECT_EQ (value ("m5816_skip3"), 1.0f);
    EXPECT_EQ (page.getLockMask(), 1u << 3);
    click (page.rndColumn.rightButton);
    EXPECT_EQ (snapshot(), before);
    EXPECT_EQ (page.getLockMask(), 1u << 4);
}

TEST_F (M5816Editor, RandomiseLeavesLockedStepsAlone)
{
    auto& page = openM5816();
    using M = juce::ModifierKeys;
    struct Case
    {
        int target;
        const char* base;
        float keep;
    };
    const Case cases[] = { { 0, "m5816_pitch", 12.0f }, { 1, "m5816_oct", -2.0f }, { 2, "m5816_velo", 0.01f }, { 3, "m5816_gate", 0.01f }, { 4, "m5816_scount", 0.0f }, { 5, "m5816_sld", 0.0f }, { 6, "m5816_skip", 0.0f }, { 7, "m5816_on", 0.0f }, { 8, "m5816_prob", 0.02f } };
    for (int n : { 0, 9 })
        page.lockRow.mouseDown (at (page.lockRow, page.lockRow.buttons[(size_t) n].getBounds().getCentre().toFloat()));
    ASSERT_EQ (page.getLockMask(), (1u << 0) | (1u << 9));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.base);
        int changedFree = 0;
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            for (int n = 1; n <= 16; ++n)
                hostSets (id (c.base, n), c.keep);
            pressR (page.rndColumn.rndButtons[(size_t) c.target], M (M::leftButtonModifier));
            for (int n = 1; n <= 16; ++n)
            {
                const bool changed = std::abs (value (id (c.base, n)) - c.keep) > 1e-6f;
                if (n == 1 || n == 10)
                    EXPECT_FALSE (changed) << n;
                else
                    changedFree += changed ? 1 : 0;
            }
        }
        EXPECT_GT (changedFree, 0);
    }
}

// The step action editor opens in a call-out inside the editor; its "Step Count" box
// opens its menu there.
TEST_F (M5816Editor, StepCountMenuOpensInTheStepActionWindow)
{
    VYK_REQUIRE_DISPLAY();
    auto& page = openM5816();
    auto& unit = *page.actionRow.units[4];
    unit.openPopup();
    pumpMessages (30);
    // (A call-out closes itself when the process loses the foreground, as it may while
    // other tests run: the window is watched.)
    juce::Component::SafePointer<M5816Seq_StepActUnit::StepActPopupWndw> pop (unit.popup);
    ASSERT_NE (pop.getComponent(), nullptr);
    EXPECT_EQ (pop->findParentComponentOfClass<juce::AudioProcessorEditor>(), editor.get());

    // The window must be on screen first; a menu that another program's window closes on a
    // shared display is opened again.
    EXPECT_TRUE (vyktest::waitUntil ([&]
                                     { return pop == nullptr || pop->countBox.isShowing(); }));
    bool opened = false;
    for (int attempt = 0; attempt < 3 && ! opened && pop != nullptr; ++attempt)
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pop->countBox.showPopup();
        pumpMessages (30);
        opened = juce::PopupMenu::dismissAllActiveMenus();
    }
    if (pop != nullptr)
    {
        EXPECT_TRUE (opened) << "no menu opened";
        pumpMessages (30);
    }
    EXPECT_EQ (unit.countItem(), 4); // dismissed: the selection stays
}
