// The editor window: size and scale from the settings, the bottom-panel switch, the
// size saved to the settings, the refresh command, dropped files, hosted windows and
// everything that must survive odd input and odd orders of calls.
#include "tests/gui/EditorTestSupport.h"
#include "tests/gui/ScreenPixels.h"
#include <limits>
#include <set>
#include <thread>

using namespace vykgui;

namespace
{
struct SizeCase
{
    const char* scale;
    const char* bottom; // nullptr: property absent
    int width, height;
};

juce::CallOutBox* findCallOut (juce::Component& parent)
{
    for (auto* c : parent.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
            return box;
    return nullptr;
}

// Covers the whole editor without taking the mouse, and counts how often any part of
// the editor below it is painted.
struct PaintProbe : public juce::Component
{
    PaintProbe() { setInterceptsMouseClicks (false, false); }
    void paint (juce::Graphics&) override { ++paints; }
    int paints = 0;
};

// A window of one colour, such as a dialog over the editor.
struct Cover : public juce::Component
{
    Cover() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (colour); }
    const juce::Colour colour { 0xffff00ff };
};
} // namespace

using EditorWindow = EditorFixture;

TEST_F (EditorWindow, OpensAtTheScaleOfTheSettingsInEitherBottomPanelState)
{
    const SizeCase cases[] = {
        { "1", nullptr, 1140, 650 }, // "bottompanel" absent: shown
        { "1", "1", 1140, 650 },
        { "1", "0", 1140, 451 },
        { "1.5", nullptr, 1710, 975 },
        { "1.5", "0", 1710, 677 },
        { "0.4", nullptr, 456, 260 },
        { "8", nullptr, 9120, 5200 },
        // Absurd settings open within the limits, unusable ones at the design size.
        { "1e9", nullptr, 9120, 5200 },
        { "-3", nullptr, 456, 260 },
        { "0", "0", 456, 180 },
        { "nan", nullptr, 1140, 650 },
        { "abc", nullptr, 456, 260 }, // reads as 0
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " / " + (c.bottom != nullptr ? c.bottom : "absent"));
        writeSettings ({ { "window_scalefactor", c.scale } });
        auto& p = makeProcessor();
        if (c.bottom != nullptr)
            p.params().uiStateTree.setProperty ("bottompanel", c.bottom, nullptr);
        auto& e = open();
        EXPECT_EQ (e.getWidth(), c.width);
        EXPECT_EQ (e.getHeight(), c.height);
        EXPECT_EQ (mainPanel().getBounds(), e.getLocalBounds());
        EXPECT_TRUE (e.isOpaque());
    }
}

TEST_F (EditorWindow, ScaleOfAProcessorOutsideTheLimitsIsLimited)
{
    auto& p = makeProcessor();
    const std::pair<float, int> cases[] = { { std::numeric_limits<float>::quiet_NaN(), 1140 },
                                            { std::numeric_limits<float>::infinity(), 1140 },
                                            { 100.0f, 9120 },
                                            { 0.01f, 456 } };
    for (const auto& [scale, width] : cases)
    {
        p.settings().scaleFactor = scale;
        EXPECT_EQ (open().getWidth(), width) << scale;
        close();
    }
}

TEST_F (EditorWindow, ResizeLimitsAndAspectFollowTheBottomPanel)
{
    auto& e = open();
    auto* c = e.getConstrainer();
    ASSERT_NE (c, nullptr);
    EXPECT_TRUE (e.isResizable());
    EXPECT_EQ (c->getMinimumWidth(), 456);
    EXPECT_EQ (c->getMinimumHeight(), 260);
    EXPECT_EQ (c->getMaximumWidth(), 9120);
    EXPECT_EQ (c->getMaximumHeight(), 5200);
    EXPECT_DOUBLE_EQ (c->getFixedAspectRatio(), 1.7538461538461538);

    // The editor's look is the default one, with the call-out colours.
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    EXPECT_NE (dynamic_cast<VykCLAF_Base*> (&look), nullptr);
    EXPECT_EQ (look.findColour (juce::BubbleComponent::backgroundColourId), juce::Colour (0xff414b64));
    EXPECT_EQ (look.findColour (juce::BubbleComponent::outlineColourId), juce::Colour (0xffcccccc));

    e.showHideBottomPanel (false);
    EXPECT_EQ (c->getMinimumHeight(), 260); // from the full design height
    EXPECT_EQ (c->getMaximumHeight(), 3614);
    EXPECT_DOUBLE_EQ (c->getFixedAspectRatio(), 1140.0 / 451.75);
}

TEST_F (EditorWindow, BottomButtonSwitchesTheHeightAndTheStateKeepsIt)
{
    auto& p = makeProcessor();
    auto& e = open();
    auto& bottom = menuBar().bottom;
    EXPECT_TRUE (bottom.getToggleState());
    p.params().undoManager.clearUndoHistory();

    bottom.triggerClick();
    vyktest::waitUntil ([&]
                        { return e.getBounds() == (juce::Rectangle<int> (0, 0, 1140, 451)) && (p.params().uiStateTree["bottompanel"].toString().getIntValue()) == 0 && ! (mainPanel().rack.isVisible()) && ! p.params().undoManager.canUndo(); });
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1140, 451));
    EXPECT_EQ (p.params().uiStateTree["bottompanel"].toString().getIntValue(), 0);
    EXPECT_FALSE (mainPanel().rack.isVisible());
    EXPECT_FALSE (p.params().undoManager.canUndo());

    // The choice is saved with the plug-in state and kept by the running instance: a
    // reopened editor is hidden too, also after a state load.
    juce::MemoryBlock state;
    p.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    ASSERT_NE (xml->getChildByName ("uistate"), nullptr);
    EXPECT_EQ (xml->getChildByName ("uistate")->getIntAttribute ("bottompanel", 1), 0);
    p.setStateInformation (state.getData(), (int) state.getSize());
    close();
    EXPECT_EQ (open().getHeight(), 451);
    EXPECT_FALSE (menuBar().bottom.getToggleState());

    menuBar().bottom.triggerClick();
    vyktest::waitUntil ([&]
                        { return editor->getBounds() == (juce::Rectangle<int> (0, 0, 1140, 650)) && mainPanel().rack.isVisible(); });
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 1140, 650));
    EXPECT_TRUE (mainPanel().rack.isVisible());
}

TEST_F (EditorWindow, ScaleSurvivesClosingAndReopening)
{
    auto& p = makeProcessor();
    // A resize by the user or host is stored 300 ms later.
    open().setSize (1368, 780);
    EXPECT_TRUE (vyktest::waitUntil ([&p]
                                     { return std::abs (p.settings().scaleFactor - 1.2f) < 1.0e-4f; }));
    close();
    EXPECT_EQ (open().getBounds(), juce::Rectangle<int> (0, 0, 1368, 780));

    // A resize from the menu is stored at once, also across a new instance.
    editor->menuItemSelected (Editor::firstResizeCommand + 10); // 150 %
    close();
    EXPECT_EQ (open().getWidth(), 1710);
    // As a host does: the editor goes before its processor.
    close();
    proc.reset();
    EXPECT_EQ (makeProcessor().settings().scaleFactor, 1.5f);
    EXPECT_EQ (open().getBounds(), juce::Rectangle<int> (0, 0, 1710, 975));
}

TEST_F (EditorWindow, WithoutTheResizeCornerTheWindowIsFixedAndNothingIsStored)
{
    writeSettings ({ { "resize_rightcorner", "0" }, { "window_scalefactor", "1.0" } });
    auto& p = makeProcessor();
    auto& e = open();
    EXPECT_FALSE (e.isResizable());
    for (auto* child : e.getChildren())
        EXPECT_EQ (dynamic_cast<juce::ResizableCornerComponent*> (child), nullptr);

    e.setSize (1368, 780);
    pumpMessages (Editor::saveSizeDelayMs + 200);
    EXPECT_EQ (p.settings().scaleFactor, 1.0f);

    // The menu still resizes, and stores the scale itself.
    e.menuItemSelected (Editor::firstResizeCommand);
    EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 570, 325));
    EXPECT_EQ (p.settings().scaleFactor, 0.5f);
}

TEST_F (EditorWindow, WindowCommandsOfTheMenu)
{
    struct Case
    {
        int id;
        bool shown;
        int w, h;
    };
    const Case cases[] = {
        { Editor::firstResizeCommand, true, 570, 325 },
        { Editor::firstResizeCommand, false, 570, 225 },
        { Editor::firstResizeCommand + 5, true, 1140, 650 },
        { Editor::firstResizeCommand + 5, false, 1140, 451 },
        { Editor::firstResizeCommand + 8, true, 1482, 844 },
        { Editor::firstResizeCommand + 8, false, 1482, 587 },
        { Editor::lastResizeCommand, true, 2280, 1300 },
        { Editor::lastResizeCommand, false, 2280, 903 },
        { Editor::resetWindowSizeCommand, true, 1140, 650 },
        { Editor::resetWindowSizeCommand, false, 1140, 650 },
    };
    auto& e = open();
    for (const auto& c : cases)
    {
        e.showHideBottomPanel (c.shown);
        e.setSize (700, 400);
        e.menuItemSelected (c.id);
        EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, c.w, c.h)) << c.id << (c.shown ? " shown" : " hidden");
    }
    // Ids that are no window command change nothing.
    for (int id : { 0, -5, 100000013, 100000035 })
    {
        e.menuItemSelected (id);
        EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, 1140, 650)) << id;
    }
}

TEST_F (EditorWindow, RefreshCommandAfterAStateLoad)
{
    auto& p = makeProcessor();
    open();
    auto& seq = *mainPanel().seqArea;
    auto& rack = mainPanel().rack;

    // The saved state makes the first macro button a toggle; the strip learns it only
    // from a preset notice.
    auto& macro5 = seq.modStrip.macroButtons.units[0]->button;
    ASSERT_TRUE (macro5.releaseOnMouseUp);
    p.params().uiStateTree.setProperty ("macrobutton_mode1", 1, nullptr);
    // The saved envelope has points the open envelope editor does not show yet.
    auto& envelope = seq.floatContent.unitPanels[0]->mpePanel;
    const int shown = envelope.field().getNumPoints();
    const int saved = addPointsBehindTheEditor (envelope, 3);
    juce::MemoryBlock state;
    p.getStateInformation (state);
    rack.getContentPanel()->deleteFxItem (1);
    ASSERT_EQ (rack.getContentPanel()->getShownUnits().size(), 2u);

    editor->postCommandMessage (2);
    vyktest::waitUntil ([&]
                        { return envelope.field().getNumPoints() == shown && macro5.releaseOnMouseUp; });
    EXPECT_EQ (envelope.field().getNumPoints(), shown);
    EXPECT_TRUE (macro5.releaseOnMouseUp);

    // A state load posts command 1 to the open editor; the rack shows the restored units.
    p.setStateInformation (state.getData(), (int) state.getSize());
    vyktest::waitUntil ([&]
                        { return envelope.field().getNumPoints() == saved && ! macro5.releaseOnMouseUp && (rack.getContentPanel()->getShownUnits().size()) == 3u; });
    EXPECT_EQ (envelope.field().getNumPoints(), saved);
    EXPECT_FALSE (macro5.releaseOnMouseUp);
    EXPECT_EQ (rack.getContentPanel()->getShownUnits().size(), 3u);
}

TEST_F (EditorWindow, OnlyAFirstDroppedZipReachesThePresetLoader)
{
    struct Case
    {
        juce::StringArray files;
        const char* loaded;
    };
    const Case cases[] = {
        { { "/tmp/a.zip", "/tmp/b.zip" }, "/tmp/a.zip" },
        { { "/tmp/x.txt", "/tmp/y.zip" }, "" },
        { { "/tmp/A.ZIP" }, "" }, // the extension test is case-sensitive
        { { "/tmp/zip" }, "" },
        { {}, "" },
    };
    auto& e = open();
    EXPECT_TRUE (e.isInterestedInFileDrag ({ "/tmp/anything.txt" }));
    for (const auto& c : cases)
    {
        juce::StringArray loaded;
        e.presetFileLoader = [&loaded] (const juce::File& f)
        { loaded.add (f.getFullPathName()); };
        e.filesDropped (c.files, 10, 10);
        EXPECT_EQ (loaded.joinIntoString ("|"), juce::String (c.loaded)) << c.files.joinIntoString (",");
    }
    // Without a loader a drop does nothing.
    e.presetFileLoader = nullptr;
    e.filesDropped ({ "/tmp/a.zip" }, 0, 0);
}

TEST_F (EditorWindow, MidiMapWindowIsACentredChildWindow)
{
    auto& e = open();
    auto& window = e.getMidiMapWindow();
    EXPECT_EQ (window.getName(), "Midi Input Map");
    EXPECT_EQ (window.getComponentID(), "midimap");
    EXPECT_FALSE (window.isOnDesktop());
    EXPECT_FALSE (e.isParentOf (&window));

    e.openMidiMapWndw();
    EXPECT_TRUE (e.isParentOf (&window));
    EXPECT_EQ (window.getBounds(), juce::Rectangle<int> (69, 137, 1003, 376));
    EXPECT_EQ (e.getIndexOfChildComponent (&window), e.getNumChildComponents() - 1);

    // Its close button removes it; the window stays with the editor.
    window.closeButtonPressed();
    EXPECT_FALSE (e.isParentOf (&window));
    e.openMidiMapWndw();
    e.closeMidiMapWndw();
    EXPECT_FALSE (e.isParentOf (&window));
}

TEST_F (EditorWindow, MessageOverlayCoversTheWindowAndIsReplaced)
{
    auto& e = open();
    e.closeMessageWndw(); // nothing shown yet: harmless

    e.showMessageOverlay (std::make_unique<juce::Component>());
    juce::Component::SafePointer<juce::Component> first (e.getMessageOverlay());
    ASSERT_NE (first.getComponent(), nullptr);
    EXPECT_EQ (first->getBounds(), e.getLocalBounds());
    EXPECT_TRUE (first->isVisible());
    EXPECT_GT (e.getIndexOfChildComponent (first), e.getIndexOfChildComponent (&mainPanel()));

    e.showMessageOverlay (std::make_unique<juce::Component>());
    EXPECT_EQ (first.getComponent(), nullptr); // the old one is deleted
    auto* second = e.getMessageOverlay();

    e.closeMessageWndw();
    EXPECT_EQ (e.getMessageOverlay(), second); // still owned
    EXPECT_FALSE (second->isVisible());
    EXPECT_EQ (e.getIndexOfChildComponent (second), 0);
}

TEST_F (EditorWindow, UndoAndRedoButtonsReachTheParameterLayer)
{
    auto& p = makeProcessor();
    open();
    pumpMessages (60);
    auto* param = p.params().getParameterAt (1);
    ASSERT_NE (param, nullptr);
    const float before = param->getValue();
    p.params().undoManager.clearUndoHistory();
    p.params().undoManager.beginNewTransaction();
    p.params().setValueToValueTree (1, 3.0f);
    for (int wait = 0; wait < 60 && ! p.params().undoManager.canUndo(); ++wait)
        vyktest::waitUntil ([&]
                            { return p.params().undoManager.canUndo(); });
    ASSERT_TRUE (p.params().undoManager.canUndo());
    const float changed = param->getValue();
    ASSERT_NE (changed, before);

    menuBar().undo.triggerClick();
    vyktest::waitUntil ([&]
                        { return param->getValue() == before; });
    EXPECT_EQ (param->getValue(), before);
    menuBar().redo.triggerClick();
    vyktest::waitUntil ([&]
                        { return param->getValue() == changed; });
    EXPECT_EQ (param->getValue(), changed);
}

TEST_F (EditorWindow, ZeroSizeAndHugeWindows)
{
    auto& e = open();
    e.setSize (0, 0);
    for (auto r : { mainPanel().menuBounds, mainPanel().seqBounds, mainPanel().rackBounds })
        EXPECT_EQ (r.getHeight(), 0);
    // Switching the bottom panel of an empty window ends within the resize limits.
    e.showHideBottomPanel (false);
    e.showHideBottomPanel (true);
    EXPECT_GE (e.getWidth(), 456);
    EXPECT_EQ (e.getHeight(), (int) (e.getWidth() / 1140.0 * 650.0));

    // A host's absurd size ends at the largest the editor allows (8 times the design
    // size), with or without the bottom panel.
    struct HugeCase
    {
        bool bottom;
        int width, height, expectedWidth, expectedHeight;
    };
    const HugeCase huge[] = { { true, 20000, 100, 9120, 100 },
                              { false, 60000, 34210, 9120, 3614 },
                              { true, 60000, 34210, 9120, 5200 },
                              { true, 9121, 5201, 9120, 5200 } };
    for (const auto& c : huge)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        e.showHideBottomPanel (c.bottom);
        e.setSize (c.width, c.height);
        EXPECT_EQ (e.getWidth(), c.expectedWidth);
        EXPECT_EQ (e.getHeight(), c.expectedHeight);
        EXPECT_EQ (mainPanel().getBounds(), e.getLocalBounds());
        EXPECT_GT (menuBar().preset.getWidth(), 0);
    }

    e.setSize (-10, -10);
    // A window of no width never stores a scale outside the limits.
    EXPECT_TRUE (vyktest::waitUntil ([this]
                                     { return proc->settings().scaleFactor == 0.4f; }));
}

TEST_F (EditorWindow, ClosingWhileACallOutAMenuAndAnOverlayAreOpen)
{
    VYK_REQUIRE_DISPLAY();
    // The overwrite question as the preset windows will build it: here a plain box.
    auto& factory = VykNoticeWindowFactory::get();
    factory.makeOverwriteWindow = [] (VykMarquill2_GuiBase&, const juce::String&, juce::Colour, juce::Colour,
                                      juce::Colour, juce::Colour, juce::Colour, juce::Colour)
    { return std::make_unique<juce::Component>(); };

    int menuResult = -1;
    juce::Component::SafePointer<juce::CallOutBox> callOut;
    {
        auto& e = open();
        e.addToDesktop (0);
        e.setVisible (true);
        menuBar().save.triggerClick();
        pumpMessages (50);
        callOut = findCallOut (e);
        ASSERT_NE (callOut.getComponent(), nullptr);

        juce::PopupMenu menu;
        menu.addItem (1, "One");
        menu.showMenuAsync (juce::PopupMenu::Options().withParentComponent (&e),
                            [&menuResult] (int result)
                            { menuResult = result; });
        e.showMessageOverlay (std::make_unique<juce::Component>());
        e.openMidiMapWndw();
        pumpMessages (50);
        close();
    }
    vyktest::waitUntil ([&]
                        { return menuResult == 0; });
    EXPECT_EQ (menuResult, 0); // dismissed, nothing chosen
    EXPECT_EQ (callOut.getComponent(), nullptr); // the question went with the editor
    factory = {};

    // The next editor opens normally.
    EXPECT_EQ (open().getWidth(), 1140);
}

TEST_F (EditorWindow, OpenedAndClosedWhileBlocksRunAndDestroyedBeforeOrAfterTheLastBlock)
{
    for (bool editorOutlivesBlocks : { false, true })
    {
        auto& p = makeProcessor();
        p.prepareToPlay (48000.0, 256);
        std::atomic<bool> running { true };
        std::atomic<int> blocks { 0 };
        std::thread audio ([&]
                           {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (running)
            {
                midi.clear();
                p.processBlock (buffer, midi);
                ++blocks;
            } });

        for (int i = 0; i < 20; ++i)
        {
            open();
            pumpMessages (5);
            close();
        }
        open();
        if (! editorOutlivesBlocks)
            close();
        while (blocks < 100)
            std::this_thread::yield();
        running = false;
        audio.join();
        close();
        p.releaseResources();
        EXPECT_EQ (p.getActiveEditor(), nullptr);
    }
}

TEST_F (EditorWindow, NothingRepaintsWhileNothingChanges)
{
    VYK_REQUIRE_DISPLAY();
    auto& e = open();
    e.addToDesktop (0);
    // Far outside the screen, where no other program's window can expose it: every
    // paint counted below comes from a repaint the editor asked for.
    e.setTopLeftPosition (20000, 20000);
    e.setVisible (true);
    PaintProbe probe;
    e.addAndMakeVisible (probe);
    probe.setBounds (e.getLocalBounds());
    // The first paints (the window system's exposures among them, which a slow machine
    // delivers late) are over once half a second passes without one.
    const auto now = []
    { return juce::Time::getMillisecondCounterHiRes(); };
    const double giveUp = now() + 30000.0;
    double lastPaint = now();
    int seen = probe.paints;
    bool settled = false;
    while (! settled && now() < giveUp)
    {
        pumpMessages (20);
        if (probe.paints != seen)
            seen = probe.paints, lastPaint = now();
        settled = probe.paints > 0 && now() - lastPaint >= 500.0;
    }
    ASSERT_GT (probe.paints, 0) << "the editor was never painted";
    ASSERT_TRUE (settled) << "the editor kept painting: " << probe.paints << " paints";

    // Anything that redraws on a timer (the tooltip bar polls every 123 ms) would paint
    // a dozen times here.
    probe.paints = 0;
    pumpMessages (1500);
    EXPECT_EQ (probe.paints, 0);
    e.removeChildComponent (&probe);
}

TEST_F (EditorWindow, EveryFontOfTheEditorAndTheFrameworkResolvesToAnEmbeddedFace)
{
    // As in a fresh process: no look installed, no typeface cached. Opening the editor
    // installs its look before anything resolves a font; after that, the fonts of the
    // framework's own components (and the default names) resolve to the embedded faces,
    // so the system's font folders are never read.
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();
    auto& ed = open();
    ed.setVisible (true);
    auto image = ed.createComponentSnapshot (ed.getLocalBounds());

    std::set<const juce::Typeface*> embedded;
    for (auto* name : { "Regular", "Medium", "SemiBold", "Bold", "Logo", "Numb" })
        embedded.insert (VykCLAF_Base::getEmbeddedTypeface (name).get());

    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    juce::ComboBox combo;
    juce::Label label;
    juce::TextButton button ("OK");
    juce::TextEditor textEditor;
    juce::TabbedButtonBar tabs (juce::TabbedButtonBar::TabsAtTop);
    tabs.addTab ("Tab", juce::Colours::grey, 0);
    const std::pair<const char*, juce::Font> fonts[] = {
        { "default", juce::Font (14.0f) },
        { "sans", juce::Font (juce::Font::getDefaultSansSerifFontName(), 14.0f, juce::Font::bold) },
        { "serif", juce::Font (juce::Font::getDefaultSerifFontName(), 14.0f, juce::Font::italic) },
        { "mono", juce::Font (juce::Font::getDefaultMonospacedFontName(), 14.0f, juce::Font::plain) },
        { "popup menu", look.getPopupMenuFont() },
        { "combo box", look.getComboBoxFont (combo) },
        { "label", look.getLabelFont (label) },
        { "text button", look.getTextButtonFont (button, 24) },
        { "text editor", textEditor.getFont() },
        { "tab", look.getTabButtonFont (*tabs.getTabButton (0), 20.0f) },
        { "tooltip", juce::Font (13.0f, juce::Font::bold) },
        { "alert title", look.getAlertWindowTitleFont() },
        { "alert message", look.getAlertWindowMessageFont() },
        { "alert", look.getAlertWindowFont() },
    };
    for (const auto& [what, font] : fonts)
        EXPECT_EQ (embedded.count (font.getTypefacePtr().get()), 1u) << what;
}

TEST_F (EditorWindow, AWindowClosedOverTheEditorLeavesNoTrace)
{
    VYK_REQUIRE_DISPLAY();
    auto& e = open();
    e.addToDesktop (0);
    e.setTopLeftPosition (40, 40);
    e.setVisible (true);
    pumpMessages (300);

    // A dialog over the middle of the editor, closed from a message (as the framework
    // closes a question answered with Return or Escape) while the pointer rests.
    const juce::Point<int> probe (570, 300);
    auto cover = std::make_unique<Cover>();
    cover->addToDesktop (0);
    cover->setBounds (e.localAreaToGlobal (juce::Rectangle<int> (400, 200, 340, 200)));
    cover->setVisible (true);
    cover->toFront (false);
    const auto shown = [&]
    {
        const auto onScreen = e.localPointToGlobal (probe);
        return shownPixel (onScreen.x, onScreen.y).value_or (0);
    };
    for (int i = 0; i < 100 && shown() != cover->colour.getARGB(); ++i)
        pumpMessages (20);
    ASSERT_EQ (shown(), cover->colour.getARGB()) << "the dialog was never shown";

    // Nothing else happens on the display from here on: a window that only repaints on
    // the next event shows the closed window for as long as one waits, however slow the
    // machine, while one that repaints at once shows the editor within a few cycles.
    cover.reset();
    const auto expected = e.createComponentSnapshot ({ probe.x, probe.y, 1, 1 }).getPixelAt (0, 0);
    for (int i = 0; i < 250 && shown() != expected.getARGB(); ++i)
        pumpMessages (20);
    EXPECT_EQ (juce::String::toHexString (shown()), juce::String::toHexString (expected.getARGB()))
        << "the editor still shows the closed window";
}
