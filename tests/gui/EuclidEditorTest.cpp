// The Euclid editor: row and page layout, bindings, the randomise buttons, and the rhythm
// display (ring geometry, pulses and rests, the running-step marks, taking the rhythms
// the engine publishes) alone and in a playing processor.
#include "tests/gui/SeqAreaTestSupport.h"
#include "tools/HeadlessHost.h"
#include "tests/support/WaitUntil.h"
#include <cmath>

using namespace vykseqtest;
using R = juce::Rectangle<int>;

namespace
{
struct EuclidEditor : public SeqAreaFixture
{
    VykMarq2_EuclidPanel& openEuclid()
    {
        auto& e = open();
        e.addToDesktop (0);
        e.setVisible (true);
        hostSets ("seq_mode", 5.0f);
        pumpMessages (20);
        return seq().euclidEditor();
    }
};

EuclidPattern makePattern (std::initializer_list<int> steps)
{
    EuclidPattern p;
    for (int s : steps)
        p.steps[(size_t) p.length++] = s;
    return p;
}

EuclidPattern allPulses (int n)
{
    EuclidPattern p;
    p.length = n;
    std::fill (p.steps.begin(), p.steps.begin() + n, 1);
    return p;
}

// A display of 400 x 400 on the desktop in the sequencer colours, with its own data model.
struct ShownDisplay
{
    ShownDisplay() : display (data, step)
    {
        display.setBounds (0, 0, 400, 400);
        display.colorSet = 1;
        display.colorMapping();
        display.addToDesktop (0);
        display.setVisible (true);
    }

    // Publishes as the engine does (unrotated) and lets the display take it.
    bool publish (const EuclidPatternSet& set)
    {
        EXPECT_TRUE (data.setTrkPatterns (set, { 0, 0, 0, 0 }));
        display.timerCallback (EuclidSeq_RhythmDispPanel::refreshTimer);
        return display.displayImage.isValid();
    }

    juce::Colour pixel (juce::Point<float> p) const
    {
        return display.displayImage.getPixelAt ((int) std::floor (p.x), (int) std::floor (p.y));
    }

    // Centre of position i of n on ring k.
    juce::Point<float> at (int k, int i, int n) const
    {
        const auto area = display.getLocalBounds().toFloat();
        return EuclidSeq_RhythmDispPanel::dotCentre (EuclidSeq_RhythmDispPanel::ringGeometry (area, k),
                                                     area.getCentre(), i, n);
    }

    EuclidSeqData data;
    juce::Value step { juce::var (-1) };
    EuclidSeq_RhythmDispPanel display;
};

void pressR (VykRndRstButton& b, juce::ModifierKeys mods)
{
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = mods;
    const juce::Point<float> p (2.0f, 2.0f);
    b.mouseDown (mouseAt (b, p, mods, p, false));
    juce::ModifierKeys::currentModifiers = saved;
}

::testing::AssertionResult near (juce::Point<float> a, juce::Point<float> b)
{
    if (a.getDistanceFrom (b) < 0.01f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a.toString() << " is not " << b.toString();
}
} // namespace

TEST_F (EuclidEditor, PageAndRowLayout)
{
    Proc p;
    VykMarq2_EuclidPanel page (p.euclidSeqData, p.stepPosValue);
    page.setSize (1000, 400);
    EXPECT_EQ (page.rhythmDisplay.getBounds(), R (597, 1, 402, 398));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ (page.rows[(size_t) k].getBounds(), R (0, 100 * k, 591, 100));
    bool self = true, children = true;
    page.rhythmDisplay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    using K = EuclidSeq_TrkCtrlPanel;
    auto& row = page.rows[1];
    row.setSize (600, 100);
    EXPECT_EQ (row.power.getBounds(), R (11, 11, 27, 27));
    EXPECT_EQ (row.randomButton.getBounds(), R (11, 63, 27, 27));
    const int xs[] = { 57, 133, 209, 285 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (row.knobs[(size_t) i].getBounds(), R (xs[i], 9, 69, 85));
    EXPECT_EQ (row.knobs[K::pshift].getBounds(), row.knobs[K::pitch].getBounds());
    EXPECT_EQ (row.relative.getBounds(), R (362, 14, 53, 23));
    EXPECT_EQ (row.rangeLabel.getBounds(), R (362, 41, 53, 18));
    EXPECT_EQ (row.rangeChoice.getBounds(), R (363, 64, 51, 24));
    EXPECT_EQ (row.knobs[K::velo].getBounds(), R (430, 9, 69, 85));
    EXPECT_EQ (row.knobs[K::gate].getBounds(), R (506, 9, 69, 85));
    EXPECT_TRUE (row.knobs[K::acc].getBounds().isEmpty());
    EXPECT_EQ (row.rowImage.getWidth(), 600);

    // Track 1 has no relative mode; no row shows the accent knob.
    EXPECT_EQ (page.rows[0].relative.getParentComponent(), nullptr);
    EXPECT_EQ (page.rows[0].knobs[K::pshift].getParentComponent(), nullptr);
    for (auto& r : page.rows)
        EXPECT_FALSE (r.knobs[K::acc].isShowing());

    // Narrower than 1.01 x its height: everything goes to the display.
    page.setSize (300, 400);
    EXPECT_EQ (page.rhythmDisplay.getBounds(), R (1, 1, 298, 398));
    EXPECT_EQ (page.rows[0].getWidth(), 0);
    for (auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 5, 3 } })
    {
        page.setSize (size.x, size.y);
        for (auto& r : page.rows)
        {
            EXPECT_GE (r.rowImage.getWidth(), 1);
            for (auto* c : r.getChildren())
                EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0);
        }
    }
}

TEST_F (EuclidEditor, RowsBindTheirTrackBothWays)
{
    auto& page = openEuclid();
    using K = EuclidSeq_TrkCtrlPanel;
    for (int t = 0; t < 4; ++t)
    {
        const auto base = "euclid_trk" + juce::String (t + 1);
        SCOPED_TRACE (base);
        auto& row = page.rows[(size_t) t];
        hostSets (base + "_steps", 9.0f);
        EXPECT_EQ (row.knobs[K::steps].knob.getValue(), 9.0);
        EXPECT_EQ (row.knobs[K::steps].knob.getTextFromValue (9.0), "10");
        hostSets (base + "_pulse_modsrc2", 3.0f);
        EXPECT_EQ (row.knobs[K::pulse].circle2.getModSrcVal(), 3.0);
        row.knobs[K::rotate].knob.setValue (4.0, juce::sendNotificationSync);
        EXPECT_EQ (value (base + "_rot"), 4.0f);
        EXPECT_EQ (row.knobs[K::pitch].knob.getTextFromValue (60.0), "C3");
        hostSets (base + "_onoff", 0.0f);
        EXPECT_FALSE (row.power.getToggleState());
        click (row.power);
        EXPECT_EQ (value (base + "_onoff"), 1.0f);
        hostSets (base + "_pmodrng", 3.0f);
        EXPECT_EQ (row.rangeChoice.getText(), "4oct");
        row.rangeChoice.setSelectedId (2, juce::sendNotificationSync);
        EXPECT_EQ (value (base + "_pmodrng"), 1.0f);
        if (t == 0)
            continue;

        // "Relative" chooses which note knob is shown.
        hostSets (base + "_prelmode", 1.0f);
        EXPECT_TRUE (row.knobs[K::pshift].isVisible());
        EXPECT_FALSE (row.knobs[K::pitch].isVisible());
        hostSets (base + "_pshift", -5.0f);
        EXPECT_EQ (row.knobs[K::pshift].knob.getValue(), -5.0);
        EXPECT_EQ (row.knobs[K::pshift].knob.getTextFromValue (-5.0), "-5st");
        click (row.relative);
        EXPECT_EQ (value (base + "_prelmode"), 0.0f);
        EXPECT_TRUE (row.knobs[K::pitch].isVisible());
        EXPECT_FALSE (row.knobs[K::pshift].isVisible());
    }
    // Values a state could bring: not finite or between the steps.
    auto& steps = page.rows[0].knobs[K::steps].knob;
    EXPECT_EQ (steps.getTextFromValue (std::nan ("")), "1");
    EXPECT_EQ (steps.getTextFromValue (1.9), "2");
    EXPECT_EQ (page.rows[0].knobs[K::pitch].knob.getTextFromValue (std::nan ("")), "C3");
}

TEST_F (EuclidEditor, RandomiseAndInitialiseOneTrack)
{
    auto& page = openEuclid();
    auto setTrack = [this] (int n, float steps, float pulse, float rot, float src)
    {
        const auto base = "euclid_trk" + juce::String (n);
        hostSets (base + "_steps", steps);
        hostSets (base + "_pulse", pulse);
        hostSets (base + "_rot", rot);
        hostSets (base + "_steps_modsrc1", src);
    };
    using M = juce::ModifierKeys;
    // Randomising track 3 leaves the other tracks alone; over a few presses its rhythm changes.
    for (int n = 1; n <= 4; ++n)
        setTrack (n, 15.0f, 15.0f, 15.0f, 2.0f);
    bool changed = false;
    for (int i = 0; i < 4 && ! changed; ++i)
    {
        pressR (page.rows[2].randomButton, M (M::leftButtonModifier));
        changed = value ("euclid_trk3_steps") != 15.0f || value ("euclid_trk3_pulse") != 15.0f;
    }
    EXPECT_TRUE (changed);
    EXPECT_LE (value ("euclid_trk3_pulse"), value ("euclid_trk3_steps"));
    EXPECT_EQ (value ("euclid_trk3_steps_modsrc1"), 2.0f); // a randomise keeps the slots
    for (int n : { 1, 2, 4 })
        EXPECT_EQ (value ("euclid_trk" + juce::String (n) + "_steps"), 15.0f);

    // A right click (or ctrl) on track 1 initialises it, slots included; the knobs follow.
    for (int mods : { (int) M::rightButtonModifier, M::leftButtonModifier | M::ctrlModifier })
    {
        setTrack (1, 3.0f, 2.0f, 1.0f, 2.0f);
        pressR (page.rows[0].randomButton, M (mods));
        EXPECT_EQ (value ("euclid_trk1_steps"), 15.0f);
        EXPECT_EQ (value ("euclid_trk1_pulse"), 3.0f);
        EXPECT_EQ (value ("euclid_trk1_rot"), 0.0f);
        EXPECT_EQ (value ("euclid_trk1_steps_modsrc1"), 0.0f);
        EXPECT_EQ (page.rows[0].knobs[0].knob.getValue(), 15.0);
    }
    EXPECT_EQ (value ("euclid_trk2_steps"), 15.0f);

    // A row outside the editor does nothing.
    EuclidSeq_TrkCtrlPanel loose (1);
    setTrack (2, 3.0f, 2.0f, 1.0f, 0.0f);
    pressR (loose.randomButton, M (M::rightButtonModifier));
    EXPECT_EQ (value ("euclid_trk2_steps"), 3.0f);
}

TEST (EuclidRhythmDisplay, RingGeometry)
{
    using D = EuclidSeq_RhythmDispPanel;
    const juce::Rectangle<float> area (0, 0, 400, 400);
    EXPECT_FLOAT_EQ (D::dotSize (400.0f), 16.8f);
    EXPECT_FLOAT_EQ (D::dotSize (20.0f), 2.0f); // never below 2
    const float guides[] = { 20.8f, 56.64f, 92.48f, 128.32f };
    const float sides[] = { 358.4f, 286.72f, 215.04f, 143.36f };
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE (k);
        const auto ring = D::ringGeometry (area, k);
        EXPECT_TRUE (near (ring.anchor, { 200.0f, 20.0f + 36.0f * (float) k }));
        EXPECT_NEAR (ring.guide.getX(), guides[k], 1e-3);
        EXPECT_NEAR (ring.guide.getWidth(), sides[k], 1e-3);
        // Radius 180, 144, 108, 72 about the centre; position 1 of 4 lies to the right.
        const float r = 180.0f - 36.0f * (float) k;
        EXPECT_TRUE (near (D::dotCentre (ring, area.getCentre(), 1, 4), { 200.0f + r, 200.0f }));
    }
    // Five steps: 0, 72, 144, 216 and 288 degrees clockwise from the top.
    const auto ring = D::ringGeometry (area, 0);
    for (int i = 0; i < 5; ++i)
    {
        const double a = juce::degreesToRadians (72.0 * i);
        EXPECT_TRUE (near (D::dotCentre (ring, area.getCentre(), i, 5),
                           { (float) (200.0 + 180.0 * std::sin (a)), (float) (200.0 - 180.0 * std::cos (a)) }));
    }
    // The rings of a tiny display shrink to nothing, never below 0.
    const auto tiny = D::ringGeometry ({ 0, 0, 4, 40 }, 3);
    EXPECT_EQ (tiny.bounds.getWidth(), 0.0f);
    EXPECT_GE (tiny.guide.getWidth(), 0.0f);
}

TEST (EuclidRhythmDisplay, PulsesAndRestsFromAPublishedPattern)
{
    VYK_REQUIRE_DISPLAY();
    ShownDisplay s;
    EXPECT_FALSE (s.display.displayImage.isValid()); // nothing before a publication
    EuclidPatternSet set { makePattern ({ 1, 0, 0, 1, 0, 0, 1, 0 }), allPulses (16), makePattern ({}), EuclidPattern() };
    set[3].length = 16; // sixteen rests
    ASSERT_TRUE (s.publish (set));

    const auto bg = s.display.bgColor;
    const auto colour = s.display.trackColour (0);
    EXPECT_EQ (colour, s.display.fixedColor (vykcolor::euclidTrackColors + 4));
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE (i);
        const bool pulse = i == 0 || i == 3 || i == 6; // 0, 135 and 270 degrees
        EXPECT_TRUE (vykgui::pixelNear (s.display.displayImage, (int) s.at (0, i, 8).x, (int) s.at (0, i, 8).y,
                                        pulse ? bg : colour.darker (0.5f), 4));
    }
    // The outline of the pulse at the top, in the track colour, 8.4 pixels from its centre.
    EXPECT_GT (vykgui::countPixels (s.display.displayImage, { 190, 10, 21, 21 }, colour, 60), 20);
    // Sixteen pulses on ring 2; sixteen rests on ring 4; an empty ring draws no dot.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_TRUE (vykgui::pixelNear (s.display.displayImage, (int) s.at (1, i, 16).x, (int) s.at (1, i, 16).y, bg, 4));
        EXPECT_TRUE (vykgui::pixelNear (s.display.displayImage, (int) s.at (3, i, 16).x, (int) s.at (3, i, 16).y,
                                        s.display.trackColour (3).darker (0.5f), 4));
    }
    EXPECT_LT (vykgui::colourDistance (s.pixel (s.at (2, 0, 1)), bg), 20); // only the faint guide
}

TEST (EuclidRhythmDisplay, RunningStepMarksEveryTrackInItsOwnLength)
{
    VYK_REQUIRE_DISPLAY();
    ShownDisplay s;
    const int lengths[] = { 16, 12, 5, 7 };
    ASSERT_TRUE (s.publish ({ allPulses (16), allPulses (12), allPulses (5), allPulses (7) }));
    const auto bg = s.display.bgColor;
    const auto mark = bg.interpolatedWith (juce::Colours::white, 0.5f);

    s.step = 17;
    vyktest::waitUntil ([&]
                        { return s.display.lastStep == 17; },
                        1000);
    EXPECT_EQ (s.display.lastStep, 17);
    const int expected[] = { 1, 5, 2, 3 };
    for (int k = 0; k < 4; ++k)
    {
        SCOPED_TRACE (k);
        for (int i = 0; i < lengths[k]; ++i)
        {
            const auto p = s.at (k, i, lengths[k]);
            EXPECT_TRUE (vykgui::pixelNear (s.display.displayImage, (int) p.x, (int) p.y, i == expected[k] ? mark : bg, 6));
        }
        // The picture without marks stays as it was.
        const auto p = s.at (k, expected[k], lengths[k]);
        EXPECT_TRUE (vykgui::pixelNear (s.display.staticImage, (int) p.x, (int) p.y, bg, 4));
    }
    // A rest gets a smaller mark; a new publication keeps the marks of the last step.
    EuclidPatternSet rests { EuclidPattern(), allPulses (12), allPulses (5), allPulses (7) };
    rests[0].length = 16;
    ASSERT_TRUE (s.publish (rests));
    const auto p = s.at (0, 1, 16);
    EXPECT_TRUE (vykgui::pixelNear (s.display.displayImage, (int) p.x, (int) p.y, s.display.trackColour (0).darker (0.5f).interpolatedWith (juce::Colours::white, 0.5f), 6));
    // 0.6 d wide only: 7 pixels out the picture is as it was.
    EXPECT_TRUE (vykgui::pixelNear (s.display.displayImage, (int) p.x + 8, (int) p.y,
                                    s.display.staticImage.getPixelAt ((int) p.x + 8, (int) p.y), 0));
    // No step: the marks go.
    s.step = -1;
    vyktest::waitUntil ([&]
                        { return s.display.lastStep == -1; },
                        1000);
    EXPECT_TRUE (vykgui::pixelNear (s.display.displayImage, (int) s.at (1, 5, 12).x, (int) s.at (1, 5, 12).y, bg, 4));
}

TEST (EuclidRhythmDisplay, TakesPublicationsOnlyWhenShowingAndMarked)
{
    VYK_REQUIRE_DISPLAY();
    ShownDisplay s;
    const EuclidPatternSet first { allPulses (3), allPulses (4), allPulses (5), allPulses (6) };
    ASSERT_TRUE (s.publish (first));
    // After the swap the model holds the display's previous lists (the initial sixteen 1s).
    EXPECT_EQ (s.data.published.access ([] (const EuclidPatternSet& p)
                                        { return p[0].length; }),
               16);
    EXPECT_EQ (s.display.patterns[2].length, 5);
    EXPECT_FALSE (s.data.published.isNew());

    // A second refresh with nothing published changes nothing.
    const auto before = s.display.displayImage;
    s.display.timerCallback (EuclidSeq_RhythmDispPanel::refreshTimer);
    EXPECT_TRUE (s.display.displayImage == before);

    // Hidden: a publication waits in the model, and is taken once the display shows again.
    s.display.setVisible (false);
    EXPECT_FALSE (s.display.isTimerRunning (EuclidSeq_RhythmDispPanel::refreshTimer));
    ASSERT_TRUE (s.data.setTrkPatterns ({ allPulses (9), allPulses (4), allPulses (5), allPulses (6) }, { 0, 0, 0, 0 }));
    s.display.timerCallback (EuclidSeq_RhythmDispPanel::refreshTimer);
    EXPECT_TRUE (s.data.published.isNew());
    EXPECT_EQ (s.display.patterns[0].length, 3);
    s.display.setVisible (true);
    EXPECT_TRUE (s.display.isTimerRunning (EuclidSeq_RhythmDispPanel::refreshTimer));
    vyktest::waitUntil ([&]
                        { return s.display.patterns[0].length == 9; },
                        2000); // the display's own timer
    EXPECT_EQ (s.display.patterns[0].length, 9);

    // A new display asks the engine for a fresh publication.
    for (auto& dirty : s.data.trkPatternDirty)
        dirty.store (false);
    {
        EuclidSeq_RhythmDispPanel another (s.data, s.step);
        for (auto& dirty : s.data.trkPatternDirty)
            EXPECT_TRUE (dirty.load());
    }

    // A display destroyed with a publication waiting leaves it to the next display.
    ASSERT_TRUE (s.data.setTrkPatterns ({ allPulses (2), allPulses (4), allPulses (5), allPulses (6) }, { 0, 0, 0, 0 }));
    {
        EuclidSeq_RhythmDispPanel gone (s.data, s.step);
    }
    EXPECT_TRUE (s.data.published.isNew());
    s.display.timerCallback (EuclidSeq_RhythmDispPanel::refreshTimer);
    EXPECT_EQ (s.display.patterns[0].length, 2);
}

TEST_F (EuclidEditor, RingsFollowThePlayingEngine)
{
    VYK_REQUIRE_DISPLAY();
    auto& page = openEuclid();
    auto& display = page.rhythmDisplay;
    // Before anything plays: the rhythms of the values the editor was opened with
    // (track 1: 16 steps, 4 pulses; track 2: 8 steps, 2 pulses, rotated by 2).
    ASSERT_TRUE (display.displayImage.isValid());
    EXPECT_EQ (display.patterns[0].length, 16);
    EXPECT_EQ (display.patterns[1].length, 8);
    EXPECT_EQ (display.patterns[1].steps[2], 1);
    EXPECT_EQ (EuclidSeq_RhythmDispPanel::rhythmFor (3.0, 1.0, 1.0), makePattern ({ 0, 1, 0, 1 }));
    EXPECT_EQ (EuclidSeq_RhythmDispPanel::rhythmFor (std::nan (""), 40.0, -3.0).length, 1);
    ASSERT_TRUE (display.isShowing());
    EXPECT_TRUE (display.isTimerRunning (EuclidSeq_RhythmDispPanel::refreshTimer));

    auto play = [this] (double seconds)
    {
        vykhost::Options o;
        o.lengthSeconds = seconds;
        o.messageLoopMsPerBlock = 2;
        vykhost::render (*proc, o);
        pumpMessages (50);
        // The display takes the last publication on its own timer.
        vyktest::waitUntil ([this]
                            { return ! proc->euclidSeqData.published.isNew(); },
                            2000);
    };
    auto pulses = [] (const EuclidPattern& p)
    { return (int) std::count (p.steps.begin(), p.steps.begin() + p.length, 1); };

    hostSets ("euclid_trk1_steps", 7.0f); // 8 steps
    hostSets ("euclid_trk1_pulse", 2.0f); // 3 pulses
    hostSets ("euclid_trk1_rot", 0.0f);
    play (1.0);
    ASSERT_TRUE (display.displayImage.isValid());
    const auto unrotated = display.patterns[0];
    EXPECT_EQ (unrotated.length, 8);
    EXPECT_EQ (pulses (unrotated), 3);
    EXPECT_EQ (unrotated.steps[0], 1);

    // Steps, pulses and rotation changes reach the rings once the engine published them.
    hostSets ("euclid_trk1_rot", 1.0f);
    play (0.5);
    EXPECT_EQ (display.patterns[0].steps[1], 1);
    EXPECT_EQ (display.patterns[0].steps[0], unrotated.steps[7]);
    hostSets ("euclid_trk2_steps", 11.0f);
    hostSets ("euclid_trk2_pulse", 11.0f);
    play (0.5);
    EXPECT_EQ (display.patterns[1].length, 12);
    EXPECT_EQ (pulses (display.patterns[1]), 12);

    // The marks follow the running step.
    const int last = (int) proc->stepPosValue.getValue();
    vyktest::waitUntil ([&]
                        { return display.lastStep == last; },
                        1000);
    EXPECT_GT (last, 4);
    EXPECT_EQ (display.lastStep, last);
    const auto p = EuclidSeq_RhythmDispPanel::dotCentre (
        EuclidSeq_RhythmDispPanel::ringGeometry (display.getLocalBounds().toFloat(), 1),
        display.getLocalBounds().toFloat().getCentre(), last % 12, 12);
    EXPECT_GT (display.displayImage.getPixelAt ((int) p.x, (int) p.y).getBrightness(),
               display.staticImage.getPixelAt ((int) p.x, (int) p.y).getBrightness() + 0.2f);

    // Hiding the page stops the refresh.
    hostSets ("seq_mode", 4.0f);
    vyktest::waitUntil ([&]
                        { return ! display.isShowing(); },
                        1000);
    EXPECT_FALSE (display.isTimerRunning (EuclidSeq_RhythmDispPanel::refreshTimer));
}
