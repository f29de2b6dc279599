/*
 * Renders the rack and its recorder panel to images and compares single pixels and pixel counts
 * with the theme's colours, so that a paint or layout error shows up as a wrong colour at a known
 * place. Probe points inside units are worked out from the components' current bounds, so each
 * probe follows the layout. The image has to be rendered again after every change of state, since
 * it is only a snapshot.
 */
#include "tests/gui/RackTestSupport.h"

using namespace vykgui;

struct RackPicture : RackFixture
{
};

TEST_F (RackPicture, FramesUnitsAndRecorder)
{
    auto& r = rack();
    auto& c = content();
    auto image = renderAndSave (r, 1140, 180, "rack-default");
    // The image is probed in the rack's coordinates, so a point inside a nested unit or slot is
    // converted first.
    const auto at = [&] (juce::Component& child, int x, int y)
    { return r.getLocalPoint (&child, juce::Point<int> (x, y)); };

    EXPECT_TRUE (pixelNear (image, 2, 60, r.fixedColor (vykcolor::windowFill))); // outside the frames
    EXPECT_TRUE (pixelNear (image, 8, 60, r.fixedColor (vykcolor::panelBackground))); // rack frame, left margin
    const auto strip = at (c.octave(), 1, (int) (0.38 * c.octave().getHeight())); // below the buttons, beside the title
    EXPECT_TRUE (pixelNear (image, strip.x, strip.y, r.fixedColor (vykcolor::fxTitleBar))); // octave title strip
    const auto slot = at (*c.getAddSlots()[0], 0, 0);
    EXPECT_TRUE (areaIs (image, { slot.x, slot.y, c.getAddSlots()[0]->getWidth(), 10 }, r.fixedColor (vykcolor::panelBackground)));
    // getBounds() is relative to the strip. Shifting by the difference between the slot's corner
    // in the rack and its corner in the strip puts the same rectangle into image coordinates.
    EXPECT_GT (countPixels (image, c.getAddSlots()[0]->getBounds().translated (slot.x - c.getAddSlots()[0]->getX(), slot.y - c.getAddSlots()[0]->getY()),
                            r.fixedColor (vykcolor::panelBackground).brighter (0.48f), 8),
               4); // the plus sign

    // Three probes on one row, at -2, +1 and +3 from the frame's left edge, cross from the gap
    // over the outline into the fill.
    const int frameLeft = (int) r.recorderFrame.getX();
    const int midY = (int) r.recorderFrame.getCentreY();
    EXPECT_TRUE (pixelNear (image, frameLeft + 1, midY, juce::Colours::black, 40)); // recorder frame outline
    EXPECT_TRUE (pixelNear (image, frameLeft + 3, midY, r.fixedColor (vykcolor::panelBackground)));
    EXPECT_TRUE (pixelNear (image, frameLeft - 2, midY, r.fixedColor (vykcolor::windowFill))); // gap between the frames

    // Minimised, the octave is a narrow strip and the scale unit follows it closely.
    c.octave().minimizeButton.setToggleState (true, juce::sendNotificationSync);
    image = renderAndSave (r, 1140, 180, "rack-octave-minimised");
    // The cast drops the fraction: a viewport 1000 wide gives 28, one 840 wide gives 23.
    EXPECT_EQ (c.octave().getWidth(), (int) (0.028f * (float) r.viewport.getWidth()));
    const auto body = at (c.octave(), c.octave().getWidth() / 2, (int) (0.38 * c.octave().getHeight()));
    EXPECT_TRUE (pixelNear (image, body.x, body.y, r.fixedColor (vykcolor::fxTitleBar)));
    EXPECT_LT (c.scaler().getX() - c.octave().getRight(), 20);
}

TEST_F (RackPicture, RecorderWithATake)
{
    auto& r = rack();
    auto& rec = r.recorderPanel;
    r.setSize (1140, 180);
    // Notified synchronously, so the button's listeners have run before the picture is taken.
    rec.recButton.setToggleState (true, juce::sendNotificationSync);
    auto image = renderAndSave (rec, rec.getWidth(), rec.getHeight(), "recorder-armed");
    const auto button = rec.recButton.getBounds();
    EXPECT_GT (countPixels (image, button, juce::Colour (0xffe95464), 30), 20); // the armed (red) circle

    // The take is made by setting the recorder's data directly, with no call to the panel, so the
    // test waits for the panel to notice. The assert stops the test if the export item is still
    // hidden after the wait.
    proc->midiRecData.hasTake = true;
    proc->midiRecData.recArmed = false;
    vyktest::waitUntil ([&]
                        { return rec.exportItem.isVisible(); });
    ASSERT_TRUE (rec.exportItem.isVisible());
    image = renderAndSave (rec, rec.getWidth(), rec.getHeight(), "recorder-take");
    EXPECT_EQ (countPixels (image, button, juce::Colour (0xffe95464), 30), 0);
    const auto icon = rec.exportItem.getBounds();
    EXPECT_TRUE (pixelNear (image, icon.getX() + 1, icon.getY() + 1, juce::Colour (0xff202020)));
    // The light grey is drawn at 90 % over the dark icon background: 0.9 * 221 + 0.1 * 32 is about
    // 202 per channel.
    EXPECT_GT (countPixels (image, icon, juce::Colour (0xff202020).overlaidWith (juce::Colour (0xffdddddd).withAlpha (0.9f)), 40), 30);
    EXPECT_GT (rec.hintLabel.getX(), icon.getRight());
}
