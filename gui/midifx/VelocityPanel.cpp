/*
 * Lays out and runs the velocity unit: a curve editor over a cached grid picture on the left,
 * number boxes for the random amount and the target range on the right. A rendered curve table
 * waits in transfer until timer 0 writes it to the data model. The unit's state leaves as one
 * tree, built from the model's tree, a copy of the curve tree and two button states, and
 * updateFxStateFromVt reads such a tree back through the boxes. Panel and editor hold the same
 * curve tree node, so a load replaces the node's contents and then has the editor rebuild its
 * points.
 */
#include "gui/midifx/VelocityPanel.h"
#include "gui/midifx/FxPresetMenu.h"
#include "core/UnitParams.h"

//============================================================================== grid display
VeloShapePanel::VeloShapePanel (juce::ValueTree curveTree, juce::UndoManager& undo)
    : curveEditor (curveTree, undo)
{
    addAndMakeVisible (curveEditor);
    setOpaque (true);
}

// An invalid tree holds no points to read, so the editor then keeps those it has.
void VeloShapePanel::presetChanged()
{
    if (curveEditor.curveTree.isValid())
        curveEditor.updateControlPointsWithTree();
}

// While disabled, the editor is hidden and the bare grid stays in view. isEnabled() is also false
// when a parent is disabled, so switching off the whole panel has the same effect.
void VeloShapePanel::enablementChanged()
{
    curveEditor.setVisible (isEnabled());
}

// The order matters: resize_guiBounds computes innerArea, which then places the editor.
void VeloShapePanel::resized()
{
    resize_guiBounds();
    curveEditor.setBounds (innerArea);
}

// Recomputes the inner area and both grid paths from the size, then redraws the cached picture. At
// 400 x 200 the inner area is 14, 6, 372 x 188.
void VeloShapePanel::resize_guiBounds()
{
    VykMarquill2_GuiBase::resize_guiBounds();
    const float W = (float) getWidth(), H = (float) getHeight();
    // Rounding outwards to whole pixels could pass the edge of the component, hence the
    // intersection with the local bounds.
    innerArea = juce::Rectangle<float> (0.035f * W, 0.03f * H, juce::jmax (0.0f, W - 0.07f * W), juce::jmax (0.0f, H - 0.06f * H))
                    .getSmallestIntegerContainer()
                    .getIntersection (getLocalBounds());
    gridLineWidth = 0.5f;

    mainGrid.clear();
    fineGrid.clear();
    const auto a = innerArea.toFloat();
    mainGrid.addRectangle (a);
    fineGrid.addRectangle (a);
    // Truncated quarters: a width of 372 gives 93, while 375 also gives 93 and leaves the last
    // column 96 wide.
    const int qx = (int) (0.25 * innerArea.getWidth()), qy = (int) (0.25 * innerArea.getHeight());
    // A line is a closed rectangle half a pixel thick, which createImage later strokes along its
    // outline.
    auto vline = [&a] (juce::Path& p, float x)
    { p.addRectangle (x, a.getY(), 0.5f, a.getHeight()); };
    auto hline = [&a] (juce::Path& p, float y)
    { p.addRectangle (a.getX(), y, a.getWidth(), 0.5f); };
    for (int k = 1; k <= 3; ++k)
    {
        vline (mainGrid, a.getX() + (float) (k * qx));
        hline (mainGrid, a.getY() + (float) (k * qy));
    }
    // Three lines inside each quarter; k starts at 1 because the quarter lines belong to mainGrid.
    // With qx = 93 and the area at x = 14, the first quarter gets lines at 37.25, 60.5 and 83.75.
    for (int q = 0; q < 4; ++q)
        for (int k = 1; k <= 3; ++k)
        {
            vline (fineGrid, a.getX() + (float) (q * qx) + 0.25f * (float) k * (float) qx);
            hline (fineGrid, a.getY() + (float) (q * qy) + 0.25f * (float) k * (float) qy);
        }
    createImage();
}

// Draws the grid once per layout so that paint only has to copy it. The lock is the one paint
// takes, so the picture is not swapped while it is being drawn.
void VeloShapePanel::createImage()
{
    const juce::ScopedLock sl (imageLock);
    // At least one pixel each way, since a zero-sized image cannot be drawn into.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    juce::Graphics g (image);
    g.fillAll (fixedColor (vykcolor::fxPanelBackground));
    g.setColour (fixedColor (vykcolor::fxPanelBackground).darker (0.8f));
    g.fillRect (innerArea);
    const auto line = fixedColor (vykcolor::fxPanelBackground).brighter (3.5f);
    // The fine lines go first and fainter, so the quarter lines stay on top. Both paths contain
    // the frame, which is therefore drawn twice and looks stronger.
    g.setColour (line.withAlpha (0.1f));
    g.strokePath (fineGrid, juce::PathStrokeType (gridLineWidth));
    g.setColour (line.withAlpha (0.2f));
    g.strokePath (mainGrid, juce::PathStrokeType (gridLineWidth));
    gridImage = image;
}

// The panel is opaque and must cover its whole area itself, so it fills first, even before a grid
// picture exists.
void VeloShapePanel::paint (juce::Graphics& g)
{
    const juce::ScopedLock sl (imageLock);
    g.fillAll (fixedColor (vykcolor::fxPanelBackground));
    if (gridImage.isValid())
        g.drawImage (gridImage, getLocalBounds().toFloat());
}

//============================================================================== panel
VykMidiFX_Velo::VykMidiFX_Velo (juce::ValueTree curve, juce::UndoManager& undo, MidiFxVeloData& d)
    : shapePanel (curve, undo), curveTree (curve), undoManager (undo), data (d)
{
    // Gives transfer its full length, all zeros, before the first curve arrives.
    transfer.insertMultiple (0, 0.0f, MidiFxVeloData::curveSize);
    presetExtension = ".midifxvel";
    presetFolder = defaultPresetFolder (4);
    titleLabel.setText ("Velocity", juce::dontSendNotification);
    widthFactor = 0.345;

    addAndMakeVisible (shapePanel);
    // One row per label, so the loop below treats all four alike and only text, justification and
    // text colour differ.
    struct LabelSetUp
    {
        juce::Label& label;
        const char* text;
        juce::Justification just;
        juce::Colour textColour;
    };
    const LabelSetUp labels[] = {
        { rndLabel, "Rnd", juce::Justification::centred, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f) },
        { rangeLabel, "Target Velo Range:", juce::Justification::centredLeft, fixedColor (vykcolor::lightText).darker (0.35f) },
        { hiLabel, "Hi", juce::Justification::centred, fixedColor (vykcolor::lightText) },
        { loLabel, "Lo", juce::Justification::centred, fixedColor (vykcolor::lightText) },
    };
    for (const auto& l : labels)
    {
        addAndMakeVisible (l.label);
        l.label.setText (l.text, juce::dontSendNotification);
        l.label.setLookAndFeel (&titleLook.get());
        l.label.setJustificationType (l.just);
        l.label.setColour (juce::Label::backgroundColourId, fixedColor (vykcolor::fxInnerBackground));
        l.label.setColour (juce::Label::textColourId, l.textColour);
        l.label.setOpaque (true);
    }
    for (auto* box : { &rndBox, &hiBox, &loBox })
    {
        addAndMakeVisible (box);
        box->changeLnf (1);
        box->setBgColor (fixedColor (vykcolor::fxInnerBackground));
        box->setBoxBgColor (fixedColor (vykcolor::fxNumberBoxBackground));
        box->setNumbBoxTextColor (fixedColor (vykcolor::fxPanelBackground).darker (0.6f));
        box->setNumbBoxOutlineColor (fixedColor (vykcolor::fxPanelBackground).brighter (2.0f));
        box->setModknobOutlineColor (fixedColor (vykcolor::fxModCircleOutline));
    }
    setOpaque (true);
}

VykMidiFX_Velo::~VykMidiFX_Velo()
{
    // An edit whose table has not reached the unit yet (the editor closed within the
    // render wait) is handed over now, so the unit plays what the state holds.
    if (isTimerRunning (0) || shapePanel.curveEditor.isTimerRunning (0))
    {
        // Rendered afresh from the tree, because while the editor's timer runs, transfer still
        // holds the table from before the latest edit. If rendering fails, the model keeps the
        // table it has.
        juce::Array<float> table;
        if (vykvelocurve::render (curveTree, table))
            data.setArray (table);
    }
    stopTimer (0);
    // JUCE expects no component to be using a look-and-feel when that is destroyed, so the labels
    // let go of it here.
    for (auto* l : { &rndLabel, &rangeLabel, &hiLabel, &loLabel })
        l->setLookAndFeel (nullptr);
}

void VykMidiFX_Velo::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    setPowerButtonAttach (state, vykparams::idOf<vykparams::Velocity> (vykparams::Velocity::onoff));
    rndBox.setAttachments (state, vykparams::idOf<vykparams::Velocity> (vykparams::Velocity::amount));
    hiBox.setAttachments (state, vykparams::idOf<vykparams::Velocity> (vykparams::Velocity::high));
    loBox.setAttachments (state, vykparams::idOf<vykparams::Velocity> (vykparams::Velocity::low));
    // A JUCE button sends no notification when its state stays the same, so the enablement is set
    // here for whichever state the attachment left.
    onoffButtonStateChange (powerButton.getToggleState());
}

// The notifications are synchronous, so listeners of the two buttons have run before the boxes are
// set. The range boxes get 1 for high and 0 for low, the random box 0.
void VykMidiFX_Velo::initializeControls()
{
    minimizeButton.setToggleState (false, juce::sendNotificationSync);
    powerButton.setToggleState (true, juce::sendNotificationSync);
    rndBox.initKnobUnit (0.0f);
    hiBox.initKnobUnit (1.0f);
    loBox.initKnobUnit (0.0f);
    shapePanel.curveEditor.clearAllPoints();
}

// Disabling shapePanel leads to its enablementChanged, which hides the curve editor.
void VykMidiFX_Velo::onoffButtonStateChange (bool on)
{
    shapePanel.setEnabled (on);
    shapePanel.repaint();
    for (auto* box : { &rndBox, &hiBox, &loBox })
        box->setEnabled (on);
}

// Works on copies throughout: a ValueTree node can have only one parent, so appending the live
// curve tree would clash with its place in the state. The null undo manager keeps this assembly
// out of the undo history.
juce::ValueTree VykMidiFX_Velo::unitTree()
{
    auto tree = data.getVtForSaveingPreset().createCopy();
    tree.appendChild (curveTree.createCopy(), nullptr);
    tree.setProperty (powerKey, powerButton.getToggleState(), nullptr);
    tree.setProperty (minimiseKey, minimizeButton.getToggleState(), nullptr);
    return tree;
}

void VykMidiFX_Velo::addLocalVtToParentVt (juce::ValueTree& parent)
{
    parent.appendChild (unitTree(), nullptr);
}

std::unique_ptr<juce::XmlElement> VykMidiFX_Velo::getXmlStateForSaveingPreset (const juce::String& name)
{
    // createXml returns null for an invalid tree, and that null is passed on to the caller.
    auto xml = unitTree().createXml();
    if (xml != nullptr)
        xml->setAttribute ("presetname", name);
    return xml;
}

// Numbers that cannot be read leave their control as it is, so a partial tree changes only what it
// contains.
void VykMidiFX_Velo::updateFxStateFromVt (const juce::ValueTree& tree)
{
    loadGlobalState (tree);
    double v = 0.0;
    VykModulatableNumbBox* boxes[] = { &rndBox, &hiBox, &loBox };
    const juce::String ids[] = { vykparams::idOf<vykparams::Velocity> (vykparams::Velocity::amount), vykparams::idOf<vykparams::Velocity> (vykparams::Velocity::high), vykparams::idOf<vykparams::Velocity> (vykparams::Velocity::low) };
    // boxes and ids run in parallel: amount, high, low. Index 0 of a box is its main value, held
    // to 0..1, so a stored 1.4 arrives as 1.
    for (int b = 0; b < 3; ++b)
        if (vykfxpresets::readNumber (tree, ids[b], v))
            boxes[b]->setValue (0, (float) juce::jlimit (0.0, 1.0, v));
    // In a box, indices 1 and 2 are the depths and 3 and 4 the sources of the two slots: for slot
    // 1 the source goes to index 3 and the depth to index 1.
    for (int slot = 1; slot <= 2; ++slot)
        for (int b = 0; b < 3; ++b)
        {
            const auto& id = ids[b];
            // The source first: a depth only holds while its slot has a source.
            if (vykfxpresets::readNumber (tree, vykparams::sourceId (id, slot), v))
                boxes[b]->setValue (slot + 2, (float) juce::jlimit (0.0, (double) FxModKnob::numSources, v));
            if (vykfxpresets::readNumber (tree, vykparams::depthId (id, slot), v))
                boxes[b]->setValue (slot, (float) juce::jlimit (-1.0, 1.0, v));
        }

    const auto curve = tree.getChildWithName ("velocurve");
    if (curve.isValid() && curveTree.isValid())
    {
        // A new transaction keeps the loaded curve from merging with the edit before it, so one
        // undo does not take back both.
        undoManager.beginNewTransaction();
        // Copies into the existing node rather than assigning a new tree, so that other holders of
        // this node see the loaded curve too.
        curveTree.copyPropertiesAndChildrenFrom (curve, &undoManager);
        shapePanel.curveEditor.updateControlPointsWithTree();
    }
}

void VykMidiFX_Velo::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&)
{
    if (curveTree.isValid())
        shapePanel.curveEditor.updateControlPointsWithTree();
}

// Keeps its own copy of the table. A further table within the wait replaces it and restarts the
// timer, so only the latest one is written.
void VykMidiFX_Velo::takeRenderedCurve (const juce::Array<float>& table)
{
    transfer = table;
    startTimer (0, 10);
}

void VykMidiFX_Velo::timerCallback (int id)
{
    if (id != 0)
        return;
    // JUCE timers repeat, so this one is stopped to run once per table.
    stopTimer (0);
    data.setArray (transfer);
}

void VykMidiFX_Velo::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxPanelBackground));
    paintGlobalStuff (g);
    if (! isMinimised() && ! backgroundShape.isEmpty())
    {
        g.setColour (fixedColor (vykcolor::fxInnerBackground));
        g.fillPath (backgroundShape);
    }
    dDFocusPaint (g);
}

void VykMidiFX_Velo::resized()
{
    resizeGlobalStuff();
    calcGuiBaseStuff();
}

// Places the children and builds the background shape. When minimised it returns with an empty
// shape, and the children keep their earlier bounds.
void VykMidiFX_Velo::calcGuiBaseStuff()
{
    backgroundShape.clear();
    if (isMinimised())
        return;

    const auto R = contentArea;
    const int W = getWidth(), H = getHeight();
    const int s = juce::jmin (R.getHeight(), R.getWidth());
    // Three percent of the height, but 2 when that comes out below 3: a height of 60 gives 1 and
    // so 2.
    int m = (int) (0.03 * R.getHeight());
    if (m < 3)
        m = 2;
    // The width follows the shorter side, so the display is square when the content is wider than
    // high.
    shapePanel.setBounds (R.getX() + 1, R.getY() + m, juce::jmax (0, s - 2 * m), juce::jmax (0, R.getHeight() - 2 * m));

    int m2 = (int) (0.012 * W);
    if (m2 < 3)
        m2 = 2;
    // The rest of the width is split into label, gap and box. With W = 600, m2 = 7 and the display
    // ending at 189: colX = 196, c = 395, labelW = 96, gap = 29, boxX = 321 and boxW = 270, which
    // ends at 591, or W - m2 - 2.
    const int colX = shapePanel.getRight() + m2;
    const int c = juce::jmax (0, W - m2 - 2 - colX);
    const int labelW = juce::jmin ((int) (0.245 * c), c);
    const int gap = (int) (0.1 * (c - labelW));
    const int boxX = colX + labelW + gap, boxW = juce::jmax (0, c - labelW - gap);
    const int rowH = (int) (0.125 * H);

    // Each share is truncated by itself: a height of 210 gives 14 + 8 + 31 = 53.
    const int row1 = (int) (0.07 * H) + (int) (0.04 * H) + (int) (0.15 * H);
    rndLabel.setBounds (colX, row1, labelW, rowH);
    rndBox.setBounds (boxX, row1, boxW, rowH);

    const int rangeTop = row1 + rowH + (int) (0.1 * H);
    const int rangeH = (int) (0.105 * H);
    const int oldRangeW = rangeLabel.getWidth();
    rangeLabel.setBounds (colX, rangeTop, juce::jmax (0, W - m2 - (int) (0.2 * oldRangeW) - colX), rangeH);

    const int row2 = rangeTop + rangeH + (int) (0.065 * H);
    hiLabel.setBounds (colX, row2, labelW, rowH);
    hiBox.setBounds (boxX, row2, boxW, rowH);
    const int row3 = row2 + rowH + (int) (0.05 * H);
    loLabel.setBounds (colX, row3, labelW, rowH);
    loBox.setBounds (boxX, row3, boxW, rowH);

    const float left = (float) shapePanel.getRight(), right = (float) (boxX + boxW);
    const float top1 = (float) rangeTop - 0.35f * (float) rangeH, bottom1 = (float) (row3 + rowH) + 0.5f * (float) rowH;
    if (right > left)
    {
        // The lower field reaches from just above the range label to half a row below the "Lo"
        // row.
        backgroundShape.addRoundedRectangle (left, top1, right - left, juce::jmax (0.0f, bottom1 - top1), 2.0f);
        // The upper field surrounds the "Rnd" row with 0.27 of a row above and below, hence the
        // height of 1 + 2 * 0.27 = 1.54 rows.
        backgroundShape.addRoundedRectangle (left, (float) row1 - 0.27f * (float) rowH, right - left, 1.54f * (float) rowH, 2.0f);
    }
}
