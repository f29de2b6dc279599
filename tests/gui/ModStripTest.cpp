// The modulation strip: tiles, macros and their drag handles, the level bars, and drops
// of strip sources on modulation circles elsewhere in the editor.
#include "tests/gui/SeqAreaTestSupport.h"
#include "gui/base/FxModKnob.h"
#include "tests/support/ProcessorRig.h"
#include <limits>

using namespace vykseqtest;

namespace
{
struct ModStrip : SeqAreaFixture
{
    VykMarq2_ModMainPanel& strip() { return seq().modStrip; }

    // Opens the editor on the desktop (so that timers that draw only while showing run)
    // with the "Mod" page in front.
    Editor& openShown()
    {
        auto& e = open();
        e.addToDesktop (0);
        e.setVisible (true);
        seq().showBottomPage (0);
        pumpMessages (20);
        return e;
    }

    void press (juce::Component& b, bool left = true)
    {
        const auto mods = left ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys::rightButtonModifier;
        b.mouseDown (mouseAt (b, { 2.0f, 2.0f }, mods, { 2.0f, 2.0f }, false));
    }
    void release (juce::Component& b) { b.mouseUp (mouseAt (b, { 2.0f, 2.0f }, {}, { 2.0f, 2.0f }, false)); }
};

template <typename T>
void forEachDescendant (juce::Component& root, const std::function<void (T&)>& f)
{
    for (auto* c : root.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (c))
            f (*t);
        forEachDescendant<T> (*c, f);
    }
}

template <typename T>
T* findFirstAnywhere (juce::Component& root)
{
    T* found = nullptr;
    forEachDescendant<T> (root, [&] (T& t)
                          { if (found == nullptr) found = &t; });
    return found;
}

template <typename T>
T* findFirst (juce::Component& root)
{
    for (auto* c : root.getChildren())
    {
        if (auto* t = dynamic_cast<T*> (c); t != nullptr && t->isShowing())
            return t;
        if (auto* t = findFirst<T> (*c))
            return t;
    }
    return nullptr;
}
} // namespace

TEST_F (ModStrip, EveryControlWritesItsParameterForAllUnits)
{
    open();
    ASSERT_TRUE (strip().setAttachments (params())); // every ID of the strip exists

    struct Case
    {
        juce::String id;
        std::function<void()> act;
        float expected;
    };
    std::vector<Case> cases;
    for (int u = 0; u < 4; ++u)
    {
        auto& tile = *strip().tiles[(size_t) u];
        const float before = value ("mod_unit" + juce::String (u + 1) + "_onoff");
        cases.push_back ({ "mod_unit" + juce::String (u + 1) + "_onoff", [&tile]
                           { click (tile.powerButton); },
                           before < 0.5f ? 1.0f : 0.0f });
    }
    for (int k = 0; k < 4; ++k)
    {
        auto& knob = strip().macroKnobs.units[(size_t) k]->knob;
        cases.push_back ({ "mod_macro" + juce::String (k + 1), [&knob, k]
                           { knob.setValue (0.2 + 0.1 * k); },
                           0.2f + 0.1f * (float) k });
    }
    for (int k = 0; k < 4; ++k)
    {
        auto& button = strip().macroButtons.units[(size_t) k]->button;
        cases.push_back ({ "mod_macro" + juce::String (k + 5), [this, &button]
                           { press (button); },
                           1.0f });
    }
    for (auto& c : cases)
    {
        c.act();
        vyktest::waitUntil ([&]
                            { return std::abs (value (c.id) - c.expected) <= 1e-4f; });
        EXPECT_NEAR (value (c.id), c.expected, 1e-4f) << c.id;
    }
    // Momentary buttons let go: back to 0.
    for (int k = 0; k < 4; ++k)
    {
        release (strip().macroButtons.units[(size_t) k]->button);
        EXPECT_EQ (value ("mod_macro" + juce::String (k + 5)), 0.0f) << k;
    }
}

TEST_F (ModStrip, DragHandlesAndKnobNamesFollowTheSources)
{
    open();
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ (strip().tiles[(size_t) k]->dragHandle.description, "Mod" + juce::String (k + 1));
        EXPECT_EQ (strip().macroKnobs.units[(size_t) k]->dragHandle.description, "Macro" + juce::String (k + 1));
        EXPECT_EQ (strip().macroKnobs.units[(size_t) k]->knob.getName(), "Macro" + juce::String (k + 1));
        EXPECT_EQ (strip().macroButtons.units[(size_t) k]->dragHandle.description, "Macro" + juce::String (k + 5));
        EXPECT_EQ (strip().macroButtons.units[(size_t) k]->nameLabel.getText(), "Macro" + juce::String (k + 5));
    }
}

TEST_F (ModStrip, PowerFromTheHostShowsOrHidesLevelEditorButtonAndHandle)
{
    open();
    auto& tile = *strip().tiles[1];
    auto shownParts = [&]
    {
        return std::array<bool, 3> { tile.levelBar.isVisible(), tile.openButton.isVisible(), tile.dragHandle.isVisible() };
    };
    // Units 2..4 start off.
    EXPECT_EQ (shownParts(), (std::array<bool, 3> { false, false, false }));
    EXPECT_TRUE (tile.powerButton.isVisible());
    hostSets ("mod_unit2_onoff", 1.0f);
    vyktest::waitUntil ([&]
                        { return shownParts() == ((std::array<bool, 3> { true, true, true })); });
    EXPECT_EQ (shownParts(), (std::array<bool, 3> { true, true, true }));
    hostSets ("mod_unit2_onoff", 0.0f);
    vyktest::waitUntil ([&]
                        { return shownParts() == ((std::array<bool, 3> { false, false, false })); });
    EXPECT_EQ (shownParts(), (std::array<bool, 3> { false, false, false }));
}

TEST_F (ModStrip, LevelBarsFollowThePublishedLevelsWhileShowingAndMoving)
{
    makeProcessor().modSigState[0].store (0.75f);
    openShown();
    auto& bar = strip().tiles[0]->levelBar;
    ASSERT_GT (bar.getWidth(), 4);
    auto polling = [&]
    { return strip().isTimerRunning (0); };

    // Transport stopped: nothing moves, nothing polls, yet the strip shows the level it
    // found when it appeared.
    EXPECT_FALSE (polling());
    EXPECT_EQ (bar.getCurVal(), 0.75f);

    setTransport (true);
    vyktest::waitUntil (polling);
    EXPECT_TRUE (polling());
    proc->modSigState[0].store (1.0f);
    vyktest::waitUntil ([&]
                        { return bar.getCurVal() == 1.0f; });
    EXPECT_EQ (bar.getCurVal(), 1.0f);
    const auto full = bar.getBarImage();
    // A level of 1 fills to the right edge.
    const auto filled = juce::Colour (0xff0073a8).brighter (0.2f);
    EXPECT_GT (full.getPixelAt (full.getWidth() - 1, full.getHeight() / 2).getBrightness(),
               juce::Colour (0xff1e2123).getBrightness() + 0.1f);
    EXPECT_NEAR (full.getPixelAt (full.getWidth() - 1, full.getHeight() / 2).getBlue(),
                 filled.withAlpha (0.7f).getBlue(), 90);

    // The same level again: nothing is rebuilt.
    pumpMessages (100);
    EXPECT_TRUE (bar.getBarImage().getPixelData() == full.getPixelData());

    // Out-of-range and non-finite levels are kept in 0..1.
    const std::pair<float, float> levels[] = { { 2.5f, 1.0f }, { -1.0f, 0.0f }, { std::numeric_limits<float>::quiet_NaN(), 0.0f }, { 0.5f, 0.5f } };
    for (auto [in, shown] : levels)
    {
        bar.setCurVal (in);
        EXPECT_EQ (bar.getCurVal(), shown) << in;
    }

    // Another bottom page in front: the strip stops polling; shown again, it shows the
    // level published meanwhile and polls again.
    seq().showBottomPage (1);
    vyktest::waitUntil ([&]
                        { return ! polling(); });
    EXPECT_FALSE (polling());
    proc->modSigState[0].store (0.25f);
    pumpMessages (100);
    EXPECT_EQ (bar.getCurVal(), 0.5f);
    seq().showBottomPage (0);
    EXPECT_EQ (bar.getCurVal(), 0.25f);
    EXPECT_TRUE (polling());

    // Every unit switched off (units 2 to 4 are off by default): nothing polls; one
    // switched on again: polling again.
    hostSets ("mod_unit1_onoff", 0.0f);
    vyktest::waitUntil ([&]
                        { return ! polling(); });
    EXPECT_FALSE (polling());
    hostSets ("mod_unit3_onoff", 1.0f);
    vyktest::waitUntil (polling);
    EXPECT_TRUE (polling());

    // The transport stops: the last level published stays shown.
    proc->modSigState[0].store (0.125f);
    setTransport (false);
    vyktest::waitUntil ([&]
                        { return ! polling(); });
    EXPECT_FALSE (polling());
    EXPECT_EQ (bar.getCurVal(), 0.125f);
}

TEST_F (ModStrip, OpenButtonsOpenSwitchAndCloseTheWindow)
{
    auto& e = open();
    for (int u = 0; u < 4; ++u)
        hostSets ("mod_unit" + juce::String (u + 1) + "_onoff", 1.0f);
    pumpMessages (30);
    auto shown = [&]
    { return e.findChildWithID ("floatmodwndw") != nullptr; };

    click (strip().tiles[2]->openButton);
    ASSERT_TRUE (shown());
    EXPECT_EQ (seq().floatContent.getModUnitIndex(), 2);
    click (strip().tiles[0]->openButton);
    EXPECT_TRUE (shown());
    EXPECT_EQ (seq().floatContent.getModUnitIndex(), 0);
    click (strip().tiles[0]->openButton);
    EXPECT_FALSE (shown());

    // Outside a sequencer area the button does nothing.
    VykMarq2_ModUnitPanel loose (1);
    loose.openButton.triggerClick();
    pumpMessages (20);
    EXPECT_FALSE (shown());
}

TEST_F (ModStrip, MacroButtonModesComeFromTheUiStateAtEachPresetNotice)
{
    open();
    auto& second = strip().macroButtons.units[1]->button;
    EXPECT_TRUE (second.releaseOnMouseUp);

    proc->params().uiStateTree.setProperty ("macrobutton_mode2", 1, nullptr);
    strip().presetChanged();
    EXPECT_FALSE (second.releaseOnMouseUp);
    // Toggle: a press switches it on and the release keeps it; the next press switches it off.
    press (second);
    release (second);
    EXPECT_EQ (value ("mod_macro6"), 1.0f);
    press (second);
    release (second);
    EXPECT_EQ (value ("mod_macro6"), 0.0f);

    // A right press does nothing; a mode that is not a number reads momentary.
    press (second, false);
    EXPECT_EQ (value ("mod_macro6"), 0.0f);
    proc->params().uiStateTree.setProperty ("macrobutton_mode2", "abc", nullptr);
    strip().presetChanged();
    EXPECT_TRUE (second.releaseOnMouseUp);

    // An invalid tree leaves the buttons momentary.
    VykMarq2_MacroButtonPanel noTree ({});
    EXPECT_TRUE (noTree.units[0]->button.releaseOnMouseUp);
}

TEST_F (ModStrip, StripSourcesDropOnCirclesInTheEffectRack)
{
    openShown();
    hostSets ("mod_unit2_onoff", 1.0f);
    pumpMessages (30);
    // The strip lives in the sequencer area (a drag-and-drop container of its own), the
    // circle in the effect rack: the drop is still accepted, both being in one editor.
    auto* circle = findFirst<FxModKnob> (mainPanel().rack);
    ASSERT_NE (circle, nullptr);
    ASSERT_NE (juce::DragAndDropContainer::findParentDragContainerFor (circle),
               juce::DragAndDropContainer::findParentDragContainerFor (&strip().tiles[1]->dragHandle));

    auto& tileHandle = strip().tiles[1]->dragHandle;
    auto& macroHandle = strip().macroButtons.units[1]->dragHandle;
    const juce::DragAndDropTarget::SourceDetails fromTile (tileHandle.description, &tileHandle, { 3, 3 });
    const juce::DragAndDropTarget::SourceDetails fromMacro (macroHandle.description, &macroHandle, { 3, 3 });
    ASSERT_TRUE (circle->isInterestedInDragSource (fromTile));
    circle->itemDropped (fromTile);
    EXPECT_EQ (circle->getSourceIndex(), 2);
    circle->itemDropped (fromMacro);
    EXPECT_EQ (circle->getSourceIndex(), 10);

    // The same handle in a second editor of the same processor is refused.
    vyktest::TestEditor other (*proc);
    DraggableItemBase foreign ("Mod3", juce::Colours::green);
    other.addAndMakeVisible (foreign);
    EXPECT_FALSE (circle->isInterestedInDragSource ({ "Mod3", &foreign, { 3, 3 } }));
    circle->itemDropped ({ "Mod3", &foreign, { 3, 3 } });
    EXPECT_EQ (circle->getSourceIndex(), 10);
}

TEST_F (ModStrip, LayoutPlacesFourTilesAndBothMacroPanels)
{
    open();
    strip().setSize (600, 100);
    const auto& t = strip().tileRects;
    ASSERT_EQ (t.size(), 4);
    // L = 252, tiles 59 wide with 4-pixel gaps, centred.
    EXPECT_EQ (t[0], juce::Rectangle<int> (2, 1, 59, 98));
    EXPECT_EQ (t[3].getX(), 2 + 3 * 63);
    EXPECT_EQ (strip().macroKnobs.getBounds(), juce::Rectangle<int> (255, 1, 189, 98));
    EXPECT_EQ (strip().macroButtons.getX(), 447);
    // Too small: the tiles keep their bounds.
    const auto before = strip().tiles[0]->getBounds();
    strip().setSize (3, 100);
    EXPECT_EQ (strip().tiles[0]->getBounds(), before);
}

// A macro handle dropped on the velocity circle becomes its source: with a depth, turning
// the macro knob changes the velocities the processor plays.
TEST (ModStripToNotes, ADroppedMacroMovesTheRenderedVelocities)
{
    vyktest::ProcessorRig rig;
    vykgui::HostedEditor<juce::AudioProcessorEditor> editor (rig.p.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto& apvts = rig.p.params().getValueTreeState();
    auto* seqPanel = findFirstAnywhere<VykMarq2_SeqModeMainPanel> (*editor);
    ASSERT_NE (seqPanel, nullptr);

    // The velocity circle: the one that shows a host change of "seq_velo_modsrc1".
    vyktest::hostSets (apvts, "seq_velo_modsrc1", 3.0f);
    vykgui::pumpMessages (30);
    FxModKnob* circle = nullptr;
    forEachDescendant<FxModKnob> (*editor, [&] (FxModKnob& c)
                                  { if (circle == nullptr && c.getSourceIndex() == 3) circle = &c; });
    ASSERT_NE (circle, nullptr);
    vyktest::hostSets (apvts, "seq_velo_modsrc1", 0.0f);
    vykgui::pumpMessages (30);

    auto& handle = seqPanel->modStrip.macroKnobs.units[0]->dragHandle;
    const juce::DragAndDropTarget::SourceDetails drop (handle.description, &handle, { 3, 3 });
    ASSERT_TRUE (circle->isInterestedInDragSource (drop));
    circle->itemDropped (drop);
    EXPECT_EQ (vyktest::plainValue (apvts, "seq_velo_modsrc1"), 5.0f);
    vyktest::hostSets (apvts, "seq_velo_moddep1", -0.4f);

    auto meanVelocity = [&] (double macro)
    {
        seqPanel->modStrip.macroKnobs.units[0]->knob.setValue (macro, juce::sendNotificationSync);
        double sum = 0.0;
        int count = 0;
        for (int b = 0; b < 200; ++b)
        {
            rig.midi.clear();
            for (const auto m : rig.block())
                if (m.getMessage().isNoteOn())
                {
                    sum += m.getMessage().getVelocity();
                    ++count;
                }
        }
        return count > 0 ? sum / count : -1.0;
    };
    const double still = meanVelocity (0.0), moved = meanVelocity (1.0);
    ASSERT_GT (still, 0.0);
    ASSERT_GT (moved, 0.0);
    EXPECT_LT (moved, still - 5.0);
    editor.reset();
}
