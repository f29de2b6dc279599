/*
 * Checks a drawn modulation envelope from its points to the sound: the point field alone, its
 * rendering to a level table, the panel attached to a processor, and presets on disk and on the
 * clipboard. Points enter as small XML texts or as simulated clicks, live in the field with a copy
 * in a ValueTree, and are rendered into a 1024-entry table that the engine reads. The y factor
 * runs downward, so 0 is full level and 1 is none. Rendering after an edit waits for a timer, so
 * tests that need the table force it with renderAndHandOver or flushPending, or by closing the
 * panel. Two fixtures own a processor and destroy their panels before it.
 */
#include "tests/gui/EditorTestSupport.h"
#include "gui/modulation/MpeEditor.h"
#include "gui/modulation/ModPresetFiles.h"
#include "tools/HeadlessHost.h"
#include <cmath>

using namespace vykgui;
using Field = VykMPE_EnvPointsControlField;

namespace
{
// One pixel is 1/400 = 0.0025 of the width and 1/200 = 0.005 of the height; the expected levels
// below are given slack in terms of this height.
constexpr int fieldW = 400, fieldH = 200;

// Coordinates are passed as text so that cases can also hold values such as "nan" or "1e300".
// Children are numbered from 1 in the given order: { "0", "0.5", "1" } as the first entry becomes
// a poinst1 element with xfactor 0, yfactor 0.5 and breakflag 1.
juce::String pointsXml (std::initializer_list<std::tuple<const char*, const char*, const char*>> pts,
                        const juce::String& root = "mpe1")
{
    juce::String s = "<?xml version=\"1.0\"?><" + root + " presetname=\"P\">";
    int k = 1;
    for (const auto& [x, y, b] : pts)
        s << "<poinst" << k++ << " xfactor=\"" << x << "\" yfactor=\"" << y << "\" breakflag=\"" << b << "\"/>";
    return s + "</" + root + ">";
}

// Returns all zeros when the text is refused. A check for a level near zero therefore proves
// nothing on its own; the caller also needs an entry that is expected to be well above zero.
std::array<float, 1024> decodeTable (const juce::String& text)
{
    MpeData<float> d;
    std::array<float, 1024> out {};
    if (d.setMpEnvTableStateFromString (text))
        for (int i = 0; i < 1024; ++i)
            out[(size_t) i] = d.stateTable[i];
    return out;
}

// A field on its own, without panel or processor. It begins with the default point, so point
// counts in these tests start at 1 and the first added point has index 1.
struct MpeField : ::testing::Test
{
    void SetUp() override
    {
        // The tree gets its name before the field is built, because the constructor already writes
        // the default point into it. The name has to survive loading a text with another root.
        data.envPointTree = juce::ValueTree ("mpe1");
        field = std::make_unique<Field> (data, 0);
        field->setSize (fieldW, fieldH);
        // Switched off so that the seeds set by a test decide what the randomiser draws and a
        // failing seed can be repeated.
        field->reseedFromSystem = false;
    }

    // Turns factors into pixels of the field: (0.5, 0.25) becomes (200, 50).
    juce::Point<float> at (float x, float y) const { return { x * fieldW, y * fieldH }; }

    // Declared before the field so that it is destroyed after it; the field works on this object.
    MpeData<float> data;
    std::unique_ptr<Field> field;
};
} // namespace

//============================================================================== rendering
TEST (MpeRender, DefaultPointGivesZerosAndTopLeftPointGivesFullLevel)
{
    MpeData<float> data;
    data.envPointTree = juce::ValueTree ("mpe1");
    Field field (data, 0);
    field.setSize (fieldW, fieldH);

    // The default point: one break point at the bottom-left corner, in the tree too.
    ASSERT_EQ (data.envPointTree.getNumChildren(), 1);
    const auto child = data.envPointTree.getChild (0);
    EXPECT_EQ (child.getType().toString(), "poinst1");
    EXPECT_EQ ((double) child["xfactor"], 0.0);
    EXPECT_EQ ((double) child["yfactor"], 1.0);
    EXPECT_TRUE ((bool) child["breakflag"]);
    // Renders at once instead of waiting for the timer and passes the result on to data.editTable,
    // which is read further down.
    field.renderAndHandOver();
    for (float v : field.getRenderTable())
        ASSERT_EQ (v, 0.0f);

    ASSERT_TRUE (field.setStateFromString (pointsXml ({ { "0", "0", "1" } })));
    field.renderAndHandOver();
    // One pixel row of slack: with a height of 200 the lowest accepted level is 1 - 0.005 = 0.995.
    for (float v : field.getRenderTable())
        ASSERT_GE (v, 1.0f - 1.0f / fieldH);
    // The engine's table is the rendered one.
    EXPECT_GE (data.editTable.access ([] (const std::vector<float>& t)
                                      { return t[500]; }),
               1.0f - 1.0f / fieldH);
    // Still marked as new after the read above, so looking at the table through access does not
    // count as having taken it over.
    EXPECT_TRUE (data.editTable.isNew());
}

// Each shape goes into a fresh field, and the table is sampled at its first, middle and last
// entry. No case has to give a point at the right edge: the envelope finds its own way back to the
// level it started from.
TEST (MpeRender, LevelReturnsToTheStartLevelAndStartsAtZeroAwayFromTheLeftEdge)
{
    struct Case
    {
        const char* name;
        juce::String xml;
        float first, middle, last;
    };
    // Levels are one minus the y factor, so 0.1 gives 0.9 and 0.2 gives 0.8. In the curve case
    // both ends are at level 0 and the control at level 1; a quadratic curve has a quarter of each
    // end plus half of the control in its middle, which is 0.5.
    const Case cases[] = {
        // Starts at 0.5 at the left edge, rises to 0.9, returns to 0.5 at the right edge.
        { "start level", pointsXml ({ { "0", "0.5", "1" }, { "0.5", "0.1", "1" } }), 0.5f, 0.9f, 0.5f },
        // First point away from the left edge: the envelope starts and ends at 0.
        { "away from edge", pointsXml ({ { "0.5", "0.2", "1" } }), 0.0f, 0.8f, 0.0f },
        // A curve point bends between two break points without passing through its control.
        { "curve", pointsXml ({ { "0", "1", "1" }, { "0.5", "0", "0" }, { "1", "1", "1" } }), 0.0f, 0.5f, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MpeData<float> data;
        Field field (data, 0);
        field.setSize (fieldW, fieldH);
        ASSERT_TRUE (field.setStateFromString (c.xml));
        field.renderAndHandOver();
        const auto& t = field.getRenderTable();
        EXPECT_NEAR (t.front(), c.first, 0.06f);
        // Of 1024 entries, 511 is the last one of the first half, right beside the point at x 0.5.
        // The tolerance leaves room for missing the exact peak.
        EXPECT_NEAR (t[511], c.middle, 0.06f);
        EXPECT_NEAR (t.back(), c.last, 0.06f);
    }
}

//============================================================================== gestures
TEST_F (MpeField, RightClickGesturesAddConvertAndDeleteAndReleaseClamps)
{
    // Add a break point on empty space.
    field->popupPressAt (at (0.5f, 0.25f));
    // Two, because the default point at the left edge is still there as index 0.
    ASSERT_EQ (field->getNumPoints(), 2);
    auto pts = field->getPoints();
    EXPECT_TRUE (pts[1].isBreak);
    EXPECT_NEAR (pts[1].x, 0.5f, 0.001f);
    EXPECT_NEAR (pts[1].y, 0.25f, 0.001f);

    // Break point -> curve point -> removed.
    field->popupPressAt (at (0.5f, 0.25f));
    ASSERT_EQ (field->getNumPoints(), 2);
    EXPECT_FALSE (field->getPoints()[1].isBreak);
    field->popupPressAt (at (0.5f, 0.25f));
    EXPECT_EQ (field->getNumPoints(), 1);

    // The only point stays.
    const auto only = field->getPoint (0)->getBounds().getCentre().toFloat();
    // Two presses are what turned the other point into a curve point and then removed it. On the
    // last remaining point they must leave it in place and still a break point, so that the field
    // is never empty.
    field->popupPressAt (only);
    field->popupPressAt (only);
    ASSERT_EQ (field->getNumPoints(), 1);
    EXPECT_TRUE (field->getPoints()[0].isBreak);

    // A curve point dragged past the left and top edges: factors clamped on release,
    // a curve point keeps 0.005 horizontally.
    field->popupPressAt (at (0.3f, 0.3f));
    // The second press on the same spot turns the new break point into a curve point, which has
    // its own horizontal limit.
    field->popupPressAt (at (0.3f, 0.3f));
    auto* p = field->getPoint (1);
    ASSERT_FALSE (p->breakPointFlag);
    // The constrainer keeps 60 % of the point inside; the release is past the corner.
    const int inside = (int) (0.6 * p->getWidth());
    // Puts the point where a drag would be stopped. If it were 10 pixels wide, inside would be 6
    // and the top left -4, leaving the centre at 1. That is 1/400 = 0.0025 across, below the 0.005
    // a curve point keeps, so x is raised; down the field it is 1/200 = 0.005 and stays.
    p->setTopLeftPosition (inside - p->getWidth(), inside - p->getHeight());
    field->releaseAt ({ -50.0f, -50.0f });
    EXPECT_NEAR (p->xFactor, 0.005f, 1e-6f);
    // The y factor comes from the centre of the point component, not from the release position,
    // which lies 50 pixels outside.
    EXPECT_NEAR (p->yFactor, p->getBounds().toFloat().getCentreY() / fieldH, 1e-6f);
    EXPECT_LT (p->yFactor, 0.01f);

    // A left click on empty space does nothing.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    // Built by hand to go through mouseDown, where the mouse button decides what happens;
    // popupPressAt above takes only a position. The spot is away from both existing points, so the
    // right click below adds a third.
    const juce::MouseEvent left (source, at (0.8f, 0.8f), juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f,
                                 0, 0, 0, 0, field.get(), field.get(), juce::Time::getCurrentTime(), at (0.8f, 0.8f),
                                 juce::Time::getCurrentTime(), 1, false);
    field->mouseDown (left);
    EXPECT_EQ (field->getNumPoints(), 2);
    const juce::MouseEvent right (source, at (0.8f, 0.8f), juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier),
                                  1.0f, 0, 0, 0, 0, field.get(), field.get(), juce::Time::getCurrentTime(),
                                  at (0.8f, 0.8f), juce::Time::getCurrentTime(), 1, false);
    field->mouseDown (right);
    EXPECT_EQ (field->getNumPoints(), 3);
}

// A shift moves points sideways by 0.01 and wraps x around the edges, while y is kept within
// 0.00001 and 0.9999. The second half applies the randomiser and then shifts its result, checking
// the bounds after each of the two.
TEST_F (MpeField, ShiftWrapsAndRandomiseStaysInBoundsOverManySeeds)
{
    struct Case
    {
        float x, y;
        bool left;
        float x2, y2;
    };
    // Left from 0 wraps to 0.99; right from 0.995 reaches 1.005 and wraps to 0.005. Although the
    // move is horizontal, y values of exactly 0 and 1 come back as 0.00001 and 0.9999.
    const Case cases[] = { { 0.0f, 0.0f, true, 0.99f, 0.00001f }, { 0.995f, 1.0f, false, 0.005f, 0.9999f }, { 0.5f, 0.5f, true, 0.49f, 0.5f }, { 0.5f, 0.5f, false, 0.51f, 0.5f } };
    for (const auto& c : cases)
    {
        // The raw character pointers belong to temporary strings that live until the end of this
        // full expression. pointsXml copies the text before that; storing the pointers for later
        // use would leave them dangling.
        ASSERT_TRUE (field->setStateFromString (
            pointsXml ({ { juce::String (c.x).toRawUTF8(), juce::String (c.y).toRawUTF8(), "1" } })));
        field->shiftBreakCurvePoints (c.left);
        EXPECT_NEAR (field->getPoints()[0].x, c.x2, 1e-5f);
        EXPECT_NEAR (field->getPoints()[0].y, c.y2, 1e-6f);
    }

    for (int seed = 1; seed <= 300; ++seed)
    {
        field->random.setSeed (seed);
        field->randomizeBreakCurvePoints();
        int breaks = 0, curves = 0;
        for (const auto& p : field->getPoints())
        {
            (p.isBreak ? breaks : curves)++;
            // Straight from the randomiser, both factors are at least 0 and below 1. The check
            // after the shifts is tighter for y, since shifting moves it off the edges, and lets x
            // reach 1.
            ASSERT_TRUE (p.x >= 0.0f && p.x < 1.0f && p.y >= 0.0f && p.y < 1.0f);
        }
        // A random shape has 2 to 11 break points and at least one curve point, but not more curve
        // points than break points, so it never has fewer than 3 points in all.
        ASSERT_GE (breaks, 2);
        ASSERT_LE (breaks, 11);
        ASSERT_GE (curves, 1);
        ASSERT_LE (curves, breaks);
        // The parity of the seed picks the direction, so both are tried over the run; three steps
        // move points by 0.03 in total and take some of them across an edge.
        for (int k = 0; k < 3; ++k)
            field->shiftBreakCurvePoints (seed % 2 == 0);
        for (const auto& p : field->getPoints())
            ASSERT_TRUE (p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.00001f && p.y <= 0.9999f);
    }
}

// Loading is all or nothing: a refused text must leave the earlier points as they were, and an
// accepted one must end up within 0 to 1 whatever numbers it held.
TEST_F (MpeField, BadPointTextLoadsWithinBoundsOrChangesNothing)
{
    ASSERT_TRUE (field->setStateFromString (pointsXml ({ { "0.2", "0.3", "1" }, { "0.6", "0.4", "0" } })));
    const auto before = field->getPoints();

    // 100000 points of about 56 characters each make some 5.6 million characters, which is over
    // the size the field accepts. The text of 3000 points further down, about 165 thousand
    // characters, is within it.
    juce::MemoryOutputStream manyOut;
    manyOut << "<mpe1>";
    for (int k = 1; k <= 100000; ++k)
        manyOut << "<poinst" << k << " xfactor=\"0.5\" yfactor=\"0.5\" breakflag=\"1\"/>";
    manyOut << "</mpe1>";
    const auto many = manyOut.toString();

    struct Case
    {
        const char* name;
        juce::String text;
        bool loads;
    };
    // In "all NaN" each point has one usable coordinate and one that is not finite, and the text
    // is still refused. Huge but finite numbers are clamped instead. The root name does not matter
    // and unknown children are skipped, so only the point elements decide.
    const Case cases[] = {
        { "not xml", "hello, this is not a preset", false },
        { "empty", "", false },
        { "truncated", "<mpe1><poinst1 xfactor=\"0.5\"", false },
        { "all NaN", pointsXml ({ { "nan", "0.5", "1" }, { "0.5", "inf", "1" } }), false },
        { "huge numbers clamp", pointsXml ({ { "1e300", "-1e300", "1" } }), true },
        { "wrong root, unknown children", "<whatever a=\"1\"><junk/><poinst1 xfactor=\"0.25\" yfactor=\"0.75\" breakflag=\"1\"/></whatever>", true },
        { "too long", many, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Puts the same two points back before each case, because the cases that load replace them
        // and the comparison with before would then fail for the next one.
        ASSERT_TRUE (field->setStateFromString (pointsXml ({ { "0.2", "0.3", "1" }, { "0.6", "0.4", "0" } })));
        EXPECT_EQ (field->setStateFromString (c.text), c.loads);
        const auto now = field->getPoints();
        if (! c.loads)
        {
            ASSERT_EQ (now.size(), before.size());
            for (size_t i = 0; i < now.size(); ++i)
                EXPECT_EQ (now[i].x, before[i].x);
        }
        for (const auto& p : now)
            EXPECT_TRUE (p.x >= 0.0f && p.x <= 1.0f && p.y >= 0.0f && p.y <= 1.0f);
        // The tree holds the same points, and keeps its own name.
        EXPECT_EQ (data.envPointTree.getType().toString(), "mpe1");
        EXPECT_EQ (data.envPointTree.getNumChildren(), (int) now.size());
    }

    // Many point children within the size limit: only the first maxPoints are taken.
    juce::MemoryOutputStream lots;
    lots << "<mpe1>";
    for (int k = 1; k <= 3000; ++k)
        lots << "<poinst" << k << " xfactor=\"0.5\" yfactor=\"0.5\" breakflag=\"1\"/>";
    lots << "</mpe1>";
    // Extra points are cut off rather than making the load fail, unlike a text that is too long as
    // a whole.
    ASSERT_TRUE (field->setStateFromString (lots.toString()));
    EXPECT_EQ (field->getNumPoints(), Field::maxPoints);
}

//============================================================================== with the processor
namespace
{
// A panel on a processor of its own, without the plugin window. Tests call makePanel with the unit
// they need.
struct MpeProc : ::testing::Test
{
    void TearDown() override
    {
        // The panel goes while proc still exists, since it refers to its data and parameters.
        // Pumping afterwards delivers messages that are already queued before the processor is
        // destroyed too.
        panel.reset();
        pumpMessages (10);
    }

    // Units count from 0 here but from 1 in parameter names: unit 1 is driven by mod2_mpenv_sync.
    // The returned reference is valid until the panel is reset or makePanel is called again.
    VykMod2_MpePanel& makePanel (int unit)
    {
        panel = std::make_unique<VykMod2_MpePanel> (proc.mpeData[(size_t) unit], unit);
        panel->setAttachment (proc.params().getValueTreeState(), unit);
        panel->setSize (1000, 500);
        return *panel;
    }

    // Switches the first unit on, runs the processor for half a second without a window and
    // returns the level reported for index 0. It says nothing about other units, so use it only
    // with makePanel (0).
    float levelAfterRender()
    {
        vykhost::Options o;
        o.lengthSeconds = 0.5;
        o.params = { { "mod_unit1_onoff", 1.0f }, { "mod_unit1_type", 3.0f }, { "mod1_mpenv_frate", 0.2f } };
        // Levels are measured while an editor shows them (the processor's own editor says so).
        proc.modSigState.shown.store (true);
        vykhost::render (proc, o);
        return proc.modSigState.get (0);
    }

    Proc proc;
    std::unique_ptr<VykMod2_MpePanel> panel;
};
} // namespace

TEST_F (MpeProc, DrawnEnvelopeIsWhatTheEnginePlays)
{
    auto& f = makePanel (0).field();
    // The untouched field has just its default point at the bottom, so the engine must report next
    // to nothing. This is the baseline that shows the later levels come from the loaded points.
    EXPECT_LT (levelAfterRender(), 0.02f);

    ASSERT_TRUE (f.setStateFromString (pointsXml ({ { "0", "0", "1" } })));
    // Carries out the waiting render now. Without it the engine could still be playing the
    // previous table when the level is measured.
    f.flushPending();
    EXPECT_GT (levelAfterRender(), 0.97f);

    // A flat envelope at half level; the modulated level follows.
    ASSERT_TRUE (f.setStateFromString (pointsXml ({ { "0", "0.5", "1" } })));
    f.flushPending();
    EXPECT_NEAR (levelAfterRender(), 0.5f, 0.03f);
}

// Closing the panel must finish the render that was still due. Otherwise the saved state would
// hold the new points together with a table from before the edit.
TEST_F (MpeProc, EditThenCloseMidRenderSavesPointsWithTheirTable)
{
    auto& f = makePanel (0).field();
    f.popupPressAt ({ 0.5f * f.getWidth(), 0.1f * f.getHeight() });
    ASSERT_EQ (f.getNumPoints(), 2);
    // Proves that the render is still waiting; if it had already run, closing the panel below
    // would test nothing.
    ASSERT_TRUE (f.isTimerRunning (Field::renderTimer));
    panel->presetNameValue = "Drawn";
    panel.reset(); // closed before the render was due

    juce::MemoryBlock state;
    proc.getStateInformation (state);
    auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    ASSERT_NE (xml, nullptr);
    auto* mpe = xml->getChildByName ("mpe1");
    ASSERT_NE (mpe, nullptr);
    EXPECT_EQ (mpe->getNumChildElements(), 2);
    EXPECT_EQ (mpe->getStringAttribute ("presetname"), "Drawn");
    const auto table = decodeTable (xml->getStringAttribute ("mpetblstr1"));
    // The default point starts the envelope at 0, the added one at y 0.1 lifts the middle to 0.9,
    // and the right edge returns to the start level. The middle value also shows that the text was
    // decoded, as a refused one gives zeros everywhere.
    EXPECT_NEAR (table[0], 0.0f, 0.02f);
    EXPECT_NEAR (table[511], 0.9f, 0.03f);
    EXPECT_NEAR (table[1023], 0.0f, 0.02f);

    // Reloading the state into a fresh processor brings back the same points and table.
    Proc other;
    other.setStateInformation (state.getData(), (int) state.getSize());
    // Compared as text, so the table has to survive saving and loading without any change at all.
    EXPECT_EQ (other.mpeData[0].getMpEnvTabelStateAsString(), xml->getStringAttribute ("mpetblstr1"));
    // A panel built on data that already has points must take them over instead of starting with
    // the default point.
    VykMod2_MpePanel reopened (other.mpeData[0], 0);
    EXPECT_EQ (reopened.field().getNumPoints(), 2);
}

// tableValue works as a command: 0 draws random points and is answered with -1, so that the
// command runs once; 1 goes back to a single point named "init*"; 2 is no command and keeps its
// value.
TEST_F (MpeProc, TriggerValueRandomisesOrClearsOnce)
{
    auto& p = makePanel (0);
    p.field().reseedFromSystem = false;
    auto& trigger = proc.mpeData[0].tableValue;
    trigger = 0;
    // The reaction arrives through the message loop, so the test has to wait for it. Three is the
    // least the randomiser makes: two break points and one curve point.
    vyktest::waitUntil ([&]
                        { return p.field().getNumPoints() >= 3 && ((int) trigger.getValue()) == -1; });
    EXPECT_GE (p.field().getNumPoints(), 3);
    EXPECT_EQ ((int) trigger.getValue(), -1);
    trigger = 1;
    vyktest::waitUntil ([&]
                        { return p.field().getNumPoints() == 1 && p.presetNameValue.toString() == ("init*"); });
    EXPECT_EQ (p.field().getNumPoints(), 1);
    EXPECT_EQ (p.presetNameValue.toString(), "init*");
    trigger = 2;
    vyktest::waitUntil ([&]
                        { return ((int) trigger.getValue()) == 2; });
    EXPECT_EQ ((int) trigger.getValue(), 2);
}

// The free speed slider and the sync menu take turns, depending on the sync parameter. The
// parameters are set on the processor and not through the controls, so this also covers the way
// from parameter to panel.
TEST_F (MpeProc, SyncSwitchSwapsTheSpeedControlsAndMenuShowsLengths)
{
    auto& p = makePanel (1);
    EXPECT_TRUE (p.freeRateSlider.isVisible());
    EXPECT_FALSE (p.syncRateBox.isVisible());
    vykhost::setParameter (proc, "mod2_mpenv_sync", 1.0f);
    // The same conditions are checked again one by one after the wait, so that a timeout shows
    // which of them was not met.
    vyktest::waitUntil ([&]
                        { return ! p.freeRateSlider.isVisible() && p.syncRateBox.isVisible() && p.syncRateBox.getText() == ("1/4"); });
    EXPECT_FALSE (p.freeRateSlider.isVisible());
    EXPECT_TRUE (p.syncRateBox.isVisible());
    EXPECT_EQ (p.syncRateBox.getText(), "1/4");
    vykhost::setParameter (proc, "mod2_mpenv_srate", 26.0f);
    vyktest::waitUntil ([&]
                        { return p.syncRateBox.getText() == ("16/1") && p.syncRateBox.getNumItems() == 28; });
    EXPECT_EQ (p.syncRateBox.getText(), "16/1");
    EXPECT_EQ (p.syncRateBox.getNumItems(), 28);
}

//============================================================================== presets and clipboard
namespace
{
// Two panels for units 0 and 1 of one processor, placed in an open editor, with a preset folder
// inside the test services' own root.
struct MpePresets : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        open();
        folder = vyktest::TestServices::current().root.getChildFile ("mpe presets");
        folder.createDirectory();
        proc->settings().mpePresetFolder = folder.getFullPathName();
        for (int u = 0; u < 2; ++u)
        {
            panels[u] = std::make_unique<VykMod2_MpePanel> (proc->mpeData[(size_t) u], u);
            // Added without being made visible; the tests call the panels directly.
            editor->addChildComponent (*panels[u]);
            panels[u]->setAttachment (proc->params().getValueTreeState(), u);
            panels[u]->setSize (1000, 500);
        }
    }

    void TearDown() override
    {
        // The panels are children of the editor and refer to the processor's data, so they have to
        // go before the base class takes those down.
        for (auto& p : panels)
            p.reset();
        EditorFixture::TearDown();
    }

    // The file chooser is answered in advance: nextChosenFile is set first, then the menu command
    // asks for it. The name may come without an extension, in which case saving adds .vykmpe.
    void saveAs (VykMod2_MpePanel& p, const juce::String& name)
    {
        vyktest::TestServices::current().nextChosenFile = folder.getChildFile (name);
        p.presetMenuHandler (vykmodpresets::saveAsId);
    }

    juce::File folder;
    std::unique_ptr<VykMod2_MpePanel> panels[2];
};
} // namespace

TEST_F (MpePresets, SaveListStepAndLoad)
{
    VYK_REQUIRE_DISPLAY();
    vykgui::showAsAHostDoes (*editor);
    auto& p = *panels[0];
    ASSERT_TRUE (p.field().setStateFromString (pointsXml ({ { "0", "0.5", "1" }, { "0.5", "0.25", "0" } })));
    saveAs (p, "Beta");
    pumpMessages (20);
    const auto beta = folder.getChildFile ("Beta.vykmpe");
    ASSERT_TRUE (beta.existsAsFile());
    EXPECT_EQ (p.presetPanel.nameButton.getButtonText(), "Beta");
    EXPECT_EQ (p.presetLink.targetPath(), beta.getFullPathName());

    // The file, compared as parsed XML.
    auto xml = juce::XmlDocument::parse (beta);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "mpe1");
    // The loop below compares by index, so the order of the attributes is fixed as well as their
    // names.
    const char* attrs[] = { "presetname", "loopspd_free", "loopspd_sync", "syncstate" };
    ASSERT_EQ (xml->getNumAttributes(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (xml->getAttributeName (i), attrs[i]);
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "Beta");
    EXPECT_DOUBLE_EQ (xml->getDoubleAttribute ("loopspd_free"), p.freeRateSlider.getValue());
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "poinst1");
    EXPECT_DOUBLE_EQ (xml->getChildElement (1)->getDoubleAttribute ("xfactor"), 0.5);
    EXPECT_DOUBLE_EQ (xml->getChildElement (1)->getDoubleAttribute ("yfactor"), 0.25);
    EXPECT_EQ (xml->getChildElement (1)->getStringAttribute ("breakflag"), "0");

    // A second preset, typed with its extension in another case, in a sub-folder.
    p.field().clearAllPoints();
    folder.getChildFile ("sub").createDirectory();
    // Alpha holds the single point that clearAllPoints leaves, which tells it apart from Beta with
    // two points in the steps below. Its extension is recognised despite the capitals, so no
    // second one is added.
    saveAs (p, "sub/Alpha.VYKMPE");
    EXPECT_TRUE (folder.getChildFile ("sub/Alpha.VYKMPE").existsAsFile());

    // Listing: sub-folders first, then the folder's own files.
    p.getMyPresetMenu();
    // getMyPresetMenu fills this list, and a preset's menu id is firstPresetId plus its index
    // here. The list must be up to date before such an id is used.
    ASSERT_EQ (p.presetFiles.size(), 2);
    EXPECT_EQ (p.presetFiles[0], folder.getChildFile ("sub/Alpha.VYKMPE").getFullPathName());
    EXPECT_EQ (p.presetFiles[1], beta.getFullPathName());

    // Arrows wrap around the list; each loads points and name.
    p.buttonClicked (&p.presetPanel.nextButton);
    // Saving made Alpha, index 0, the current preset. Next therefore goes to Beta at 1, next again
    // wraps to 0, and previous wraps back to 1.
    EXPECT_EQ (p.presetLink.targetPath(), beta.getFullPathName());
    EXPECT_EQ (p.field().getNumPoints(), 2);
    EXPECT_EQ (p.presetNameValue.toString(), "Beta");
    p.buttonClicked (&p.presetPanel.nextButton);
    EXPECT_EQ (p.field().getNumPoints(), 1);
    EXPECT_EQ (p.presetNameValue.toString(), "Alpha");
    p.buttonClicked (&p.presetPanel.prevButton);
    EXPECT_EQ (p.presetNameValue.toString(), "Beta");

    // "Save" over the current file after the question; loading leaves the speed alone.
    p.field().shiftBreakCurvePoints (false);
    p.presetMenuHandler (vykmodpresets::saveId);
    // Stands for the user's answer to the overwrite question; 0 is the button that lets the save
    // go ahead, as the changed file shows.
    p.calloutBoxButtonIsClicked (0);
    auto again = juce::XmlDocument::parse (beta);
    ASSERT_NE (again, nullptr);
    // The first point was saved at x 0 and shifted right by one step of 0.01.
    EXPECT_NEAR (again->getChildElement (0)->getDoubleAttribute ("xfactor"), 0.01, 1e-6);
    // Changed after the last save, so the file holds a different speed. Loading Beta, index 1 in
    // the list, must bring back its points but not that speed.
    vykhost::setParameter (*proc, "mod1_mpenv_frate", 0.9f);
    pumpMessages (20);
    p.presetMenuHandler (vykmodpresets::firstPresetId + 1);
    EXPECT_EQ (p.field().getNumPoints(), 2);
    EXPECT_NEAR (p.freeRateSlider.getValue(), 0.9, 1e-6);
}

TEST_F (MpePresets, BrokenFilesAndFailedSavesChangeNothing)
{
    auto& p = *panels[0];
    ASSERT_TRUE (p.field().setStateFromString (pointsXml ({ { "0", "0.5", "1" }, { "0.5", "0.25", "1" } })));
    saveAs (p, "Good");
    const auto good = folder.getChildFile ("Good.vykmpe");
    const auto goodText = good.loadFileAsString();

    folder.getChildFile ("Broken.vykmpe").replaceWithText ("<mpe1><poinst1 xfactor=");
    folder.getChildFile ("Nan.vykmpe").replaceWithText (pointsXml ({ { "nan", "nan", "1" } }));
    // A folder that links back to itself.
    ASSERT_TRUE (folder.createSymbolicLink (folder.getChildFile ("loop"), true));

    // Gives a state that differs from the good preset: one point and the name "init*". If a broken
    // file changed anything, the count or the name below would show it.
    p.field().clearAllPoints();
    p.getMyPresetMenu();
    for (const auto* name : { "Broken.vykmpe", "Nan.vykmpe" })
    {
        // Looked up by path, so the test does not depend on the order in which the folder is
        // listed.
        const int index = p.presetFiles.indexOf (folder.getChildFile (name).getFullPathName());
        ASSERT_GE (index, 0) << name;
        p.presetMenuHandler (vykmodpresets::firstPresetId + index);
        EXPECT_EQ (p.field().getNumPoints(), 1) << name;
        EXPECT_EQ (p.presetNameValue.toString(), "init*") << name;
    }

    // The good preset is still there and loads.
    const int index = p.presetFiles.indexOf (good.getFullPathName());
    ASSERT_GE (index, 0);
    p.presetMenuHandler (vykmodpresets::firstPresetId + index);
    EXPECT_EQ (p.field().getNumPoints(), 2);
    // Loading a preset only reads the file; its text must be the same as right after saving.
    EXPECT_EQ (good.loadFileAsString(), goodText);
}

TEST_F (MpePresets, CopyUnitOnePasteUnitTwo)
{
    auto& one = *panels[0];
    auto& two = *panels[1];
    one.field().reseedFromSystem = false;
    // A fixed seed gives the same shape on each run, with a mix of break and curve points to copy.
    one.field().random.setSeed (7);
    one.field().randomizeBreakCurvePoints();
    one.presetNameValue = "Shared";
    // Different names in the two units show that pasting takes over the points but leaves the
    // target's own name.
    two.presetNameValue = "Mine";

    one.presetMenuHandler (vykmodpresets::copyId);
    auto clip = juce::XmlDocument::parse (vyktest::TestServices::current().clipboard);
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (clip->getStringAttribute ("presetname"), "Shared");
    // Unlike a preset file, the copied text carries no speed, so pasting cannot change the speed
    // of the other unit.
    EXPECT_FALSE (clip->hasAttribute ("loopspd_free"));

    two.presetMenuHandler (vykmodpresets::pasteId);
    const auto a = one.field().getPoints(), b = two.field().getPoints();
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        EXPECT_EQ (a[i].isBreak, b[i].isBreak);
        EXPECT_FLOAT_EQ (a[i].x, b[i].x);
        EXPECT_FLOAT_EQ (a[i].y, b[i].y);
    }
    EXPECT_EQ (two.presetNameValue.toString(), "Mine");
    two.field().flushPending();
    EXPECT_EQ (proc->mpeData[1].envPointTree.getNumChildren(), (int) a.size());

    // Ordinary text changes nothing.
    vyktest::TestServices::current().clipboard = "just words";
    two.presetMenuHandler (vykmodpresets::pasteId);
    EXPECT_EQ (two.field().getNumPoints(), (int) a.size());
}

TEST_F (MpePresets, FolderItemsAndLateChooserAnswers)
{
    auto& p = *panels[0];
    p.presetMenuHandler (vykmodpresets::openFolderId);
    EXPECT_TRUE (vyktest::TestServices::current().openedFolders.contains (folder.getFullPathName()));

    const auto other = vyktest::TestServices::current().root.getChildFile ("other");
    other.createDirectory();
    vyktest::TestServices::current().nextChosenFile = other;
    p.presetMenuHandler (vykmodpresets::setFolderId);
    EXPECT_EQ (proc->settings().mpePresetFolder, other.getFullPathName());

    // A chooser that answers after the panel has gone does nothing.
    struct LateServices : vyktest::TestServices
    {
        void chooseFile (juce::Component&, const juce::String&, const juce::File&, const juce::String&, bool, bool,
                         std::function<void (const juce::File&)> cb) override { pending = cb; }
        std::function<void (const juce::File&)> pending;
    } late;
    auto* previous = &VykPlatformServices::get();
    VykPlatformServices::setInstance (&late);
    p.presetMenuHandler (vykmodpresets::saveAsId);
    ASSERT_TRUE (late.pending != nullptr);
    // p refers to this panel and must not be used from here on. The stored callback has to notice
    // by itself that the panel is gone.
    panels[0].reset();
    late.pending (other.getChildFile ("x"));
    // The instance pointer refers to a local object, so the previous services must be back in
    // place before this function ends.
    VykPlatformServices::setInstance (previous);
    EXPECT_FALSE (other.getChildFile ("x.vykmpe").exists());
}

TEST_F (MpeProc, DrawsTheEnvelopeFilledBelowItsLine)
{
    auto& p = makePanel (2);
    ASSERT_TRUE (p.field().setStateFromString (pointsXml ({ { "0", "0.5", "1" } })));
    auto image = renderAndSave (p, 1000, 500, "mpe-editor");
    const auto fieldArea = p.getLocalArea (&p.field(), p.field().getLocalBounds());
    const auto background = p.fixedColor (vykcolor::panelBackground);
    // Above the line the grid background, below it the fill in the unit colour.
    const auto fill = background.overlaidWith (p.fixedColor (vykcolor::modUnitColors + 2).brighter (0.1f).withAlpha (0.2f));
    // At half level the line runs across the middle. With a field 200 pixels high, the first
    // sample is at 53, above the line at 100, and the second at 153, below it.
    EXPECT_TRUE (pixelNear (image, fieldArea.getX() + 37, fieldArea.getY() + fieldArea.getHeight() / 4 + 3, background, 8));
    EXPECT_TRUE (pixelNear (image, fieldArea.getX() + 37, fieldArea.getBottom() - fieldArea.getHeight() / 4 + 3, fill, 8));
    EXPECT_TRUE (pixelNear (image, 2, 2, background));
}

TEST_F (MpeProc, ControlsUseTheModulationLooksAndTheirColours)
{
    auto& p = makePanel (0);
    struct Case
    {
        juce::Component* control;
        bool hasLook;
    };
    // A component without a look of its own reports the one it inherits or the default, so the
    // cast gives null when a control was never given its look. The casts are done in the table
    // because the expected class differs from row to row.
    const Case cases[] = {
        { &p.actionButtons[0], dynamic_cast<VykMod2_CLAF_PresetButton*> (&p.actionButtons[0].getLookAndFeel()) != nullptr },
        { &p.actionButtons[3], dynamic_cast<VykMod2_CLAF_PresetButton*> (&p.actionButtons[3].getLookAndFeel()) != nullptr },
        { &p.presetPanel.nameButton, dynamic_cast<VykMod2_CLAF_PresetButton*> (&p.presetPanel.nameButton.getLookAndFeel()) != nullptr },
        { &p.syncRateBox, dynamic_cast<VykMod2_CLAF_FlatMenu*> (&p.syncRateBox.getLookAndFeel()) != nullptr },
        // The free speed: with the window's default look it shows no value at all.
        { &p.freeRateSlider, dynamic_cast<VykMod2_CLAF_NumbBoxSlider2*> (&p.freeRateSlider.getLookAndFeel()) != nullptr },
        { &p.speedLabel, dynamic_cast<VykMod2_CLAF_ParamLabel*> (&p.speedLabel.getLookAndFeel()) != nullptr },
        { &p.syncButton, dynamic_cast<VykMod2_CLAF_FlatButton*> (&p.syncButton.getLookAndFeel()) != nullptr },
        { &p.envPanel.helpLabels[1], dynamic_cast<VykMod2_CLAF_DescriptLabel*> (&p.envPanel.helpLabels[1].getLookAndFeel()) != nullptr },
    };
    for (const auto& k : cases)
        EXPECT_TRUE (k.hasLook) << k.control->getName() << " / " << k.control->getComponentID();

    // Synced: the speed menu is filled with the background and outlined in the unit colour
    // at half alpha.
    vykhost::setParameter (proc, "mod1_mpenv_sync", 1.0f);
    vyktest::waitUntil ([&]
                        { return p.syncRateBox.isVisible(); });
    ASSERT_TRUE (p.syncRateBox.isVisible());
    auto image = renderAndSave (p, 1000, 500, "mpe-editor-looks");
    const auto background = p.fixedColor (vykcolor::panelBackground);
    const auto outline = background.overlaidWith (p.fixedColor (vykcolor::modUnitColors).withAlpha (0.5f));
    const auto box = p.syncRateBox.getBounds();
    // The left column belongs to the outline, so half of the unit colour over the background is
    // expected. The next sample is the third column from the right and two rows down, inside the
    // outline, where only the fill shows.
    EXPECT_TRUE (pixelNear (image, box.getX(), box.getCentreY(), outline, 8));
    EXPECT_TRUE (pixelNear (image, box.getRight() - 3, box.getY() + 2, background, 8));
}

// Text that once crashed the host (deep nesting) changes nothing, from a preset file or
// from the clipboard; text that hung it (a processing instruction among an element's
// text) loads as the same text without the instruction.
TEST_F (MpePresets, HostilePresetAndClipboardTextLoadSafely)
{
    // Built in one allocation: appending piece by piece copies the text every time.
    const auto deep = "<mpe1>" + juce::String::repeatedString ("<a>", 150000);
    struct Case
    {
        const char* name;
        juce::String text;
        int points; // after loading; 0: nothing changes
    };
    const Case cases[] = {
        { "Deep", deep, 0 },
        { "Instruction", "<mpe1>x<?pi y?>z<poinst1 xfactor=\"0.5\" yfactor=\"0.5\" breakflag=\"1\"/></mpe1>", 1 },
    };
    auto& p = *panels[0];
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile (juce::String (c.name) + ".vykmpe");
        ASSERT_TRUE (file.replaceWithText (c.text));
        p.getMyPresetMenu();
        const int index = p.presetFiles.indexOf (file.getFullPathName());
        ASSERT_GE (index, 0);

        // The same text goes through both ways in, the preset menu and the clipboard, as each has
        // to cope with it.
        for (bool fromFile : { true, false })
        {
            // Restored for each round, since a text that loads leaves one point and "unchanged" is
            // recognised by having two.
            ASSERT_TRUE (p.field().setStateFromString (pointsXml ({ { "0", "0.5", "1" }, { "0.5", "0.25", "0" } })));
            p.presetNameValue = "Kept";
            if (fromFile)
            {
                p.presetMenuHandler (vykmodpresets::firstPresetId + index);
            }
            else
            {
                vyktest::TestServices::current().clipboard = c.text;
                p.presetMenuHandler (vykmodpresets::pasteId);
            }
            EXPECT_EQ (p.field().getNumPoints(), c.points == 0 ? 2 : c.points) << (fromFile ? "file" : "clipboard");
            // The name is checked only for refused texts: a preset loaded from a file brings its
            // own name, while pasting keeps the present one.
            if (c.points == 0)
            {
                EXPECT_EQ (p.presetNameValue.toString(), "Kept");
            }
        }
        file.deleteFile();
    }
}

namespace
{
// Alert windows sit on the desktop as top-level components, so the search goes through those and
// returns the first match, or null if none is open. The pointer is not owned and is valid only
// while the alert is open.
juce::AlertWindow* shownAlert()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            return alert;
    return nullptr;
}

// Looks at direct children only, and the text must match exactly; null if there is no such button.
juce::TextButton* buttonWithText (juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
            return b;
    return nullptr;
}
} // namespace

// A missing folder is told in a warning alert with an "OK" button that closes it.
TEST_F (MpePresets, MissingFolderAlertHasAnOkButton)
{
    // An empty path counts as a missing folder. Both commands below need the folder and must lead
    // to the same kind of alert.
    proc->settings().mpePresetFolder = {};
    for (int id : { vykmodpresets::openFolderId, vykmodpresets::saveAsId })
    {
        panels[0]->presetMenuHandler (id);
        vyktest::waitUntil ([]
                            { return shownAlert() != nullptr; });
        auto* alert = shownAlert();
        ASSERT_NE (alert, nullptr) << id;
        auto* ok = buttonWithText (*alert, "OK");
        ASSERT_NE (ok, nullptr);
        // triggerClick works through the message loop, so the alert is still open when it returns.
        // Waiting for it to go also keeps the next round from finding this alert instead of its
        // own.
        ok->triggerClick();
        EXPECT_TRUE (vyktest::waitUntil ([]
                                         { return shownAlert() == nullptr; }))
            << id;
    }
}
