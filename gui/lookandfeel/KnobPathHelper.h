#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

// Frame and marker paths of the knob looks, in a 100 x 100 box: 0 the frame of short
// corner brackets, 1 longer brackets, 2 empty, 3 brackets with longer horizontal arms,
// 4 a pointer triangle. Each knob look that needs them owns one.
class KnobPathHelper
{
public:
    static constexpr int numPaths = 5;

    KnobPathHelper();

    juce::Path getFramePath() const { return paths[0]; }
    // Path `index` 0..4; an index outside the table gives an empty path.
    juce::Path getPath (int index) const;

private:
    std::array<juce::Path, numPaths> paths;
};
