// Dropping a rack unit on another after the rack scrolled under the drag: the rack
// scrolls while the pointer rests on its scroll bar, then the pointer moves onto a unit
// and lets go.

#include "tests/gui/RackTestSupport.h"
#include "tests/gui/WindowPointer.h"

namespace vykx11
{
bool sendButtonRelease (unsigned long window, int x, int y);
}

using namespace vykgui;

namespace
{
// The shown unit (other than `except`) under viewport x, in the viewport's coordinates.
VykMidiFxPanelBase* unitAtViewportX (VykMidiFX_MainPanel& rack, int x, const VykMidiFxPanelBase* except)
{
    const int contentX = rack.viewport.getViewPositionX() + x;
    for (auto* u : rack.getContentPanel()->getShownUnits())
        if (u != except && u->getX() <= contentX && contentX < u->getRight())
            return u;
    return nullptr;
}
} // namespace

TEST_F (RackFixture, DropAfterAutoScrollAlwaysReorders)
{
    VYK_REQUIRE_DISPLAY();
    showAsAHostDoes (*editor);
    editor->setSize (1140, 650);
    for (int type : { 2, 6, 8, 7, 4 })
        content().addMidiFxItem (type, 99);
    pumpMessages (100);
    auto& bar = rack().viewport.getHorizontalScrollBar();
    ASSERT_GT (content().getWidth(), rack().viewport.getWidth()); // the strip scrolls

    struct Case
    {
        int movesOnTheBar;
        // The release reaches the window while the framework waits for the server's
        // answer to a pointer query (the drag's auto-repeat asks every 2 ms), so Xlib
        // reads it into its own queue instead of leaving it on the connection.
        bool releaseReadDuringAQuery;
    };
    const Case cases[] = { { 0, false }, { 6, false }, { 40, false }, { 0, true }, { 6, true }, { 40, true }, { 80, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.movesOnTheBar << " moves, read during a query: " << c.releaseReadDuringAQuery);
        rack().viewport.setViewPosition (0, 0);
        pumpMessages (50);
        auto* dragged = content().getShownUnits().front();
        const int draggedType = dragged->getUnitType();
        const auto handle = dragged->titleStripArea;

        WindowPointer pointer (*editor);
        pointer.press (*dragged, { (float) handle.getCentreX(), (float) (handle.getY() + handle.getHeight() * 0.3) });
        pointer.dragTo (*dragged, { (float) handle.getCentreX() + 12.0f, (float) (handle.getY() + handle.getHeight() * 0.3) });
        ASSERT_TRUE (content().isDragAndDropActive());

        // Resting at the right end of the scroll bar scrolls the rack a few pixels per move.
        const int startX = rack().viewport.getViewPositionX();
        for (int i = 0; i < c.movesOnTheBar; ++i)
            pointer.dragTo (bar, { (float) (bar.getWidth() - 3 - (i % 2)), bar.getHeight() * 0.5f });
        if (c.movesOnTheBar >= 6)
        {
            EXPECT_GT (rack().viewport.getViewPositionX(), startX);
        }

        // Onto the unit that now lies at three quarters of the viewport.
        const int x = rack().viewport.getWidth() * 3 / 4;
        auto* target = unitAtViewportX (rack(), x, dragged);
        ASSERT_NE (target, nullptr);
        const int targetType = target->getUnitType();
        auto expected = shownTypes();
        const auto indexOf = [&] (int type)
        { return (int) (std::find (expected.begin(), expected.end(), type) - expected.begin()); };
        const int from = indexOf (draggedType), to = indexOf (targetType);
        expected.erase (expected.begin() + from);
        expected.insert (expected.begin() + to, draggedType);

        const juce::Point<float> over (target->getWidth() * 0.5f, target->getHeight() * 0.5f);
        pointer.dragTo (*target, over);
        EXPECT_TRUE (target->dragOver);

        if (c.releaseReadDuringAQuery)
        {
            const auto at = editor->getLocalPoint (target, over).roundToInt();
            ASSERT_TRUE (vykx11::sendButtonRelease ((unsigned long) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle(),
                                                    at.x, at.y));
            juce::ComponentPeer::getCurrentModifiersRealtime();
            pumpMessages (300);
        }
        else
        {
            pointer.release();
            pumpMessages (300);
        }

        EXPECT_FALSE (content().isDragAndDropActive());
        EXPECT_FALSE (target->dragOver);
        EXPECT_EQ (shownTypes(), expected);
    }
}
