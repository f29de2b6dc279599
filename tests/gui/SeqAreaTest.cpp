// The sequencer area: its layout and frame colours, the mode and bottom selectors with
// their pages, the stored bottom page, and the floating modulation window.
#include "tests/gui/SeqAreaTestSupport.h"
#include <cmath>
#include <limits>

using namespace vykseqtest;
using R = juce::Rectangle<int>;

using SeqArea = SeqAreaFixture;

TEST_F (SeqArea, LayoutAtDesignAndScaledSizes)
{
    struct Case
    {
        int w, h;
        R ctrl, clock, tabs, bottomTabs, bottomSel, modeSel, window;
    };
    const Case cases[] = {
        { 1140, 417, { 9, 9, 173, 328 }, { 9, 354, 173, 54 }, { 198, 9, 932, 328 }, { 436, 354, 694, 53 }, { 366, 354, 55, 54 }, { 195, 349, 164, 62 }, { 309, 70, 522, 276 } },
        { 1710, 626, { 12, 12, 263, 497 }, { 11, 529, 264, 85 }, { 295, 12, 1402, 497 }, { 652, 530, 1045, 85 }, { 548, 529, 86, 85 }, { 292, 524, 248, 96 }, { 462, 104, 786, 419 } },
        { 456, 167, { 6, 6, 64, 126 }, { 6, 144, 65, 17 }, { 82, 6, 367, 126 }, { 176, 145, 272, 16 }, { 148, 144, 17, 17 }, { 79, 142, 64, 23 }, { 125, 30, 207, 106 } },
    };
    open();
    auto& s = seq();
    EXPECT_EQ (s.getBounds(), R (0, 24, 1140, 417));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        s.setSize (c.w, c.h);
        EXPECT_EQ (s.ctrlPanel.getBounds(), c.ctrl);
        EXPECT_EQ (s.clockPanel.getBounds(), c.clock);
        EXPECT_EQ (s.modeTabs.getBounds(), c.tabs);
        EXPECT_EQ (s.bottomTabs.getBounds(), c.bottomTabs);
        EXPECT_EQ (s.bottomSelector.getBounds(), c.bottomSel);
        EXPECT_EQ (s.modeSelector.getBounds(), c.modeSel);
        EXPECT_EQ (s.floatWindow.getBounds(), c.window);
        // The mode selector is centred on the bottom tabs, not on its own taller area.
        EXPECT_NEAR (s.modeSelector.getBounds().getCentreY(), s.bottomTabs.getBounds().getCentreY(), 1);
        // No tab bar: each page fills its tab component.
        EXPECT_EQ (s.modeTabs.getTabbedButtonBar().getHeight(), 0);
        EXPECT_EQ (s.bottomTabs.getCurrentContentComponent()->getBounds(), s.bottomTabs.getLocalBounds());
    }
}

TEST_F (SeqArea, TinyAndEmptySizesLeaveEmptyRectanglesAndAOnePixelFrame)
{
    open();
    auto& s = seq();
    for (auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 3, 500 }, { 900, 2 } })
    {
        s.setSize (size.x, size.y);
        for (auto* c : { (juce::Component*) &s.ctrlPanel, (juce::Component*) &s.clockPanel, (juce::Component*) &s.modeTabs,
                         (juce::Component*) &s.bottomTabs, (juce::Component*) &s.modeSelector,
                         (juce::Component*) &s.bottomSelector })
        {
            EXPECT_GE (c->getWidth(), 0);
            EXPECT_GE (c->getHeight(), 0);
        }
        EXPECT_EQ (s.bgImage.getWidth(), juce::jmax (1, size.x));
        EXPECT_EQ (s.bgImage.getHeight(), juce::jmax (1, size.y));
        juce::Image image (juce::Image::RGB, 4, 4, true);
        juce::Graphics g (image);
        s.paint (g);
    }
}

TEST_F (SeqArea, FrameColoursAtDesignSize)
{
    ScopedDefaultLook scoped;
    open();
    auto& s = seq();
    const auto image = renderAndSave (s, 1140, 417, "seqarea-1140x417");
    const juce::Colour background (0xff616263), box (0xff1e2123), page (0xff30353c);

    EXPECT_TRUE (areaIs (image, { 0, 0, 1140, 3 }, background, 0)); // above the frames
    EXPECT_TRUE (areaIs (image, { 187, 40, 4, 200 }, background, 0)); // between strip and mode area
    EXPECT_TRUE (pixelNear (image, 5, 200, juce::Colour (0xff000000), 40)); // strip outline, 1.5 px black
    EXPECT_TRUE (areaIs (image, { 6, 40, 2, 200 }, box, 2)); // strip box inside the outline
    EXPECT_TRUE (pixelNear (image, 194, 200, box, 12)); // mode area outline (t5)
    EXPECT_TRUE (areaIs (image, { 196, 40, 1, 200 }, page, 2)); // mode area fill (t9)
    EXPECT_TRUE (areaIs (image, { 428, 352, 6, 2 }, box, 0)); // joint of selector and tabs
    EXPECT_TRUE (areaIs (image, { 363, 370, 2, 20 }, box, 0)); // left edge of the selector area
    EXPECT_TRUE (areaIs (image, { 1131, 370, 2, 20 }, box, 0)); // right edge of the tabs area
    EXPECT_TRUE (areaIs (image, { 1136, 370, 4, 20 }, background, 0)); // right of the bottom strip
    // The thin light line between selector and tabs: white at 35 % over t5.
    const auto line = image.getPixelAt (426, 380);
    EXPECT_GT (line.getBrightness(), box.getBrightness() + 0.05f);
}

TEST_F (SeqArea, PaintBeforeTheFirstLayoutOnlyFills)
{
    Proc p;
    VykSeqAreaModels models { p.euclidSeqData, p.lfoData, p.probLfoData, p.stepLfoData, p.mpeData, p.sahData, p.modSigState, {} };
    VykMarq2_SeqModeMainPanel s (p.params().getValueTreeState(), p.params().uiStateTree, 1, p.stepPosValue, p.chainerPosValue, models,
                                 p.settings().midiMapTree);
    EXPECT_TRUE (s.bgImage.isNull());
    juce::Image image (juce::Image::RGB, 20, 20, true);
    juce::Graphics g (image);
    s.paint (g);
    EXPECT_TRUE (areaIs (image, { 0, 0, 20, 20 }, juce::Colour (0xff616263), 0));
    // Without an editor the floating window can neither open nor close.
    s.openModFloatWndw (1);
    s.closeModFloatWndw();
    EXPECT_EQ (s.floatWindow.getParentComponent(), nullptr);
}

// Opening builds only the page of the stored mode; another page is built when it is
// first shown, with the values the state holds by then.
TEST_F (SeqArea, ModePagesAreBuiltWhenFirstShown)
{
    makeProcessor();
    hostSets ("seq_mode", 4.0f);
    open();
    auto& s = seq();
    auto built = [&]
    {
        juce::Array<int> modes;
        for (int m = 0; m < 6; ++m)
            if (s.builtModePage (m) != nullptr)
                modes.add (m);
        return modes;
    };
    EXPECT_EQ (built(), juce::Array<int> ({ 4 }));
    EXPECT_TRUE (s.hexaEditor().isVisible());

    hostSets ("darkseq_pitch3", 0.25f);
    hostSets ("darkseq_buttona3", 2.0f);
    click (s.modeSelector.getButton (1));
    EXPECT_EQ (built(), juce::Array<int> ({ 1, 4 }));
    auto& dark = s.darkEditor();
    EXPECT_TRUE (dark.isVisible());
    EXPECT_EQ (dark.getBounds(), s.modeTabs.getLocalBounds());
    auto& unit = dark.upperBank.units[2];
    EXPECT_NEAR (unit.pitch.knob.getValue(), 0.25, 1e-6);
    EXPECT_TRUE (unit.stepButtons.button (0, 2).getToggleState());
    // Bound from the start: a host change reaches it, a click reaches the host.
    hostSets ("darkseq_pitch3", 0.5f);
    EXPECT_NEAR (unit.pitch.knob.getValue(), 0.5, 1e-6);
    click (unit.stepButtons.button (0, 0));
    EXPECT_EQ (value ("darkseq_buttona3"), 0.0f);

    // Asking for a page builds it too, hidden behind the shown one.
    EXPECT_FALSE (s.euclidEditor().isShowing());
    EXPECT_EQ (built(), juce::Array<int> ({ 1, 4, 5 }));
}

TEST_F (SeqArea, ModeButtonsWriteTheModeAndShowItsPages)
{
    open();
    auto& s = seq();
    auto& sel = s.modeSelector;
    ASSERT_EQ (sel.getNumButtons(), 6);
    // Default state: Acid.
    EXPECT_EQ (sel.getLitButton(), 0);
    EXPECT_EQ (s.modeTabs.getCurrentTabIndex(), 0);
    EXPECT_EQ (sel.getButton (4).getButtonText(), "HEXA");
    EXPECT_NE (dynamic_cast<VykCLAF_SeqModeButton2*> (&sel.getButton (0).getLookAndFeel()), nullptr);

    juce::Component* pages[] = { &s.acidEditor(), &s.darkEditor(), &s.m5816Editor(), &s.step16Editor(), &s.hexaEditor(), &s.euclidEditor() };
    for (int i : { 4, 2, 5, 0, 3, 1 })
    {
        SCOPED_TRACE (i);
        click (sel.getButton (i));
        // The page switches at once; the parameter follows from the hidden slider.
        EXPECT_EQ (s.modeTabs.getCurrentTabIndex(), i);
        // Each page sits in its holder, the tab's content, which it fills.
        EXPECT_EQ (s.modeTabs.getCurrentContentComponent(), pages[i]->getParentComponent());
        EXPECT_EQ (pages[i]->getParentComponent()->getParentComponent(), &s.modeTabs);
        EXPECT_EQ (pages[i]->getBounds(), s.modeTabs.getCurrentContentComponent()->getLocalBounds());
        EXPECT_TRUE (pages[i]->isVisible());
        EXPECT_EQ (s.ctrlPanel.tabs.getCurrentTabIndex(), i);
        EXPECT_EQ (value ("seq_mode"), (float) i);
        EXPECT_EQ (sel.getLitButton(), i);
    }
    // A click on the lit button changes nothing but shows its page again.
    s.modeTabs.setCurrentTabIndex (0);
    click (sel.getButton (1));
    EXPECT_EQ (s.modeTabs.getCurrentTabIndex(), 1);
    EXPECT_EQ (value ("seq_mode"), 1.0f);
}

TEST_F (SeqArea, HostModeChangesShowThePageAtOnce)
{
    open();
    auto& s = seq();
    for (int i : { 2, 4, 5, 0 })
    {
        SCOPED_TRACE (i);
        hostSets ("seq_mode", (float) i);
        EXPECT_EQ (s.modeSelector.getLitButton(), i);
        EXPECT_EQ (s.modeTabs.getCurrentTabIndex(), i);
        EXPECT_EQ (s.ctrlPanel.tabs.getCurrentTabIndex(), i);
    }
    // A state that already holds a mode opens on it.
    hostSets ("seq_mode", 3.0f);
    open();
    EXPECT_EQ (seq().modeTabs.getCurrentTabIndex(), 3);
    EXPECT_EQ (seq().modeSelector.getLitButton(), 3);
}

TEST_F (SeqArea, BottomPageIsRestoredAndClampedFromTheUiState)
{
    struct Case
    {
        juce::var stored;
        int page;
    };
    const Case cases[] = { { juce::var(), 0 }, { 2, 2 }, { 3, 3 }, { 7, 3 }, { -3, 0 }, { 1.9, 1 }, { "2", 2 }, { "abc", 0 }, { std::numeric_limits<double>::quiet_NaN(), 0 }, { std::numeric_limits<double>::infinity(), 3 }, { -std::numeric_limits<double>::infinity(), 0 } };
    makeProcessor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored.toString());
        proc->params().uiStateTree.removeProperty ("modsnapwndw", nullptr);
        if (! c.stored.isVoid())
            proc->params().uiStateTree.setProperty ("modsnapwndw", c.stored, nullptr);
        open();
        auto& s = seq();
        EXPECT_EQ (s.bottomTabs.getCurrentTabIndex(), c.page);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (s.bottomSelector.getButton (i).getToggleState(), i == c.page);
        // The selector writes the shown page back.
        EXPECT_EQ ((int) proc->params().uiStateTree.getProperty ("modsnapwndw"), c.page);
    }
}

TEST_F (SeqArea, BottomSelectorShowsThePageAndStoresIt)
{
    open();
    auto& s = seq();
    juce::Component* pages[] = { &s.modStrip, &s.snapPanel, &s.trigPanel, &s.midiMapPanel };
    for (int i : { 1, 3, 3, 0, 2 })
    {
        SCOPED_TRACE (i);
        click (s.bottomSelector.getButton (i));
        EXPECT_EQ (s.bottomTabs.getCurrentTabIndex(), i);
        EXPECT_EQ (s.bottomTabs.getCurrentContentComponent(), pages[i]);
        EXPECT_TRUE (s.bottomSelector.getButton (i).getToggleState());
        EXPECT_EQ ((int) proc->params().uiStateTree.getProperty ("modsnapwndw"), i);
    }

    // It travels with the plug-in state.
    juce::MemoryBlock state;
    proc->getStateInformation (state);
    close();
    Proc other;
    other.setStateInformation (state.getData(), (int) state.getSize());
    EXPECT_EQ ((int) other.params().uiStateTree.getProperty ("modsnapwndw"), 2);
}

TEST_F (SeqArea, BottomSelectorGridKeepsGapsAtTinySizes)
{
    BottomModSelPanel sel;
    struct Case
    {
        int w, h;
        R b0, b3;
    };
    const Case cases[] = { { 55, 54, { 3, 2, 23, 23 }, { 29, 28, 23, 23 } }, { 10, 10, { 1, 1, 3, 3 }, { 5, 5, 3, 3 } }, { 0, 0, { 1, 1, 0, 0 }, { 2, 2, 0, 0 } } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        sel.setSize (c.w, c.h);
        EXPECT_EQ (sel.getButton (0).getBounds(), c.b0);
        EXPECT_EQ (sel.getButton (3).getBounds(), c.b3);
        EXPECT_GE (sel.getButton (1).getX() - sel.getButton (0).getRight(), 1);
        EXPECT_GE (sel.getButton (2).getY() - sel.getButton (0).getBottom(), 1);
    }
    // Outside the sequencer area a click only lights the button.
    sel.getButton (2).triggerClick();
    vyktest::waitUntil ([&]
                        { return sel.getButton (2).getToggleState(); });
    EXPECT_TRUE (sel.getButton (2).getToggleState());
}

TEST_F (SeqArea, FloatingWindowOpensSwitchesAndCloses)
{
    auto& e = open();
    auto& s = seq();
    auto shown = [&]
    { return e.findChildWithID ("floatmodwndw") == &s.floatWindow; };
    const auto F = s.floatBounds;

    EXPECT_FALSE (shown());
    s.openModFloatWndw (0);
    ASSERT_TRUE (shown());
    EXPECT_EQ (s.floatWindow.getName(), "MOD1");
    EXPECT_EQ (s.floatContent.getModUnitIndex(), 0);
    EXPECT_EQ (s.floatWindow.getBounds(), F);
    EXPECT_TRUE (s.floatWindow.isAlwaysOnTop());
    // The content sits below the title bar.
    EXPECT_GT (s.floatContent.getY(), 0);
    EXPECT_EQ (s.floatContent.getParentComponent(), &s.floatWindow);

    s.openModFloatWndw (2); // another unit: retitled, still shown
    EXPECT_TRUE (shown());
    EXPECT_EQ (s.floatWindow.getName(), "MOD3");
    EXPECT_EQ (s.floatContent.getModUnitIndex(), 2);

    s.openModFloatWndw (2); // the same unit again: hidden
    EXPECT_FALSE (shown());
    EXPECT_EQ (s.floatWindow.getName(), "MOD3");

    // Dragged elsewhere, it reopens where it was left; dragged past F's right edge, at F.
    s.openModFloatWndw (3);
    s.floatWindow.setTopLeftPosition (F.getX() + 40, F.getY() - 20);
    s.closeModFloatWndw();
    EXPECT_FALSE (shown());
    s.openModFloatWndw (3);
    EXPECT_EQ (s.floatWindow.getPosition(), juce::Point<int> (F.getX() + 40, F.getY() - 20));
    s.floatWindow.setTopLeftPosition (F.getRight(), F.getY());
    e.closeModFloatWndw(); // the editor's route, as the window's close button takes it
    EXPECT_FALSE (shown());
    s.openModFloatWndw (1);
    EXPECT_EQ (s.floatWindow.getBounds(), F);
    EXPECT_EQ (s.floatWindow.getName(), "MOD2");

    // The close button asks the editor.
    s.floatWindow.closeButtonPressed();
    EXPECT_FALSE (shown());
    s.closeModFloatWndw(); // already hidden: nothing
    EXPECT_FALSE (shown());

    // Units outside 0..3 are kept within them; closing the editor with the window shown is safe.
    s.openModFloatWndw (9);
    EXPECT_EQ (s.floatWindow.getName(), "MOD4");
    s.openModFloatWndw (-2);
    EXPECT_EQ (s.floatWindow.getName(), "MOD1");
    close();
    pumpMessages();
}

TEST_F (SeqArea, BrokenSelectorValuesInAStateShowValidButtons)
{
    auto& p = makeProcessor();
    juce::MemoryBlock state;
    p.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("seq_mode", "nan");
    xml->setAttribute ("seq_clktype", "9");
    xml->setAttribute ("seq_dir", "-3");
    xml->setAttribute ("seqctrl_gate_globalstep", "inf");
    if (auto* ui = xml->getChildByName ("uistate"))
        ui->setAttribute ("modsnapwndw", "1e30");
    juce::MemoryBlock broken;
    juce::AudioProcessor::copyXmlToBinary (*xml, broken);
    p.setStateInformation (broken.getData(), (int) broken.getSize());
    pumpMessages (50);

    open();
    pumpMessages (160);
    auto& s = seq();
    auto inRange = [] (int lit, int n)
    { return lit >= 0 && lit < n; };
    EXPECT_TRUE (inRange (s.modeSelector.getLitButton(), 6));
    EXPECT_EQ (s.modeTabs.getCurrentTabIndex(), s.modeSelector.getLitButton());
    EXPECT_TRUE (inRange (s.clockPanel.clockType.getLitButton(), 3));
    EXPECT_TRUE (inRange (s.bottomTabs.getCurrentTabIndex(), 4));
    for (const char* id : { "seq_mode", "seq_clktype", "seq_dir", "seqctrl_gate_globalstep" })
        EXPECT_TRUE (std::isfinite (value (id))) << id;
}
