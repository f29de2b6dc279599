/*
 * Shows and edits a table that gives each of twelve input notes one output note or none. A click
 * changes scaleMap, rebuilds the path of chosen cells and writes the map as text to the value
 * tree; loading goes the other way, from text to map, and also hands the text to the scale data.
 * Both routes end by publishing the scale to the main editor's display. The cells are laid out in
 * resized(), and drawing and hit testing rely on there being exactly 156 of them. lastSynced
 * records the text last seen in the tree, so the destructor can tell whether it was replaced.
 */
#include "gui/midifx/ScaleMapEditor.h"
#include "gui/midifx/ScalePanel.h"
#include "gui/midifx/RackContentPanel.h"
#include "gui/base/EditorActions.h"

namespace
{
const juce::String identityText ("SCALE:0 1 2 3 4 5 6 7 8 9 10 11");
constexpr bool blackKeys[12] = { false, true, false, true, false, false, true, false, true, false, true, false };
const juce::Identifier mapKey ("scale_map");
} // namespace

MapEditor::MapEditor (juce::ValueTree tree, MidiFxScaleData& data) : scaleTree (tree), scaleData (data)
{
    loadScaleMapFromString (scaleTree.hasProperty (mapKey) ? scaleTree[mapKey].toString() : identityText);
    // Read back from the tree rather than from the text just loaded, so it matches what the
    // destructor will compare, even when the tree holds an empty text.
    lastSynced = scaleTree[mapKey].toString();
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setOpaque (true);
    setTooltip ("Click a cell to choose where a note goes; click the chosen cell to block the note");

    // Once the editor sits in the main panel, the scale display follows this map.
    startTimer (displayTimer, displayDelayMs);
}

void MapEditor::timerCallback (int id)
{
    if (id != displayTimer)
        return;
    // The timer repeats by itself; stopping it makes this a single delayed publish.
    stopTimer (displayTimer);
    updateScaleTableForStepDisp();
}

MapEditor::~MapEditor()
{
    stopTimer (displayTimer);
    // The last word on the map, unless someone else (a state load) has replaced the text
    // since this editor last saw it.
    if (scaleTree.isValid() && scaleTree[mapKey].toString() == lastSynced)
        scaleTree.setProperty (mapKey, mapToText (scaleMap), nullptr);
}

juce::String MapEditor::mapToText (const Map& map)
{
    juce::StringArray parts;
    // Blocked notes are written as -1, so a map with only its second note blocked begins "SCALE:0
    // -1 2 3".
    for (int v : map)
        parts.add (juce::String (juce::jlimit (-1, 12, v)));
    return "SCALE:" + parts.joinIntoString (" ");
}

void MapEditor::readMapText (const juce::String& text, Map& map)
{
    // The scale unit's own reader: the editor shows what the unit plays.
    map = MidiFxScaleData::parseScaleString (text);
}

void MapEditor::loadScaleMapFromString (const juce::String& text)
{
    // Empty text keeps the current map, scale data and tree as they are; only the repaint and the
    // publish below still happen.
    if (text.isNotEmpty())
    {
        readMapText (text, scaleMap);
        scaleData.setNewScaleWithString (text);
        const auto list = cellList();
        createBlackKeyPath (list);
        createActiveKeyPath (list);
        // The text is stored as it came. It takes the form made by mapToText() only after an edit
        // or when the editor is destroyed.
        if (scaleTree.isValid())
            scaleTree.setProperty (mapKey, text, nullptr);
        lastSynced = text;
    }
    repaint();
    updateScaleTableForStepDisp();
}

void MapEditor::updateValueTree()
{
    const auto text = mapToText (scaleMap);
    if (scaleTree.isValid())
        scaleTree.setProperty (mapKey, text, nullptr);
    // Must follow the write: with an older text here the destructor would take this editor's own
    // change for someone else's and skip its final write.
    lastSynced = text;
    updateScaleTableForStepDisp();
}

void MapEditor::initialize()
{
    scaleMap = defaultTable;
    // The black key path depends on the root and not on the map, so it needs no rebuild here.
    createActiveKeyPath (cellList());
    updateValueTree();
    repaint();
}

void MapEditor::presetChanged()
{
    // A preset without a map gets the identity map, which loading also writes into its tree.
    loadScaleMapFromString (scaleTree.hasProperty (mapKey) ? scaleTree[mapKey].toString() : identityText);
    lastSynced = scaleTree[mapKey].toString();
}

void MapEditor::setCurRoot (int root)
{
    // The limit keeps the index (curRoot + n) % 12 from going negative. The chosen cells are
    // counted from the root, so their path does not change with it.
    curRoot = juce::jlimit (0, 11, root);
    createBlackKeyPath (cellList());
    repaint();
}

void MapEditor::updateScaleTableForStepDisp()
{
    auto* editor = VykEditorActions::find (*this);
    if (editor == nullptr)
        return;
    auto* rack = findParentComponentOfClass<VykMidiFX_RackContentPanel>();
    // With no rack around it or the scale unit inactive, the display gets the unchanged notes with
    // root 0, whatever the map holds.
    if (rack == nullptr || ! rack->isScaleFxActive())
    {
        editor->publishScale (defaultTable, { 0, false });
        return;
    }
    int root = 0;
    bool shift = false;
    if (auto* scaler = findParentComponentOfClass<VykMidiFX_Scaler>())
    {
        // The root is taken from the knob itself, not from curRoot, which only serves the black
        // key shading.
        root = juce::jlimit (0, 11, (int) scaler->rootKnob.knob.getValue());
        shift = scaler->rootShiftButton.getToggleState();
    }
    editor->publishScale (scaleMap, { root, shift });
}

juce::RectangleList<double> MapEditor::cellList() const
{
    juce::RectangleList<double> list;
    for (const auto& c : cells)
        list.addWithoutMerging (c);
    return list;
}

void MapEditor::resized()
{
    resize_guiBounds();
    calcGuiBaseStuff();
}

void MapEditor::calcGuiBaseStuff()
{
    cells.clear();
    const double x = 0.0, y = 0.0, w = getWidth(), h = getHeight();
    const double cw = juce::jmax (w - 2.0, 0.0) * 0.0833333333, rh = juce::jmax (h - 2.0, 0.0) * 0.07692307692;
    if (cw > 0.0 && rh > 0.0)
        for (int n = 0; n < 12; ++n)
            for (int k = 0; k < 13; ++k)
                cells.push_back ({ x + 1.0 + n * cw, y + 1.0 + (12 - k) * rh, cw, rh });
    // A component too small for cells leaves the list empty, and the code that indexes by cell
    // checks for 156 first.
    if (cells.size() == 156)
        for (int n = 0; n < 12; ++n)
            columnRight[(size_t) n] = cells[(size_t) n * 13].getRight();

    if (w >= 1.0 && h >= 1.0)
    {
        const auto list = cellList();
        createEditorPath ({ x, y, w, h }, list);
        createBlackKeyPath (list);
        createActiveKeyPath (list);
    }
}

void MapEditor::createEditorPath (juce::Rectangle<double> b, juce::RectangleList<double> list)
{
    juce::Path p;
    p.addRectangle ((float) b.getX() + 1.0f, (float) b.getY() + 1.0f, (float) juce::jmax (b.getWidth() - 2.0, 0.0),
                    (float) juce::jmax (b.getHeight() - 2.0, 0.0));
    if (list.getNumRectangles() == 156)
    {
        const auto cell = [&list] (int n, int k)
        { return list.getRectangle (n * 13 + k).toFloat(); };
        // Twelve lines separate thirteen rows: the tops of rows 0 to 11. The top of row 12 is the
        // frame itself.
        for (int k = 0; k < 12; ++k)
        {
            const float top = cell (0, k).getY();
            p.addRectangle (cell (0, k).getX(), top - 0.25f, cell (11, k).getRight() - cell (0, k).getX(), 0.5f);
        }
        // Eleven lines between twelve columns, each running from the top of row 12 down to the
        // bottom of row 0.
        for (int n = 0; n < 11; ++n)
        {
            const float right = cell (n, 0).getRight();
            p.addRectangle (right - 0.25f, cell (n, 12).getY(), 0.5f, cell (n, 0).getBottom() - cell (n, 12).getY());
        }
    }
    editorPath = p;
}

void MapEditor::createBlackKeyPath (juce::RectangleList<double> list)
{
    if (list.getNumRectangles() != 156)
        return;
    juce::Path p;
    for (int n = 0; n < 12; ++n)
        for (int k = 0; k < 13; ++k)
            if (blackKeys[(curRoot + n) % 12] && blackKeys[(curRoot + k) % 12])
                p.addRectangle (list.getRectangle (n * 13 + k).toFloat());
    blackKeyPath = p;
}

void MapEditor::createActiveKeyPath (juce::RectangleList<double> list)
{
    if (list.getNumRectangles() != 156)
        return;
    juce::Path p;
    for (int n = 0; n < 12; ++n)
        if (scaleMap[(size_t) n] >= 0)
        {
            const auto r = list.getRectangle (n * 13 + juce::jmin (scaleMap[(size_t) n], 12)).toFloat();
            p.addRectangle (r.getX() + 1.0f, r.getY() + 1.0f, juce::jmax (0.0f, r.getWidth() - 2.0f), juce::jmax (0.0f, r.getHeight() - 2.0f));
        }
    activeKeyPath = p;
}

void MapEditor::paint (juce::Graphics& g)
{
    const auto base = fixedColor (vykcolor::fxPanelBackground);
    // Later layers cover earlier ones: grid, black key shading, then the chosen cells, which must
    // stay visible on shaded ones.
    g.fillAll (base);
    if (! editorPath.isEmpty())
    {
        g.setColour (base.brighter (0.3f));
        g.strokePath (editorPath, juce::PathStrokeType (0.7f));
    }
    if (! blackKeyPath.isEmpty())
    {
        g.setColour (base.darker (0.8f));
        g.fillPath (blackKeyPath);
    }
    if (! activeKeyPath.isEmpty())
    {
        auto c = base.brighter (2.5f);
        if (! isEnabled())
            c = c.darker (0.43f);
        g.setColour (c);
        g.fillPath (activeKeyPath);
    }
}

void MapEditor::mouseDown (const juce::MouseEvent& e)
{
    if (cells.size() != 156)
        return;
    const auto pos = e.position.toDouble();
    int column = -1;
    // The right edges ascend, so the first one at or beyond the click is the candidate column; the
    // test below then needs the point to be inside a cell.
    for (int n = 0; n < 12; ++n)
        if (columnRight[(size_t) n] >= pos.x)
        {
            column = n;
            break;
        }
    if (column >= 0)
        for (int k = 0; k < 13; ++k)
        {
            const auto& c = cells[(size_t) (column * 13 + k)];
            if (c.getX() <= pos.x && pos.x < c.getRight() && c.getY() <= pos.y && pos.y < c.getBottom())
            {
                auto& entry = scaleMap[(size_t) column];
                // With column 3 at 3, a click on row 5 makes it 5 and a second click there makes
                // it -1. Other columns may hold the same output.
                entry = entry == k ? -1 : k;
                createActiveKeyPath (cellList());
                repaint();
                break;
            }
        }
    // Also runs when no cell was hit, for instance in the one-pixel margin; the map is then
    // written out unchanged.
    updateValueTree();
}
