/*
 * Turns the velocity curve's points into a lookup table. readPoints takes them from the tree,
 * sorted and limited; flatten joins them into short straight segments; render samples those
 * segments column by column and flips y, which is measured from the top. The default diagonal is
 * built and recognised here too.
 */
#include "engines/midifx/VeloCurve.h"
#include <algorithm>
#include <cmath>

namespace vykvelocurve
{
namespace
{
    bool readFactor (const juce::ValueTree& child, const juce::Identifier& key, float& out)
    {
        // On false, out is left as it was, and readPoints drops the whole point.
        if (! child.hasProperty (key))
            return false;
        const float v = child.getProperty (key).toString().getFloatValue();
        if (! std::isfinite (v))
            return false;
        out = juce::jlimit (0.0f, 1.0f, v);
        return true;
    }

    struct Segment
    {
        float ax, ay, bx, by;
    };

    // The curve as straight segments, in drawing order.
    void flatten (const std::vector<Point>& p, std::vector<Segment>& out)
    {
        constexpr int steps = 24;
        float cx = p[0].x, cy = p[0].y;
        auto lineTo = [&] (float x, float y)
        {
            out.push_back ({ cx, cy, x, y });
            cx = x;
            cy = y;
        };
        for (size_t i = 0; i < p.size(); ++i)
        {
            // The last point takes this branch whatever its flag, so p[i + 1] below stays in
            // range.
            if (p[i].isBreak || i + 1 >= p.size())
            {
                lineTo (p[i].x, p[i].y);
                continue;
            }
            // A curve point bends towards itself and ends on the next break point, or
            // half way to the next curve point.
            const auto& n = p[i + 1];
            const float ex = n.isBreak ? n.x : 0.5f * (p[i].x + n.x);
            const float ey = n.isBreak ? n.y : 0.5f * (p[i].y + n.y);
            const float sx = cx, sy = cy;
            for (int k = 1; k <= steps; ++k)
            {
                // A quadratic Bezier with the curve point as control: from (0, 1) by way of (0.5,
                // 0) to (1, 0), t 0.5 gives (0.5, 0.25), a velocity of 0.75.
                const float t = (float) k / (float) steps, u = 1.0f - t;
                lineTo (u * u * sx + 2.0f * u * t * p[i].x + t * t * ex,
                        u * u * sy + 2.0f * u * t * p[i].y + t * t * ey);
            }
        }
    }
} // namespace

std::vector<Point> readPoints (const juce::ValueTree& tree)
{
    std::vector<Point> points;
    for (int i = 0; i < tree.getNumChildren(); ++i)
    {
        const auto child = tree.getChild (i);
        Point p;
        if (! readFactor (child, "xfactor", p.x) || ! readFactor (child, "yfactor", p.y))
            continue;
        // A missing flag means a break point. The text "true" has the integer value 0, so it needs
        // its own test.
        p.isBreak = child.getProperty ("breakflag", 1).toString().getIntValue() != 0
                    || child.getProperty ("breakflag").toString() == "true";
        points.push_back (p);
    }
    // Later steps rely on this order: flatten walks the points from left to right, and the ends
    // can be made break points only once they are known.
    std::stable_sort (points.begin(), points.end(), [] (const Point& a, const Point& b)
                      { return a.x < b.x; });
    if (! points.empty())
    {
        points.front().isBreak = true;
        points.back().isBreak = true;
    }
    return points;
}

bool render (const std::vector<Point>& points, juce::Array<float>& table)
{
    if (points.empty())
        return false;

    std::vector<Segment> segments;
    // Room for the most flatten can add, 24 segments per point, so the list does not grow while it
    // is filled.
    segments.reserve (points.size() * 25);
    flatten (points, segments);

    table.resize (tableSize);
    for (int i = 0; i < tableSize; ++i)
    {
        const float x = (float) i / (float) (tableSize - 1);
        float y = 0.0f;
        for (const auto& s : segments)
        {
            const float lo = std::min (s.ax, s.bx), hi = std::max (s.ax, s.bx);
            if (x < lo || x > hi)
                continue;
            // The first segment that spans x wins, so where two break points share an x the
            // earlier one's y is taken. A segment without width uses its starting y, which avoids
            // dividing by zero.
            y = hi > lo ? s.ay + (s.by - s.ay) * (x - s.ax) / (s.bx - s.ax) : s.ay;
            break;
        }
        const float v = 1.0f - y;
        table.set (i, std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f);
    }
    return true;
}

bool render (const juce::ValueTree& tree, juce::Array<float>& table)
{
    return render (readPoints (tree), table);
}

juce::ValueTree makeDefaultTree()
{
    juce::ValueTree velo ("velocurve");
    for (int k = 0; k < 2; ++k)
    {
        juce::ValueTree point ("point" + juce::String (k + 1));
        point.setProperty ("xfactor", (double) k, nullptr);
        // Gives (0, 1) and then (1, 0), lowest velocity to highest.
        point.setProperty ("yfactor", (double) (1 - k), nullptr);
        point.setProperty ("breakflag", true, nullptr);
        velo.appendChild (point, nullptr);
    }
    velo.setProperty ("tablestr", juce::String(), nullptr);
    return velo;
}

bool isDefaultTree (const juce::ValueTree& tree)
{
    if (tree.getNumChildren() != 2 || tree.getNumProperties() > 1 || tree.getProperty ("tablestr").toString().isNotEmpty())
        return false;
    const auto p = readPoints (tree);
    // The flags are read from the tree because readPoints has already made both end points break
    // points, hiding a stored 0.
    return p.size() == 2 && p[0].x == 0.0f && p[0].y == 1.0f && p[1].x == 1.0f && p[1].y == 0.0f
           && tree.getChild (0).getProperty ("breakflag").toString() != "0"
           && tree.getChild (1).getProperty ("breakflag").toString() != "0";
}
} // namespace vykvelocurve
