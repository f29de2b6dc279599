// The transpose, scale and velocity unit panels: their controls and parameters, the scale
// map editor and its text, the velocity curve editor and its tree, unit preset trees.
#include "tests/gui/RackTestSupport.h"

using namespace vykgui;

namespace
{
juce::MouseEvent mouseAt (juce::Component& c, juce::Point<float> at, juce::Point<float> down,
                          juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, 1, dragged);
}

void press (juce::Component& c, float x, float y, bool popup = false)
{
    const juce::Point<float> p (x, y);
    const auto mods = popup ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    c.mouseDown (mouseAt (c, p, p, mods));
    c.mouseUp (mouseAt (c, p, p, mods));
}

void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to)
{
    c.mouseDown (mouseAt (c, from, from));
    c.mouseDrag (mouseAt (c, (from + to) * 0.5f, from, juce::ModifierKeys::leftButtonModifier, true));
    c.mouseDrag (mouseAt (c, to, from, juce::ModifierKeys::leftButtonModifier, true));
    c.mouseUp (mouseAt (c, to, from, juce::ModifierKeys::leftButtonModifier, true));
}
} // namespace

struct FxUnitEditors : RackFixture
{
    // Centre of map cell (column n, row k).
    static void clickCell (MapEditor& ed, int n, int k)
    {
        const auto c = ed.cells[(size_t) (n * 13 + k)].getCentre();
        press (ed, (float) c.x, (float) c.y);
    }
    juce::String mapText() { return proc->params().scaleTree["scale_map"].toString(); }
};

//============================================================================== transpose
TEST_F (FxUnitEditors, TransposeKeysAndKnobFollowEachOther)
{
    auto& tp = content().transpose();
    tp.setBounds (0, 0, 270, 186);
    struct Key
    {
        int offset;
        float shift;
    };
    for (auto k : { Key { 0, -12.0f }, Key { 12, 0.0f }, Key { 24, 12.0f }, Key { 13, 1.0f }, Key { 10, -2.0f } })
    {
        tp.keyboard.keyAt (k.offset).setToggleState (true, juce::sendNotificationSync);
        EXPECT_EQ (param ("fx_tp"), k.shift) << k.offset;
        int down = 0;
        for (int o = 0; o < 25; ++o)
            down += tp.keyboard.keyAt (o).getToggleState() ? 1 : 0;
        EXPECT_EQ (down, 1);
    }

    // A host change (automation) presses the matching key after the asynchronous update.
    setParam ("fx_tp", 5.0f);
    vyktest::waitUntil ([&]
                        { return tp.keyboard.keyAt (17).getToggleState() && ! tp.keyboard.keyAt (10).getToggleState(); });
    EXPECT_TRUE (tp.keyboard.keyAt (17).getToggleState());
    EXPECT_FALSE (tp.keyboard.keyAt (10).getToggleState());

    // Keys: 15 white and 10 black, the black ones centred on the white keys' edges.
    EXPECT_GT (tp.keyboard.getWidth(), 0);
    const auto w0 = tp.keyboard.whiteKeys[0].getBounds(), b0 = tp.keyboard.blackKeys[0].getBounds();
    EXPECT_EQ (b0.getCentreX(), w0.getRight());
    EXPECT_LT (b0.getHeight(), w0.getHeight());
    EXPECT_EQ (tp.keyboard.whiteKeys[1].getX(), w0.getRight() + 1);
}

TEST_F (FxUnitEditors, TransposeKeyRangeMidiControlPowerAndInitialise)
{
    auto& tp = content().transpose();
    tp.setBounds (0, 0, 270, 186);
    struct Range
    {
        juce::var value;
        juce::String text;
    };
    const Range ranges[] = {
        { 60, "C3 to C5" },
        { 110, tp.getNoteStr (110) + " to G8" },
        { 0, tp.getNoteStr (0) + " to " + tp.getNoteStr (24) },
        { 128, "--------" },
        { -4, "--------" },
    };
    for (const auto& r : ranges)
    {
        tp.midiMapState.setProperty ("midimap_tp", r.value, nullptr);
        EXPECT_EQ (tp.keyRangeLabel.getText(), r.text) << r.value.toString();
    }
    tp.midiMapState.setProperty ("midimap_tp", 60, nullptr);
    tp.midiMapState.removeProperty ("midimap_tp", nullptr);
    EXPECT_EQ (tp.keyRangeLabel.getText(), "--------");

    EXPECT_FALSE (tp.keyRangeLabel.isVisible());
    tp.midiCtrlButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (param ("fx_tp_midictrl"), 1.0f);
    EXPECT_TRUE (tp.keyRangeLabel.isVisible());
    setParam ("fx_tp_midictrl", 0.0f);
    EXPECT_FALSE (tp.keyRangeLabel.isVisible());

    setParam ("fx_tp_onoff", 0.0f);
    EXPECT_FALSE (tp.knob.isEnabled());
    EXPECT_FALSE (tp.keyboard.isEnabled());
    EXPECT_FALSE (tp.valueLabel.isVisible());
    EXPECT_NEAR (tp.keyboard.getAlpha(), 0.35f, 0.01f);

    setParam ("fx_tp", 7.0f);
    setParam ("fx_tp_modsrc1", 2.0f);
    setParam ("fx_tp_midictrl", 1.0f);
    tp.initialize();
    EXPECT_EQ (param ("fx_tp_onoff"), 1.0f);
    EXPECT_EQ (param ("fx_tp"), 0.0f);
    EXPECT_EQ (param ("fx_tp_modsrc1"), 2.0f);
    EXPECT_EQ (param ("fx_tp_midictrl"), 1.0f);
    EXPECT_FLOAT_EQ (tp.keyboard.getAlpha(), 1.0f);
}

//============================================================================== scale map
TEST_F (FxUnitEditors, MapClicksWriteTheTextAndReachTheEngine)
{
    auto& scale = content().scaler();
    scale.setBounds (0, 0, 295, 186);
    auto& ed = scale.mapEditor;
    ASSERT_EQ (ed.cells.size(), 156u);
    EXPECT_EQ (mapText(), ""); // a fresh state keeps the empty text until the first edit

    struct Click
    {
        int n, k;
        const char* text;
    };
    const Click clicks[] = {
        { 1, 2, "SCALE:0 2 2 3 4 5 6 7 8 9 10 11" }, // C# goes to D
        { 1, 2, "SCALE:0 -1 2 3 4 5 6 7 8 9 10 11" }, // the chosen cell again blocks C#
        { 1, 0, "SCALE:0 0 2 3 4 5 6 7 8 9 10 11" }, // any cell of a blocked column chooses it
        { 11, 12, "SCALE:0 0 2 3 4 5 6 7 8 9 10 12" }, // row 12: the root an octave up
    };
    for (const auto& c : clicks)
    {
        clickCell (ed, c.n, c.k);
        EXPECT_EQ (mapText(), c.text);
    }
    EXPECT_EQ (proc->midiFxScaleData.lastScaleString, "SCALE:0 0 2 3 4 5 6 7 8 9 10 12");

    // A click outside every cell writes back the same text.
    press (ed, (float) ed.getWidth() - 0.5f, 0.2f);
    EXPECT_EQ (mapText(), "SCALE:0 0 2 3 4 5 6 7 8 9 10 12");

    // The root moves the shading only.
    setParam ("fx_scale_root", 11.0f);
    EXPECT_EQ (scale.rootLabel.getText(), "B");
    EXPECT_EQ (ed.curRoot, 11);
    EXPECT_EQ (mapText(), "SCALE:0 0 2 3 4 5 6 7 8 9 10 12");

    scale.initialize();
    EXPECT_EQ (mapText(), "SCALE:0 1 2 3 4 5 6 7 8 9 10 11");
    EXPECT_EQ (param ("fx_scale_root"), 0.0f);
}

TEST_F (FxUnitEditors, ScaleTextReader)
{
    struct Case
    {
        const char* text;
        MapEditor::Map map;
    };
    const Case cases[] = {
        { "SCALE:0 2 4 5 7 9 11 12 -5 40 3 3 8", { 0, 2, 4, 5, 7, 9, 11, 12, -1, 12, 3, 3 } },
        { "SCALE:2 2 2", { 2, 2, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }, // short: the rest plays as it is
        { "XXXXXXgarbage 5x -x", { 0, 5, 0, 3, 4, 5, 6, 7, 8, 9, 10, 11 } }, // no digits read as 0
        { "SCALE:", { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
        { "SCALE:\t1\n 1    1", { 1, 1, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
        { "SCALE:0  4", { 0, 4, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 } },
    };
    // The editor shows what the scale unit plays, however the text is spaced.
    auto& ed = content().scaler().mapEditor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        ed.loadScaleMapFromString (c.text);
        EXPECT_EQ (ed.scaleMap, c.map);
        MidiFxScaleData::Table played {};
        ASSERT_TRUE (proc->midiFxScaleData.takePendingTable (played));
        EXPECT_EQ (played, c.map);
    }
    EXPECT_EQ (MapEditor::mapToText ({ -7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 99 }), "SCALE:-1 1 2 3 4 5 6 7 8 9 10 12");

    // An empty text leaves the map, the tree and the data model alone.
    ed.loadScaleMapFromString ("SCALE:1 1 2 3 4 5 6 7 8 9 10 11");
    ed.loadScaleMapFromString ("");
    EXPECT_EQ (ed.scaleMap[0], 1);
    EXPECT_EQ (mapText(), "SCALE:1 1 2 3 4 5 6 7 8 9 10 11");
}

TEST_F (FxUnitEditors, ScaleDisplayGetsTheIdentityWhenTheUnitIsOffOrAbsent)
{
    auto& scale = content().scaler();
    auto& main = mainPanel();
    scale.mapEditor.loadScaleMapFromString ("SCALE:0 0 2 2 4 5 5 7 7 9 9 11");
    setParam ("fx_scale_root", 2.0f);
    scale.rootShiftButton.setToggleState (true, juce::sendNotificationSync);
    const std::array<int, 12> identity { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    const std::array<int, 12> map { 0, 0, 2, 2, 4, 5, 5, 7, 7, 9, 9, 11 };
    EXPECT_EQ (main.scaleTable, map);
    EXPECT_EQ (main.scaleRoot, 2);
    EXPECT_TRUE (main.scaleFlag);

    setParam ("fx_scale_onoff", 0.0f);
    EXPECT_EQ (main.scaleTable, identity);
    EXPECT_EQ (main.scaleRoot, 0);
    EXPECT_FALSE (main.scaleFlag);
    EXPECT_FALSE (scale.mapEditor.isEnabled());
    EXPECT_FALSE (scale.rootLabel.isVisible());

    setParam ("fx_scale_onoff", 1.0f);
    EXPECT_EQ (main.scaleTable, map);
    // Out of the rack: the identity again, whatever the map.
    content().deleteFxItem (3);
    ASSERT_FALSE (content().isShown (3));
    scale.mapEditor.updateScaleTableForStepDisp();
    EXPECT_EQ (main.scaleTable, identity);
}

TEST_F (FxUnitEditors, MapEditorLeavesALaterLoadedMapAlone)
{
    auto& ed = content().scaler().mapEditor;
    ed.loadScaleMapFromString ("SCALE:0 0 2 3 4 5 6 7 8 9 10 11");
    // A state load replaces the text while the editor still shows the old map; the
    // editor closes before it has caught up.
    proc->params().scaleTree.setProperty ("scale_map", "SCALE:5 5 5 5 5 5 5 5 5 5 5 5", nullptr);
    close();
    EXPECT_EQ (mapText(), "SCALE:5 5 5 5 5 5 5 5 5 5 5 5");
}

//============================================================================== velocity curve
TEST_F (FxUnitEditors, CurveEditsKeepTheTreeInXOrderWithUndo)
{
    juce::ValueTree tree ("velocurve");
    juce::UndoManager undo;
    VykEnvPointsControlField field (tree, undo);
    field.setBounds (0, 0, 200, 100);
    ASSERT_EQ (tree.getNumChildren(), 2); // a childless tree gets the default diagonal
    ASSERT_EQ (field.points.size(), 2);

    auto xs = [&tree]
    {
        juce::StringArray s;
        for (auto c : tree)
            s.add (juce::String ((double) c["xfactor"], 2) + (c["breakflag"].toString() == "0" || c["breakflag"].toString() == "false" ? "c" : ""));
        return s.joinIntoString (" ");
    };

    press (field, 120.0f, 50.0f, true); // blank place: a break point at x 0.6
    press (field, 60.0f, 50.0f, true); // and one at 0.3
    EXPECT_EQ (xs(), "0.00 0.30 0.60 1.00");
    EXPECT_EQ (tree.getChild (1).getType().toString(), "point1");

    press (field, 60.0f, 50.0f, true); // break point becomes a curve point
    EXPECT_EQ (xs(), "0.00 0.30c 0.60 1.00");
    press (field, 60.0f, 50.0f, true); // curve point goes
    EXPECT_EQ (xs(), "0.00 0.60 1.00");
    press (field, 0.0f, 99.0f, true); // the first and last points stay as they are
    press (field, 199.0f, 1.0f, true);
    EXPECT_EQ (xs(), "0.00 0.60 1.00");

    // A drag past another point moves the tree child to its new place in x order.
    press (field, 60.0f, 30.0f, true);
    EXPECT_EQ (xs(), "0.00 0.30 0.60 1.00");
    field.createComponentSnapshot (field.getLocalBounds()); // paint sorts the points
    drag (field, { 120.0f, 50.0f }, { 40.0f, 20.0f });
    EXPECT_EQ (xs(), "0.00 0.20 0.30 1.00");
    EXPECT_NEAR ((double) tree.getChild (1)["yfactor"], 0.2, 0.02);

    // The first point only moves up and down the left edge.
    drag (field, { 0.0f, 99.0f }, { 80.0f, 50.0f });
    EXPECT_EQ ((double) tree.getChild (0)["xfactor"], 0.0);
    EXPECT_NEAR ((double) tree.getChild (0)["yfactor"], 0.5, 0.02);

    // A press on a blank place with the left button changes nothing.
    press (field, 150.0f, 10.0f);
    EXPECT_EQ (xs(), "0.00 0.20 0.30 1.00");

    undo.undo(); // the first point's drag
    EXPECT_NEAR ((double) tree.getChild (0)["yfactor"], 1.0, 1.0e-6);
    undo.undo(); // the other drag
    EXPECT_EQ (xs(), "0.00 0.30 0.60 1.00");

    // The rendered table is the shared renderer's table of the tree.
    field.updateControlPointsWithTree();
    field.timerCallback (0);
    juce::Array<float> expected;
    ASSERT_TRUE (vykvelocurve::render (tree, expected));
    EXPECT_EQ (field.getRenderedTable(), expected);

    // A tree with one child: one first point, and every column reads 1.
    tree.removeAllChildren (nullptr);
    juce::ValueTree only ("point1");
    only.setProperty ("xfactor", 0.5, nullptr);
    only.setProperty ("yfactor", 0.5, nullptr);
    only.setProperty ("breakflag", 0, nullptr);
    tree.appendChild (only, nullptr);
    field.updateControlPointsWithTree();
    ASSERT_EQ (field.points.size(), 1);
    EXPECT_TRUE (field.points[0]->breakFlag);
    field.timerCallback (0);
    EXPECT_EQ (field.getRenderedTable()[0], 1.0f);
}

TEST_F (FxUnitEditors, VelocityPanelHandsItsCurveToTheUnitAndInitialises)
{
    auto& velo = content().velocity();
    velo.setBounds (0, 0, 345, 186);
    auto& field = velo.shapePanel.curveEditor;
    EXPECT_FALSE (field.getBounds().isEmpty());

    // A drawn point reaches the unit's data model through the panel's hand-over.
    const auto w = (float) field.getWidth(), h = (float) field.getHeight();
    press (field, 0.5f * w, 0.9f * h, true);
    field.timerCallback (0);
    velo.timerCallback (0);
    juce::Array<float> expected;
    ASSERT_TRUE (vykvelocurve::render (proc->params().veloCurveTree, expected));
    EXPECT_EQ (proc->midiFxVeloData.curveCopy, expected);
    EXPECT_LT (expected[511], 0.3f);

    setParam ("fx_vel_onoff", 0.0f);
    EXPECT_FALSE (velo.rndBox.isEnabled());
    EXPECT_FALSE (field.isVisible());
    setParam ("fx_vel_onoff", 1.0f);
    EXPECT_TRUE (field.isVisible());

    setParam ("fx_vel_rnd", 0.4f);
    setParam ("fx_vel_rnghi", 0.7f);
    setParam ("fx_vel_rnglo_modsrc1", 3.0f);
    velo.minimizeButton.setToggleState (true, juce::sendNotificationSync);
    velo.initialize();
    EXPECT_FALSE (velo.isMinimised());
    EXPECT_EQ (param ("fx_vel_rnd"), 0.0f);
    EXPECT_EQ (param ("fx_vel_rnghi"), 1.0f);
    EXPECT_EQ (param ("fx_vel_rnglo"), 0.0f);
    EXPECT_EQ (param ("fx_vel_rnglo_modsrc1"), 0.0f);
    EXPECT_TRUE (vykvelocurve::isDefaultTree (proc->params().veloCurveTree));
    EXPECT_EQ (field.points.size(), 2);
}

TEST_F (FxUnitEditors, VelocityUnitTreesApplyWhatTheyHold)
{
    auto& velo = content().velocity();
    setParam ("fx_vel_rnd", 0.25f);
    velo.updateFxStateFromVt (juce::ValueTree::fromXml ("<MidiFX_Velocity fx_vel_rnghi=\"0.6\"/>"));
    EXPECT_FLOAT_EQ (param ("fx_vel_rnghi"), 0.6f);
    EXPECT_FLOAT_EQ (param ("fx_vel_rnd"), 0.25f);
    EXPECT_TRUE (vykvelocurve::isDefaultTree (proc->params().veloCurveTree));

    velo.updateFxStateFromVt (juce::ValueTree::fromXml (
        "<MidiFX_Velocity fx_vel_rnglo=\"7\"><velocurve><point1 xfactor=\"0\" yfactor=\"0\" breakflag=\"1\"/>"
        "<point1 xfactor=\"1\" yfactor=\"1\" breakflag=\"1\"/></velocurve></MidiFX_Velocity>"));
    EXPECT_FLOAT_EQ (param ("fx_vel_rnglo"), 1.0f); // limited to the range
    EXPECT_EQ (proc->params().veloCurveTree.getNumChildren(), 2);
    EXPECT_EQ ((double) velo.shapePanel.curveEditor.points[0]->yFactor, 0.0);
}

//============================================================================== unit presets
TEST_F (FxUnitEditors, UnitPresetsRoundTripForEveryUnitType)
{
    // Per unit type: a value to set before saving, and the tag of its preset document.
    struct Case
    {
        int type;
        const char* tag;
        const char* id;
        float saved;
        float other;
    };
    const Case cases[] = {
        { 0, "MidiFX_Octave", "fx_oct", 1.0f, -2.0f },
        { 1, "MidiFX_Transpose", "fx_tp", -7.0f, 3.0f },
        { 2, "MidiFX_Harmonizer", "fx_harm_pshift1", 7.0f, 2.0f },
        { 3, "MidiFX_Scale", "", 0.0f, 0.0f },
        { 4, "MidiFX_Velocity", "fx_vel_rnglo", 0.3f, 0.1f },
        { 5, "MidiFX_Chance", "fx_chance_ch", 0.4f, 0.9f },
        { 6, "MidiFX_NoteEcho", "fx_necho_repeat", 3.0f, 1.0f },
        { 7, "MidiFX_MidiCtrl", "fx_midictrl_pb", 0.25f, 0.75f },
        { 8, "MidiFX_MidiCC", "fx_ccctrl_val1", 0.5f, 0.2f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tag);
        auto& unit = content().unitPanel (c.type);
        const bool hasValue = juce::String (c.id).isNotEmpty() && proc->params().valueTreeState.getParameter (c.id) != nullptr;
        if (hasValue)
            setParam (c.id, c.saved);
        if (c.type == 3)
            content().scaler().mapEditor.loadScaleMapFromString ("SCALE:0 0 2 2 4 4 6 6 8 8 10 10");
        if (c.type == 4)
            press (content().velocity().shapePanel.curveEditor, 10.0f, 10.0f, true);
        const auto curveBefore = proc->params().veloCurveTree.createCopy();

        auto xml = unit.getXmlStateForSaveingPreset ("P");
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getTagName(), c.tag);
        EXPECT_EQ (xml->getStringAttribute ("presetname"), "P");

        if (hasValue)
            setParam (c.id, c.other);
        if (c.type == 3)
            content().scaler().mapEditor.initialize();
        if (c.type == 4)
            content().velocity().initialize();
        unit.powerButton.setToggleState (false, juce::sendNotificationSync);

        unit.updateFxStateFromVt (juce::ValueTree::fromXml (*xml));
        if (hasValue)
        {
            EXPECT_FLOAT_EQ (param (c.id), c.saved);
        }
        EXPECT_TRUE (unit.isPoweredOn());
        if (c.type == 3)
        {
            EXPECT_EQ (mapText(), "SCALE:0 0 2 2 4 4 6 6 8 8 10 10");
        }
        if (c.type == 4)
        {
            EXPECT_TRUE (proc->params().veloCurveTree.isEquivalentTo (curveBefore) || proc->params().veloCurveTree.getNumChildren() == 3);
            EXPECT_EQ (proc->params().veloCurveTree.getNumChildren(), curveBefore.getNumChildren());
        }
    }
}

TEST_F (FxUnitEditors, CurveEditedJustBeforeTheEditorClosesStillReachesTheUnit)
{
    auto& velo = content().velocity();
    velo.setBounds (0, 0, 345, 186);
    auto& field = velo.shapePanel.curveEditor;
    press (field, 0.3f * (float) field.getWidth(), 0.2f * (float) field.getHeight(), true);
    field.createComponentSnapshot (field.getLocalBounds()); // the paint starts the render wait
    close();
    juce::Array<float> expected;
    ASSERT_TRUE (vykvelocurve::render (proc->params().veloCurveTree, expected));
    EXPECT_EQ (proc->params().veloCurveTree.getNumChildren(), 3);
    EXPECT_EQ (proc->midiFxVeloData.curveCopy, expected);
}
