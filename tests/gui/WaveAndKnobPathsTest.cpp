/*
 * Pins the geometry of the paths from LfoWavePath and KnobPathHelper with numbers instead of
 * images. Bounds alone cannot tell a shape from its mirror image, so expectBounds checks the box
 * and passesNear adds points that the outline must touch or miss. LfoWavePath has separate index
 * ranges for waves, step shapes and slider bars. The tests reach it through a
 * SharedResourcePointer, which shares one instance for as long as a pointer to it lives.
 */
#include "tests/gui/GuiTestHarness.h"
#include "gui/lookandfeel/LfoWavePath.h"
#include "gui/lookandfeel/KnobPathHelper.h"

namespace
{
// The four floats are edges, not a position and size: 10, 25, 90, 85 describes a box 80 wide and
// 60 high.
struct BoundsCase
{
    int index;
    float x, y, right, bottom;
};

void expectBounds (const juce::Path& p, const BoundsCase& c, const char* what)
{
    const auto b = p.getBounds();
    EXPECT_NEAR (b.getX(), c.x, 0.05f) << what << " " << c.index;
    EXPECT_NEAR (b.getY(), c.y, 0.05f) << what << " " << c.index;
    EXPECT_NEAR (b.getRight(), c.right, 0.05f) << what << " " << c.index;
    EXPECT_NEAR (b.getBottom(), c.bottom, 0.05f) << what << " " << c.index;
}

bool passesNear (const juce::Path& p, float x, float y, float tolerance = 0.3f)
{
    // getNearestPoint measures to the outline, so a point deep inside a filled shape still counts
    // as a miss.
    juce::Point<float> nearest;
    p.getNearestPoint ({ x, y }, nearest);
    return nearest.getDistanceFrom ({ x, y }) <= tolerance;
}
} // namespace

TEST (LfoWavePaths, WaveShapesSpanTheirBoxes)
{
    juce::SharedResourcePointer<LfoWavePath> paths;
    const BoundsCase cases[] = {
        { 0, -11.0f, 0.0f, 109.78f, 93.0f },
        { 1, 0, 20, 100, 93 },
        { 2, 0, 20, 100, 93 },
        { 3, 0, 20.02f, 99, 93 },
        { 4, 0, 20, 100, 93 },
        { 5, 10, 25, 90, 85 },
        { 6, 0, 20, 100, 93 },
        { 7, 0, 20, 100, 93 },
    };
    for (const auto& c : cases)
        expectBounds (paths->getWavePath (c.index), c, "wave");

    const auto& rnd = paths->getWavePath (7);
    // The two heights are 20 + 48.67 = 68.67 and 20 + 24.33 = 44.33, at thirds of the 73 unit span
    // from 20 to 93.
    EXPECT_TRUE (passesNear (rnd, 37.5f, 20.0f + 73.0f * 0.666666f)); // second step
    EXPECT_TRUE (passesNear (rnd, 62.5f, 20.0f + 73.0f * 0.333333f)); // third step
    EXPECT_TRUE (passesNear (paths->getWavePath (0), 50.0f, 0.0f));
    EXPECT_TRUE (passesNear (paths->getWavePath (3), 50.0f, 56.5f)); // ease passes the middle at x 50
    EXPECT_TRUE (passesNear (paths->getWavePath (6), 50.0f, 56.5f));
}

TEST (LfoWavePaths, StepShapesSpanTheirBoxes)
{
    juce::SharedResourcePointer<LfoWavePath> paths;
    // These indexes are numbered apart from the waves. Row 3 sits 3.5 higher than the rows
    // spanning 20 to 93 but keeps their height, 89.5 - 16.5 = 73.
    const BoundsCase cases[] = {
        { 0, -11, 0, 109.78f, 93 },
        { 1, -11, 0, 111, 93 },
        { 2, 0, 20, 100, 93 },
        { 3, 0, 16.5f, 100, 89.5f },
        { 4, 0, 20, 100, 93 },
        { 5, 0, 20, 100, 93 },
        { 6, 0, 20.02f, 99, 93 },
        { 7, 0, 20, 99, 92.98f },
        { 8, 0, 20, 100, 93 },
        { 9, 0, 20, 100, 93 },
        { 10, 10, 25, 90, 85 },
        { 11, 0, 20, 100, 93 },
        { 12, 35, 49.5f, 65, 50.5f },
        { 13, -11, 0, 109.78f, 93 },
    };
    for (const auto& c : cases)
        expectBounds (paths->getSLfoWavePath (c.index), c, "step shape");
    EXPECT_TRUE (passesNear (paths->getSLfoWavePath (1), 50.0f, 93.0f));
    EXPECT_TRUE (passesNear (paths->getSLfoWavePath (3), 50.0f, 89.5f));
}

TEST (LfoWavePaths, IndexesOutsideTheTablesGiveEmptyPaths)
{
    juce::SharedResourcePointer<LfoWavePath> paths;
    juce::Rectangle<float> area (0, 0, 20, 50);
    for (int i : { -1, 8, 1000 })
        EXPECT_TRUE (paths->getWavePath (i).isEmpty()) << i;
    for (int i : { -1, 14 })
        EXPECT_TRUE (paths->getSLfoWavePath (i).isEmpty()) << i;
    // Index 13 is valid for getSLfoWavePath yet already out of range for the slider bars.
    for (int i : { -1, 13 })
        EXPECT_TRUE (paths->getPathForWaveSlider (i, 0.5f, area).isEmpty()) << i;
}

TEST (LfoWavePaths, NameTables)
{
    // An unknown name falls back to 0, the same index as Sin, and matching is case-sensitive, so
    // rnd does not find Rnd.
    const std::pair<const char*, int> waves[] = {
        { "Sin", 0 },
        { "Tri", 1 },
        { "ExpLog", 2 },
        { "Up", 3 },
        { "UpC1", 4 },
        { "UpDown", 5 },
        { "RectUp", 6 },
        { "Rnd", 7 },
        { "rnd", 0 },
        { "", 0 },
        { "Lock", 0 },
    };
    for (const auto& [name, index] : waves)
        EXPECT_EQ (LfoWavePath::getWaveIndexForName (name), index) << name;

    // Unknown names give -1 here, an index for which getSLfoWavePath returns an empty path.
    const std::pair<const char*, int> shapes[] = {
        { "Sin", 0 },
        { "SinRev", 1 },
        { "Tri", 2 },
        { "TriRev", 3 },
        { "Up", 4 },
        { "Down", 5 },
        { "UpC1", 6 },
        { "DownC1", 7 },
        { "UpC2", 8 },
        { "DownC2", 9 },
        { "RectUp", 10 },
        { "RectDown", 11 },
        { "Bias", 12 },
        { "Lock", -1 },
        { "bias", -1 },
    };
    for (const auto& [name, index] : shapes)
        EXPECT_EQ (LfoWavePath::getStepShapeIndexForName (name), index) << name;
}

TEST (LfoWavePaths, StepBarsFollowTheirLevel)
{
    juce::SharedResourcePointer<LfoWavePath> paths;
    juce::Rectangle<float> area (0, 0, 20, 50);

    // The bias bar: flat at the bottom for 0, the whole area one unit wider each side for 1.
    const auto empty = paths->getPathForWaveSlider (12, 0.0f, area).getBounds();
    EXPECT_FLOAT_EQ (empty.getHeight(), 0.0f);
    EXPECT_FLOAT_EQ (empty.getY(), 50.0f);
    const auto full = paths->getPathForWaveSlider (12, 1.0f, area).getBounds();
    EXPECT_EQ (full, juce::Rectangle<float> (-1, 0, 22, 50));

    // The sine bar's control point sits at (1 - 2v) h.
    for (float v : { 0.0f, 0.25f, 1.0f })
    {
        const auto b = paths->getPathForWaveSlider (0, v, area).getBounds();
        // JUCE path bounds include control points, so at v = 1 the top reads -50, although a
        // quadratic curve with both ends at 50 peaks at 0.
        EXPECT_FLOAT_EQ (b.getY(), juce::jmin (50.0f, (1 - 2 * v) * 50.0f)) << v;
        EXPECT_FLOAT_EQ (b.getBottom(), 50.0f) << v;
    }

    // Every shape reaches its level at 0.6 somewhere and stays within the widened area.
    for (int i = 0; i < LfoWavePath::numSliderMakers; ++i)
    {
        const auto p = paths->getPathForWaveSlider (i, 0.6f, area);
        ASSERT_FALSE (p.isEmpty()) << i;
        const auto b = p.getBounds();
        EXPECT_GE (b.getX(), -1.0f) << i;
        EXPECT_LE (b.getRight(), 21.0f) << i;
        // Level 0.6 lies at (1 - 0.6) * 50 = 20. The top has no upper limit because control points
        // may lie above the area, as the sine bar's does at -10.
        EXPECT_LE (b.getY(), 20.0f + 0.01f) << i;
    }

    // A value that is not a number draws as 0 instead of spreading NaN into the path.
    const auto nanBar = paths->getPathForWaveSlider (12, std::nanf (""), area).getBounds();
    // A plain clamp such as juce::jlimit lets NaN through, since it compares neither smaller nor
    // greater than a limit, so passing takes more than a clamp.
    EXPECT_FLOAT_EQ (nanBar.getY(), 50.0f);
}

TEST (KnobPaths, FramesAndMarkers)
{
    KnobPathHelper helper;
    EXPECT_EQ (helper.getFramePath().getBounds(), juce::Rectangle<float> (0, 0, 100, 100));
    // Hits use a tight tolerance and misses a wide one, so the outline must meet (0, 10) and stay
    // well clear of (0, 15).
    EXPECT_TRUE (passesNear (helper.getFramePath(), 0, 10, 0.01f));
    EXPECT_FALSE (passesNear (helper.getFramePath(), 0, 15, 1.0f));
    EXPECT_TRUE (passesNear (helper.getPath (1), 0, 20, 0.01f));
    // Index 2 is empty although 1, 3 and 4 hold paths, so an empty result does not mark the end of
    // the range.
    EXPECT_TRUE (helper.getPath (2).isEmpty());
    EXPECT_TRUE (passesNear (helper.getPath (3), 15, 0, 0.01f));
    EXPECT_TRUE (passesNear (helper.getPath (3), 0, 10, 0.01f));
    EXPECT_FALSE (passesNear (helper.getPath (3), 0, 14, 1.0f));
    EXPECT_EQ (helper.getPath (4).getBounds(), juce::Rectangle<float> (0, 0, 120, 100));
    EXPECT_TRUE (helper.getPath (5).isEmpty());
    EXPECT_TRUE (helper.getPath (-1).isEmpty());
}
