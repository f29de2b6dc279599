#pragma once

#include "gui/base/GuiBase.h"
#include "engines/midifx/ScaleData.h"

// The scale unit's map: 12 columns (input notes above the root) by 13 rows (output
// notes above the root, row 12 the root an octave up). A click chooses the output of
// a column; a click on the chosen cell blocks the column. The map travels as the text
// "SCALE:" + twelve numbers (-1 blocked) in the "scale" tree's "scale_map", directly to
// the data model when a text is loaded, and to the main panel's scale display.
class MapEditor : public VykMarquill2_GuiBase,
                  public juce::SettableTooltipClient
{
public:
    using Map = std::array<int, 12>;

    MapEditor (juce::ValueTree scaleTree, MidiFxScaleData&);
    ~MapEditor() override;

    void loadScaleMapFromString (const juce::String& text);
    // Writes the map text to "scale_map" and updates the scale display.
    void updateValueTree();
    void initialize();
    void presetChanged();
    void setCurRoot (int root);
    void updateScaleTableForStepDisp();
    void calcGuiBaseStuff();

    void createEditorPath (juce::Rectangle<double> bounds, juce::RectangleList<double> cells);
    void createBlackKeyPath (juce::RectangleList<double> cells);
    void createActiveKeyPath (juce::RectangleList<double> cells);

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int id) override;
    // The timer that publishes the map to the scale display once, a while after the
    // editor is made (by then it sits in the main panel).
    static constexpr int displayTimer = 0, displayDelayMs = 1000;

    // The text the writer makes for a map.
    static juce::String mapToText (const Map&);
    // Reads up to twelve entries after the six-character prefix; entries the text does
    // not reach keep their own pitch class, as the scale unit plays them.
    static void readMapText (const juce::String& text, Map& map);

    std::vector<juce::Rectangle<double>> cells;
    juce::Path editorPath, blackKeyPath, activeKeyPath;
    int curRoot = 0;
    Map scaleMap { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    const Map defaultTable { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11 };
    std::array<double, 12> columnRight {};
    juce::ValueTree scaleTree;
    MidiFxScaleData& scaleData;

private:
    juce::RectangleList<double> cellList() const;
    // The last text this editor wrote or read from the tree.
    juce::String lastSynced;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MapEditor)
};
