/*
 * Fills the editor's colour table once, in the constructor, and hands out entries by index. Most
 * entries are written as groups of four neighbours through put and putAll, the rest one by one,
 * and together they cover all 122 places. A new entry needs its index in the header, a larger
 * numColors and a colour here.
 */
#include "gui/base/ColorTheme.h"

namespace
{
// Base colours from which the derived entries are made.
const juce::Colour baseGrey (0xff616263);
const juce::Colour darkBase (0xff232629);
} // namespace

VykMarquill2_ColorTheme::VykMarquill2_ColorTheme()
{
    using namespace vykcolor;

    // Writes index to index + 3 without a range check, so the first index of a group may be at
    // most numColors - 4.
    auto put = [this] (int index, juce::uint32 c0, juce::uint32 c1, juce::uint32 c2, juce::uint32 c3)
    {
        colors[(size_t) index] = juce::Colour (c0);
        colors[(size_t) index + 1] = juce::Colour (c1);
        colors[(size_t) index + 2] = juce::Colour (c2);
        colors[(size_t) index + 3] = juce::Colour (c3);
    };
    auto putAll = [&put] (int index, juce::Colour c)
    { put (index, c.getARGB(), c.getARGB(), c.getARGB(), c.getARGB()); };

    // darker divides each channel by 1.15, so red 0x23 = 35 becomes 30 = 0x1e.
    const auto darkBackground = darkBase.darker (0.15f); // 0xff1e2123

    colors[black] = juce::Colour (0xff202020);
    putAll (windowFill, baseGrey);
    putAll (panelBackground, darkBackground);
    // In the groups from here to the hexa entries the four arguments are colour sets 0 to 3; set 1
    // has the dark row.
    put (rowBackground, 0xffdcdcdc, 0xff30353c, 0xffdcdcdc, 0xffdcdcdc);
    put (knobThumb, 0xffb4b4b4, 0xff4f5359, 0xffb4b4b4, 0xffb4b4b4);
    put (knobTrack, 0xff929292, 0xff52565c, 0xff929292, 0xff929292);
    put (numberBoxText, 0xff4b4b4b, 0xff999b9f, 0xff1e2123, 0xff1e2123);
    put (modCircleOutline, 0xff979797, 0xff696c71, 0xffb0b0b0, 0xffb0b0b0);
    put (octaveOutline, 0xff929292, 0xff1a1d21, 0xff929292, 0xff929292);
    put (stepButton, 0xffdcdcdc, 0xff30353c, 0xffdcdcdc, 0xffdcdcdc);
    put (stepButtonTextOn, 0xffdcdcdc, 0xff23272c, 0xffdcdcdc, 0xffdcdcdc);
    put (stepButtonTextOff, 0xff929292, 0xff5f6369, 0xff929292, 0xff929292);
    put (noteLabelBackground, 0xffc8c8c8, 0xff282c32, 0xffc8c8c8, 0xffc8c8c8);
    put (noteLabelText, 0xff4b4b4b, 0xff85888c, 0xff1e2123, 0xff1e2123);
    put (stepIndicator, 0xff737373, 0xff75787d, 0xff7a7a7a, 0xff7a7a7a);
    put (randomButtonText, 0xff7a7a7a, 0xff65696e, 0xff7a7a7a, 0xff7a7a7a);
    put (hexaSpare, 0xffdcdcdc, 0xff8c8e92, 0xffdcdcdc, 0xffdcdcdc);
    put (hexaCellNumber, 0xffdcdcdc, 0xff8c8e92, 0xffdcdcdc, 0xffdcdcdc);
    put (hexaCellOutline, 0xffe1e1e1, 0xff52565c, 0xffe1e1e1, 0xffe1e1e1);

    // The Euclid editor's four track colours, in four identical groups.
    for (int group = 0; group < 4; ++group)
        put (euclidTrackColors + 4 * group, 0xfffed770, 0xfff29f8f, 0xfffb7552, 0xff47908e);

    // The Euclid groups end at 73 + 4 * 3 + 3 = 88, so this single entry at 89 follows them
    // directly.
    colors[tabBackground] = darkBackground;
    putAll (lightText, juce::Colour (0xffbfc0c0));
    // Here the place within the group is the modulation unit, not the colour set.
    put (modUnitColors, 0xff0073a8, 0xff00885a, 0xffb5a42e, 0xffaf0082); // modulation units 1..4
    put (modCircleColors, 0xff0073a8, 0xff00885a, 0xffbbac41, 0xffb20c87);
    put (modUnitSpareColors, 0xff0073a8, 0xff00885a, 0xffb5a42e, 0xffaf0082);
    putAll (macroColor, juce::Colour (0xffe74236)); // macros

    // brighter divides the distance to 255 by 1.35: red 30 gives 255 - 225 / 1.35 = 88 = 0x58.
    colors[ctrlModOutline] = darkBackground.brighter (0.35f); // 0xff585a5c
    colors[fxPanelBackground] = juce::Colour (0xff46494a);
    colors[fxInnerBackground] = juce::Colour (0xff383a3b);
    colors[fxTitleBar] = juce::Colour (0xff5b5e5f);
    colors[fxStepButton] = juce::Colour (0xff232425);
    colors[fxStepButtonOn] = juce::Colour (0xffa2a4a4);
    colors[fxNumberBoxBackground] = juce::Colour (0xff383b3c);
    colors[fxStepBackground] = juce::Colour (0xff1f2121);
    colors[fxKnobThumb] = juce::Colour (0xff858585);
    colors[fxModCircleOutline] = juce::Colour (0xff636567);
    colors[messageBackground] = juce::Colour (0xff414b64);
    colors[messageText] = juce::Colour (0xffccced4);
}

juce::Colour VykMarquill2_ColorTheme::getColor (int index) const noexcept
{
    // The negative test has to come before the cast, which would turn -1 into a huge index. The
    // fallback is pure black, not the table's own black entry, 0xff202020.
    if (index < 0 || index >= numColors)
        return juce::Colour (0xff000000);
    return colors[(size_t) index];
}
