// The open editor used with the mouse, through its window: drags across the Hexa bars
// that start on their captions, the randomise buttons' face while held, the step toggle
// rows' hover face, the probability pop-ups of the page shown first, a note echo added
// through "+", the MIDI control unit deleted through its menu, the note-map choosers'
// pop-ups, the snapshot row while the chainer plays and the macro buttons' modes.
#include "tests/gui/SeqAreaTestSupport.h"
#include "tests/gui/WindowPointer.h"
#include "gui/performance/MidiMapWindow.h"
#include "gui/midifx/MidiFxMainPanel.h"
#include "gui/midifx/RackContentPanel.h"
#include "tools/HeadlessHost.h"
#include <set>

using namespace vykseqtest;

namespace
{
struct EditorPointer : public SeqAreaFixture
{
    // The editor of the design size, shown on the desktop as a host shows it.
    Editor& openShown()
    {
        auto& e = open();
        e.setSize (1140, 650);
        e.addToDesktop (0);
        e.setVisible (true);
        // Pop-up menus close at once in a process that has no focused window.
        if (auto* peer = e.getPeer())
            peer->grabFocus();
        pumpMessages (30);
        return e;
    }

    static juce::Point<float> centreOf (juce::Rectangle<int> r) { return r.toFloat().getCentre(); }

    // The pop-up menu window shown inside `parent`, if any.
    static juce::Component* menuWindowIn (juce::Component& parent)
    {
        for (auto* c : parent.getChildren())
            if (c->isVisible() && c->getName() == "menu")
                return c;
        return nullptr;
    }

    // The pop-up menu window on the desktop, if any.
    static juce::Component* menuWindowOnDesktop()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible() && c->getName() == "menu")
                return c;
        return nullptr;
    }
};

bool nearly (float a, float b, float tolerance = 0.05f)
{
    return std::abs (a - b) <= tolerance;
}
} // namespace

TEST_F (EditorPointer, HexaBarsFollowADragThatStartsOnACaption)
{
    VYK_REQUIRE_DISPLAY();
    auto& e = openShown();
    hostSets ("seq_mode", 4.0f);
    pumpMessages (20);
    auto& group = seq().hexaEditor().stepAction;
    ASSERT_TRUE (group.isShowing());
    ASSERT_EQ (group.columns.size(), 5u);

    struct Case
    {
        const char* name;
        juce::Component* pressOn; // the caption or a bar label
        int bar;
        float depth; // of the drag's end, as a fraction of the bar's height (below 0: above the bars)
        float expected;
    };
    const Case cases[] = {
        { "title, then bar 3 a quarter down", &group.title, 2, 0.25f, 0.75f },
        { "label of bar 2, then bar 4 near the bottom", &group.labels[1], 3, 0.8f, 0.2f },
        { "title, then far above bar 1", &group.title, 0, -2.0f, 1.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (int k = 1; k <= 5; ++k)
            hostSets ("hexa_stepact" + juce::String (k), 0.5f);
        const auto column = group.columns[(size_t) c.bar];
        const juce::Point<float> end ((float) column.getCentreX(),
                                      (float) column.getY() + c.depth * (float) column.getHeight());
        {
            WindowPointer pointer (e);
            pointer.press (*c.pressOn, c.pressOn->getLocalBounds().toFloat().getCentre());
            pointer.dragTo (group, end);
            pointer.release();
        }
        for (int k = 1; k <= 5; ++k)
        {
            const float v = value ("hexa_stepact" + juce::String (k));
            if (k == c.bar + 1)
                EXPECT_TRUE (nearly (v, c.expected)) << "bar " << k << " is " << v;
            else
                EXPECT_EQ (v, 0.5f) << "bar " << k;
        }
    }
}

TEST_F (EditorPointer, RandomiseButtonsNeverLookPressedAndActOnThePress)
{
    VYK_REQUIRE_DISPLAY();
    auto& e = openShown();
    hostSets ("seq_mode", 4.0f);
    pumpMessages (20);
    auto& dice = seq().hexaEditor().hexagon.randomButton;
    ASSERT_TRUE (dice.isShowing());
    bool clicked = false;
    dice.onClick = [&clicked]
    { clicked = true; };
    const juce::Colour pressedDice = dice.findColour (juce::TextButton::textColourOnId);
    const juce::Colour dice_ = dice.findColour (juce::TextButton::textColourOffId);
    const auto centre = dice.getLocalBounds().toFloat().getCentre();

    struct Case
    {
        const char* name;
        juce::ModifierKeys button;
        bool initialises;
    };
    const Case cases[] = { { "left: randomise", juce::ModifierKeys::leftButtonModifier, false },
                           { "right: initialise", juce::ModifierKeys::rightButtonModifier, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (int k = 1; k <= 7; ++k)
            hostSets ("hexa_pitch" + juce::String (k), 12.0f); // the octave: never drawn by a randomise
        {
            WindowPointer pointer (e);
            pointer.press (dice, centre, c.button);
            // The request goes out on the press.
            for (int k = 1; k <= 7; ++k)
            {
                const float v = value ("hexa_pitch" + juce::String (k));
                if (c.initialises)
                    EXPECT_EQ (v, 0.0f) << k;
                else
                    EXPECT_LT (v, 12.0f) << k;
            }
            // Held and moved a little: the dice keeps its colour.
            pointer.dragTo (dice, centre + juce::Point<float> (1.0f, 1.0f));
            pointer.dragTo (dice, centre + juce::Point<float> (2.0f, 0.0f));
            const auto held = dice.createComponentSnapshot (dice.getLocalBounds(), true, 1.0f);
            EXPECT_EQ (countPixels (held, held.getBounds(), pressedDice, 12), 0);
            EXPECT_GT (countPixels (held, held.getBounds(), dice_, 12), 0);
            pointer.release();
        }
        EXPECT_FALSE (clicked);
    }
    dice.onClick = nullptr;
}

TEST_F (EditorPointer, ToggleRowsKeepNoHoverFaceAfterAClick)
{
    VYK_REQUIRE_DISPLAY();
    auto& e = openShown();
    struct Case
    {
        const char* name;
        int mode;
        Buttonx16Panel* row;
        juce::String stepId; // of step 3
    };
    const Case cases[] = {
        { "Acid accent", 0, &seq().acidEditor().accentRow, "seq_acc3" },
        { "M5816 skip", 2, &seq().m5816Editor().skipRow, "m5816_skip3" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        hostSets ("seq_mode", (float) c.mode);
        pumpMessages (20);
        auto& row = *c.row;
        ASSERT_TRUE (row.isShowing());
        auto& third = row.buttons[2];
        auto& eighth = row.buttons[7];
        const bool before = third.getToggleState();
        {
            WindowPointer pointer (e);
            pointer.moveTo (row, centreOf (third.getBounds()));
            EXPECT_EQ (third.getState(), juce::Button::buttonOver);
            pointer.click (row, centreOf (third.getBounds()));
            EXPECT_NE (third.getToggleState(), before);
            pointer.moveTo (row, centreOf (eighth.getBounds()));
            EXPECT_EQ (eighth.getState(), juce::Button::buttonOver);
            EXPECT_EQ (third.getState(), juce::Button::buttonNormal);
            pointer.leave();
        }
        for (auto& b : row.buttons)
            EXPECT_EQ (b.getState(), juce::Button::buttonNormal);
        // The clicked button draws as its untouched neighbour in the same state does.
        row.buttons[3].setToggleState (third.getToggleState(), juce::dontSendNotification);
        const auto image = row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f);
        const auto& fourth = row.buttons[3];
        for (const auto& at : { juce::Point<int> (2, 2), juce::Point<int> (third.getWidth() / 2, 2),
                                juce::Point<int> (2, third.getHeight() / 2) })
            EXPECT_TRUE (pixelNear (image, third.getX() + at.x, third.getY() + at.y,
                                    image.getPixelAt (fourth.getX() + at.x, fourth.getY() + at.y), 0));
        // The click went to the parameter.
        EXPECT_EQ (value (c.stepId) > 0.5f, third.getToggleState());
    }
}

TEST_F (EditorPointer, ProbabilityPopUpsShowOnThePageShownFirst)
{
    VYK_REQUIRE_DISPLAY();
    auto& e = openShown();
    auto& acid = seq().acidEditor();
    ASSERT_TRUE (acid.isShowing()); // the editor opens on the Acid page
    auto& knob = acid.probRow.knobs[4];
    const auto centre = knob.getLocalBounds().toFloat().getCentre();
    WindowPointer pointer (e);
    pointer.press (knob, centre);
    pointer.dragTo (knob, centre + juce::Point<float> (0.0f, -6.0f));
    auto* popup = knob.getCurrentPopupDisplay();
    ASSERT_NE (popup, nullptr);
    EXPECT_EQ (popup->getParentComponent(), &e);
    EXPECT_TRUE (popup->isVisible());

    // The value is written in dark text on the bubble's light fill: the opaque pixels run
    // from the light fill down to the text's dark colour.
    const auto image = popup->createComponentSnapshot (popup->getLocalBounds(), true, 1.0f);
    float darkest = 1.0f, lightest = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto px = image.getPixelAt (x, y); px.getAlpha() == 255)
            {
                darkest = juce::jmin (darkest, px.getPerceivedBrightness());
                lightest = juce::jmax (lightest, px.getPerceivedBrightness());
            }
    EXPECT_GT (lightest, 0.75f);
    EXPECT_LT (darkest, 0.3f);
    pointer.release();
}

TEST_F (EditorPointer, NoteEchoAddedThroughPlusStartsInitialised)
{
    VYK_REQUIRE_DISPLAY();
    auto& e = openShown();
    auto& rack = *mainPanel().rack.getContentPanel();
    ASSERT_FALSE (rack.isShown (6));
    auto& plus = *rack.getAddSlots().getLast();
    ASSERT_TRUE (plus.isShowing());
    // Another program's window taking the focus on a shared display closes a menu: the
    // whole choice is tried again then.
    for (int attempt = 0; attempt < 3 && ! rack.isShown (6); ++attempt)
    {
        {
            WindowPointer pointer (e);
            pointer.clickCentre (plus);
        }
        pumpMessages (300); // a menu takes no click in its first 250 ms
        auto* menu = menuWindowOnDesktop();
        if (menu == nullptr)
            continue;
        // The menu lists the nine unit types in type order; "Note Echo" is the seventh.
        ASSERT_EQ (menu->getNumChildComponents(), 9);
        {
            WindowPointer onMenu (*menu);
            onMenu.clickCentre (*menu->getChildComponent (6));
        }
        vyktest::waitUntil ([&]
                            { return rack.isShown (6); },
                            1000);
    }
    ASSERT_TRUE (rack.isShown (6));
    auto& echo = rack.noteEcho();
    EXPECT_EQ (value ("fx_necho_repeat"), 3.0f);
    EXPECT_EQ (echo.repeatKnob.getValue(), 3.0);
    // What "Initialize" gives.
    hostSets ("fx_necho_repeat", 6.0f);
    echo.initialize();
    EXPECT_EQ (value ("fx_necho_repeat"), 3.0f);
}

// The MIDI control unit deleted through its menu ("Delete This FX") while the transport
// is stopped: at the next start the synth's wheel, pressure and bend go back to rest.
TEST_F (EditorPointer, MidiControlDeletedWhileStoppedLetsGoAtTheNextStart)
{
    VYK_REQUIRE_DISPLAY();
    auto& e = openShown();
    auto& rack = *mainPanel().rack.getContentPanel();
    rack.addMidiFxItem (7, 0);
    auto& unit = rack.midiCtrl();
    // The order reaches the rack through the processor's timer and the order value; the
    // rack is told of it at once once the value holds it.
    auto orderReachesTheRack = [this]
    {
        const auto order = proc->params().midiFxTree["midifx_order"].toString();
        const bool arrived = vyktest::waitUntil ([&]
                                                 { return proc->params().midiFxOrderValue.toString() == order; });
        proc->params().midiFxOrderValue.getValueSource().sendChangeMessage (true);
        return arrived;
    };
    ASSERT_TRUE (orderReachesTheRack());
    hostSets ("fx_midictrl_mw", 0.5f);
    hostSets ("fx_midictrl_at", 0.5f);
    hostSets ("fx_midictrl_pb", 0.5f);

    // The wheel (controller 1), pressure and bend values a render sends.
    using Sent = std::vector<std::pair<int, int>>; // 0 wheel, 1 pressure, 2 bend; value
    auto play = [this] (double seconds, bool stopAtTheEnd)
    {
        vykhost::Options o;
        o.lengthSeconds = seconds;
        if (stopAtTheEnd)
            o.transport = { { seconds - 0.1, vykhost::TransportChange::stop, 0.0 } };
        Sent sent;
        for (const auto& ev : vykhost::render (*proc, o).events)
        {
            const auto& m = ev.message;
            if (m.isControllerOfType (1))
                sent.push_back ({ 0, m.getControllerValue() });
            else if (m.isChannelPressure())
                sent.push_back ({ 1, m.getChannelPressureValue() });
            else if (m.isPitchWheel())
                sent.push_back ({ 2, m.getPitchWheelValue() });
        }
        return sent;
    };
    EXPECT_EQ (play (0.4, true), (Sent { { 0, 64 }, { 1, 64 }, { 2, 8192 + 4096 } }));

    // Stopped: "Delete This FX", the last item of the unit's menu. Another program's
    // window taking the focus on a shared display closes a menu: it is opened again then.
    ASSERT_TRUE (unit.menuButton.isShowing());
    for (int attempt = 0; attempt < 3 && rack.isShown (7); ++attempt)
    {
        {
            WindowPointer pointer (e);
            pointer.clickCentre (unit.menuButton);
        }
        pumpMessages (300); // a menu takes no click in its first 250 ms
        auto* menu = menuWindowOnDesktop();
        if (menu == nullptr)
            continue;
        juce::Component* item = nullptr;
        for (auto* c : menu->getChildren())
            if (auto* h = c->getAccessibilityHandler(); h != nullptr && h->getTitle() == "Delete This FX")
                item = c;
        ASSERT_NE (item, nullptr);
        {
            WindowPointer onMenu (*menu);
            onMenu.clickCentre (*item);
        }
        vyktest::waitUntil ([&]
                            { return ! rack.isShown (7); },
                            1000);
    }
    ASSERT_FALSE (rack.isShown (7));
    ASSERT_TRUE (orderReachesTheRack());
    EXPECT_FALSE (proc->params().midiFxOrderValue.toString().contains ("8"));

    // The next start lets go, once.
    EXPECT_EQ (play (0.4, false), (Sent { { 0, 0 }, { 1, 0 }, { 2, 8192 } }));
    EXPECT_EQ (play (0.4, false), Sent {});
}

TEST_F (EditorPointer, NoteMapChoosersShowEveryItem)
{
    VYK_REQUIRE_DISPLAY();
    auto& e = openShown();
    e.openMidiMapWndw();
    pumpMessages (30);
    auto& panel = *dynamic_cast<VykTevrin2_MidiMapPanel*> (e.getMidiMapWindow().getContentComponent());
    struct Case
    {
        int chooser;
        int selectedNote;
        int items;
    };
    // A selection far down the list used to scroll the menu to it.
    const Case cases[] = { { 0, 60, 10 }, { 1, 100, 122 }, { 2, 120, 129 }, { 2, 48, 129 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.chooser) + " at " + juce::String (c.selectedNote));
        auto& combo = panel.choosers[c.chooser];
        combo.setSelectedId (c.selectedNote + 1, juce::sendNotificationSync);
        ASSERT_EQ (combo.getNumItems(), c.items);
        // A menu that another program's window closes on a shared display is opened again.
        bool unassigned = false;
        for (int attempt = 0; attempt < 3 && ! unassigned; ++attempt)
        {
            WindowPointer pointer (e);
            pointer.clickCentre (combo);
            pumpMessages (300); // a menu takes no click in its first 250 ms
            auto* menu = menuWindowIn (e);
            if (menu == nullptr)
                continue;
            ASSERT_EQ (menu->getNumChildComponents(), c.items);
            const auto inside = menu->getLocalBounds();
            EXPECT_TRUE (e.getLocalBounds().contains (menu->getBounds()));
            for (auto* item : menu->getChildren())
                EXPECT_TRUE (inside.contains (item->getBounds())) << item->getBounds().toString();

            // "----", the last item, is in view and unassigns the function.
            pointer.clickCentre (*menu->getChildren().getLast());
            unassigned = vyktest::waitUntil ([&]
                                             { return combo.getSelectedId() == 129; },
                                             1000);
        }
        EXPECT_TRUE (unassigned);
        EXPECT_EQ ((int) proc->settings().midiMapTree[panel.propertyNames[c.chooser]], 128);
    }
}

TEST_F (EditorPointer, SnapshotRowShowsWhatTheChainerPlays)
{
    VYK_REQUIRE_DISPLAY();
    auto& e = openShown();
    seq().showBottomPage (1);
    pumpMessages (20);
    auto& row = seq().snapPanel.snapButtons;
    ASSERT_TRUE (row.isShowing());
    // Chainer steps 1 to 3 play snapshots 6, 3 and 10.
    hostSets ("snapshot_chainer_onoff", 1.0f);
    hostSets ("snapshot_chainer_size", 2.0f);
    hostSets ("snapshot_chainer_stepinc", 0.0f);
    for (const auto& [step, snap] : { std::pair { 1, 5 }, { 2, 2 }, { 3, 9 } })
        hostSets ("snapshot_chainer_step" + juce::String (step), (float) snap);

    auto lit = [&row]
    {
        for (int i = 0; i < row.getNumButtons(); ++i)
            if (row.getButton (i)->getToggleState())
                return i;
        return -1;
    };

    const std::array<int, 3> played { 5, 2, 9 };
    // Plays from the song's start for a while (the engine advances the chainer every
    // four sixteenths: half a second at 120 BPM), optionally stopping at the end. The
    // position the engine reached last reaches the row in two hops of the message loop:
    // the processor's poll timer (woken from the audio side, and run on the framework's
    // timer thread's schedule, which a loaded machine delays) publishes it, and the
    // position value tells the row. No fixed time covers both: wait until the value
    // holds the engine's position and the row shows its snapshot (the parameter's
    // snapshot when the chainer stands).
    auto play = [&] (double seconds, bool stopAtTheEnd)
    {
        vykhost::Options o;
        o.lengthSeconds = seconds;
        o.messageLoopMsPerBlock = 2;
        if (stopAtTheEnd)
            o.transport = { { seconds - 0.05, vykhost::TransportChange::stop, 0.0 } };
        vykhost::render (*proc, o);
        const int reached = proc->mainEngine->chainerPosition.load();
        const int shows = juce::isPositiveAndBelow (reached, 3) ? played[(size_t) reached] : (int) value ("snapshot_snap");
        EXPECT_TRUE (vyktest::waitUntil ([&]
                                         { return (int) proc->chainerPosValue.getValue() == reached && lit() == shows; }))
            << "engine at " << reached << ", published " << (int) proc->chainerPosValue.getValue() << ", lit " << lit();
    };

    // Each piece plays on from where the last ended; whichever chainer step the engine
    // ends on, the row shows its snapshot and nothing is written.
    std::set<int> positions;
    for (int piece = 0; piece < 6; ++piece)
    {
        SCOPED_TRACE (piece);
        play (0.5, false);
        const int position = (int) proc->chainerPosValue.getValue();
        ASSERT_TRUE (position >= 0 && position <= 2) << position << ", engine at " << proc->mainEngine->chainerPosition.load();
        positions.insert (position);
        EXPECT_EQ (lit(), played[(size_t) position]);
        EXPECT_EQ (value ("snapshot_snap"), 0.0f);
        EXPECT_EQ (proc->settings().currentSnapshot.load(), 0);
    }
    EXPECT_EQ (positions.size(), 3u);
    // Stopped, the row shows the parameter's snapshot again.
    play (0.3, true);
    EXPECT_EQ ((int) proc->chainerPosValue.getValue(), -1);
    EXPECT_EQ (lit(), 0);

    // A click while the chainer plays chooses the snapshot to edit (and to play once the
    // chainer stops); the row goes on showing the playing one.
    play (0.5, false);
    const int playing = played[(size_t) juce::jlimit (0, 2, (int) proc->chainerPosValue.getValue())];
    {
        WindowPointer pointer (e);
        pointer.clickCentre (*row.getButton (7));
    }
    pumpMessages (150);
    EXPECT_EQ (value ("snapshot_snap"), 7.0f);
    EXPECT_EQ (lit(), playing);
    play (0.3, true);
    EXPECT_EQ (lit(), 7);
}

TEST_F (EditorPointer, MacroButtonsDoWhatTheirTooltipsSay)
{
    VYK_REQUIRE_DISPLAY();
    auto& e = openShown();
    seq().showBottomPage (0);
    pumpMessages (20);
    auto& unit = *seq().modStrip.macroButtons.units[1];
    auto& button = unit.button;
    ASSERT_TRUE (button.isShowing());
    const juce::String id = "mod_macro6";

    struct Case
    {
        const char* name;
        int mode; // "macrobutton_mode2"
        juce::ModifierKeys mouseButton;
        float whileHeld, afterFirst, afterSecond; // the parameter over two clicks
        const char* tooltipSays;
    };
    const Case cases[] = {
        { "momentary", 0, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, 0.0f, "hold" },
        { "toggle", 1, juce::ModifierKeys::leftButtonModifier, 1.0f, 1.0f, 0.0f, "click again" },
        { "right click, momentary", 0, juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, "hold" },
        { "right click, toggle", 1, juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, "click again" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        proc->params().uiStateTree.setProperty ("macrobutton_mode2", c.mode, nullptr);
        seq().modStrip.macroButtons.presetChanged();
        hostSets (id, 0.0f);
        const auto tip = button.getTooltip();
        EXPECT_TRUE (tip.containsIgnoreCase (c.tooltipSays)) << tip;
        EXPECT_FALSE (tip.containsIgnoreCase ("right")) << tip; // no right-click action exists
        {
            WindowPointer pointer (e);
            const auto centre = button.getLocalBounds().toFloat().getCentre();
            pointer.press (button, centre, c.mouseButton);
            EXPECT_EQ (value (id), c.whileHeld);
            pointer.release();
            EXPECT_EQ (value (id), c.afterFirst);
            pointer.click (button, centre, c.mouseButton);
            EXPECT_EQ (value (id), c.afterSecond);
        }
        // A right click changes no mode either.
        EXPECT_EQ ((int) proc->params().uiStateTree["macrobutton_mode2"], c.mode);
    }
}
