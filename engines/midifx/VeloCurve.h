#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <vector>

// The velocity curve: a list of points (x and y factors 0..1, y measured from the top,
// so y 1 is the lowest velocity) joined by straight lines at break points and by
// quadratic bends at curve points. The curve tree ("velocurve") holds one child per
// point with "xfactor", "yfactor" and "breakflag". The same renderer serves the curve
// editor and the processor's state loading, so a project plays the same curve whether
// or not its editor was ever opened.
namespace vykvelocurve
{
struct Point
{
    float x = 0.0f, y = 0.0f;
    bool isBreak = true;
};

constexpr int tableSize = 1024;

// The tree's points in x order (stable for equal x), factors limited to 0..1; a child
// with a non-finite factor is skipped. The first and the last point are break points.
std::vector<Point> readPoints (const juce::ValueTree& curveTree);

// Samples the curve at x = i / (tableSize - 1); each entry is 1 - y, limited to 0..1.
// A column the curve does not cross reads 1 (a single point gives all ones). Returns
// false, leaving `table` alone, when there are no points.
bool render (const std::vector<Point>& points, juce::Array<float>& table);
bool render (const juce::ValueTree& curveTree, juce::Array<float>& table);

// The tree a fresh state holds: the diagonal from (0, 1) to (1, 0), which renders the
// identity curve.
juce::ValueTree makeDefaultTree();
// True when the tree holds nothing but the default diagonal.
bool isDefaultTree (const juce::ValueTree& curveTree);
} // namespace vykvelocurve
