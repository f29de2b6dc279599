// The floating modulation window and the LFO, probability-LFO and sample-and-hold
// editors: which parameter each control writes for every unit, what host changes show,
// captions, the displays and their timers.
#include "tests/gui/SeqAreaTestSupport.h"
#include "gui/lookandfeel/LookAndFeelBase.h"
#include "support/EmptyProcessor.h"
#include <limits>

using namespace vykseqtest;

namespace
{
// Stands in for broken input. NaN compares unequal to everything, itself included, so the tests
// check the text or geometry that results from it and not the value.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

// Unit arguments are zero-based throughout the helpers, while parameter IDs count from 1: unit 1
// here is "mod2..." or "mod_unit2..." in the parameter tree.
struct ModWindow : SeqAreaFixture
{
    ModFloatingWndw& content() { return seq().floatContent; }
    // Does no range check of its own; callers pass 0 to 3. The reference belongs to the current
    // editor, so fetch it again after the editor has been closed and reopened.
    VykModUnitPanel& unitPanel (int u) { return *content().unitPanels[(size_t) u]; }

    // The editor on the desktop and the window open on unit u.
    void openOn (int u)
    {
        // The editor needs a native window and must be visible before the floating window opens,
        // because isShowing() is false for components without a peer and the timers depend on
        // being shown.
        auto& e = open();
        e.addToDesktop (0);
        e.setVisible (true);
        // This call toggles: for the unit that is already open it closes the window. Call openOn
        // only while the window is closed or on another unit.
        seq().openModFloatWndw (u);
        pumpMessages (30);
    }

    // Builds IDs such as id (1, "_lfo_rate") = "mod2_lfo_rate". The on/off and type parameters are
    // spelled "mod_unit2_..." and cannot be made with it.
    juce::String id (int u, const char* suffix) { return "mod" + juce::String (u + 1) + suffix; }
};
} // namespace

// The step LFO's running step and the envelope's position: each polls only while its
// page shows, the transport runs and its unit is on, and shows the current value again
// whenever it appears or stops.
TEST_F (ModWindow, RunningStepAndEnvelopePositionPollOnlyWhileShownAndMoving)
{
    // The accessors take the panel as an argument because the table is built before any editor is
    // open and the loop opens a new one for each case.
    struct Case
    {
        const char* name;
        // The value for mod_unit2_type, which equals the tab index: 2 is the SLFO page and 3 the
        // MPE page.
        float type;
        std::function<VykMotionTimer&(VykModUnitPanel&)> timer;
        std::function<void (float)> publish; // the audio side's value, 0..1
        std::function<float (VykModUnitPanel&)> shown;
    };
    // The step case maps 0..1 onto steps 0..15 and back: 0.4 stores step 6 and reads 6 / 15 = 0.4.
    // One step is about 0.067, so the tolerance of 0.04 used below still rejects a neighbouring
    // step.
    const Case cases[] = {
        { "step LFO", 2.0f, [] (VykModUnitPanel& p) -> VykMotionTimer&
          { return p.stepLfoPanel.stepPanel.stepTimer; },
          [this] (float v)
          { proc->stepLfoData[1].curStepValue.store ((int) (v * 15.0f)); },
          [] (VykModUnitPanel& p)
          { return (float) p.stepLfoPanel.stepPanel.shownStep / 15.0f; } },
        { "envelope", 3.0f, [] (VykModUnitPanel& p) -> VykMotionTimer&
          { return p.mpePanel.envPanel.posBar.posTimer; },
          [this] (float v)
          { proc->mpeData[1].phaseValue.store (v); },
          [] (VykModUnitPanel& p)
          { return p.mpePanel.envPanel.posBar.position; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        open();
        hostSets ("mod_unit2_onoff", 1.0f);
        hostSets ("mod_unit2_type", c.type);
        setTransport (true);
        pumpMessages (30);
        auto& p = unitPanel (1);
        // Valid only until close() at the end of the round, like the panel it belongs to.
        auto& timer = c.timer (p);
        // The window is closed: nothing polls although the unit runs.
        EXPECT_FALSE (timer.isTimerRunning());

        // Published while the window is closed, so the value has to be picked up when the page
        // appears.
        c.publish (0.4f);
        editor->addToDesktop (0);
        editor->setVisible (true);
        seq().openModFloatWndw (1);
        // The result of waitUntil is not used; the expectation after it decides. The same pair is
        // used throughout these tests, so a condition that is never met shows up as an ordinary
        // failure with its values.
        vyktest::waitUntil ([&]
                            { return timer.isTimerRunning(); });
        EXPECT_TRUE (timer.isTimerRunning());
        EXPECT_NEAR (c.shown (p), 0.4f, 0.04f);
        // Only the stored number changes and the panel is not told, so it takes the running poll
        // to bring 0.8 to the display.
        c.publish (0.8f);
        vyktest::waitUntil ([&]
                            { return std::abs (c.shown (p) - 0.8f) < 0.04f; });
        EXPECT_NEAR (c.shown (p), 0.8f, 0.04f);

        // Unit off, then transport stopped, then window closed: each stops the poll.
        hostSets ("mod_unit2_onoff", 0.0f);
        vyktest::waitUntil ([&]
                            { return ! timer.isTimerRunning(); });
        EXPECT_FALSE (timer.isTimerRunning());
        hostSets ("mod_unit2_onoff", 1.0f);
        vyktest::waitUntil ([&]
                            { return timer.isTimerRunning(); });
        EXPECT_TRUE (timer.isTimerRunning());
        c.publish (0.2f);
        setTransport (false);
        vyktest::waitUntil ([&]
                            { return ! timer.isTimerRunning(); });
        EXPECT_FALSE (timer.isTimerRunning());
        EXPECT_NEAR (c.shown (p), 0.2f, 0.04f); // the last position stays shown
        // The timer must be running again before the window closes, otherwise the check after
        // closing would pass without testing anything.
        setTransport (true);
        vyktest::waitUntil ([&]
                            { return timer.isTimerRunning(); });
        seq().closeModFloatWndw();
        // There is no wait here on purpose: closing the window has to stop the timer before the
        // call returns.
        EXPECT_FALSE (timer.isTimerRunning());
        close();
    }
}

// Checks both directions of the type binding for all four units: tab to parameter, then parameter
// to tab and visible page.
TEST_F (ModWindow, TypeTabsWriteAndFollowEachUnitsType)
{
    openOn (0);
    ASSERT_TRUE (content().setAttachments (params())); // every ID of the four units exists
    for (int u = 0; u < 4; ++u)
    {
        // The window is already open on one unit, and asking for that same unit again would close
        // it instead of showing it.
        if (u != content().getModUnitIndex())
            seq().openModFloatWndw (u);
        pumpMessages (10);
        auto& p = unitPanel (u);
        const auto typeId = "mod_unit" + juce::String (u + 1) + "_type";
        // Neighbouring entries differ, so after the first one every call is a real tab change;
        // selecting the current tab again would send nothing. Ending on 0 makes the later host
        // value 1 a change as well.
        for (int t : { 3, 1, 4, 2, 0 })
        {
            p.typeTabs.setCurrentTabIndex (t);
            vyktest::waitUntil ([&]
                                { return value (typeId) == ((float) t); });
            EXPECT_EQ (value (typeId), (float) t) << u << " " << t;
        }
        // From the host: type 1 shows the probability LFO only.
        hostSets (typeId, 1.0f);
        // Waits for the page as well as the tab index, since both are checked next and the page
        // must really be showing, with all of its parents visible.
        vyktest::waitUntil ([&]
                            { return p.typeTabs.getCurrentTabIndex() == 1 && p.probLfoPanel.isShowing(); });
        EXPECT_EQ (p.typeTabs.getCurrentTabIndex(), 1);
        EXPECT_TRUE (p.probLfoPanel.isShowing());
        // The casts give the list a single element type; the four panels are of different classes.
        for (juce::Component* other : { (juce::Component*) &p.lfoPanel, (juce::Component*) &p.stepLfoPanel,
                                        (juce::Component*) &p.mpePanel, (juce::Component*) &p.sahPanel })
            EXPECT_FALSE (other->isVisible()) << u;
    }
    // The order is part of the contract: a tab's position is the value stored in the type
    // parameter, so moving a name would change what saved states select.
    EXPECT_EQ (unitPanel (0).typeTabs.getTabNames(), juce::StringArray ({ "LFO", "PLFO", "SLFO", "MPE", "S&H" }));
}

// Opens on unit 2 so that a window stuck on the first unit, or a frame that ignores the unit,
// cannot pass.
TEST_F (ModWindow, OnlyTheShownUnitIsVisibleAndTheFrameTakesItsColour)
{
    openOn (2);
    for (int u = 0; u < 4; ++u)
        EXPECT_EQ (unitPanel (u).isVisible(), u == 2) << u;
    // Renders the component into an image, so the colour check does not depend on what the screen
    // shows.
    auto image = content().createComponentSnapshot (content().getLocalBounds());
    VykMarquill2_ColorTheme theme;
    // Samples the left edge at half height, where the frame is drawn. The expected colour is the
    // unit's own one darkened by 0.8, found by adding the unit index to the first unit colour; 6
    // is the allowed deviation.
    EXPECT_TRUE (vykgui::pixelNear (image, 0, content().getHeight() / 2, theme.getColor (vykcolor::modUnitColors + 2).darker (0.8f), 6));
}

// The LFO panel runs two timers by ID: 1 polls the phase, as tested here, and 0 is the delayed
// redraw of the wave. The overlay must keep its last phase while hidden and catch up when shown
// again.
TEST_F (ModWindow, LfoPhaseTimerRunsOnlyWithTheLfoTabShowing)
{
    openOn (0);
    auto& p = unitPanel (0);
    hostSets ("mod_unit1_type", 0.0f);
    vyktest::waitUntil ([&]
                        { return p.lfoPanel.isTimerRunning (1); });
    EXPECT_TRUE (p.lfoPanel.isTimerRunning (1));

    // 0.5 and the later 0.25 are exact in binary, so the wait can compare with ==.
    proc->lfoData[0].phaseValue.store (0.5f);
    auto& overlay = p.lfoPanel.waveDisplay.phaseOverlay;
    vyktest::waitUntil ([&]
                        { return overlay.getCurPhasePos() == 0.5f; });
    EXPECT_FLOAT_EQ (overlay.getCurPhasePos(), 0.5f);
    // The phase is a fraction of the overlay's width, so 0.5 puts the line in the middle, give or
    // take a pixel.
    EXPECT_NEAR (overlay.getLineBounds().getX(), overlay.getWidth() * 0.5f, 1.0f);

    p.typeTabs.setCurrentTabIndex (4);
    vyktest::waitUntil ([&]
                        { return ! p.lfoPanel.isTimerRunning (1); });
    EXPECT_FALSE (p.lfoPanel.isTimerRunning (1));
    // Stored while the LFO page is hidden. The following 150 ms would let a phase timer left
    // running copy it, and then the overlay would no longer read 0.5.
    proc->lfoData[0].phaseValue.store (0.25f);
    pumpMessages (150);
    EXPECT_FLOAT_EQ (overlay.getCurPhasePos(), 0.5f);
    // The sample-and-hold trace runs instead, and stops with the window closed.
    EXPECT_TRUE (p.sahPanel.display.isTimerRunning (0));
    // Closing must stop the display timers of both the sample-and-hold page, which was showing,
    // and the probability LFO page, which was not.
    seq().closeModFloatWndw();
    vyktest::waitUntil ([&]
                        { return ! p.sahPanel.display.isTimerRunning (0) && ! p.probLfoPanel.display.isTimerRunning (0); });
    EXPECT_FALSE (p.sahPanel.display.isTimerRunning (0));
    EXPECT_FALSE (p.probLfoPanel.display.isTimerRunning (0));

    // The tab is chosen while the window is still closed, so the LFO page first shows on reopening
    // and must fetch the 0.25 stored in the meantime.
    p.typeTabs.setCurrentTabIndex (0);
    seq().openModFloatWndw (0);
    vyktest::waitUntil ([&]
                        { return std::abs (overlay.getCurPhasePos() - 0.25f) < 1.0e-5f; });
    EXPECT_FLOAT_EQ (overlay.getCurPhasePos(), 0.25f);
}

// Works by putting points into the stored envelope without telling the editor. The editor's own
// point count then changes only when it reloads, which makes each reload visible as a number.
TEST_F (ModWindow, PresetNoticesReachTheUnitEditorsOncePerBurst)
{
    open();
    // Without this, the reload caused by opening the editor could arrive later and be mistaken for
    // the one under test.
    pumpMessages (80); // the notice of the editor's opening
    auto& env = unitPanel (3).mpePanel;
    const int shown = env.field().getNumPoints();
    // Returns the number of points now in the tree. The assertion after it makes sure that the
    // editor is out of date, as otherwise a reload could not be told from no reload.
    const int inTree = addPointsBehindTheEditor (env, 2);
    ASSERT_NE (inTree, shown);

    // A burst of notices: the envelope reloads its points once, after the burst.
    content().presetChanged();
    content().presetChanged();
    // Read before any message is pumped: a notice may only schedule the reload and must not carry
    // it out at once.
    EXPECT_EQ (env.field().getNumPoints(), shown);
    vyktest::waitUntil ([&]
                        { return env.field().getNumPoints() == inTree; });
    EXPECT_EQ (env.field().getNumPoints(), inTree);
    // No second reload follows from the same burst, and other timer ids are ignored.
    const int later = addPointsBehindTheEditor (env, 1);
    // Long enough for a second pending reload to fire. The count must still be the old one
    // although the tree now holds one point more.
    pumpMessages (80);
    content().timerCallback (7);
    EXPECT_EQ (env.field().getNumPoints(), inTree);
    // Timer 0 carries the delayed reload. Calling it by hand brings in the point added above,
    // which shows that the earlier silence was not a reload that found nothing new.
    content().timerCallback (0);
    EXPECT_EQ (env.field().getNumPoints(), later);

    // Switching the unit asks every unit editor, shown or not, to redraw its LFO display
    // and reload its envelope; the initialise notice clears every envelope editor.
    std::array<int, 4> trees {};
    // Units get one to four extra points, and each editor is compared with the count for its own
    // tree.
    for (int u = 0; u < 4; ++u)
        trees[(size_t) u] = addPointsBehindTheEditor (unitPanel (u).mpePanel, u + 1);
    // Unlike the preset notice, this reloads the envelopes at once: the counts are read with no
    // message pumped in between. The LFO redraw is only scheduled, which is why timer 0 is
    // expected to be running.
    content().setModUnitIndex (2);
    for (int u = 0; u < 4; ++u)
    {
        EXPECT_EQ (unitPanel (u).mpePanel.field().getNumPoints(), trees[(size_t) u]) << u;
        EXPECT_TRUE (unitPanel (u).lfoPanel.isTimerRunning (0)) << u;
    }
    // A cleared envelope still holds one point, so the expected count is 1 and not 0.
    seq().initButtonClicked();
    for (int u = 0; u < 4; ++u)
        EXPECT_EQ (unitPanel (u).mpePanel.field().getNumPoints(), 1) << u;
}

// The window stays on unit 0 while all four units are operated, so the controls must be bound and
// must write whether or not their unit is shown.
TEST_F (ModWindow, LfoControlsWriteTheirUnitsParameters)
{
    openOn (0);
    for (int u = 0; u < 4; ++u)
    {
        auto& l = unitPanel (u).lfoPanel;
        struct Case
        {
            const char* suffix;
            std::function<void()> act;
            float expected;
        };
        // The switches start off, so one click is expected to give 1. Each row is checked against
        // the unit's own ID, so a control bound to another unit's parameter leaves its row's value
        // unmet.
        const Case cases[] = {
            { "_lfo_wave", [&]
              { click (l.waveButtons.buttons[5]); },
              5.0f },
            { "_lfo_rate", [&]
              { l.rateKnob.setValue (0.3); },
              0.3f },
            { "_lfo_ph", [&]
              { l.phaseKnob.setValue (0.4); },
              0.4f },
            { "_lfo_offst", [&]
              { l.offsetKnob.setValue (0.7); },
              0.7f },
            { "_lfo_jit", [&]
              { l.jitterKnob.setValue (0.1); },
              0.1f },
            { "_lfo_wid", [&]
              { l.widthSlider.setValue (0.6); },
              0.6f },
            { "_lfo_smth", [&]
              { l.smoothKnob.setValue (0.2); },
              0.2f },
            { "_lfo_sync", [&]
              { click (l.syncButton); },
              1.0f },
            { "_lfo_inv", [&]
              { click (l.invertButton); },
              1.0f },
            { "_lfo_squ", [&]
              { click (l.squareButton); },
              1.0f },
            { "_lfo_sat", [&]
              { click (l.saturateButton); },
              1.0f },
        };
        for (auto& c : cases)
        {
            c.act();
            vyktest::waitUntil ([&]
                                { return std::abs ((value (id (u, c.suffix))) - c.expected) <= 1e-4f; });
            EXPECT_NEAR (value (id (u, c.suffix)), c.expected, 1e-4f) << u << c.suffix;
        }
        // The lit wave button clicked again: still lit, value unchanged.
        click (l.waveButtons.buttons[5]);
        // The wave buttons act as a radio group, so a click on the lit one must neither switch it
        // off nor write another wave.
        EXPECT_TRUE (l.waveButtons.buttons[5].getToggleState());
        EXPECT_EQ (value (id (u, "_lfo_wave")), 5.0f);
        // Host to buttons: one lit.
        hostSets (id (u, "_lfo_wave"), 2.0f);
        pumpMessages (30);
        // Goes through all eight buttons, so a previous one left lit fails as surely as the new
        // one staying dark.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ (l.waveButtons.buttons[(size_t) k].getToggleState(), k == 2) << u << " " << k;
        // The state used for drawing has to follow the host too, or the display would show a wave
        // other than the lit button.
        EXPECT_EQ (l.getPramStatesForDrawPath().wave, 2);
    }
}

// The static caption function is tested with plain numbers first, then through a knob whose
// parameters the host changes.
TEST_F (ModWindow, RateCaptionIsFreeOrSynced)
{
    struct Case
    {
        double v;
        bool synced;
        const char* text;
    };
    // The free range runs from 0.01 to 20 Hz, and 0.5 gives the geometric middle: the square root
    // of 0.01 x 20 is 0.447, cut to 0.44 and not rounded to 0.45. Synced, the same positions name
    // note lengths from 16/1 to 1/64. NaN reads as position 0.
    const Case cases[] = { { 0.0, false, "0.01 Hz" }, { 1.0, false, "20   Hz" }, { 0.5, false, "0.44 Hz" }, { 0.0, true, "16/1" }, { 1.0, true, "1/64" }, { 0.5, true, "1/2T" }, { (double) notANumber, false, "0.01 Hz" } };
    for (auto& c : cases)
        EXPECT_EQ (LfoUnitPanel::rateCaption (c.v, c.synced), c.text) << c.v << c.synced;

    openOn (1);
    auto& l = unitPanel (1).lfoPanel;
    hostSets ("mod2_lfo_rate", 1.0f);
    vyktest::waitUntil ([&]
                        { return (l.rateKnob.getTextFromValue (l.rateKnob.getValue())) == ("20   Hz"); });
    EXPECT_EQ (l.rateKnob.getTextFromValue (l.rateKnob.getValue()), "20   Hz");
    // The rate stays at 1.0 while only sync changes, so the knob's text has to take the sync state
    // into account and not just its own value.
    hostSets ("mod2_lfo_sync", 1.0f);
    vyktest::waitUntil ([&]
                        { return (l.rateKnob.getTextFromValue (l.rateKnob.getValue())) == ("1/64"); });
    EXPECT_EQ (l.rateKnob.getTextFromValue (l.rateKnob.getValue()), "1/64");

    // The caption's bubble reads its text colour as the framework's value bubble does: dark
    // on the bubble's light grey.
    EXPECT_EQ (l.rateKnob.findColour (juce::TooltipWindow::textColourId, true), juce::Colour (VykCLAF_Base::bubbleTextColour));
}

// Timer 0 is restarted by each change and redraws when it fires, so a burst costs one redraw. No
// message is pumped between the changes, so the timer cannot fire among them.
TEST_F (ModWindow, DisplayRedrawsOnceAfterABurstOfChanges)
{
    openOn (0);
    auto& l = unitPanel (0).lfoPanel;
    // Lets a redraw left over from opening finish, so that the bounds taken next are settled.
    pumpMessages (40);
    const auto before = l.waveDisplay.getWavePath().getBounds();
    // Synchronous notification makes the panel hear each value inside the loop.
    for (double w : { 0.9, 0.7, 0.5, 0.3, 0.1 })
        l.widthSlider.setValue (w, juce::sendNotificationSync);
    // Not yet redrawn: the redraw waits 10 ms after the last change.
    EXPECT_TRUE (l.isTimerRunning (0));
    EXPECT_EQ (l.waveDisplay.getWavePath().getBounds(), before);
    vyktest::waitUntil ([&]
                        { return ! l.isTimerRunning (0); });
    EXPECT_FALSE (l.isTimerRunning (0));
    const auto after = l.waveDisplay.getWavePath().getBounds();
    const auto plot = l.waveDisplay.getPlotArea();
    // The last width of the burst, 0.1, must be the one drawn: the curve is then a tenth of the
    // plot's height, within 1.5 pixels.
    EXPECT_NEAR (after.getHeight(), 0.1f * plot.getHeight(), 1.5f);

    // A host change of the offset, the invert switch or the wave also redraws.
    hostSets ("mod1_lfo_offst", 1.0f);
    // Y grows downwards, so raising the offset to 1 moves the curve up and its top edge to a
    // smaller Y.
    vyktest::waitUntil ([&]
                        { return l.waveDisplay.getWavePath().getBounds().getY() < (after.getY() - 1.0f); });
    EXPECT_LT (l.waveDisplay.getWavePath().getBounds().getY(), after.getY() - 1.0f);
}

// Tests the path builder without a window. The plot spans Y 20 to 120 and a wave value v lies at
// 20 + (1 - v) x 100, so 1 is at the top edge, 20, and 0.5 in the middle, 70.
TEST_F (ModWindow, WavePathProperties)
{
    juce::SharedResourcePointer<LfoSharedTable> table;
    const juce::Rectangle<float> plot (10.0f, 20.0f, 200.0f, 100.0f);
    // Takes the state by value and builds a new path on each call, so the checks below can alter
    // one field of s at a time.
    auto pathOf = [&] (LfoDrawPramStates s)
    { return LfoWaveDispPanel::makeWavePath (*table, s, plot); };
    // Reads the first path element, which holds the start point in x1 and y1.
    auto firstPoint = [] (const juce::Path& p)
    {
        juce::Path::Iterator it (p);
        it.next();
        return juce::Point<float> (it.x1, it.y1);
    };

    LfoDrawPramStates s;
    // Full width, no offset: the sine spans the plot.
    EXPECT_NEAR (pathOf (s).getBounds().getHeight(), 100.0f, 1.0f);
    // Width 0: flat at the middle; offset 1 with width 1: along the top.
    s.width = 0.0f;
    EXPECT_NEAR (pathOf (s).getBounds().getHeight(), 0.0f, 1e-3f);
    EXPECT_NEAR (pathOf (s).getBounds().getY(), 70.0f, 1e-3f);
    s.width = 1.0f;
    // With the offset at its maximum there is no room left for the wave, so even full width gives
    // a flat line and nothing above the plot.
    s.offset = 1.0f;
    EXPECT_NEAR (pathOf (s).getBounds().getHeight(), 0.0f, 1e-3f);
    EXPECT_NEAR (pathOf (s).getBounds().getY(), 20.0f, 1e-3f);
    // Phase 0.25 starts at the wave's value there; the saw ("ExpLog") wraps at t = 0.75.
    s.offset = 0.5f;
    s.phase = 0.25f;
    s.wave = 2;
    // A rising saw has the value 0.25 at phase 0.25, so it starts at 20 + (1 - 0.25) x 100 = 95.
    EXPECT_NEAR (firstPoint (pathOf (s)).y, 20.0f + 0.75f * 100.0f, 0.5f);
    // Saturation stays just below the top.
    s.phase = 0.0f;
    s.wave = 0;
    s.saturate = true;
    // The saturated peak is tanh (1) x 1.28, about 0.975, which puts the top of the curve at
    // roughly Y 22.5, some 2.5 below the edge of the plot.
    EXPECT_NEAR (pathOf (s).getBounds().getY(), 20.0f + (1.0f - std::tanh (1.0f) * 1.28f) * 100.0f, 1.0f);
    // Bad values: wave indices outside 0..7 and non-finite numbers draw something finite.
    for (int wave : { -3, 8, 1000 })
    {
        // The width and phase are broken along with the index, so the path must cope with all
        // three at once. Only finite bounds are asked for, not a particular shape.
        s.wave = wave;
        s.width = notANumber;
        s.phase = std::numeric_limits<float>::infinity();
        const auto b = pathOf (s).getBounds();
        EXPECT_TRUE (std::isfinite (b.getY()) && std::isfinite (b.getHeight())) << wave;
    }
    // A plot without width, as before the first layout, has to give an empty path.
    EXPECT_TRUE (LfoWaveDispPanel::makeWavePath (*table, {}, { 0.0f, 0.0f, 0.0f, 50.0f }).isEmpty());
}

// The order of the steps matters here: the range texts depend on which switches were on when they
// were last written.
TEST_F (ModWindow, ProbLfoControlsRangesAndCaptions)
{
    openOn (0);
    for (int u = 0; u < 4; ++u)
    {
        auto& p = unitPanel (u).probLfoPanel;
        // Defaults: both ranges off, "---", free rate.
        EXPECT_FALSE (p.rateRange.isEnabled());
        // A component keeps its alpha in 8 bits, so 0.38 comes back slightly off. The tolerance is
        // less than one such step of 1/255, about 0.0039.
        EXPECT_NEAR (p.phaseRange.getAlpha(), 0.38f, 0.003f);
        for (auto* l : { &p.rateMinLabel, &p.rateMaxLabel, &p.phaseMinLabel, &p.phaseMaxLabel })
            EXPECT_EQ (l->getText(), "---");
        EXPECT_EQ (p.rateBox.getTextValueSuffix(), "nosync");
        // A host that sends the range values while both ranges are off (as a VST3 host does
        // when the editor opens) leaves them reading "---".
        for (auto* suffix : { "_plfo_raterngmin", "_plfo_raterngmax", "_plfo_phrngmin", "_plfo_phrngmax" })
            hostSets (id (u, suffix), 0.3f);
        pumpMessages (20);
        for (auto* l : { &p.rateMinLabel, &p.rateMaxLabel, &p.phaseMinLabel, &p.phaseMaxLabel })
            EXPECT_EQ (l->getText(), "---");
        for (auto* suffix : { "_plfo_raterngmin", "_plfo_phrngmin" })
            hostSets (id (u, suffix), 0.0f);
        // Puts the ranges back to the full 0..1, so the captions checked after switching them on
        // have known ends.
        for (auto* suffix : { "_plfo_raterngmax", "_plfo_phrngmax" })
            hostSets (id (u, suffix), 1.0f);
        pumpMessages (20);

        struct Case
        {
            const char* suffix;
            std::function<void()> act;
            float expected;
        };
        // Sync is clicked before the rate range is switched on, which is why the rate texts are
        // still "---" after the loop. The bar parameters count from 1: bars[2] writes "_plfo_wp3"
        // and bars[7] "_plfo_wp8".
        const Case cases[] = {
            { "_plfo_rate", [&]
              { p.rateBox.setValue (0.25); },
              0.25f },
            { "_plfo_ph", [&]
              { p.phaseBox.setValue (0.75); },
              0.75f },
            { "_plfo_sync", [&]
              { click (p.syncButton); },
              1.0f },
            { "_plfo_phinv", [&]
              { click (p.phiButton); },
              1.0f },
            { "_plfo_squ", [&]
              { click (p.expButton); },
              1.0f },
            { "_plfo_sat", [&]
              { click (p.satButton); },
              1.0f },
            { "_plfo_raterngonoff", [&]
              { click (p.rateRangePower); },
              1.0f },
            { "_plfo_phrngonoff", [&]
              { click (p.phaseRangePower); },
              1.0f },
            { "_plfo_wp3", [&]
              { p.bars->bars[2].setValue (0.9); },
              0.9f },
            { "_plfo_wp8", [&]
              { p.bars->bars[7].setValue (0.1); },
              0.1f },
        };
        for (auto& c : cases)
        {
            c.act();
            vyktest::waitUntil ([&]
                                { return std::abs ((value (id (u, c.suffix))) - c.expected) <= 1e-3f; });
            EXPECT_NEAR (value (id (u, c.suffix)), c.expected, 1e-3f) << u << c.suffix;
        }
        EXPECT_EQ (p.rateBox.getTextValueSuffix(), "sync");
        EXPECT_TRUE (p.phaseRange.isEnabled());
        EXPECT_EQ (p.phaseMinLabel.getText(), "000%");
        EXPECT_EQ (p.phaseMaxLabel.getText(), "100%");
        // Sync on leaves the rate texts as they were ("---" from before); off rewrites them.
        click (p.syncButton);
        // Turning sync off writes the texts for the full range set above: 0 reads as 0.01Hz and 1
        // as 20Hz.
        EXPECT_EQ (p.rateMinLabel.getText(), "0.01Hz");
        EXPECT_EQ (p.rateMaxLabel.getText(), "20Hz");
        hostSets (id (u, "_plfo_phrngmin"), 0.999f);
        // Percentages are cut and not rounded, and padded to three digits: 0.999 is 99.9 percent
        // and reads "099%".
        vyktest::waitUntil ([&]
                            { return p.phaseMinLabel.getText() == ("099%"); });
        EXPECT_EQ (p.phaseMinLabel.getText(), "099%");
    }
    // The range ends are captioned on a different scale from the rate knob: 0.5 reads 10Hz here,
    // near the arithmetic middle of 0.01 to 20, where the knob's caption reads 0.44 Hz.
    EXPECT_EQ (VykMod_ProbLfoPanel::rateRangeText (0.5), "10Hz");
    EXPECT_EQ (VykMod_ProbLfoPanel::rateRangeText (notANumber), "0.01Hz");
    EXPECT_EQ (VykMod_ProbLfoPanel::phaseRangeText (0.5), "050%");
}

// One slider with two thumbs is bound to two parameters. The recorder notes by parameter index
// which ones were changed and which had gestures begun or ended, so unwanted writes show up even
// where the value looks right.
TEST_F (ModWindow, TwoValueSliderAttachmentCases)
{
    open();
    auto& apvts = params();
    vyktest::ParamRecorder rec (*proc);
    const int minIndex = vyktest::paramIndex (*proc, "mod1_plfo_raterngmin");
    const int maxIndex = vyktest::paramIndex (*proc, "mod1_plfo_raterngmax");
    hostSets ("mod1_plfo_raterngmin", 0.2f);
    hostSets ("mod1_plfo_raterngmax", 0.7f);
    // The two host changes above were recorded as well; dropping them leaves only what the
    // attachment does.
    rec.clear();

    // Initial values: shown at once, nothing written.
    juce::Slider s (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    // Created after the slider, and reset at the end while the slider still exists, because it is
    // attached to the slider and must go first.
    auto attachment = std::make_unique<TwoValueSliderAttachment> (apvts, "mod1_plfo_raterngmin", "mod1_plfo_raterngmax", s);
    EXPECT_NEAR (s.getMinValue(), 0.2, 1e-6);
    EXPECT_NEAR (s.getMaxValue(), 0.7, 1e-6);
    EXPECT_TRUE (rec.changed.isEmpty());

    // A drag of the minimum thumb: gestures on both, only the changed one written.
    s.setBounds (0, 0, 220, 20);
    // Turns a slider value into a mouse event at that thumb position, at half the slider's height.
    // The press point stays at value 0.2, where the minimum thumb starts.
    auto at = [&] (double v, bool dragged)
    {
        const juce::Point<float> p ((float) s.getPositionOfValue (v), 10.0f);
        return mouseAt (s, p, juce::ModifierKeys::leftButtonModifier, { (float) s.getPositionOfValue (0.2), 10.0f }, dragged);
    };
    s.mouseDown (at (0.2, false));
    s.mouseDrag (at (0.3, true));
    s.mouseUp (at (0.3, true));
    // Waits for the value and all three records together, so the gesture must have ended before
    // the details are compared.
    vyktest::waitUntil ([&]
                        { return std::abs (value ("mod1_plfo_raterngmin") - 0.3f) <= 0.01f && rec.changed == (juce::Array<int> ({ minIndex })) && rec.begun == (juce::Array<int> ({ minIndex, maxIndex })) && rec.ended == (juce::Array<int> ({ minIndex, maxIndex })); });
    EXPECT_NEAR (value ("mod1_plfo_raterngmin"), 0.3f, 0.01f);
    EXPECT_EQ (rec.changed, juce::Array<int> ({ minIndex }));
    // A drag opens a gesture on both parameters, as either thumb could move, and each begin needs
    // its end or the host would go on treating the parameter as held.
    EXPECT_EQ (rec.begun, juce::Array<int> ({ minIndex, maxIndex }));
    EXPECT_EQ (rec.ended, juce::Array<int> ({ minIndex, maxIndex }));

    // The minimum parameter above the maximum: both thumbs move, the maximum parameter stays.
    rec.clear();
    hostSets ("mod1_plfo_raterngmin", 0.9f);
    // The slider cannot hold a minimum above its maximum, so 0.9 pushes the upper thumb from 0.7
    // to 0.9. That push comes from a host change and must not be written back: the single recorded
    // change is the host's own.
    EXPECT_NEAR (s.getMinValue(), 0.9, 1e-6);
    EXPECT_NEAR (s.getMaxValue(), 0.9, 1e-6);
    EXPECT_NEAR (value ("mod1_plfo_raterngmax"), 0.7f, 1e-6f);
    EXPECT_EQ (rec.changed, juce::Array<int> ({ minIndex }));

    // Right-button drags write nothing.
    rec.clear();
    // This is global state shared by all components, so it is reset right after the one change;
    // left set, later steps would act as if the right button were still down.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::rightButtonModifier;
    s.setMinValue (0.1, juce::sendNotificationSync);
    juce::ModifierKeys::currentModifiers = {};
    EXPECT_TRUE (rec.changed.isEmpty());

    // Changes from another thread collapse into one update with the latest value.
    std::thread automation ([&]
                            {
        apvts.getParameter ("mod1_plfo_raterngmax")->setValueNotifyingHost (0.95f);
        apvts.getParameter ("mod1_plfo_raterngmax")->setValueNotifyingHost (0.97f); });
    // The message thread is blocked here until both writes are done, so the slider can only catch
    // up in the wait that follows, and it has to end on 0.97.
    automation.join();
    vyktest::waitUntil ([&]
                        { return std::abs (s.getMaxValue() - 0.97) <= 1e-6; });
    EXPECT_NEAR (s.getMaxValue(), 0.97, 1e-6);

    // Unknown IDs are skipped.
    juce::Slider t (juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox);
    TwoValueSliderAttachment broken (apvts, "no_such_min", "mod1_plfo_phrngmax", t);
    // The minimum has no parameter behind it, so moving its thumb must be harmless. The second ID
    // exists, which makes this a half-bound attachment.
    t.setMinValue (0.0, juce::sendNotificationSync);
    attachment.reset();
}

// The panel handles the mouse itself and hands each position to the bar under it. Bars count from
// 0 and their parameters from 1, so bar 1 is "mod1_plfo_wp2".
TEST_F (ModWindow, DrawingAcrossTheProbabilityBars)
{
    open();
    VykProbLFO_WaveProbSliderPanel panel (0);
    // The size comes first, since the bars get their bounds from the layout and the positions
    // below are read from them.
    panel.setBounds (0, 0, 400, 200);
    ASSERT_TRUE (panel.setAttachments (params(), 0));
    auto event = [&] (int x, int y, bool drag)
    {
        return mouseAt (panel, { (float) x, (float) y }, juce::ModifierKeys::leftButtonModifier, { 5.0f, 5.0f }, drag);
    };
    auto barCentreX = [&] (int k)
    { return panel.bars[(size_t) k].getBounds().getCentreX(); };
    const int top = panel.bars[0].getY(), bottom = panel.bars[0].getBottom();

    // A press on the gap between bars 0 and 1 changes nothing.
    const int gap = panel.bars[0].getRight();
    // getRight() is the first column after bar 0, so this point already lies in the gap.
    EXPECT_EQ (panel.getSliderAtLocation ({ gap, top + 5 }), nullptr);
    panel.mouseDown (event (gap, top + 5, false));
    EXPECT_EQ (value ("mod1_plfo_wp1"), 0.5f);

    // Press near the top of bar 1, then a fast move to bar 5 near the bottom: bars 2..4 keep theirs.
    panel.mouseDown (event (barCentreX (1), top + 2, false));
    // A fast mouse gives one event far away from the last. Only the bar under that event is set,
    // and the bars passed over are not filled in.
    panel.mouseDrag (event (barCentreX (5), bottom - 3, true));
    panel.mouseUp (event (barCentreX (5), bottom - 3, true));
    EXPECT_GT (value ("mod1_plfo_wp2"), 0.9f);
    EXPECT_LT (value ("mod1_plfo_wp6"), 0.1f);
    for (int k : { 3, 4, 5 })
        EXPECT_EQ (value ("mod1_plfo_wp" + juce::String (k)), 0.5f) << k;

    // Far right and above: bar 7 at its maximum.
    panel.mouseDown (event (barCentreX (6), top + 20, false));
    // Well outside the panel on both axes: X is held to the last bar and Y to the top, so bar 7
    // gets its maximum. Leaving the panel takes the place of a release here.
    panel.mouseDrag (event (1000, -300, true));
    panel.mouseExit (event (1000, -300, true));
    EXPECT_GT (value ("mod1_plfo_wp8"), 0.99f);
}

// Feeds the display by hand, so the sweep is tested without a timer or a running processor.
TEST_F (ModWindow, ProbLfoTraceSweepsAndRestarts)
{
    // Declared before the display, which can only refer to it because an atomic cannot be copied;
    // it has to outlive the display.
    std::atomic<float> level { 0.0f };
    VykProbLFO_WaveDispPanel d (level);
    d.setSize (200, 100);
    d.createImg (1.0f);
    // The counter is the index of the last step drawn, so it is still 0 after the first value. A
    // sweep thus covers steps 0 to 65, and the value after that starts again at 0.
    EXPECT_EQ (d.getStepCount(), 0u);
    EXPECT_NEAR (d.getTracePath().getBounds().getX(), 10.0f, 1e-3f);
    EXPECT_NEAR (d.getTracePath().getBounds().getY(), 11.0f, 1e-3f);
    for (int i = 0; i < 65; ++i)
        d.createImg (0.5f);
    EXPECT_EQ (d.getStepCount(), 65u);
    d.createImg (notANumber); // 66th step: a new sweep, drawn at the top
    EXPECT_EQ (d.getStepCount(), 0u);
    // The top is at Y 11 in this size, the same place as for the value 1.0 at the start.
    EXPECT_NEAR (d.getTracePath().getBounds().getY(), 11.0f, 1e-3f);
    // Not on screen: no timer.
    EXPECT_FALSE (d.isTimerRunning (0));
    VykProbLFO_WaveDispPanel tiny (level);
    tiny.createImg (0.3f); // 0 x 0 still renders
}

// First the controls and their visibility for every unit, then a separate display fed by hand.
TEST_F (ModWindow, SampleAndHoldControlsVisibilityAndTrace)
{
    openOn (0);
    for (int u = 0; u < 4; ++u)
    {
        auto& p = unitPanel (u).sahPanel;
        // Default waveform "Noise": phase, source rate and source sync hidden.
        EXPECT_EQ (p.waveBox.getSelectedItemIndex(), 4);
        EXPECT_FALSE (p.phaseKnob.isVisible());
        EXPECT_FALSE (p.srcRateKnob.isVisible());
        EXPECT_FALSE (p.srcSyncButton.isVisible());

        struct Case
        {
            const char* suffix;
            std::function<void()> act;
            float expected;
        };
        // The waveform is changed first because the source controls apply to a periodic wave only;
        // with index 1 chosen the phase knob has to be visible by the end of the loop.
        const Case cases[] = {
            { "_sah_srcwave", [&]
              { p.waveBox.setSelectedItemIndex (1); },
              1.0f },
            { "_sah_srcph", [&]
              { p.phaseKnob.setValue (0.3); },
              0.3f },
            { "_sah_srcrate", [&]
              { p.srcRateKnob.setValue (0.8); },
              0.8f },
            { "_sah_srcsync", [&]
              { click (p.srcSyncButton); },
              1.0f },
            { "_sah_dstrate", [&]
              { p.dstRateKnob.setValue (0.2); },
              0.2f },
            { "_sah_dstsync", [&]
              { click (p.dstSyncButton); },
              1.0f },
            { "_sah_smth", [&]
              { p.smoothKnob.setValue (0.6); },
              0.6f },
        };
        for (auto& c : cases)
        {
            c.act();
            vyktest::waitUntil ([&]
                                { return std::abs ((value (id (u, c.suffix))) - c.expected) <= 1e-3f; });
            EXPECT_NEAR (value (id (u, c.suffix)), c.expected, 1e-3f) << u << c.suffix;
        }
        EXPECT_TRUE (p.phaseKnob.isVisible());
        // The source and the destination have their own sync switches, and each rate knob shows
        // its own as a suffix. The next step turns off only the destination's.
        EXPECT_EQ (p.srcRateKnob.getTextValueSuffix(), "sync");
        hostSets (id (u, "_sah_dstsync"), 0.0f);
        vyktest::waitUntil ([&]
                            { return p.dstRateKnob.getTextValueSuffix() == ("nosync"); });
        EXPECT_EQ (p.dstRateKnob.getTextValueSuffix(), "nosync");
        hostSets (id (u, "_sah_srcwave"), 4.0f);
        vyktest::waitUntil ([&]
                            { return ! p.srcRateKnob.isVisible(); });
        EXPECT_FALSE (p.srcRateKnob.isVisible());
    }

    // Declared before the display that is built on it, so it is destroyed after it.
    SahData<float> data;
    VykSah_WaveDispPanel d (data);
    d.setSize (300, 100);
    d.pushValue (0.5f);
    d.pushValue (notANumber); // drawn at the top
    // Pushed values wait until this call, which draws all that are pending at once: two here and
    // 128 in the next one.
    d.handleWaveDisp();
    EXPECT_NEAR (d.getTracePath().getBounds().getY(), d.getTraceArea().getY(), 1e-3f);
    for (int i = 0; i < 128; ++i)
        d.pushValue (0.5f);
    d.handleWaveDisp();
    // The counter is an index from 0: 2 + 128 = 130 values end at 129, which fills the sweep. The
    // next value starts a new one at 0.
    EXPECT_EQ (d.getSweepCounter(), 129u);
    d.pushValue (0.5f);
    d.handleWaveDisp();
    EXPECT_EQ (d.getSweepCounter(), 0u);
}

// The slider's name picks the format and its suffix chooses between hertz and note lengths, so a
// renamed number box would lose its text.
TEST_F (ModWindow, NumberBoxTexts)
{
    struct Case
    {
        const char* name;
        const char* suffix;
        double v;
        const char* text;
    };
    // Percentages are cut towards zero: 0.2474 as an offset is -50.52 and reads -50%. Float error
    // must not cost a whole percent: 0.88f is slightly under 0.88 as a double, about 87.9999995
    // percent, and still has to read 88%. An offset is 2v - 1, so 0.25 gives -50% and 0.5 gives
    // 0%.
    const Case cases[] = {
        { "Rate", "nosync", 0.5, "0.447Hz" },
        { "Rate", "sync", 0.5, "1/2T" },
        { "LFO Rate", "sync", 1.0, "1/64" },
        { "LFO Rate", "", 0.0, "16/1" },
        { "SAH Rate", "nosync", 0.0, "0.01Hz" },
        // Whole percents reached, as the bound parameter's host text.
        { "Percent", "", 0.456, "45%" },
        { "Percent", "", 0.507, "50%" },
        { "Percent", "", 0.999, "99%" },
        { "Percent", "", 1.0, "100%" },
        { "Percent", "", 0.88f, "88%" },
        { "Offset", "", 0.25f, "-50%" },
        { "Offset", "", 0.5, "0%" },
        { "Offset", "", 0.0, "-100%" },
        { "Offset", "", 1.0, "100%" },
        { "Offset", "", 0.2474, "-50%" },
        { "Offset", "", 0.7474, "49%" },
        { "Offset", "", 0.645f, "29%" },
        { "Smth", "", 0.45, "Smth 45%" },
        { "Smth", "", 0.507, "Smth 50%" },
        { "Smth", "", 0.999, "Smth 99%" },
        { "Smth", "", 0.29f, "Smth 29%" },
        { "Other", "", 0.3, "" },
        { "Rate", "sync", (double) notANumber, "16/1" },
    };
    for (auto& c : cases)
        EXPECT_EQ (VykMod2_CLAF_NumbBoxSlider::textFor (c.name, c.suffix, c.v), c.text) << c.name << " " << c.v;
}

// The bad values go in through the saved state, the way a damaged session would deliver them, with
// the editor open on the unit concerned so that its controls take them up live.
TEST_F (ModWindow, BadValuesFromAStateStayInRange)
{
    openOn (1);
    juce::MemoryBlock block;
    proc->getStateInformation (block);
    // Starting from a real state keeps everything else valid; only the six attributes set below
    // are changed.
    auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    xml->setAttribute ("mod2_lfo_wave", "nan");
    xml->setAttribute ("mod2_lfo_rate", "-5");
    xml->setAttribute ("mod2_plfo_raterngmin", "inf");
    xml->setAttribute ("mod2_plfo_raterngmax", "7");
    xml->setAttribute ("mod2_sah_srcwave", "99");
    xml->setAttribute ("mod_unit2_type", "-3");
    juce::MemoryBlock bad;
    juce::AudioProcessor::copyXmlToBinary (*xml, bad);
    proc->setStateInformation (bad.getData(), (int) bad.getSize());
    // Controls may follow their parameters asynchronously, so they get time to settle before being
    // read.
    pumpMessages (100);

    auto& u = unitPanel (1);
    const int wave = u.lfoPanel.waveButtons.currentWave;
    EXPECT_TRUE (wave >= 0 && wave <= 7) << wave;
    // Counting the lit buttons catches both faults a bad index could cause: none lit, or more than
    // one.
    int lit = 0;
    for (auto& b : u.lfoPanel.waveButtons.buttons)
        lit += b.getToggleState() ? 1 : 0;
    EXPECT_EQ (lit, 1);
    EXPECT_GE (u.lfoPanel.rateKnob.getValue(), 0.0);
    for (double v : { u.probLfoPanel.rateRange.getMinValue(), u.probLfoPanel.rateRange.getMaxValue() })
        EXPECT_TRUE (std::isfinite (v) && v >= 0.0 && v <= 1.0) << v;
    // The lower bound matters as much as the upper one: a combo box reports -1 when nothing is
    // selected, and so does a tab bar without a current tab.
    EXPECT_TRUE (u.sahPanel.waveBox.getSelectedItemIndex() >= 0 && u.sahPanel.waveBox.getSelectedItemIndex() <= 4);
    EXPECT_TRUE (u.typeTabs.getCurrentTabIndex() >= 0 && u.typeTabs.getCurrentTabIndex() <= 4);
}

// Each setAttachments must return false if even one ID is absent, so that a mistyped ID is noticed
// instead of leaving a dead control.
TEST_F (ModWindow, AMissingParameterIsReportedNotSilentlyUnbound)
{
    // A parameter tree with only the first LFO wave: every editor reports the rest.
    struct Bare : vyktest::EmptyProcessor
    {
        // The null pointer means no undo manager. The parameter has the range 0 to 7, matching the
        // eight waves.
        Bare() : state (*this, nullptr, "bare", { std::make_unique<juce::AudioParameterFloat> ("mod1_lfo_wave", "w", 0.0f, 7.0f, 0.0f) }) {}
        juce::AudioProcessorValueTreeState state;
    } bare;

    // Supplies the data objects the panels are built on. It and the bare processor are declared
    // before the panels, so the panels and their attachments are destroyed first.
    VykmarQuill2_freeAudioProcessor p;
    VykMarq2_ModMainPanel strip (p.params().uiStateTree, p.modSigState);
    EXPECT_FALSE (strip.setAttachments (bare.state));
    LfoUnitPanel lfo (p.lfoData[0], 0);
    EXPECT_FALSE (lfo.setAttachments (bare.state, 0));
    // The counterpart to the failures around it: this control needs only the one ID that exists,
    // so it must report success.
    EXPECT_TRUE (lfo.waveButtons.setAttachment (bare.state, "mod1_lfo_wave"));
    VykMod_ProbLfoPanel plfo (p.probLfoData[0], 0);
    EXPECT_FALSE (plfo.setAttachments (bare.state, 0));
    VykMod_SahPanel sah (p.sahData[0], 0);
    EXPECT_FALSE (sah.setAttachment (bare.state, 0));
    VykMod_StepLfoPanel slfo (p.stepLfoData[0], 0);
    EXPECT_FALSE (slfo.setAttachments (bare.state, 0));
    VykMod2_MpePanel mpe (p.mpeData[0], 0);
    EXPECT_FALSE (mpe.setAttachment (bare.state, 0));
    // The whole unit editor, and the real tree has every ID of both.
    VykModUnitPanel unit (0, p.lfoData[0], p.probLfoData[0], p.stepLfoData[0], p.mpeData[0], p.sahData[0]);
    EXPECT_FALSE (unit.setAttachments (bare.state));
    // The same panels that just failed are bound again, so an incomplete attempt must not prevent
    // a later complete one.
    EXPECT_TRUE (slfo.setAttachments (p.params().getValueTreeState(), 0));
    EXPECT_TRUE (mpe.setAttachment (p.params().getValueTreeState(), 0));
}

// Dragged by its title bar as far out of the editor as the mouse goes, in every
// direction, the window keeps its whole title strip inside the editor, and reopens there.
TEST_F (ModWindow, DraggedAsFarOutAsPossibleTheTitleStripStaysInside)
{
    openOn (0);
    auto& window = seq().floatWindow;
    auto& e = *editor;
    // Events sent through the native peer take the normal route to the component under the
    // pointer, so the window's own dragging and limits are at work.
    auto* peer = e.getPeer();
    ASSERT_NE (peer, nullptr);
    auto mouse = [peer] (juce::Point<int> at, bool down)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(),
                                down ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
        // Lets the window handle each event before the next one is sent.
        pumpMessages (5);
    };
    auto titleStripInside = [&]
    {
        // Both rectangles must be in the editor's coordinates. Only the strip at the top is
        // tested, since the rest of the window may hang outside as long as it can still be
        // grabbed.
        const auto strip = window.getBounds().withHeight (window.getTitleBarHeight());
        return e.getLocalBounds().contains (strip);
    };
    // With a height of 0 the strip would be empty and the checks below would say nothing.
    ASSERT_GT (window.getTitleBarHeight(), 0);

    // Each drag starts where the one before ended, and the order leaves every one of them room to
    // move, which the check for a changed position relies on.
    for (const auto by : { juce::Point<int> (-4000, 0), juce::Point<int> (4000, 0), juce::Point<int> (0, -4000),
                           juce::Point<int> (0, 4000), juce::Point<int> (-4000, 4000), juce::Point<int> (4000, 4000) })
    {
        SCOPED_TRACE (by.toString());
        const auto before = window.getPosition();
        // Taken from the current position in every round. For a window at (100, 50) that is 300
        // wide with a title bar of 24, the grab point is (200, 62).
        const auto grab = before + juce::Point<int> (window.getWidth() / 3, window.getTitleBarHeight() / 2);
        // The display may be shared with other programs whose pointer moves reach this
        // window between the synthetic events and end the gesture early: drag again then.
        for (int attempt = 0; attempt < 5 && window.getPosition() == before; ++attempt)
        {
            mouse (grab, true);
            // A point halfway makes this a continuing drag and not a single jump to the end.
            mouse (grab + by / 2, true);
            mouse (grab + by, true);
            mouse (grab + by, false);
        }
        // Without this check, a drag that never took hold would pass, because an unmoved window is
        // still inside.
        EXPECT_NE (window.getPosition(), before) << "the drag did not move the window";
        EXPECT_TRUE (titleStripInside()) << window.getBounds().toString();

        seq().openModFloatWndw (0); // closed
        seq().openModFloatWndw (0); // and opened again
        pumpMessages (10);
        // Reopening may restore or recompute the position, so the strip is checked again after it.
        EXPECT_TRUE (titleStripInside()) << window.getBounds().toString();
    }
}
