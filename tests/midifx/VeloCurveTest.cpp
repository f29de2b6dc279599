// The velocity curve renderer shared by the curve editor and the state loader.
#include <gtest/gtest.h>
#include "engines/midifx/VeloCurve.h"

namespace
{
struct P
{
    double x, y;
    int brk;
};

juce::ValueTree tree (std::initializer_list<P> points)
{
    juce::ValueTree t ("velocurve");
    for (const auto& p : points)
    {
        juce::ValueTree c ("point1");
        c.setProperty ("xfactor", p.x, nullptr);
        c.setProperty ("yfactor", p.y, nullptr);
        c.setProperty ("breakflag", p.brk, nullptr);
        t.appendChild (c, nullptr);
    }
    return t;
}

juce::Array<float> render (const juce::ValueTree& t)
{
    juce::Array<float> table;
    EXPECT_TRUE (vykvelocurve::render (t, table));
    EXPECT_EQ (table.size(), vykvelocurve::tableSize);
    return table;
}
} // namespace

TEST (VeloCurve, DefaultTreeRendersTheIdentity)
{
    const auto table = render (vykvelocurve::makeDefaultTree());
    for (int i : { 0, 1, 100, 511, 1000, 1023 })
        EXPECT_NEAR (table[i], (float) i / 1023.0f, 1.0e-5f) << i;
    EXPECT_TRUE (vykvelocurve::isDefaultTree (vykvelocurve::makeDefaultTree()));
    // A tree written back from XML (texts instead of numbers) is still the default.
    auto reread = juce::ValueTree::fromXml (*vykvelocurve::makeDefaultTree().createXml());
    EXPECT_TRUE (vykvelocurve::isDefaultTree (reread));
    EXPECT_FALSE (vykvelocurve::isDefaultTree (tree ({ { 0, 1, 1 }, { 0.5, 0.2, 1 }, { 1, 0, 1 } })));
    EXPECT_FALSE (vykvelocurve::isDefaultTree (tree ({ { 0, 0, 1 }, { 1, 1, 1 } })));
}

TEST (VeloCurve, ZeroAndOnePointTrees)
{
    juce::Array<float> table { 0.25f };
    EXPECT_FALSE (vykvelocurve::render (juce::ValueTree ("velocurve"), table));
    EXPECT_EQ (table.size(), 1); // left alone

    // A single point: no segment crosses the other columns, which read 1.
    const auto one = render (tree ({ { 0.5, 0.7, 1 } }));
    EXPECT_EQ (one[0], 1.0f);
    EXPECT_EQ (one[1023], 1.0f);
}

TEST (VeloCurve, BreakAndCurvePoints)
{
    // Break point in the middle: two straight pieces through (0.5, 0.8 up).
    const auto broken = render (tree ({ { 0, 1, 1 }, { 0.5, 0.2, 1 }, { 1, 0, 1 } }));
    EXPECT_NEAR (broken[511], 0.8f * 511.0f / 511.5f, 2.0e-3f);
    EXPECT_NEAR (broken[256], 0.4f, 3.0e-3f);

    // The same point as a curve point bends the line towards it without reaching it:
    // a quadratic from (0, 0) over (0.5, 0.8) to (1, 1) is at 0.65 in the middle.
    const auto bent = render (tree ({ { 0, 1, 1 }, { 0.5, 0.2, 0 }, { 1, 0, 1 } }));
    EXPECT_NEAR (bent[511], 0.65f, 5.0e-3f);
    EXPECT_LT (bent[511], broken[511]);

    // Two curve points in a row: the curve passes through their midpoint.
    const auto twin = render (tree ({ { 0, 1, 1 }, { 0.25, 0.0, 0 }, { 0.75, 1.0, 0 }, { 1, 0, 1 } }));
    EXPECT_NEAR (twin[511], 0.5f, 5.0e-3f);

    // Rising and falling curves keep the order of x, whatever the tree order.
    const auto reversed = render (tree ({ { 1, 1, 1 }, { 0, 0, 1 } }));
    EXPECT_NEAR (reversed[0], 1.0f, 1.0e-5f);
    EXPECT_NEAR (reversed[1023], 0.0f, 1.0e-5f);
}

TEST (VeloCurve, BadTreesGiveSafeTables)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* what;
        juce::ValueTree t;
    };
    const Case cases[] = {
        { "outside 0..1", tree ({ { -3, 4, 1 }, { 0.5, -2, 1 }, { 7, 0.5, 1 } }) },
        { "not a number", tree ({ { 0, 1, 1 }, { nan, 0.3, 1 }, { 0.4, nan, 0 }, { 1, 0, 1 } }) },
        { "infinite", tree ({ { 0, inf, 1 }, { 1, 0, 1 } }) },
        { "equal x", tree ({ { 0, 1, 1 }, { 0.5, 0.9, 1 }, { 0.5, 0.1, 1 }, { 1, 0, 1 } }) },
        { "all at one x", tree ({ { 0.3, 1, 0 }, { 0.3, 0, 0 }, { 0.3, 0.5, 0 } }) },
    };
    for (const auto& c : cases)
    {
        juce::Array<float> table;
        vykvelocurve::render (c.t, table);
        for (float v : table)
            ASSERT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << c.what;
    }
    // A point that is not a number is left out: the rest is the plain diagonal.
    juce::Array<float> table;
    ASSERT_TRUE (vykvelocurve::render (cases[1].t, table));
    EXPECT_NEAR (table[511], 511.0f / 1023.0f, 1.0e-4f);
    // Equal x: a step at 0.5, below it the first point's line, above it the second's.
    ASSERT_TRUE (vykvelocurve::render (cases[3].t, table));
    EXPECT_LT (table[500], 0.2f);
    EXPECT_GT (table[530], 0.85f);
}
