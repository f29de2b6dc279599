/*
 * Checks the icons in vykicons from stored path data to drawn pixels. Table entries are parsed and
 * compared with their listed proportions and their lookup by name, then chosen points are probed
 * for ink and holes. The last two tests go through fittedIcon, one measuring the fitted bounds and
 * one painting the whole table into a grid.
 */
#include "tests/gui/GuiTestHarness.h"
#include "gui/lookandfeel/VectorIcons.h"

TEST (VectorIcons, EveryIconParsesWithItsProportions)
{
    const auto& icons = vykicons::allIcons();
    EXPECT_EQ (icons.size(), 41u);
    std::set<juce::String> names;
    for (const auto& icon : icons)
    {
        names.insert (icon.name);
        juce::Path p;
        p.loadPathFromData (icon.data, icon.size);
        ASSERT_FALSE (p.isEmpty()) << icon.name;
        // The path data carries its own winding rule, which loadPathFromData applies, so an icon
        // stored with even-odd filling fails here.
        EXPECT_TRUE (p.isUsingNonZeroWinding()) << icon.name;
        const auto b = p.getBounds();
        // An assertion rather than an expectation, because the ratio below divides by this height.
        ASSERT_GT (b.getHeight(), 0.0f) << icon.name;
        EXPECT_NEAR (b.getWidth() / b.getHeight(), icon.aspect, 0.01f) << icon.name;
        EXPECT_EQ (vykicons::loadIcon (juce::String (icon.name)).getBounds(), b) << icon.name;
    }
    EXPECT_EQ (names.size(), icons.size()); // no name twice
    EXPECT_TRUE (vykicons::loadIcon ("noSuchIcon").isEmpty());
}

TEST (VectorIcons, ByteArraysAreReachableByName)
{
    const auto dice = vykicons::loadIcon (vykicons::diceSvgData);
    EXPECT_EQ (dice.getBounds(), vykicons::loadIcon ("diceSvgData").getBounds());
    EXPECT_NEAR (vykicons::loadIcon (vykicons::panelShowSvgData).getBounds().getAspectRatio(), 1.78f, 0.01f);
}

namespace
{
// Point given as fractions of the icon's bounds.
bool filledAt (const juce::Path& p, float fx, float fy)
{
    const auto b = p.getBounds();
    // Path::contains applies the path's winding rule, so under non-zero winding a hole is empty
    // only where the contours around it cancel out.
    return p.contains (b.getX() + fx * b.getWidth(), b.getY() + fy * b.getHeight());
}
} // namespace

TEST (VectorIcons, HolesShowThrough)
{
    struct HoleCase
    {
        const char* name;
        float solidX, solidY, holeX, holeY;
    };
    const HoleCase cases[] = {
        { "onoffSvgData", 0.05f, 0.55f, 0.5f, 0.75f }, // ring filled, its centre empty
        { "diceSvgData", 0.1f, 0.5f, 0.5f, 0.5f }, // the middle pip
        { "infoSvgData", 0.2f, 0.5f, 0.5f, 0.6f }, // the stem of the i
        { "svgClose", 0.03f, 0.5f, 0.5f, 0.2f }, // between the ring and the cross
        { "svgTarget2", 0.15f, 0.5f, 0.5f, 0.5f }, // the plus
        { "svgPhi", 0.11f, 0.5f, 0.28f, 0.61f }, // inside the circle, off the stroke
    };
    for (const auto& c : cases)
    {
        const auto p = vykicons::loadIcon (c.name);
        // Both probes are needed: an empty path would pass the hole check alone, and a filled-in
        // hole would pass the solid one.
        EXPECT_TRUE (filledAt (p, c.solidX, c.solidY)) << c.name;
        EXPECT_FALSE (filledAt (p, c.holeX, c.holeY)) << c.name;
    }
    // The cross inside the ring is solid again.
    EXPECT_TRUE (filledAt (vykicons::loadIcon ("svgClose"), 0.5f, 0.5f));
}

TEST (VectorIcons, TallIconsAreCentredWhenFitted)
{
    for (const char* name : { "svgMetronome", "arrowLeftSvgData", "arrowRightSvgData", "svgBikkuri",
                              "lockCloseSvg", "lockOpenSvg", "svgLeftArrow", "svgRightArrow" })
    {
        const auto fitted = vykicons::fittedIcon (vykicons::loadIcon (name), { 10.0f, 10.0f, 100.0f, 100.0f }).getBounds();
        // Equal gaps mean centred: a result 40 wide should run from 40 to 80, 30 away from both 10
        // and 110.
        EXPECT_NEAR (fitted.getX() - 10.0f, 110.0f - fitted.getRight(), 0.01f) << name;
        EXPECT_NEAR (fitted.getHeight(), 100.0f, 0.01f) << name;
        EXPECT_LT (fitted.getWidth(), 100.0f) << name;
    }
}

TEST (VectorIcons, IconGalleryRendersEveryIcon)
{
    const auto& icons = vykicons::allIcons();
    const int cell = 64, columns = 8;
    // Rounds up so a part-filled last row gets space: 41 icons give (41 + 7) / 8 = 6 rows.
    const int rows = ((int) icons.size() + columns - 1) / columns;
    const juce::Colour bg (0xff1e2123), ink (0xffdcdcdc);
    auto image = vykgui::draw (cell * columns, cell * rows, bg, [&] (juce::Graphics& g)
                               {
        g.setColour (ink);
        for (size_t i = 0; i < icons.size(); ++i)
        {
            const auto r = juce::Rectangle<float> ((float) ((int) i % columns * cell), (float) ((int) i / columns * cell),
                                                   (float) cell, (float) cell).reduced (8.0f);
            juce::Path p;
            p.loadPathFromData (icons[i].data, icons[i].size);
            g.fillPath (vykicons::fittedIcon (p, r));
        } });
    vykgui::writePng (image, "icons");
    for (size_t i = 0; i < icons.size(); ++i)
    {
        auto cellArea = juce::Rectangle<int> ((int) i % columns * cell, (int) i / columns * cell, cell, cell);
        EXPECT_GT (vykgui::countPixels (image, cellArea, ink, 2), 60) << icons[i].name;
        // removeFromTop shrinks cellArea itself, so the ink count over the full cell has to come
        // first. The strip is 6 high against a margin of 8, leaving 2 pixels for soft edges.
        EXPECT_TRUE (vykgui::areaIs (image, cellArea.removeFromTop (6), bg)) << icons[i].name; // margin stays empty
    }
}
