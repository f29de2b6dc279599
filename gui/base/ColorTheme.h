#pragma once

#include <juce_graphics/juce_graphics.h>
#include <array>

namespace vykcolor
{
// The colour table's entries by name; each value is the entry's index. A group of four
// (one entry per colour set) is named by its first entry and read as name + colour set;
// the unit colours as name + unit 0..3, the Euclid tracks as name + 4 * set + track.
enum Entry : int
{
    black = 0,
    windowFill = 1, // the editor window and the rack's page
    panelBackground = 5,
    rowBackground = 9, // sequencer rows and their knobs
    knobThumb = 13,
    knobTrack = 17,
    numberBoxText = 21,
    modCircleOutline = 25,
    octaveOutline = 29,
    stepButton = 33,
    stepButtonTextOn = 37,
    stepButtonTextOff = 41,
    noteLabelBackground = 45,
    noteLabelText = 49,
    stepIndicator = 53, // step labels and step LEDs
    randomButtonText = 57,
    hexaSpare = 61, // no panel reads it
    hexaCellNumber = 65,
    hexaCellOutline = 69,
    euclidTrackColors = 73,
    tabBackground = 89,
    lightText = 90,
    modUnitColors = 94,
    modCircleColors = 98, // assigned modulation circles
    modUnitSpareColors = 102, // no panel reads them
    macroColor = 106,
    ctrlModOutline = 110, // modulation circles of the control strip
    fxPanelBackground = 111,
    fxInnerBackground = 112,
    fxTitleBar = 113,
    fxStepButton = 114,
    fxStepButtonOn = 115,
    fxNumberBoxBackground = 116,
    fxStepBackground = 117,
    fxKnobThumb = 118,
    fxModCircleOutline = 119,
    messageBackground = 120,
    messageText = 121
};
} // namespace vykcolor

// The editor's shared colour table. Panels read entries by index; most entries come
// in groups of four, one per colour set, so a panel reads entry k + its colour set.
// Hold it through juce::SharedResourcePointer<VykMarquill2_ColorTheme>: one instance
// exists while any holder lives, and it never changes after construction.
class VykMarquill2_ColorTheme
{
public:
    static constexpr int numColors = 122;

    VykMarquill2_ColorTheme();

    // Entry `index`; an index outside the table gives opaque black.
    juce::Colour getColor (int index) const noexcept;
    juce::Colour operator[] (int index) const noexcept { return getColor (index); }

private:
    std::array<juce::Colour, numColors> colors;
};
