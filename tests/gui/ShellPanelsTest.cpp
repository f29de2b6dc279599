// The main panel, the menu bar and the bottom panel: layout tables, the widgets of the
// menu bar and where their clicks go, the tooltip bar and the scale mapping.
#include "tests/gui/EditorTestSupport.h"
#include "tests/gui/WindowPointer.h"
#include "gui/midifx/ScaleMapEditor.h"

using namespace vykgui;
using R = juce::Rectangle<int>;

namespace
{
// An editor that records what the menu bar asks of it.
struct RecordingEditor : public Editor
{
    // Both model bundles are filled by position, so their entries must stay in the order in which
    // VykSeqAreaModels and VykRackModels take them. The objects come from the processor itself, so
    // the processor has to outlive this editor.
    explicit RecordingEditor (Proc& p)
        : Editor (p, p.params().uiStateTree,
                  VykSeqAreaModels { p.euclidSeqData, p.lfoData, p.probLfoData, p.stepLfoData, p.mpeData, p.sahData,
                                     p.modSigState, p.mainEngine->transportRunningValue },
                  VykRackModels { p.midiFxOctData, p.midiFxHarmonizerData, p.midiFxCcData, p.midiFxMidiCtrlData,
                                  p.midiFxNoteChanceData, p.midiFxNoteEchoData, p.midiFxScaleData, p.midiFxTranspData,
                                  p.midiFxVeloData, p.midiRecData },
                  p.settings().midiMapTree)
    {
    }

    // These overrides write a line of text instead of acting, so no popup menu opens during a
    // test. Buttons are identified by component ID, which is why the log reads "plugin menu menu"
    // for the Menu button.
    void menuItemSelected (int id) override { calls.add ("menu " + juce::String (id)); }
    void openPluginMenu (juce::Button* b) override { calls.add ("plugin menu " + b->getComponentID()); }
    void openPresetMenu (juce::Button* b) override { calls.add ("preset menu " + b->getComponentID()); }
    // The argument tells the direction: the tests expect 0 from the "<" button and 1 from the ">"
    // button.
    void presetArrow (int next) override { calls.add ("arrow " + juce::String (next)); }

    // Holds the calls in the order they arrived. The tests join it with "|" and compare the whole
    // string, so a missing, extra or misplaced call shows up.
    juce::StringArray calls;
};

// Adds nothing to the base class. It is an empty panel that can be put below the main panel, so
// that getPitchDisp() can be asked from a child's position.
struct PitchProbe : public VykMarquill2_GuiBase
{
};

struct FixedTips : public TooltipProvider
{
    // Answers for one component and returns an empty string for others, which lets
    // TooltipComponent fall back to the component's own tooltip.
    juce::String getTooltip (juce::Component* c) const override { return c == target ? "from provider" : ""; }
    // Not owned. Set it before use, because while it is null a null component would count as a
    // match.
    juce::Component* target = nullptr;
};
} // namespace

using ShellPanels = EditorFixture;

// Checks both the computed areas and the bounds the children really received, so a correct table
// that is not applied to the components still fails.
TEST_F (ShellPanels, MainPanelAreasAtDesignAndScaledSizes)
{
    struct Case
    {
        int w, h;
        // Goes into the "bottompanel" property before the layout and is also the visibility
        // expected of the rack afterwards.
        bool shown;
        // The bands are stacked from top to bottom. For hidden cases rack and bottom stay empty
        // and are not compared.
        R menu, seq, rack, bottom;
    };
    // Each band starts where the one above ends. At 650 high: 1 + 23 = 24, 24 + 417 = 441, 441 +
    // 188 = 629, 629 + 20 = 649, which leaves one pixel at the bottom. The 1710 x 975 row is the
    // same window at 1.5 times the size, and zero height must give flat bands at full width.
    const Case cases[] = {
        { 1140, 650, true, { 0, 1, 1140, 23 }, { 0, 24, 1140, 417 }, { 0, 441, 1140, 188 }, { 0, 629, 1140, 20 } },
        { 1710, 975, true, { 0, 1, 1710, 35 }, { 0, 36, 1710, 626 }, { 0, 662, 1710, 281 }, { 0, 943, 1710, 31 } },
        { 456, 260, true, { 0, 1, 456, 8 }, { 0, 9, 456, 167 }, { 0, 176, 456, 75 }, { 0, 251, 456, 8 } },
        { 1140, 0, true, { 0, 0, 1140, 0 }, { 0, 0, 1140, 0 }, { 0, 0, 1140, 0 }, { 0, 0, 1140, 0 } },
        { 1140, 451, false, { 0, 1, 1140, 22 }, { 0, 23, 1140, 420 }, {}, {} },
        { 2280, 903, false, { 0, 1, 2280, 46 }, { 0, 47, 2280, 841 }, {}, {} },
    };
    open();
    auto& panel = mainPanel();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + (c.shown ? " shown" : " hidden"));
        // The property has to be in place before the layout, since the areas depend on whether the
        // bottom part is shown.
        proc->params().uiStateTree.setProperty ("bottompanel", c.shown, nullptr);
        panel.setBounds (0, 0, c.w, c.h);
        // setBounds() calls resized() only when the size changes, so the explicit call makes sure
        // that a layout runs with the property just set.
        panel.resized();
        EXPECT_EQ (panel.menuBounds, c.menu);
        EXPECT_EQ (panel.seqBounds, c.seq);
        EXPECT_EQ (panel.menuBar.getBounds(), c.menu);
        EXPECT_EQ (panel.seqArea->getBounds(), c.seq);
        EXPECT_EQ (panel.rack.isVisible(), c.shown);
        if (c.shown)
        {
            EXPECT_EQ (panel.rackBounds, c.rack);
            EXPECT_EQ (panel.bottomBounds, c.bottom);
            EXPECT_EQ (panel.rack.getBounds(), c.rack);
            EXPECT_EQ (panel.bottomPanel.getBounds(), c.bottom);
        }
    }
    // The sequencer area lies in front of the others.
    EXPECT_EQ (panel.getIndexOfChildComponent (panel.seqArea.get()), panel.getNumChildComponents() - 1);
    EXPECT_EQ (panel.seqArea->colorSet, 1);
}

// The function takes a bare state tree, so stored values of any type can be tried without touching
// the editor's own state.
TEST_F (ShellPanels, BottomPanelValuesAsStored)
{
    open();
    struct Case
    {
        juce::var value;
        bool shown;
    };
    // A missing property, 1, true and "1" mean shown. The value 2 means hidden although it would
    // convert to true as a bool, so the rule is equality with one and not mere truth.
    const Case cases[] = { { juce::var(), true }, { 1, true }, { true, true }, { "1", true }, { 0, false }, { false, false }, { "0", false }, { 2, false }, { "yes", false } };
    for (const auto& c : cases)
    {
        juce::ValueTree ui ("uistate");
        // A void value stands for a tree without the property, which is the state before anything
        // was stored.
        if (! c.value.isVoid())
            ui.setProperty ("bottompanel", c.value, nullptr);
        EXPECT_EQ (VykMarquill2_MainPanel::isBottomPanelShown (ui), c.shown) << c.value.toString();
    }
}

TEST_F (ShellPanels, ScaleMappingOfPitchNames)
{
    open();
    auto& panel = mainPanel();
    // Without a published scale the mapping only folds octaves away: pitch 14 gives 2 and pitch 39
    // gives 3.
    for (int n = 0; n < 40; ++n)
        EXPECT_EQ (panel.getScaledPitchVal (n), n % 12) << n;

    // Root 2 with the identity table: index max(n - 2, -12) + 12.
    panel.updateScaleStuff ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, { 2, false });
    // Pitch 0 is two below the root, so the index is -2 + 12 = 10. Entry 10 plus the root gives
    // 12, which folds to 0.
    EXPECT_EQ (panel.getScaledPitchVal (0), 0);
    // Pitch 5 gives index 3 + 12 = 15, that is pitch class 3, and adding the root 2 gives 5 again.
    EXPECT_EQ (panel.getScaledPitchVal (5), 5);

    // A blocked pitch class (-1) at root 0 reads "--" in every panel below.
    std::array<int, 12> blocked { 0, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    panel.updateScaleStuff (blocked, { 0, false });
    PitchProbe probe;
    // The probe needs a place below the main panel for its names to follow the panel's scale. It
    // is added without being made visible, as only the lookup matters.
    panel.seqArea->addChildComponent (probe);
    EXPECT_EQ (probe.getPitchDisp (1), "--");
    EXPECT_EQ (probe.getPitchDisp (2), "D");

    // Flag set: the pitch value indexes the table directly.
    panel.updateScaleStuff ({ 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }, { 1, true });
    EXPECT_EQ (panel.getScaledPitchVal (0), 0); // (11 + 1) mod 12
    // Pitch 14 is folded to pitch class 2 first. The table holds 9 there, and the root 1 makes it
    // 10.
    EXPECT_EQ (panel.getScaledPitchVal (14), 10); // table[2] + 1
    panel.seqArea->removeChildComponent (&probe);

    // Entries no publisher can make read as blocked instead of indexing outside the names.
    panel.updateScaleStuff ({ 99, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 }, { 0, false });
    // Any negative result means blocked, so the check does not depend on a particular marker
    // value.
    EXPECT_LT (panel.getScaledPitchVal (0), 0);
}

// Follows the delayed refresh through one knob: it must come after the last publication of a
// burst, come once, come after initialising too, and be dropped by a reset.
TEST_F (ShellPanels, NoteNamesRefreshOnceAfterQuickScalePublicationsAndAfterInitialising)
{
    open();
    auto& panel = mainPanel();
    auto& seq = *panel.seqArea;
    // The rack's scale maps publish their map once, a second after the editor opens. That
    // publication is made now: on a slow machine it would otherwise land between the
    // test's own ones below.
    std::function<void (juce::Component&)> publishMaps = [&publishMaps] (juce::Component& c)
    {
        // Only a map whose display timer still runs has its first publication ahead of it, so the
        // others are passed over.
        if (auto* map = dynamic_cast<MapEditor*> (&c); map != nullptr && map->isTimerRunning (MapEditor::displayTimer))
            map->timerCallback (MapEditor::displayTimer);
        // The maps sit at unknown depth below the editor, so the walk goes down through the
        // children. The lambda is held in a std::function because it has to call itself.
        for (auto* child : c.getChildren())
            publishMaps (*child);
    };
    publishMaps (*editor);
    // The Hexa page is shown (only a shown page lies inside the main panel's scale).
    auto* mode = proc->params().getValueTreeState().getParameter ("seq_mode");
    // setValueNotifyingHost() expects a value normalised to 0..1, so the plain mode number 4 is
    // converted by the parameter's own range first.
    mode->setValueNotifyingHost (mode->convertTo0to1 (4.0f));
    // A Hexa pitch knob shows when the note names were refreshed: at 1 it reads "C#",
    // and with pitch class 1 blocked by the scale it reads "--" after a refresh.
    auto& knob = seq.hexaEditor().hexagon.knobs[0].knob;
    // The knob keeps its displayed name in its "Pitch" property, which can be read without
    // painting and overwritten by the test.
    auto pitchName = [&knob]
    { return knob.getProperties()["Pitch"].toString(); };
    // The synchronous notification writes the name before setValue() returns, so the next line can
    // check the starting text without waiting.
    knob.setValue (1.0, juce::sendNotificationSync);
    ASSERT_EQ (pitchName(), "C#");
    const std::array<int, 12> blocked { 0, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };

    // Two publications in a row, with no message handling between them, form the burst that has to
    // end in a single refresh.
    panel.updateScaleStuff (blocked, { 0, false });
    panel.updateScaleStuff (blocked, { 0, false });
    EXPECT_EQ (pitchName(), "C#"); // not at once: the refresh waits for the burst to end
    vyktest::waitUntil ([&]
                        { return pitchName() == ("--"); });
    EXPECT_EQ (pitchName(), "--");
    // Only one refresh for the two publications.
    knob.getProperties().set ("Pitch", "probe");
    pumpMessages (150);
    EXPECT_EQ (pitchName(), "probe");

    auto& envelope = seq.floatContent.unitPanels[1]->mpePanel;
    // More than one point is needed here, as otherwise the single point expected after
    // initialising would prove nothing.
    ASSERT_GT (showExtraPoints (envelope, 2), 1);
    panel.initButtonClicked();
    EXPECT_EQ (envelope.field().getNumPoints(), 1);
    // Initialising starts a delayed refresh as well. It replaces the marker with "--" because the
    // scale published above still blocks pitch class 1.
    vyktest::waitUntil ([&]
                        { return pitchName() == ("--"); });
    EXPECT_EQ (pitchName(), "--");

    // A reset right after initialising cancels the pending refresh; the rack goes back
    // to its default units.
    panel.rack.getContentPanel()->deleteFxItem (1);
    ASSERT_EQ (proc->params().midiFxTree["midifx_order"].toString(), "MIDIFX:10 40");
    knob.getProperties().set ("Pitch", "probe");
    // No messages are handled between the two calls, so the refresh started by the first is still
    // pending when reset() cancels it. A surviving refresh would overwrite the marker.
    panel.initButtonClicked();
    panel.reset();
    pumpMessages (80);
    EXPECT_EQ (pitchName(), "probe");
    EXPECT_EQ (proc->params().midiFxTree["midifx_order"].toString(), "MIDIFX:20 10 40");
}

TEST_F (ShellPanels, MenuBarGeometry)
{
    open();
    auto& bar = menuBar();
    // The table below holds for this size only, so a different bar size stops the test here
    // instead of failing widget by widget.
    ASSERT_EQ (bar.getBounds(), R (0, 1, 1140, 23));
    // Neighbours are 5 pixels apart: the first ends at 6 + 165 = 171 and the second starts at 176.
    // The last ends at 925 + 209 = 1134, which leaves the same 6 pixels on the right as on the
    // left.
    const R expected[] = { { 6, 3, 165, 18 }, { 176, 3, 86, 18 }, { 267, 3, 38, 18 }, { 310, 3, 258, 18 }, { 573, 3, 24, 18 }, { 602, 3, 24, 18 }, { 631, 3, 59, 18 }, { 695, 3, 76, 18 }, { 776, 3, 51, 18 }, { 832, 3, 51, 18 }, { 888, 3, 32, 18 }, { 925, 3, 209, 18 } };
    for (int i = 0; i < VykMarquill2_MenuPanel::numWidgets; ++i)
    {
        EXPECT_EQ (bar.widgetBounds[(size_t) i], expected[i]) << "widget " << i;
        EXPECT_EQ (bar.widget (i).getBounds(), expected[i]) << "widget " << i;
    }

    // At the smallest window every widget keeps at least a pixel; none reaches outside.
    for (auto size : { R (0, 0, 456, 8), R (0, 0, 456, 23), R (0, 0, 0, 0), R (0, 0, 9120, 270) })
    {
        bar.setBounds (size);
        for (int i = 0; i < VykMarquill2_MenuPanel::numWidgets; ++i)
        {
            const auto r = bar.widgetBounds[(size_t) i];
            // The minimum of one pixel is asked for from width 456 up; the zero-sized bar is
            // exempt.
            if (size.getWidth() >= 456)
            {
                EXPECT_GE (r.getWidth(), 1) << size.toString() << " widget " << i;
            }
            // The limit is the bar's width but at least 2, so at width 0 a widget may still end at
            // pixel 2 through rounding or a minimum size.
            EXPECT_LE (r.getRight(), juce::jmax (size.getWidth(), 2)) << size.toString() << " widget " << i;
            EXPECT_GE (r.getHeight(), 0);
        }
    }
}

TEST_F (ShellPanels, MenuBarWidgetsTextsIdsTooltipsEdgesAndColours)
{
    struct Case
    {
        int index;
        const char* text;
        const char* id;
        const char* tip;
        // Tells which sides touch a neighbour and are therefore drawn without rounded corners.
        int edges;
    };
    constexpr int L = juce::Button::ConnectedOnLeft, Rt = juce::Button::ConnectedOnRight;
    // The flags form runs of joined buttons: version and Menu, Preset up to Save as, then Undo and
    // Redo. Each run opens with a right edge only and closes with a left edge only. Bottom stands
    // alone, so its flags are 0.
    const Case cases[] = {
        { VykMarquill2_MenuPanel::versionDisplay, "ver 1.4.0", "", "", Rt },
        { VykMarquill2_MenuPanel::menuButton, "Menu", "menu", "Menu", L },
        { VykMarquill2_MenuPanel::presetButton, "Preset", "preset", "Preset", Rt },
        { VykMarquill2_MenuPanel::prevButton, "<", "preset_left", "Preset Change Arrow", L | Rt },
        { VykMarquill2_MenuPanel::nextButton, ">", "preset_right", "Preset Change Arrow", L | Rt },
        { VykMarquill2_MenuPanel::saveButton, "Save", "save", "Overwrites the existing preset", L | Rt },
        { VykMarquill2_MenuPanel::saveAsButton, "Save as", "saveas", "Saves as a new preset", L },
        { VykMarquill2_MenuPanel::undoButton, "Undo", "undo", "Undo", Rt },
        { VykMarquill2_MenuPanel::redoButton, "Redo", "redo", "Redo", L },
        { VykMarquill2_MenuPanel::bottomButton, "Bottom", "", "Show/hide bottom panel", 0 },
    };
    open();
    auto& bar = menuBar();
    // Built without a provider, so it reports the tooltips the widgets carry themselves.
    TooltipComponent tips;
    const auto fill = juce::Colour (0xff616263);
    for (const auto& c : cases)
    {
        // widget() hands out the common base type. The version display must pass this cast too, as
        // it is a button that merely takes no clicks.
        auto* b = dynamic_cast<juce::TextButton*> (&bar.widget (c.index));
        ASSERT_NE (b, nullptr) << c.text;
        EXPECT_EQ (b->getButtonText(), c.text);
        EXPECT_EQ (b->getComponentID(), c.id);
        EXPECT_EQ (b->getConnectedEdgeFlags(), c.edges) << c.text;
        EXPECT_EQ (tips.getTipFor (b), c.tip);
        EXPECT_EQ (b->findColour (juce::TextButton::buttonColourId), fill);
        EXPECT_EQ (b->findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xffcccccc));
        EXPECT_EQ (b->findColour (juce::TextButton::textColourOffId), juce::Colour (0xffbbbbbb));
        EXPECT_EQ (b->findColour (juce::TextButton::textColourOnId), fill.darker (1.0f));
        EXPECT_TRUE (b->isOpaque());
    }
    bool clicks = true, childClicks = true;
    // Both flags are written through references. They start as true, so the false expected next
    // must come from the component.
    bar.version.getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
    EXPECT_TRUE (bar.bottom.getClickingTogglesState());

    // The two labels are not text buttons, so they are checked apart from the table above.
    for (auto* label : { &bar.name, &bar.maker })
    {
        EXPECT_EQ (tips.getTipFor (label), "");
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred);
        EXPECT_FALSE (label->isEditableOnSingleClick() || label->isEditableOnDoubleClick());
        EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (0xffbbbbbb));
    }
    EXPECT_EQ (bar.name.getText(), "VYK-Marquill2 free");
    EXPECT_EQ (bar.maker.getText(), "Vykora");
}

TEST_F (ShellPanels, MenuBarFollowsThePresetName)
{
    // The processor is made and given its empty name before the editor opens, so the menu bar
    // meets that name while it is being built.
    auto& p = makeProcessor();
    p.settings().presetNameValue = "";
    open();
    auto& preset = menuBar().preset;
    EXPECT_EQ (preset.getButtonText(), "Preset"); // an empty name leaves the text
    p.settings().presetNameValue = "Deep Bass";
    vyktest::waitUntil ([&]
                        { return preset.getButtonText() == ("Deep Bass"); }); // value listeners hear of changes asynchronously
    EXPECT_EQ (preset.getButtonText(), "Deep Bass");
    p.settings().presetNameValue = "";
    // The text is expected to stay, so there is no change to wait for. Handling messages lets the
    // listener run before the check.
    pumpMessages();
    EXPECT_EQ (preset.getButtonText(), "Deep Bass");
    p.settings().presetNameValue = "Deep Bass*";
    vyktest::waitUntil ([&]
                        { return preset.getButtonText() == ("Deep Bass*"); });
    EXPECT_EQ (preset.getButtonText(), "Deep Bass*");
    // A reopened editor shows the current name.
    close();
    // The new menu bar must read the stored name while being built, since no change follows that
    // would notify it.
    open();
    EXPECT_EQ (menuBar().preset.getButtonText(), "Deep Bass*");
}

TEST_F (ShellPanels, MenuBarClicksGoToTheEditor)
{
    auto& p = makeProcessor();
    RecordingEditor e (p);
    auto& bar = e.getMainPanel()->menuBar;
    // Save is left out because it asks for confirmation first; its answers are fed in directly
    // below. triggerClick() posts the click, hence the wait for the complete log.
    for (auto* b : { &bar.menu, &bar.preset, &bar.prev, &bar.next, &bar.saveAs })
        b->triggerClick();
    vyktest::waitUntil ([&]
                        { return e.calls.joinIntoString ("|") == ("plugin menu menu|preset menu preset|arrow 0|arrow 1|menu 100000002"); });
    EXPECT_EQ (e.calls.joinIntoString ("|"),
               "plugin menu menu|preset menu preset|arrow 0|arrow 1|menu 100000002");

    // The Save confirmation's answers.
    e.calls.clear();
    // Answer 0 becomes menu item 100000001 and answer 1 becomes 100000002, the item Save as also
    // uses. Answers 2 and -1 must add nothing to the log.
    for (int answer : { 0, 1, 2, -1 })
        bar.calloutBoxButtonIsClicked (answer);
    EXPECT_EQ (e.calls.joinIntoString ("|"), "menu 100000001|menu 100000002");
}

// A clicked menu-bar button takes no keyboard focus: Return afterwards presses nothing.
TEST_F (ShellPanels, ReturnAfterAMenuBarClickPressesNothing)
{
    VYK_REQUIRE_DISPLAY();
    auto& p = makeProcessor();
    RecordingEditor e (p);
    // Puts the editor in a window of its own, which gives it the peer that the key press is sent
    // to later.
    e.addToDesktop (0);
    e.setTopLeftPosition (30, 30);
    e.setVisible (true);
    pumpMessages (50);
    auto& bar = e.getMainPanel()->menuBar;
    const bool bottomShown = bar.bottom.getToggleState();
    WindowPointer pointer (e);
    for (auto* b : { &bar.prev, &bar.next, &bar.saveAs, &bar.bottom })
    {
        SCOPED_TRACE (b->getComponentID().toStdString());
        e.calls.clear();
        pointer.clickCentre (*b);
        pumpMessages (20);
        // The log after the click is kept for comparison instead of being expected empty, because
        // the click itself may add a call.
        const auto afterClick = e.calls;
        const bool toggled = bar.bottom.getToggleState();
        EXPECT_FALSE (b->hasKeyboardFocus (false));
        // The key goes in through the window's peer, the way a real one arrives, so JUCE decides
        // by keyboard focus which component gets it.
        if (auto* peer = e.getPeer())
            peer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
        pumpMessages (20);
        EXPECT_EQ (e.calls, afterClick);
        EXPECT_EQ (bar.bottom.getToggleState(), toggled);
    }
    // Bottom was clicked once in the loop, so its state must differ from the start. This shows
    // that the pointer clicks really reached a button.
    EXPECT_NE (bar.bottom.getToggleState(), bottomShown);
}

TEST_F (ShellPanels, MenuBarWithoutAnEditorDoesNothing)
{
    juce::ValueTree ui ("uistate");
    ui.setProperty ("bottompanel", 0, nullptr);
    // The bar has no parent here, so its search for an editor finds none. The stored 0 must still
    // set the Bottom button to off.
    VykMarquill2_MenuPanel bar (ui);
    EXPECT_FALSE (bar.bottom.getToggleState());
    bar.setSize (1140, 23);
    for (auto* b : { &bar.menu, &bar.preset, &bar.prev, &bar.next, &bar.save, &bar.saveAs, &bar.undo, &bar.redo,
                     &bar.bottom })
        b->triggerClick();
    bar.calloutBoxButtonIsClicked (0);
    bar.OpenPresetFolderNotFoundWndw();
    vyktest::waitUntil ([&]
                        { return ((int) ui["bottompanel"]) == 0; });
    EXPECT_EQ ((int) ui["bottompanel"], 0);
}

TEST_F (ShellPanels, TooltipBarTipsAndLayout)
{
    open();
    auto& bottom = mainPanel().bottomPanel;
    EXPECT_EQ (bottom.getBounds(), R (0, 629, 1140, 20));
    EXPECT_EQ (bottom.infoLabel.getBounds(), R (2, 2, 16, 16));
    EXPECT_EQ (bottom.tooltipBar.getBounds(), R (29, 2, 775, 16));
    EXPECT_EQ (bottom.tooltipBar.getName(), "tooltip");
    EXPECT_EQ (bottom.tooltipBar.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (bottom.tooltipBar.findColour (juce::Label::backgroundColourId), juce::Colour (0xff616263));
    EXPECT_EQ (bottom.tooltipBar.findColour (juce::Label::textColourId), juce::Colour (0xffdddddd));

    // With no height left the areas must collapse and not turn negative.
    bottom.setSize (1140, 0);
    EXPECT_TRUE (bottom.infoBounds.isEmpty());
    EXPECT_TRUE (bottom.tooltipBounds.getHeight() == 0);

    // A provider's text wins; without one the component's own tooltip, unless blocked.
    auto& undo = menuBar().undo;
    EXPECT_EQ (bottom.tooltipBar.getTipFor (&undo), "Undo");
    EXPECT_EQ (bottom.tooltipBar.getTipFor (nullptr), "");
    EXPECT_EQ (bottom.tooltipBar.getTipFor (mainPanel().seqArea.get()), "");

    FixedTips provider;
    provider.target = &menuBar().redo;
    TooltipComponent withProvider (&provider);
    EXPECT_EQ (withProvider.getTipFor (&menuBar().redo), "from provider");
    // The provider returns an empty string for Undo, so the button's own tooltip is used.
    EXPECT_EQ (withProvider.getTipFor (&undo), "Undo");

    // While another component is modal, Undo is blocked by it and must offer no tip.
    juce::Component modal;
    modal.enterModalState (false);
    EXPECT_EQ (bottom.tooltipBar.getTipFor (&undo), "");
    modal.exitModalState (0);
    vyktest::waitUntil ([&]
                        { return bottom.tooltipBar.getTipFor (&undo) == ("Undo"); });
    EXPECT_EQ (bottom.tooltipBar.getTipFor (&undo), "Undo");

    // With no pointer over the editor the bar is empty.
    bottom.tooltipBar.timerCallback();
    EXPECT_EQ (bottom.tooltipBar.getText(), "");
}
