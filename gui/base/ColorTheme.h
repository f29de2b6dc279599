#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

// The editor's shared colour table. Panels read entries by index; most entries come
// in groups of four, one per colour set, so a panel reads entry k + its colour set.
// Hold it through juce::SharedResourcePointer<VykMarquill2_ColorTheme>: one instance
// exists while any holder lives, and it never changes after construction.
class VykMarquill2_ColorTheme
{
public:
    static constexpr int numColors = 122;

    // Well-known entries.
    static constexpr int modUnitColors = 94; // + unit 0..3
    static constexpr int modCircleColors = 98; // + unit 0..3, assigned modulation circles
    static constexpr int macroColor = 106;
    static constexpr int messageBackground = 120;
    static constexpr int messageText = 121;

    VykMarquill2_ColorTheme();

    // Entry `index`; an index outside the table gives opaque black.
    juce::Colour getColor (int index) const noexcept;
    juce::Colour operator[] (int index) const noexcept { return getColor (index); }

private:
    std::array<juce::Colour, numColors> colors;
};
