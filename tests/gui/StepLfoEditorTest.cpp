/*
 * Drives a sixteen-step LFO editor on a live processor and checks the outcome mainly in the
 * processor's parameters, with a few checks on rendered signal, saved files and painted pixels.
 * The fixture opens the plug-in's editor and adds one frame per modulation unit to it, both
 * working on the processor's own step data. A typical test writes parameters, acts on a panel and
 * reads the parameters back. Panels catch up with parameters through the message loop, so tests
 * pump messages or wait before relying on what a panel shows. Presets pass through a folder, a
 * file choice and a clipboard supplied by the test services.
 */
#include "tests/gui/EditorTestSupport.h"
#include "gui/modulation/StepLfoEditor.h"
#include "gui/modulation/ModPresetFiles.h"
#include "tools/HeadlessHost.h"
#include <thread>

using namespace vykgui;

namespace
{
// Gives the plain value, such as shape 12, by converting the stored 0..1 value with the
// parameter's own range. An id that is not found gives -1.
float param (Proc& p, const juce::String& id)
{
    auto* rp = vykhost::findParameter (p, id);
    return rp == nullptr ? -1.0f : rp->convertFrom0to1 (rp->getValue());
}

// The source component is null, so a panel under test has only the description and the point to
// judge a drop by.
juce::DragAndDropTarget::SourceDetails drag (const juce::String& description, juce::Point<int> at)
{
    return { juce::var (description), nullptr, at };
}

struct StepLfoEditor : EditorFixture
{
    // The editor has to be open before the frames can become its children. The preset folder lies
    // under the test root, so saving and listing touch nothing outside it.
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        folder = vyktest::TestServices::current().root.getChildFile ("slfo presets");
        folder.createDirectory();
        proc->settings().stepLfoPresetFolder = folder.getFullPathName();
        for (int u = 0; u < 2; ++u)
        {
            frames[u] = std::make_unique<VykMod_StepLfoPanel> (proc->stepLfoData[(size_t) u], u);
            // Keeps the random generator from being seeded afresh, so the seeds a test sets stay
            // in force and its runs repeat.
            frames[u]->reseedFromSystem = false;
            // addChildComponent adds the frame without making it visible.
            editor->addChildComponent (*frames[u]);
            frames[u]->setAttachments (proc->params().getValueTreeState(), u);
            frames[u]->setSize (800, 400);
        }
        pumpMessages (100);
    }

    // The frames are children of the editor and work on the processor's step data, so they are
    // destroyed before the base class takes those down.
    void TearDown() override
    {
        for (auto& f : frames)
            f.reset();
        EditorFixture::TearDown();
    }

    VykMod_StepLfoPanel& f() { return *frames[0]; }
    // The start counts from 0 and the size is the number of steps less one: (0, 3) covers steps 1
    // to 4. A window running past step 16 continues at step 1, so (13, 3) covers 14, 15, 16 and 1.
    void window (int start, int size)
    {
        vykhost::setParameter (*proc, "mod1_slfo_start", (float) start);
        vykhost::setParameter (*proc, "mod1_slfo_size", (float) size);
        pumpMessages (100);
    }
    void lock (int step, bool on)
    {
        vykhost::setParameter (*proc, "mod1_slfo_lk" + juce::String (step), on ? 1.0f : 0.0f);
        // The lock row's buttons follow the parameter at once; the lists the drops and
        // edits read are refreshed from them a moment later.
        const auto k = (size_t) step - 1;
        // The frame and its bar panel each keep a list, and both must show the new state before a
        // test goes on, because drops and edits do not all read the same one.
        ASSERT_TRUE (vyktest::waitUntil ([&]
                                         { return f().lockList[k] == on && f().stepPanel.lockList[k] == on; }));
    }
    // The unit counts from 1, as in the parameter names, while the result counts from 0, so entry
    // 0 is step 1.
    std::vector<float> values (int unit = 1)
    {
        std::vector<float> v;
        for (int k = 1; k <= 16; ++k)
            v.push_back (param (*proc, "mod" + juce::String (unit) + "_slfo_vl" + juce::String (k)));
        return v;
    }
    // Gives the steps 0.05, 0.10 and so on up to 0.80. All sixteen differ and none is 0 or 1, so a
    // moved, cleared or clamped step stands out.
    void setValues()
    {
        for (int k = 1; k <= 16; ++k)
            vykhost::setParameter (*proc, "mod1_slfo_vl" + juce::String (k), (float) k / 20.0f);
    }

    juce::File folder;
    std::unique_ptr<VykMod_StepLfoPanel> frames[2];
};
} // namespace

TEST (StepLfoGeometry, ColumnsPaletteAndPairs)
{
    VykStepLfo_StepPanel bars (0);
    bars.setSize (700, 100);
    ASSERT_EQ (bars.columnRects.size(), 16);
    // Columns of 41 pixels with gaps of 2 repeat every 43. The last one ends at 7 + 43 * 15 + 41 =
    // 693, which leaves the same 7 pixels on the right as on the left.
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ (bars.columnRects[k], juce::Rectangle<int> (7 + 43 * k, 0, 41, 100)) << k;
    bars.setSize (49, 100);
    // At 49 pixels the columns are down to one pixel each. One pixel less and the list is empty
    // instead of holding columns without width, so code that indexes it has to check the count
    // first.
    ASSERT_EQ (bars.columnRects.size(), 16);
    EXPECT_EQ (bars.columnRects[0].getWidth(), 1);
    bars.setSize (48, 100);
    EXPECT_TRUE (bars.columnRects.isEmpty());

    VykStepLfo_WaveSelectPanel2 palette (0);
    palette.setSize (135, 20);
    // The buttons stand side by side without gaps, 10 pixels each from x 2, so button 12 starts at
    // 122.
    EXPECT_EQ (palette.shapeButtons[0].getBounds(), juce::Rectangle<int> (2, 0, 10, 20));
    EXPECT_EQ (palette.shapeButtons[12].getX(), 2 + 12 * 10);

    struct Case
    {
        int w;
        juce::Rectangle<int> r, c;
    };
    // The clear button always ends at the pair's right edge and takes the odd pixel: at 51 the
    // widths are 24 and 25. At 10 the gap shrinks from two pixels to one, leaving 4 and 5.
    for (const auto& c : { Case { 50, { 0, 0, 24, 10 }, { 26, 0, 24, 10 } }, Case { 51, { 0, 0, 24, 10 }, { 26, 0, 25, 10 } },
                           Case { 10, { 0, 0, 4, 10 }, { 5, 0, 5, 10 } } })
    {
        VykMod_RndRstButton pair;
        pair.setSize (c.w, 10);
        EXPECT_EQ (pair.randomizeButton.getBounds(), c.r) << c.w;
        EXPECT_EQ (pair.clearButton.getBounds(), c.c) << c.w;
    }
}

TEST_F (StepLfoEditor, DropsRespectLocksAndGapsButNotDimming)
{
    auto& bars = f().stepPanel;
    // The rectangles are indexed by step below, so the test stops here if the panel was too narrow
    // to have any.
    ASSERT_EQ (bars.columnRects.size(), 16);
    window (0, 3); // steps 1..4 undimmed
    const auto centre = [&bars] (int step)
    { return bars.columnRects[step - 1].getCentre(); };

    // The number at the end of the description is the shape that gets stored, here 4 for step 3.
    bars.itemDropped (drag ("steplfo4", centre (3)));
    EXPECT_EQ (param (*proc, "mod1_slfo_w3"), 4.0f);
    // The parameter changes at once but the bar's suffix follows later. The wait only allows time
    // for that; the expectation after it is the real check and reports the text it found.
    vyktest::waitUntil ([&]
                        { return bars.stepBars[2].getTextValueSuffix() == ("4"); });
    EXPECT_EQ (bars.stepBars[2].getTextValueSuffix(), "4");

    lock (5, true);
    bars.itemDropped (drag ("steplfo2", centre (5)));
    // The locked step keeps shape 12, the value an untouched or cleared step holds.
    EXPECT_EQ (param (*proc, "mod1_slfo_w5"), 12.0f);

    // The 2-pixel gap between steps 7 and 8, and an unknown description.
    bars.itemDropped (drag ("steplfo1", { bars.columnRects[6].getRight(), 10 }));
    // A rectangle's right edge is the first pixel beyond it, so this drop fell between the columns
    // and neither neighbour may take it.
    EXPECT_EQ (param (*proc, "mod1_slfo_w7"), 12.0f);
    EXPECT_EQ (param (*proc, "mod1_slfo_w8"), 12.0f);
    // Both drags point at a valid column, so only the description can be the reason for refusing
    // them.
    EXPECT_FALSE (bars.isInterestedInDragSource (drag ("steplfo13", centre (1))));
    EXPECT_FALSE (bars.isInterestedInDragSource (drag ("Mod1", centre (1))));

    // A dimmed step outside the window still takes a drop.
    EXPECT_FALSE (bars.stepBars[9].isEnabled());
    bars.itemDropped (drag ("steplfo0", centre (10)));
    EXPECT_EQ (param (*proc, "mod1_slfo_w10"), 0.0f);
}

TEST_F (StepLfoEditor, ShiftRotatesEveryRowInsideAWrappingWindow)
{
    setValues();
    window (13, 3); // steps 14, 15, 16, 1
    // The off state in step 16 and the rate in step 1 mark two further rows, to show that they
    // rotate together with the values.
    vykhost::setParameter (*proc, "mod1_slfo_on16", 0.0f);
    vykhost::setParameter (*proc, "mod1_slfo_m1_r1", 7.0f);
    const auto before = values();

    f().controlPanel.shiftLeftButton.triggerClick();
    // triggerClick posts the click as a message, so nothing has moved until the loop runs.
    pumpMessages (20);
    auto after = values();
    // Steps 14, 15, 16 and 1 held 0.70, 0.75, 0.80 and 0.05 and now hold 0.75, 0.80, 0.05 and
    // 0.70: each takes its right neighbour's value and the last takes the first's.
    EXPECT_EQ (after[13], before[14]);
    EXPECT_EQ (after[14], before[15]);
    EXPECT_EQ (after[15], before[0]);
    EXPECT_EQ (after[0], before[13]);
    // Indices 1 to 12 are steps 2 to 13, which lie outside the window and must not move.
    for (int k = 1; k < 13; ++k)
        EXPECT_EQ (after[(size_t) k], before[(size_t) k]) << k;
    // The marks moved one step to the left too, from 16 to 15 and, across the wrap, from 1 to 16.
    EXPECT_EQ (param (*proc, "mod1_slfo_on15"), 0.0f);
    EXPECT_EQ (param (*proc, "mod1_slfo_m1_r16"), 7.0f);

    f().controlPanel.shiftRightButton.triggerClick();
    vyktest::waitUntil ([&]
                        { return values() == before; });
    EXPECT_EQ (values(), before);

    // A window of one step stays as it is.
    window (4, 0);
    f().controlPanel.shiftLeftButton.triggerClick();
    EXPECT_EQ (values(), before);
}

TEST_F (StepLfoEditor, RandomiseAndClearTouchOnlyUnlockedWindowSteps)
{
    setValues();
    window (14, 3); // steps 15, 16, 1, 2
    lock (16, true);
    const auto before = values();
    // Fixed seeds make the outcome the same on every run. Target 0 is the value row; true
    // randomises it and false, used further down, clears it.
    for (int seed = 1; seed <= 20; ++seed)
    {
        f().randomizer.random.setSeed (seed);
        f().trigRdnRst (0, true, 1.0f);
    }
    const auto after = values();
    for (int k = 0; k < 16; ++k)
    {
        // Step 16 lies inside the window but is locked, so it is left out here and expected to
        // keep its value like the steps outside.
        const bool inWindow = k == 14 || k == 0 || k == 1;
        if (inWindow)
            EXPECT_NE (after[(size_t) k], before[(size_t) k]) << k;
        else
            EXPECT_EQ (after[(size_t) k], before[(size_t) k]) << k;
        EXPECT_TRUE (after[(size_t) k] >= 0.0f && after[(size_t) k] <= 1.0f);
    }

    // Every row is first moved away from its cleared state, so a step that was cleared cannot be
    // mistaken for one that was skipped.
    for (int k = 1; k <= 16; ++k)
    {
        vykhost::setParameter (*proc, "mod1_slfo_w" + juce::String (k), 3.0f);
        vykhost::setParameter (*proc, "mod1_slfo_on" + juce::String (k), 0.0f);
        vykhost::setParameter (*proc, "mod1_slfo_m1_r" + juce::String (k), 9.0f);
        vykhost::setParameter (*proc, "mod1_slfo_m2_r" + juce::String (k), 0.9f);
    }
    // The four targets between them cover the values, the shapes, the on/off states and both rate
    // rows.
    for (int t = 0; t < 4; ++t)
        f().trigRdnRst (t, false, 1.0f);
    pumpMessages (20);
    for (int k = 1; k <= 16; ++k)
    {
        const bool touched = k == 15 || k == 1 || k == 2;
        const auto n = juce::String (k);
        // Cleared steps read value 0, shape 12, switched on, first rate 0 and second rate 0.5.
        // Steps outside the window and the locked step 16 keep what the loop above gave them.
        EXPECT_EQ (param (*proc, "mod1_slfo_vl" + n) == 0.0f, touched || before[(size_t) k - 1] == 0.0f) << k;
        EXPECT_EQ (param (*proc, "mod1_slfo_w" + n), touched ? 12.0f : 3.0f) << k;
        EXPECT_EQ (param (*proc, "mod1_slfo_on" + n), touched ? 1.0f : 0.0f) << k;
        EXPECT_EQ (param (*proc, "mod1_slfo_m1_r" + n), touched ? 0.0f : 9.0f) << k;
        EXPECT_NEAR (param (*proc, "mod1_slfo_m2_r" + n), touched ? 0.5f : 0.9f, 1e-4f) << k;
    }
    // A target without a row has to be ignored; getting past this call is the whole check.
    f().trigRdnRst (7, true, 1.0f); // no such target
}

TEST_F (StepLfoEditor, PaintedPatternPlays)
{
    auto& bars = f().stepPanel;
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Both the event component and the original component are the bar panel, so the points are in
    // its coordinates, the same ones columnRects uses.
    auto event = [&] (juce::Point<int> p)
    {
        return juce::MouseEvent (source, p.toFloat(), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0,
                                 0, 0, 0, &bars, &bars, juce::Time::getCurrentTime(), p.toFloat(),
                                 juce::Time::getCurrentTime(), 1, false);
    };
    // Paint every bar to 80 % of its height, dragging from step 1 across to step 16.
    const int y = bars.columnRects[0].getY() + (int) (0.2 * bars.columnRects[0].getHeight());
    // The vertical axis runs downwards, so a point 20 % below the top edge stands for a value of
    // 0.8.
    bars.mouseDown (event ({ bars.columnRects[0].getCentreX(), y }));
    for (int k = 1; k < 16; ++k)
        bars.mouseDrag (event ({ bars.columnRects[k].getCentreX(), y }));
    // The pointer sits on a whole pixel, so the value read from it may be slightly off 0.8.
    for (float v : values())
        EXPECT_NEAR (v, 0.8f, 0.02f);

    vykhost::Options o;
    o.lengthSeconds = 0.5;
    // With every bar at the same height the expected signal is level, so the value left at the end
    // of the render does not depend on which step was playing.
    o.params = { { "mod_unit1_onoff", 1.0f }, { "mod_unit1_type", 2.0f } };
    vykhost::render (*proc, o);
    EXPECT_NEAR (proc->modSigState.get (0), 0.8f, 0.05f);

    // A second render with the bars cleared shows that the signal follows them and that 0.8 was
    // not there by chance.
    f().trigRdnRst (0, false, 1.0f);
    vykhost::render (*proc, o);
    EXPECT_LT (proc->modSigState.get (0), 0.02f);
}

TEST_F (StepLfoEditor, PresetsSaveListAndLoadAndCopyPasteBetweenUnits)
{
    setValues();
    // One marked value in each row and in the strip below, so anything left out by the save, the
    // load or the copy would show.
    vykhost::setParameter (*proc, "mod1_slfo_w2", 5.0f);
    vykhost::setParameter (*proc, "mod1_slfo_lk3", 1.0f);
    vykhost::setParameter (*proc, "mod1_slfo_on4", 0.0f);
    vykhost::setParameter (*proc, "mod1_slfo_m1_r5", 11.0f);
    vykhost::setParameter (*proc, "mod1_slfo_spd", 3.0f);
    vykhost::setParameter (*proc, "mod1_slfo_start", 2.0f);
    vykhost::setParameter (*proc, "mod1_slfo_stepratemode", 1.0f);
    // Switching the step rate mode brings up the rate knobs, but only some time after the
    // parameter has changed.
    vyktest::waitUntil ([&]
                        { return f().ratePanel.rateKnobs[0].isVisible(); });
    EXPECT_TRUE (f().ratePanel.rateKnobs[0].isVisible());

    // Save as, then parse the file.
    vyktest::TestServices::current().nextChosenFile = folder.getChildFile ("Pattern");
    f().presetMenuHandler (vykmodpresets::saveAsId);
    // The name was chosen without an extension; saving adds it.
    const auto file = folder.getChildFile ("Pattern.vykrillo3");
    auto xml = juce::XmlDocument::parse (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "rillo3");
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "Pattern");
    // The order of the five children is part of the format and is checked along with their names.
    ASSERT_EQ (xml->getNumChildElements(), 5);
    const char* tags[] = { "stepwave", "steplock", "steprate", "steponoff", "numbsliders" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (xml->getChildElement (i)->getTagName(), tags[i]);
    EXPECT_EQ (xml->getChildElement (0)->getStringAttribute ("wf_wave2"), "5");
    EXPECT_NEAR (xml->getChildElement (0)->getDoubleAttribute ("wf_step3"), 0.15, 1e-6);
    EXPECT_EQ (xml->getChildElement (1)->getIntAttribute ("lock_step3"), 1);
    // The file stores this rate one higher than the parameter, 12 for 11, and loading takes the
    // one off again, as the check after the load shows.
    EXPECT_EQ (xml->getChildElement (2)->getIntAttribute ("rate_mode1_step5"), 12);
    EXPECT_EQ (xml->getChildElement (3)->getIntAttribute ("onoff_step4"), 0);
    EXPECT_EQ (xml->getChildElement (4)->getIntAttribute ("spd"), 3);
    EXPECT_EQ (xml->getChildElement (4)->getDoubleAttribute ("start"), 2.0);

    // Change things, list the folder and load the preset back.
    for (int t = 0; t < 4; ++t)
        f().trigRdnRst (t, false, 1.0f);
    // A value other than the saved 3, so finding 3 again proves that the load wrote it.
    vykhost::setParameter (*proc, "mod1_slfo_spd", 9.0f);
    // Building the menu is what fills presetPaths. Menu ids count up from firstPresetId in the
    // order of that list, so it has to be built before an entry can be chosen.
    f().getMyPresetMenu();
    ASSERT_EQ (f().presetPaths.size(), 1);
    f().presetMenuHandler (vykmodpresets::firstPresetId);
    EXPECT_EQ (param (*proc, "mod1_slfo_w2"), 5.0f);
    EXPECT_EQ (param (*proc, "mod1_slfo_spd"), 3.0f);
    EXPECT_EQ (param (*proc, "mod1_slfo_m1_r5"), 11.0f);
    EXPECT_EQ (f().presetNameValue.toString(), "Pattern");

    // Copy unit 1, paste into unit 2: the same pattern on unit 2's parameters.
    f().presetMenuHandler (vykmodpresets::copyId);
    // The pattern travels from one frame to the other as clipboard text, and the paste writes to
    // the parameters of the frame that receives it.
    frames[1]->presetMenuHandler (vykmodpresets::pasteId);
    vyktest::waitUntil ([&]
                        { return values (2) == values (1); });
    EXPECT_EQ (values (2), values (1));
    // Compares the marked settings unit by unit, since values() covers only the bar heights.
    for (auto* id : { "_slfo_w2", "_slfo_lk3", "_slfo_on4", "_slfo_m1_r5", "_slfo_spd", "_slfo_start", "_slfo_stepratemode" })
        EXPECT_EQ (param (*proc, "mod2" + juce::String (id)), param (*proc, "mod1" + juce::String (id))) << id;
}

TEST_F (StepLfoEditor, BadClipboardTextLoadsWithinBoundsOrChangesNothing)
{
    setValues();
    const auto before = values();
    auto& clip = vyktest::TestServices::current().clipboard;
    // Text that is not XML, no text at all, and XML cut off in the middle of an attribute: each
    // must leave all sixteen values as they were.
    for (const auto* text : { "plain words", "", "<steplfo><stepwave wf_step1=" })
    {
        clip = text;
        f().presetMenuHandler (vykmodpresets::pasteId);
        EXPECT_EQ (values(), before) << text;
    }

    // Three children only: on/off row and strip untouched; bad numbers fall back or clamp.
    vykhost::setParameter (*proc, "mod1_slfo_on1", 0.0f);
    // Values that a reset would not leave behind, so a load that wrote defaults for the absent
    // children would be noticed.
    vykhost::setParameter (*proc, "mod1_slfo_spd", 4.0f);
    // The root is named "x", so a paste does not depend on the root's name. The numbers try each
    // way out: nan gives 0 for a value and 0.5 for the second rate, 1e300 clamps to 1, shape 99 to
    // 12, -inf to 0 and rate 1e9 to 25, while an infinite lock reads as unlocked.
    clip = "<x presetname=\"q\"><stepwave wf_step1=\"nan\" wf_step2=\"1e300\" wf_wave1=\"99\" wf_wave2=\"-inf\"/>"
           "<steplock lock_step1=\"inf\"/><steprate rate_mode1_step1=\"1e9\" rate_mode2_step1=\"nan\"/></x>";
    f().presetMenuHandler (vykmodpresets::pasteId);
    // Waits for all the results together; the separate checks below then tell which one is wrong
    // if the wait runs out.
    vyktest::waitUntil ([&]
                        { return param (*proc, "mod1_slfo_vl1") == 0.0f && param (*proc, "mod1_slfo_vl2") == 1.0f && param (*proc, "mod1_slfo_w1") == 12.0f && param (*proc, "mod1_slfo_w2") == 0.0f && param (*proc, "mod1_slfo_lk1") == 0.0f && param (*proc, "mod1_slfo_m1_r1") == 25.0f && std::abs (param (*proc, "mod1_slfo_m2_r1") - 0.5f) <= 1e-4f && param (*proc, "mod1_slfo_on1") == 0.0f && param (*proc, "mod1_slfo_spd") == 4.0f && (f().presetNameValue.toString()) == ("q"); });
    EXPECT_EQ (param (*proc, "mod1_slfo_vl1"), 0.0f);
    EXPECT_EQ (param (*proc, "mod1_slfo_vl2"), 1.0f);
    EXPECT_EQ (param (*proc, "mod1_slfo_w1"), 12.0f);
    EXPECT_EQ (param (*proc, "mod1_slfo_w2"), 0.0f);
    EXPECT_EQ (param (*proc, "mod1_slfo_lk1"), 0.0f);
    EXPECT_EQ (param (*proc, "mod1_slfo_m1_r1"), 25.0f);
    EXPECT_NEAR (param (*proc, "mod1_slfo_m2_r1"), 0.5f, 1e-4f);
    EXPECT_EQ (param (*proc, "mod1_slfo_on1"), 0.0f);
    EXPECT_EQ (param (*proc, "mod1_slfo_spd"), 4.0f);
    EXPECT_EQ (f().presetNameValue.toString(), "q");
}

TEST_F (StepLfoEditor, DrawsBackgroundBarsAndDimmedSteps)
{
    setValues();
    // Steps 1 to 8 are in the window, so step 16 is drawn dimmed and must still show its filled
    // bar.
    window (0, 7);
    auto image = renderAndSave (f(), 800, 400, "steplfo-editor");
    const auto background = f().fixedColor (vykcolor::panelBackground);
    const auto& bars = f().stepPanel;
    // columnRects is relative to the bar panel while the image shows the whole frame, so the
    // panel's position is added before any pixel is picked.
    const auto origin = bars.getPosition();
    // The frame's margin shows the panel background.
    EXPECT_TRUE (pixelNear (image, 1, 1, background));
    // Step 16 (value 0.8) is filled near its bottom; the top of step 2 (value 0.1) is not.
    // (Step 1 carries the running-step highlight.)
    const auto c16 = bars.columnRects[15].translated (origin.x, origin.y);
    const auto c2 = bars.columnRects[1].translated (origin.x, origin.y);
    // The samples lie three pixels in from the corners, clear of the column's edge. With a value
    // of 0.1 only the lowest tenth of step 2 is filled, so its top still shows the background.
    EXPECT_FALSE (pixelNear (image, c16.getX() + 3, c16.getBottom() - 3, f().fixedColor (vykcolor::tabBackground), 6));
    EXPECT_TRUE (pixelNear (image, c2.getX() + 3, c2.getY() + 3, f().fixedColor (vykcolor::tabBackground), 6));
}

TEST_F (StepLfoEditor, ControlsUseTheModulationLooksAndTheirColours)
{
    auto& c = f().controlPanel;
    auto& rates = f().ratePanel;
    struct Case
    {
        // Kept only so that a failure can name the control; the verdict is already worked out when
        // the table is built.
        juce::Component* control;
        bool hasLook;
    };
    // A cast gives null when the control carries some other look. It also succeeds for a derived
    // look, so where two looks are related a second cast rules out the wrong one.
    const Case cases[] = {
        { &f().waveSelectPanel.shapeButtons[3], dynamic_cast<VykMod2_CLAF_SLfoButton2*> (&f().waveSelectPanel.shapeButtons[3].getLookAndFeel()) != nullptr },
        { &f().stepPanel.stepBars[4], dynamic_cast<VykMod2_CLAF_WaveSlider*> (&f().stepPanel.stepBars[4].getLookAndFeel()) != nullptr },
        { &f().stepPanel.stepHighlight, dynamic_cast<VykMod2_CLAF_StepLedLabel*> (&f().stepPanel.stepHighlight.getLookAndFeel()) != nullptr },
        { &f().lockPanel.buttons[2], dynamic_cast<VykMod2_CLAF_StepLockButton*> (&f().lockPanel.buttons[2].getLookAndFeel()) != nullptr },
        // The lock look derives from the on/off look: the on/off row must not get the lock look.
        { &f().onOffPanel.buttons[2], dynamic_cast<VykMod2_CLAF_StepOnOffButton*> (&f().onOffPanel.buttons[2].getLookAndFeel()) != nullptr
                                          && dynamic_cast<VykMod2_CLAF_StepLockButton*> (&f().onOffPanel.buttons[2].getLookAndFeel()) == nullptr },
        { &rates.rateMenus[6], dynamic_cast<VykMod2_CLAF_StepLfoFlatMenu*> (&rates.rateMenus[6].getLookAndFeel()) != nullptr },
        { &rates.rateKnobs[6], dynamic_cast<VykMod2_CLAF_NumbBoxSlider2*> (&rates.rateKnobs[6].getLookAndFeel()) != nullptr },
        { &c.startSlider, dynamic_cast<VykMod2_CLAF_NumbBoxSlider2*> (&c.startSlider.getLookAndFeel()) != nullptr },
        { &c.swingSlider, dynamic_cast<VykMod2_CLAF_NumbBoxSlider2*> (&c.swingSlider.getLookAndFeel()) != nullptr },
        // The strip's "Spd" box: with the window's default look its value does not fit.
        { &c.loopSpeedMenu, dynamic_cast<VykMod2_CLAF_FlatMenu*> (&c.loopSpeedMenu.getLookAndFeel()) != nullptr
                                && dynamic_cast<VykMod2_CLAF_StepLfoFlatMenu*> (&c.loopSpeedMenu.getLookAndFeel()) == nullptr },
        { &c.shiftLeftButton, dynamic_cast<VykMod2_CLAF_FlatPushButton*> (&c.shiftLeftButton.getLookAndFeel()) != nullptr },
        { &c.menuButton, dynamic_cast<VykMod2_CLAF_MenuButton*> (&c.menuButton.getLookAndFeel()) != nullptr },
        { &c.stepRateModeButton, dynamic_cast<VykMod2_CLAF_StepRateModeButton*> (&c.stepRateModeButton.getLookAndFeel()) != nullptr },
        { &c.rndRstPairs[1].clearButton, dynamic_cast<VykMod2_CLAF_FlatPushButton*> (&c.rndRstPairs[1].clearButton.getLookAndFeel()) != nullptr },
    };
    for (const auto& k : cases)
        EXPECT_TRUE (k.hasLook) << k.control->getName() << " / " << k.control->getComponentID();

    auto image = renderAndSave (f(), 800, 400, "steplfo-editor-looks");
    // Turns a point inside a nested control into the frame's coordinates, which are the image's.
    const auto at = [this] (juce::Component& child, int x, int y)
    { return f().getLocalPoint (&child, juce::Point<int> (x, y)); };
    const auto unitColour = f().fixedColor (vykcolor::modUnitColors);
    // The rate menu stands on the unit colour; a step that is on is filled in it.
    const auto menu = at (rates.rateMenus[6], 3, 3);
    // The sample lies three pixels in from the menu's corner, to miss its text.
    EXPECT_TRUE (pixelNear (image, menu.x, menu.y, unitColour, 6));
    auto& onOff = f().onOffPanel.buttons[4];
    const auto on = at (onOff, onOff.getWidth() / 2, onOff.getHeight() / 2);
    EXPECT_TRUE (pixelNear (image, on.x, on.y, unitColour, 6));
    // The speed box is filled with its background above its arrows.
    auto& spd = c.loopSpeedMenu;
    const auto box = at (spd, spd.getWidth() - 3, 2);
    EXPECT_TRUE (pixelNear (image, box.x, box.y, spd.findColour (juce::ComboBox::backgroundColourId), 6));
}

// Text that once crashed the host (deep nesting) or hung it (a processing instruction
// among an element's text) reaches no row, from a preset file or from the clipboard; the
// refused deep text leaves the name too (the other is a well-formed element without rows).
TEST_F (StepLfoEditor, HostilePresetAndClipboardTextLoadNothing)
{
    // Built in one allocation: appending piece by piece copies the text every time.
    const auto deep = "<STEPLFO>" + juce::String::repeatedString ("<a>", 150000);
    struct Case
    {
        const char* name;
        juce::String text;
        // True when the text is turned away before its name is taken. Otherwise the name may
        // change, so only the values are checked.
        bool refused;
    };
    const Case cases[] = { { "Deep", deep, true }, { "Instruction", "<STEPLFO>x<?pi y?>z</STEPLFO>", false } };

    setValues();
    const auto before = values();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name) + ".vykrillo3");
        ASSERT_TRUE (file.replaceWithText (c.text));
        f().getMyPresetMenu();
        // The order of the list is not assumed: the file is looked up and its position is added to
        // the first id.
        const int index = f().presetPaths.indexOf (file.getFullPathName());
        ASSERT_GE (index, 0);

        // A marker text; if it is still there after the load, the preset name was not written.
        f().presetNameValue = "Kept";
        f().presetMenuHandler (vykmodpresets::firstPresetId + index);
        pumpMessages (20);
        EXPECT_EQ (values(), before);
        if (c.refused)
        {
            EXPECT_EQ (f().presetNameValue.toString(), "Kept");
        }

        f().presetNameValue = "Kept";
        vyktest::TestServices::current().clipboard = c.text;
        f().presetMenuHandler (vykmodpresets::pasteId);
        pumpMessages (20);
        EXPECT_EQ (values(), before);
        if (c.refused)
        {
            EXPECT_EQ (f().presetNameValue.toString(), "Kept");
        }
        // Removed so that the next case does not find this file in the folder.
        file.deleteFile();
    }
}

// The palette lights the stored selection however the editor is built: on the message
// thread, or on a host's thread of its own holding the message manager's lock (as the
// VST3 on Linux builds it, where the controls get their values later, from the message
// loop); and it follows the selection when a state or the host changes it afterwards.
TEST_F (StepLfoEditor, PaletteLightsTheStoredSelection)
{
    // Joins the labels of all lit buttons, so two lit at once would read as "Up,Down" and fail
    // against a single name.
    auto lit = [] (VykStepLfo_WaveSelectPanel2& palette)
    {
        juce::StringArray on;
        for (auto& b : palette.shapeButtons)
            if (b.getToggleState())
                on.add (b.getButtonText());
        return on.joinIntoString (",");
    };
    auto& state = proc->params().getValueTreeState();
    for (bool builtOnAHostThread : { false, true })
    {
        SCOPED_TRACE (builtOnAHostThread ? "built on a host thread" : "built on the message thread");
        // Set again in each round, because the click at the end of a round leaves 5 stored.
        vykhost::setParameter (*proc, "mod2_slfo_wave", 4.0f);
        pumpMessages (20);
        VykStepLfo_WaveSelectPanel2 palette (1);
        if (builtOnAHostThread)
        {
            // The message thread keeps running its loop, which the lock waits for.
            std::atomic<bool> built { false };
            std::thread host ([&]
                              {
                // MessageManagerLock waits until the message thread lets it in. If that thread
                // went straight to join, each would wait for the other for good, so it keeps
                // dispatching until the flag is set.
                const juce::MessageManagerLock lock;
                palette.setAttachment (state, "mod2_slfo_wave");
                built = true; });
            while (! built)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
            host.join();
        }
        else
            palette.setAttachment (state, "mod2_slfo_wave");
        // The stored selection has to be lit as soon as the attachment is made. The second look,
        // after the pump, makes sure that values arriving late do not change it, and the parameter
        // check that building the palette stored nothing.
        EXPECT_EQ (lit (palette), "Up");
        pumpMessages (50);
        EXPECT_EQ (lit (palette), "Up");
        EXPECT_EQ (param (*proc, "mod2_slfo_wave"), 4.0f);

        // The host (or a state) changes the selection: the palette follows, stores nothing.
        vykhost::setParameter (*proc, "mod2_slfo_wave", 13.0f);
        pumpMessages (50);
        EXPECT_EQ (lit (palette), "Bias");
        vykhost::setParameter (*proc, "mod2_slfo_wave", 2.0f);
        pumpMessages (50);
        EXPECT_EQ (lit (palette), "Tri");
        // Lighting a button from the parameter must not count as a click, which would store a
        // selection of its own.
        EXPECT_EQ (param (*proc, "mod2_slfo_wave"), 2.0f);

        // A click still stores the clicked shape.
        palette.shapeButtons[5].triggerClick();
        // The click arrives as a message, so the loop has to run before the new shape, index 5, is
        // lit and stored.
        pumpMessages (50);
        EXPECT_EQ (lit (palette), "Down");
        EXPECT_EQ (param (*proc, "mod2_slfo_wave"), 5.0f);
    }
}
