/*
 * Ties icon names to their embedded byte arrays and turns entries into juce paths. loadIcon()
 * scans the table and decodes the matching bytes into a new path, which fittedIcon() can copy,
 * scale and centre in a rectangle. The table is const and paths are returned by value, so changing
 * a returned path leaves the table as it was.
 */
#include "gui/lookandfeel/VectorIcons.h"

namespace vykicons
{
const std::vector<NamedIcon>& allIcons()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. sizeof must be applied to the array itself, because NamedIcon stores a plain pointer
    // without a length. The aspect is a literal, not measured from the data, so a redrawn icon
    // needs a new value.
    static const std::vector<NamedIcon> icons {
        { "onoffSvgData", onoffSvgData, sizeof (onoffSvgData), 0.98f },
        { "menuSvgData", menuSvgData, sizeof (menuSvgData), 1.40f },
        { "diceSvgData", diceSvgData, sizeof (diceSvgData), 1.00f },
        { "eraserSvgData", eraserSvgData, sizeof (eraserSvgData), 1.14f },
        { "panelShowSvgData", panelShowSvgData, sizeof (panelShowSvgData), 1.78f },
        { "panelHideSvgData", panelHideSvgData, sizeof (panelHideSvgData), 0.56f },
        { "svgMetronome", svgMetronome, sizeof (svgMetronome), 0.56f },
        { "svgPhi", svgPhi, sizeof (svgPhi), 1.00f },
        { "svgExp", svgExp, sizeof (svgExp), 1.18f },
        { "svgSat", svgSat, sizeof (svgSat), 0.80f },
        { "ddArrowSvgData", ddArrowSvgData, sizeof (ddArrowSvgData), 1.00f },
        { "infoSvgData", infoSvgData, sizeof (infoSvgData), 1.00f },
        { "arrowLeftSvgData", arrowLeftSvgData, sizeof (arrowLeftSvgData), 0.70f },
        { "arrowRightSvgData", arrowRightSvgData, sizeof (arrowRightSvgData), 0.70f },
        { "undoSvgData", undoSvgData, sizeof (undoSvgData), 1.33f },
        { "redoSvgData", redoSvgData, sizeof (redoSvgData), 1.33f },
        { "svgBottom", svgBottom, sizeof (svgBottom), 1.00f },
        { "svgBikkuri", svgBikkuri, sizeof (svgBikkuri), 0.61f },
        { "svgSlide", svgSlide, sizeof (svgSlide), 1.06f },
        { "lockCloseSvg", lockCloseSvg, sizeof (lockCloseSvg), 0.82f },
        { "lockOpenSvg", lockOpenSvg, sizeof (lockOpenSvg), 0.78f },
        { "svgPopup", svgPopup, sizeof (svgPopup), 1.00f },
        { "svgConnect", svgConnect, sizeof (svgConnect), 1.50f },
        { "svgConnect2", svgConnect2, sizeof (svgConnect2), 1.53f },
        { "svgClose", svgClose, sizeof (svgClose), 1.00f },
        { "svgOrderArrowRight", svgOrderArrowRight, sizeof (svgOrderArrowRight), 0.64f },
        { "svgOrderArrowLeft", svgOrderArrowLeft, sizeof (svgOrderArrowLeft), 0.64f },
        { "svgSkip", svgSkip, sizeof (svgSkip), 0.67f },
        { "svgMute", svgMute, sizeof (svgMute), 1.22f },
        { "svgReload", svgReload, sizeof (svgReload), 1.02f },
        { "svgRightArrow", svgRightArrow, sizeof (svgRightArrow), 0.64f },
        { "svgLeftArrow", svgLeftArrow, sizeof (svgLeftArrow), 0.64f },
        { "svgEqual", svgEqual, sizeof (svgEqual), 1.45f },
        { "svgQuestion", svgQuestion, sizeof (svgQuestion), 0.80f },
        { "svgCenter", svgCenter, sizeof (svgCenter), 1.00f },
        { "svgWave", svgWave, sizeof (svgWave), 1.20f },
        { "svgCamera", svgCamera, sizeof (svgCamera), 1.11f },
        { "svgSwatch", svgSwatch, sizeof (svgSwatch), 0.83f },
        { "svgKey", svgKey, sizeof (svgKey), 1.24f },
        { "tickSvgData", tickSvgData, sizeof (tickSvgData), 1.16f },
        { "svgTarget2", svgTarget2, sizeof (svgTarget2), 1.00f },
    };
    return icons;
}

juce::Path loadIcon (const juce::String& name)
{
    juce::Path p;
    // The match is exact and case-sensitive. loadPathFromData() appends and the loop runs on after
    // a hit, so names must stay unique.
    for (const auto& icon : allIcons())
        if (name == icon.name)
            p.loadPathFromData (icon.data, icon.size);
    return p;
}

juce::Path fittedIcon (const juce::Path& icon, juce::Rectangle<float> area)
{
    juce::Path p (icon);
    // With an empty area the icon comes back at its own size and position. Otherwise a 20 x 10
    // icon in a 100 x 100 area grows to 100 x 50, with 25 units free above and below.
    if (! p.isEmpty() && ! area.isEmpty())
        p.scaleToFit (area.getX(), area.getY(), area.getWidth(), area.getHeight(), true);
    return p;
}
} // namespace vykicons
