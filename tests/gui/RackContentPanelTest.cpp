#include "tests/gui/RackTestSupport.h"
#include "tools/HeadlessHost.h"
#include "gui/midifx/RackAddSlot.h"
#include <numeric>
#include <set>
#include <typeinfo>

using namespace vykgui;
using R = juce::Rectangle<int>;

struct RackContent : RackFixture
{
};

// Only the units in the rack have panels when the editor opens; a unit's panel is built
// when the unit first goes into the rack, showing the values the state holds by then.
TEST_F (RackContent, UnitPanelsAreBuiltWhenTheirUnitFirstGoesIntoTheRack)
{
    auto& c = content();
    ASSERT_EQ (order(), "MIDIFX:20 10 40");
    for (int type = 0; type < vykrack::numUnitTypes; ++type)
        EXPECT_EQ (c.builtUnitPanel (type) != nullptr, type == 0 || type == 1 || type == 3) << type;

    setParam ("fx_necho_repeat", 5.0f);
    c.addMidiFxItem (6, 1);
    ASSERT_NE (c.builtUnitPanel (6), nullptr);
    auto& echo = c.noteEcho();
    EXPECT_EQ (c.getShownUnits()[1], &echo);
    EXPECT_EQ (echo.getParentComponent(), &c);
    EXPECT_FALSE (echo.getBounds().isEmpty());
    EXPECT_EQ (echo.repeatKnob.getValue(), 5.0);
    setParam ("fx_necho_repeat", 2.0f);
    EXPECT_EQ (echo.repeatKnob.getValue(), 2.0);
    EXPECT_EQ (c.builtUnitPanel (8), nullptr);
}

TEST_F (RackContent, ChildBoundsAtSeveralSizes)
{
    auto& c = content();
    ASSERT_EQ (order(), "MIDIFX:20 10 40");

    // The default rack at 1000 x 200: slot, transpose, slot, octave, slot, scale, slot.
    EXPECT_EQ (c.calcChildBounds ({ 0, 0, 1000, 200 }), 790);
    const std::vector<R> expected { { 6, 6, 12, 188 }, { 24, 8, 270, 186 }, { 300, 6, 12, 188 }, { 318, 8, 120, 186 }, { 444, 6, 12, 188 }, { 462, 8, 295, 186 }, { 763, 6, 12, 188 } };
    EXPECT_EQ (c.layoutList, expected);
    EXPECT_EQ (c.transpose().getBounds(), expected[1]);
    EXPECT_EQ (c.octave().getBounds(), expected[3]);
    EXPECT_EQ (c.getAddSlots()[3]->getBounds(), expected[6]);

    struct Case
    {
        int w, h;
        int result;
    };
    const Case cases[] = { { 500, 100, 394 }, { 10, 10, 24 }, { 0, 0, 19 }, { -50, -5, 19 } };
    for (const auto& k : cases)
        EXPECT_EQ (c.calcChildBounds ({ 0, 0, k.w, k.h }), k.result) << k.w << " x " << k.h;

    // A minimised octave is 28 wide and the scale unit moves left.
    c.octave().minimizeButton.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (c.calcChildBounds ({ 0, 0, 1000, 200 }), 698);
    EXPECT_EQ (c.octave().getBounds(), R (318, 8, 28, 186));
    EXPECT_EQ (c.scaler().getX(), 370);

    // An empty rack: one slot.
    for (int t : { 1, 0, 3 })
        c.deleteFxItem (t);
    EXPECT_EQ (c.getAddSlots().size(), 1);
    EXPECT_EQ (c.calcChildBounds ({ 0, 0, 1000, 200 }), 33);
    EXPECT_EQ (order(), "");
}

TEST_F (RackContent, AddDeleteMoveAndMinimiseRewriteTheOrder)
{
    auto& c = content();
    c.addMidiFxItem (4, 3); // last slot: at the end
    EXPECT_EQ (order(), "MIDIFX:20 10 40 50");
    c.addMidiFxItem (8, 0); // first slot: at the front
    EXPECT_EQ (order(), "MIDIFX:90 20 10 40 50");
    c.addMidiFxItem (8, 2); // already there: nothing but a rewrite
    c.addMidiFxItem (42, 1); // no such type
    EXPECT_EQ (order(), "MIDIFX:90 20 10 40 50");
    EXPECT_EQ (c.getAddSlots().size(), 6);

    c.fxOrderChanged (1, 3); // transpose dropped on scale
    EXPECT_EQ (order(), "MIDIFX:90 10 40 20 50");
    c.fxOrderChanged (4, 8); // velocity dropped on MIDI CC
    EXPECT_EQ (order(), "MIDIFX:50 90 10 40 20");
    c.fxOrderChanged (6, 0); // a type not in the rack moves nothing
    EXPECT_EQ (order(), "MIDIFX:50 90 10 40 20");

    // Minimising (as a click does) relays the strip out and marks the token.
    const int scaleWidth = c.scaler().getWidth();
    c.scaler().minimizeButton.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (order(), "MIDIFX:50 90 10 41 20");
    EXPECT_LT (c.scaler().getWidth(), scaleWidth / 5);
    EXPECT_GT (c.scaler().getWidth(), 0);

    c.minimizeAllFxPanels();
    EXPECT_EQ (order(), "MIDIFX:51 91 11 41 21");
    c.maximizeAllFxPanels();
    EXPECT_EQ (order(), "MIDIFX:50 90 10 40 20");

    // Deleting resets the unit's parameters and removes it.
    setParam ("fx_oct", 2.0f);
    setParam ("fx_oct_onoff", 0.0f);
    c.deleteFxItem (0);
    EXPECT_EQ (order(), "MIDIFX:50 90 40 20");
    EXPECT_EQ (param ("fx_oct"), 0.0f);
    EXPECT_EQ (param ("fx_oct_onoff"), 1.0f);
    EXPECT_EQ (c.octave().getParentComponent(), nullptr);
    c.deleteFxItem (0); // not there: only a rewrite
    EXPECT_EQ (order(), "MIDIFX:50 90 40 20");

    // The engine's copy follows the string.
    vyktest::waitUntil ([&]
                        { return proc->params().midiFxOrderValue.toString() == ("MIDIFX:50 90 40 20"); });
    EXPECT_EQ (proc->params().midiFxOrderValue.toString(), "MIDIFX:50 90 40 20");
}

TEST_F (RackContent, RecallFromTheTreeAndDefaults)
{
    auto& c = content();
    struct Case
    {
        const char* stored;
        std::vector<int> types;
        const char* rewritten;
    };
    const Case cases[] = {
        { "MIDIFX:20 10 41", { 1, 0, 3 }, "MIDIFX:20 10 41" },
        { "MIDIFX:95", { 8 }, "MIDIFX:91" },
        { "MIDIFX:5", { 0 }, "MIDIFX:11" },
        { "MIDIFX:30 30 31 30 70", { 2, 6 }, "MIDIFX:30 70" },
        { "", { 2, 6 }, "MIDIFX:30 70" }, // empty: the shown units stay
    };
    for (const auto& k : cases)
    {
        proc->params().midiFxTree.setProperty ("midifx_order", k.stored, nullptr);
        rack().presetChanged();
        EXPECT_EQ (shownTypes(), k.types) << k.stored;
        EXPECT_EQ (c.getAddSlots().size(), (int) k.types.size() + 1);
        c.saveMidiFxState();
        EXPECT_EQ (order(), k.rewritten);
    }

    // Any rack, then deleteAll: transpose, octave, scale, none minimised.
    c.addMidiFxItem (3, 0);
    c.scaler().minimizeButton.setToggleState (true, juce::sendNotificationSync);
    c.deleteAll();
    EXPECT_EQ (order(), "MIDIFX:20 10 40");
    EXPECT_EQ (shownTypes(), (std::vector<int> { 1, 0, 3 }));
}

TEST_F (RackContent, ScaleActiveAndTheAddMenu)
{
    auto& c = content();
    EXPECT_TRUE (c.isScaleFxActive());
    setParam ("fx_scale_onoff", 0.0f);
    EXPECT_FALSE (c.isScaleFxActive());
    setParam ("fx_scale_onoff", 1.0f);
    c.deleteFxItem (3);
    EXPECT_FALSE (c.isScaleFxActive());

    const auto lines = describeMenu (c.getAddSlots()[0]->getAddMenu());
    const juce::StringArray expected { "1000 Octave (off)", "1001 Transposer (off)", "1002 Harmonizer", "1003 Scaler",
                                       "1004 Velocity", "1005 Note Chance", "1006 Note Echo", "1007 Midi Control",
                                       "1008 Midi CC" };
    EXPECT_EQ (lines, expected);

    // A choice in slot k inserts the unit as unit k.
    c.getAddSlots()[1]->addMenuResult (1006);
    EXPECT_EQ (order(), "MIDIFX:20 70 10");
    c.getAddSlots()[0]->addMenuResult (0); // dismissed
    EXPECT_EQ (order(), "MIDIFX:20 70 10");
}

// Every unit type has a panel of its own kind, knows its type, and has an item of its own
// in the add menu that puts that type into the rack.
TEST_F (RackContent, EveryUnitTypeHasItsOwnPanelAndMenuItem)
{
    auto& c = content();
    std::set<std::string> kinds;
    std::set<juce::String> names;
    for (int type = 0; type < vykrack::numUnitTypes; ++type)
    {
        SCOPED_TRACE (type);
        auto& panel = c.unitPanel (type);
        EXPECT_EQ (panel.getUnitType(), type);
        EXPECT_TRUE (kinds.insert (typeid (panel).name()).second);
        EXPECT_TRUE (names.insert (AddComp::unitNames()[type]).second);
        // A rack preset's unit tree finds its panel by the type its model gives the tree
        // (the scale panel keeps its model to itself).
        if (auto* model = panel.unitModel())
        {
            EXPECT_EQ (model->unitTree.getType().toString(), c.unitTreeTypes()[type]);
        }
    }
    for (int type : shownTypes())
        c.deleteFxItem (type);
    ASSERT_TRUE (c.getShownUnits().empty());
    const auto lines = describeMenu (c.getAddSlots()[0]->getAddMenu());
    ASSERT_EQ (lines.size(), vykrack::numUnitTypes);
    for (int type = 0; type < vykrack::numUnitTypes; ++type)
    {
        EXPECT_EQ (lines[type], juce::String (1000 + type) + " " + AddComp::unitNames()[type]);
        c.getAddSlots().getLast()->addMenuResult (1000 + type);
    }
    std::vector<int> all (vykrack::numUnitTypes);
    std::iota (all.begin(), all.end(), 0);
    EXPECT_EQ (shownTypes(), all);
}

TEST_F (RackContent, DropsOnlyFromUnitsOfTheSameRack)
{
    auto& c = content();
    using SD = juce::DragAndDropTarget::SourceDetails;
    const juce::Point<int> at { 5, 5 };

    EXPECT_TRUE (c.scaler().isInterestedInDragSource (SD ("midifx1", &c.transpose(), at)));
    EXPECT_FALSE (c.scaler().isInterestedInDragSource (SD ("midifx3", &c.scaler(), at))); // itself
    EXPECT_FALSE (c.scaler().isInterestedInDragSource (SD ("Mod1", &c.transpose(), at))); // a modulation source
    EXPECT_FALSE (c.scaler().isInterestedInDragSource (SD ("midifx4", &c.velocity(), at))); // not shown any more
    EXPECT_FALSE (c.scaler().isInterestedInDragSource (SD ("midifx1", nullptr, at)));

    // A unit of another editor instance.
    Proc otherProc;
    HostedEditor<Editor> other (dynamic_cast<Editor*> (otherProc.createEditorIfNeeded()));
    auto& otherTranspose = other->getMainPanel()->rack.getContentPanel()->transpose();
    EXPECT_FALSE (c.scaler().isInterestedInDragSource (SD ("midifx1", &otherTranspose, at)));
    c.scaler().itemDropped (SD ("midifx1", &otherTranspose, at));
    EXPECT_EQ (order(), "MIDIFX:20 10 40");
    other.reset();

    c.scaler().itemDragEnter (SD ("midifx1", &c.transpose(), at));
    EXPECT_TRUE (c.scaler().dragOver);
    c.scaler().itemDropped (SD ("midifx1", &c.transpose(), at));
    EXPECT_FALSE (c.scaler().dragOver);
    EXPECT_EQ (order(), "MIDIFX:10 40 20");
}

TEST_F (RackContent, RenderedOutputFollowsTheRack)
{
    auto firstNotes = [this]
    {
        vykhost::Options o;
        o.lengthSeconds = 1.0;
        o.params = { { "seq_mode", 4.0f } };
        std::vector<int> notes;
        for (const auto& e : vykhost::render (*proc, o).events)
            if (e.message.isNoteOn() && notes.size() < 4)
                notes.push_back (e.message.getNoteNumber());
        return notes;
    };

    // The processor takes a new order on its message-thread timer; wait for it (under
    // load a fixed pause is not always long enough).
    auto orderReachesTheProcessor = [this]
    {
        for (int i = 0; i < 200 && proc->params().midiFxOrderValue.toString() != order(); ++i)
            pumpMessages (10);
        pumpMessages (50);
    };

    content().deleteFxItem (0);
    setParam ("fx_oct", 1.0f); // set while the octave unit is out of the rack
    orderReachesTheProcessor();
    const auto without = firstNotes();
    ASSERT_FALSE (without.empty());

    content().addMidiFxItem (0, 0);
    EXPECT_EQ (order(), "MIDIFX:10 20 40");
    orderReachesTheProcessor();
    auto with = firstNotes();
    ASSERT_EQ (with.size(), without.size());
    for (size_t i = 0; i < with.size(); ++i)
        EXPECT_EQ (with[i], juce::jmin (127, without[i] + 12));
}
