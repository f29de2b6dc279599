#include "gui/lookandfeel/KnobPathHelper.h"

namespace
{
// Four corner brackets of a 100 x 100 box, vertical arms `v` and horizontal arms `hz` long.
juce::Path brackets (float v, float hz)
{
    juce::Path p;
    p.startNewSubPath (0.0f, v);
    p.lineTo (0.0f, 0.0f);
    p.lineTo (hz, 0.0f);
    p.startNewSubPath (0.0f, 100.0f - v);
    p.lineTo (0.0f, 100.0f);
    p.lineTo (hz, 100.0f);
    p.startNewSubPath (100.0f, v);
    p.lineTo (100.0f, 0.0f);
    p.lineTo (100.0f - hz, 0.0f);
    p.startNewSubPath (100.0f, 100.0f - v);
    p.lineTo (100.0f, 100.0f);
    p.lineTo (100.0f - hz, 100.0f);
    return p;
}
} // namespace

KnobPathHelper::KnobPathHelper()
{
    paths[0] = brackets (10.0f, 10.0f);
    paths[1] = brackets (20.0f, 20.0f);
    // paths[2] stays empty.
    paths[3] = brackets (10.0f, 15.000001f);
    paths[4].addTriangle (0.0f, 0.0f, 120.0f, 0.0f, 60.0f, 100.0f);
}

juce::Path KnobPathHelper::getPath (int index) const
{
    if (index < 0 || index >= numPaths)
        return {};
    return paths[(size_t) index];
}
