#pragma once

#include <juce_graphics/juce_graphics.h>
#include "gui/lookandfeel/VectorIconData.h"

// The editor's named vector icons. Each icon is a byte array in vykicons (e.g.
// vykicons::diceSvgData) holding one non-zero-winding path; looks build a fresh path
// with loadIcon() and fit it into their target rectangle with proportions kept.
namespace vykicons
{
template <size_t N>
juce::Path loadIcon (const unsigned char (&data)[N])
{
    juce::Path p;
    p.loadPathFromData (data, N);
    return p;
}

struct NamedIcon
{
    const char* name;
    const unsigned char* data;
    size_t size;
    float aspect; // width / height of the icon's bounding box
};

// Every icon, with its name and proportions.
const std::vector<NamedIcon>& allIcons();

// The icon of a name as listed in allIcons(); an empty path for an unknown name.
juce::Path loadIcon (const juce::String& name);

// Fits an icon into `area` with its proportions kept, centred.
juce::Path fittedIcon (const juce::Path& icon, juce::Rectangle<float> area);
} // namespace vykicons
