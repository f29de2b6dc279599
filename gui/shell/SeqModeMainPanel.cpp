/*
 * Builds and lays out the sequencer area: control and clock panels on the left, one page per
 * sequencer mode, and a bottom strip whose selector switches four more pages. Mode pages are made
 * lazily, so code that updates them goes through getIfBuilt and skips those that do not exist yet.
 * The bottom page is kept in the ui tree and read back on construction. Each resize first computes
 * every rectangle, then redraws the background image, then places the children; paint only copies
 * that image. The floating mod window is a member here but is shown as a child of the editor.
 */
#include "gui/shell/SeqModeMainPanel.h"
#include <cmath>
#include "core/UnitParams.h"

const juce::Identifier VykMarq2_SeqModeMainPanel::bottomPageProperty { "modsnapwndw" };

namespace
{
// A rectangle moved in by d on every side, width and height not below 0.
juce::Rectangle<float> shrink (juce::Rectangle<float> r, float dx, float dy)
{
    // The position always moves in, but a size smaller than both insets ends at 0: a width of 6
    // with dx 4.4 gives 0, not -2.8.
    return { r.getX() + dx, r.getY() + dy, juce::jmax (0.0f, r.getWidth() - 2 * dx),
             juce::jmax (0.0f, r.getHeight() - 2 * dy) };
}

// Position and size are rounded separately, so the right edge may differ by a pixel from the
// rounded true edge: x 0.4 with width 10.4 gives 0 and 10, although 10.8 would round to 11.
juce::Rectangle<int> roundEach (juce::Rectangle<float> r)
{
    return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
             juce::roundToInt (r.getHeight()) };
}

// Edges that cross give an empty rectangle at left or top rather than a negative size.
juce::Rectangle<float> fromEdges (float left, float top, float right, float bottom)
{
    return { left, top, juce::jmax (0.0f, right - left), juce::jmax (0.0f, bottom - top) };
}
} // namespace

// The page builders capture apvts, stepPos and the euclid model by reference and may run long
// after this constructor, when a page is first shown. Those objects must therefore outlive this
// panel.
VykMarq2_SeqModeMainPanel::VykMarq2_SeqModeMainPanel (juce::AudioProcessorValueTreeState& apvts, juce::ValueTree ui,
                                                      int colourSet, const juce::Value& stepPos,
                                                      const juce::Value& chainerPos, const VykSeqAreaModels& models,
                                                      juce::ValueTree midiMapState)
    : acidPage ([this, &apvts, &stepPos]
                { return bindModePage (std::make_unique<VykMarq2_AcidPanel> (stepPos), apvts); },
                [] (VykMarq2_AcidPanel& p)
                { p.scaleIsUpdated(); }),
      darkPage ([this, &apvts, &stepPos]
                { return bindModePage (std::make_unique<VykMarq2_DarkPanel> (stepPos), apvts); }),
      m5816Page ([this, &apvts, &stepPos]
                 { return bindModePage (std::make_unique<VykMarq2_M5816Panel> (stepPos), apvts); },
                 [] (VykMarq2_M5816Panel& p)
                 { p.scaleIsUpdated(); }),
      step16Page ([this, &apvts, &stepPos]
                  { return bindModePage (std::make_unique<VykMarq2_Step16Panel> (stepPos), apvts); },
                  [] (VykMarq2_Step16Panel& p)
                  { p.scaleIsUpdated(); }),
      hexaPage ([this, &apvts, &stepPos]
                { return bindModePage (std::make_unique<VykMarq2_HexaPanel> (stepPos), apvts); },
                [] (VykMarq2_HexaPanel& p)
                { p.scaleIsUpdated(); }),
      euclidPage ([this, &apvts, &stepPos, &euclid = models.euclid]
                  { return bindModePage (std::make_unique<VykMarq2_EuclidPanel> (euclid, stepPos), apvts); }),
      snapPanel (chainerPos, midiMapState),
      modStrip (ui, models.modSig),
      trigPanel (midiMapState),
      midiMapPanel (midiMapState),
      floatContent (models),
      uiState (ui)
{
    addAndMakeVisible (clockPanel);
    clockPanel.setAttachments (apvts);

    addAndMakeVisible (ctrlPanel);
    ctrlPanel.setAttachments (apvts);

    addAndMakeVisible (bottomSelector);

    addAndMakeVisible (modeTabs);
    modeTabs.setOutline (0);
    const auto modeTabColour = themeColor (vykcolor::rowBackground);
    // No page is built before the stored mode is known (below).
    juce::Component* pages[] = { &acidPage, &darkPage, &m5816Page, &step16Page, &hexaPage, &euclidPage };
    const char* const pageNames[] = { "Acid", "Dark", "M5816", "Step16", "Hexa", "Euclid" };
    forEachModePage ([] (auto& page)
                     { page.setBuildWhenShown (false); });
    // JUCE makes the first tab added to an empty tab component the current one, which would build
    // the Acid page if building were not switched off above. The final false leaves each page
    // owned by this panel, not by the tabs.
    for (int m = 0; m < numModes; ++m)
        modeTabs.addTab (pageNames[m], modeTabColour, pages[m], false);

    modStrip.setAttachments (apvts);
    modStrip.setTransport (models.transportRunning);
    snapPanel.setAttachments (apvts);
    trigPanel.setAttachments (apvts);

    addAndMakeVisible (bottomTabs);
    bottomTabs.setColour (juce::TabbedComponent::backgroundColourId, themeColor (vykcolor::panelBackground));
    bottomTabs.setOutline (0);
    bottomTabs.addTab ("Mod", themeColor (vykcolor::panelBackground), &modStrip, false);
    bottomTabs.addTab ("Snap", themeColor (vykcolor::panelBackground), &snapPanel, false);
    bottomTabs.addTab ("Trig Mode", themeColor (vykcolor::panelBackground), &trigPanel, false);
    bottomTabs.addTab ("Midi Map", themeColor (vykcolor::panelBackground), &midiMapPanel, false);
    // Depth 0 hides JUCE's own tab bars; pages are switched by the separate selectors.
    modeTabs.setTabBarDepth (0);
    bottomTabs.setTabBarDepth (0);

    // openModFloatWndw and closeModFloatWndw look for this ID among the editor's children to tell
    // whether the window is open.
    floatWindow.setComponentID (MyDocumentWindow::windowId);
    floatContent.setAttachments (apvts);
    floatContent.setTransport (models.transportRunning);
    floatContent.setSize (100, 100);
    floatWindow.setContentNonOwned (&floatContent, false);
    floatWindow.setDropShadowEnabled (true);
    floatWindow.setDraggable (true);
    floatWindow.setUsingNativeTitleBar (false);
    floatWindow.setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, false);

    addAndMakeVisible (modeSelector);
    modeSelector.setAttachment (apvts, vykparams::idOf<vykparams::SeqCtrl> (vykparams::SeqCtrl::mode));
    // The page of the stored mode is built now, the others when first shown.
    forEachModePage ([] (auto& page)
                     { page.setBuildWhenShown (true); });

    const int page = storedBottomPage (uiState);
    bottomTabs.setCurrentTabIndex (page, true);
    bottomSelector.getButton (page).setToggleState (true, juce::sendNotificationSync);

    // Registered after the stored page has been applied, so changes to the tree made during that
    // step do not call back into a half-built panel.
    uiState.addListener (this);
    setOpaque (true);
    // Set before colorMapping, which hands this number on to the pages already built.
    colorSet = colourSet;
    colorMapping();
}

// The tree listener goes first, so no change arrives during teardown. The float window hangs on
// the editor and has to be taken off it here. Window and tabs only refer to their contents, so
// they let go before the members are destroyed, whatever the order of destruction.
VykMarq2_SeqModeMainPanel::~VykMarq2_SeqModeMainPanel()
{
    uiState.removeListener (this);
    if (auto* parent = floatWindow.getParentComponent())
        parent->removeChildComponent (&floatWindow);
    floatWindow.clearContentComponent();
    modeTabs.clearTabs();
    bottomTabs.clearTabs();
}

// Reads the property as text, so a number and its string form work alike. "2.9" gives page 2, a
// negative number or plain words give 0, and a number that is too large gives the last page.
int VykMarq2_SeqModeMainPanel::storedBottomPage (const juce::ValueTree& tree)
{
    const auto* v = tree.getPropertyPointer (bottomPageProperty);
    if (v == nullptr)
        return 0;
    const double d = v->toString().getDoubleValue();
    // Positive infinity means the last page; negative infinity and NaN mean page 0, as NaN > 0 is
    // false.
    if (! std::isfinite (d))
        return d > 0 ? numBottomPages - 1 : 0;
    // Limited while still a double, because casting a double outside the range of int is
    // undefined.
    return (int) juce::jlimit (0.0, (double) (numBottomPages - 1), d);
}

// An index out of range is ignored, not clamped as in showBottomPage. The Hexa refresh comes after
// the tab switch, so it also reaches a Hexa page that the switch has just built.
void VykMarq2_SeqModeMainPanel::showMode (int mode)
{
    if (! juce::isPositiveAndBelow (mode, numModes))
        return;
    modeTabs.setCurrentTabIndex (mode, true);
    ctrlPanel.showMode (mode);
    if (auto* hexa = hexaPage.getIfBuilt())
        hexa->scaleIsUpdated();
}

// The case numbers must follow the order of the pages array in the constructor, since both use the
// mode as index. Returns null for an unbuilt page or an unknown mode and never builds one.
VykMarquill2_GuiBase* VykMarq2_SeqModeMainPanel::builtModePage (int mode) const
{
    switch (mode)
    {
        case 0:
            return acidPage.getIfBuilt();
        case 1:
            return darkPage.getIfBuilt();
        case 2:
            return m5816Page.getIfBuilt();
        case 3:
            return step16Page.getIfBuilt();
        case 4:
            return hexaPage.getIfBuilt();
        case 5:
            return euclidPage.getIfBuilt();
        default:
            return nullptr;
    }
}

// The page is clamped before it is stored, so the tree receives a valid index. No undo manager is
// passed, which keeps page switches out of the undo history.
void VykMarq2_SeqModeMainPanel::showBottomPage (int page)
{
    page = juce::jlimit (0, numBottomPages - 1, page);
    bottomTabs.setCurrentTabIndex (page, true);
    uiState.setProperty (bottomPageProperty, page, nullptr);
}

void VykMarq2_SeqModeMainPanel::initButtonClicked()
{
    floatContent.initButtonClicked();
}

// Covers the four pages whose builders in the constructor also get a scaleIsUpdated step; the Dark
// and Euclid pages have none.
void VykMarq2_SeqModeMainPanel::scaleIsUpdated()
{
    // Pages not built yet take the names when they are.
    if (auto* p = hexaPage.getIfBuilt())
        p->scaleIsUpdated();
    if (auto* p = acidPage.getIfBuilt())
        p->scaleIsUpdated();
    if (auto* p = m5816Page.getIfBuilt())
        p->scaleIsUpdated();
    if (auto* p = step16Page.getIfBuilt())
        p->scaleIsUpdated();
}

void VykMarq2_SeqModeMainPanel::presetChanged()
{
    modStrip.presetChanged();
    floatContent.presetChanged();
}

// Being a child of the editor is the only record of the window being open; there is no separate
// flag to keep in step.
bool VykMarq2_SeqModeMainPanel::isModFloatWndwShown() const
{
    auto* editor = findEditor();
    return editor != nullptr && floatWindow.getParentComponent() == editor;
}

// Works as a toggle per unit. With unit 2 open, asking for 2 again closes the window, while asking
// for 1 keeps it open and switches its content and title. The clamp to 0..3 also keeps the index
// into windowTitles in range.
void VykMarq2_SeqModeMainPanel::openModFloatWndw (int unit)
{
    auto* editor = findEditor();
    if (editor == nullptr)
        return;
    unit = juce::jlimit (0, 3, unit);
    if (editor->findChildWithID (MyDocumentWindow::windowId) != nullptr)
    {
        if (floatContent.getModUnitIndex() == unit)
        {
            editor->removeChildComponent (&floatWindow);
            return;
        }
        floatContent.setModUnitIndex (unit);
        floatWindow.setName (windowTitles[unit]);
        floatContent.repaint();
        return;
    }
    // A reopened window keeps the place and size it had, unless its left edge has reached the
    // right edge of the default bounds; then it returns to those.
    if (floatWindow.getX() >= floatBounds.getRight())
        floatWindow.setBounds (floatBounds);
    floatContent.setModUnitIndex (unit);
    floatWindow.setName (windowTitles[unit]);
    floatWindow.setAlwaysOnTop (true);
    editor->addAndMakeVisible (floatWindow);
}

// The window is only detached, not destroyed, so its bounds last until the next opening or resize.
void VykMarq2_SeqModeMainPanel::closeModFloatWndw()
{
    auto* editor = findEditor();
    if (editor == nullptr)
        return;
    if (editor->findChildWithID (MyDocumentWindow::windowId) != nullptr)
        editor->removeChildComponent (&floatWindow);
}

void VykMarq2_SeqModeMainPanel::calcGuiBaseStuff()
{
    modeTabs.setTabBarDepth (0);
    bottomTabs.setTabBarDepth (0);
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();

    // The limits below keep sizes from going negative even for an empty panel. Worked example for
    // 1000 x 500: left column L 170, margin m 4.25, bottom strip B 84.5, leaving upperH 407.
    const float W = (float) juce::jmax (0, getWidth()), H = (float) juce::jmax (0, getHeight());
    const float W1 = W - juce::jmin (W, 1.0f);
    const float L = juce::jmin (0.17f * W, W1);
    const float m = 0.025f * L;
    const float B = juce::jmin (0.169f * H, H);
    const float upperH = juce::jmax (H - B - 2 * m, 0.0f);

    const float c = juce::jmax (L - 2 * m, 0.0f);
    // The gap on the right is 1.5 % of c but at least one pixel, and never more than c: 161.5
    // loses 2.42 and becomes 159.08.
    ctrlBox = { m, m, c - juce::jmin (juce::jmax (0.015f * c, 1.0f), c), upperH };

    const float R = L + m + juce::jmax (W1 - L - 2 * m, 0.0f);
    modeArea = { L, m, R - L, upperH };

    const float Y = juce::jmin (H - B + 0.7f * m, H - m);
    const float bottom = H - m;
    clockBox = fromEdges (ctrlBox.getX(), Y, ctrlBox.getRight(), bottom);

    // The bottom strip starts one pixel left of the mode area. At 1000 x 500 it runs from 169 to
    // 994.75: S takes 148.6 for the mode selector, V 60.9 for the page selector, and the tabs get
    // the remaining 616.2.
    const float x0 = L - 1.0f;
    const float U = R - x0;
    const float S = juce::jmin (0.18f * U, U);
    const float rest = U - S;
    const float V = juce::jmin (0.09f * rest, rest);
    modeSelArea = fromEdges (x0, juce::jmin (Y - 0.85f * m, H - m), x0 + (S - 0.0135f * S), bottom);
    bottomSelArea = fromEdges (x0 + S, Y, x0 + S + (V - juce::jmin (juce::jmax (0.1f * V, 1.0f), V)), bottom);
    bottomTabsArea = fromEdges (x0 + S + V, Y, x0 + U, bottom);

    // The insets keep the children clear of the outlines and rounded corners painted in the
    // background image.
    ctrlBounds = roundEach (shrink (ctrlBox, 4.4f, 4.4f));
    clockBounds = roundEach (shrink (clockBox, 4.0f, 4.0f));
    modeTabsBounds = roundEach (shrink (modeArea, 4.4f, 4.4f));
    bottomTabsBounds = roundEach (shrink (bottomTabsArea, 4.4f, 4.4f));
    bottomSelBounds = roundEach (shrink (bottomSelArea, 4.0f, 4.0f));

    auto sel = roundEach (modeSelArea.withLeft (juce::jmin (L, modeSelArea.getRight())));
    sel = { sel.getX() + 1, sel.getY() + 2, juce::jmax (0, sel.getWidth() - 2), juce::jmax (0, sel.getHeight() - 4) };
    // Centred on the bottom tabs, replacing the y set above. At 1000 x 500 the tabs span y 423
    // with height 68, so a selector 77 high lands at 423 + 34 - 38 = 419.
    sel.setY (bottomTabsBounds.getY() + bottomTabsBounds.getHeight() / 2 - sel.getHeight() / 2);
    modeSelBounds = sel;

    // The size comes from the mode tabs, less 22 % on each side and 8 % above and below, but the
    // centre is that of the whole panel. Tabs of 816 x 398 give 458 x 336, placed at 271, 82 in a
    // 1000 x 500 panel.
    const auto& t = modeTabsBounds;
    const int fw = juce::jmax (0, t.getWidth() - 2 * (int) (0.22f * (float) t.getWidth()));
    const int fh = juce::jmax (0, t.getHeight() - 2 * (int) (0.08f * (float) t.getHeight()));
    floatBounds = { getWidth() / 2 - fw / 2, getHeight() / 2 - fh / 2, fw, fh };

    // Comes last because the drawing reads the boxes computed above.
    createBgImg();
}

// The bounds must be computed before they are handed out. A resize also puts the float window back
// to its default bounds, even if it has been dragged.
void VykMarq2_SeqModeMainPanel::resized()
{
    calcGuiBaseStuff();
    ctrlPanel.setBounds (ctrlBounds);
    clockPanel.setBounds (clockBounds);
    modeTabs.setBounds (modeTabsBounds);
    modeSelector.setBounds (modeSelBounds);
    bottomTabs.setBounds (bottomTabsBounds);
    bottomSelector.setBounds (bottomSelBounds);
    // The window lays its content out below its title bar (once: sizing the content to
    // the whole window first would lay out all four units twice).
    floatWindow.setBounds (floatBounds);
}

void VykMarq2_SeqModeMainPanel::createBgImg()
{
    const juce::ScopedLock sl (imageLock);
    // At least 1 x 1, as a JUCE image needs a positive size. RGB without alpha is enough because
    // the whole area is filled.
    juce::Image img (juce::Image::RGB, juce::jmax (getWidth(), 1), juce::jmax (getHeight(), 1), true);
    juce::Graphics g (img);
    g.fillAll (bgColor);

    g.setColour (themeColor (vykcolor::panelBackground));
    g.fillRoundedRectangle (ctrlBox, 4.0f);
    g.fillRoundedRectangle (clockBox, 4.0f);
    g.setColour (juce::Colour (0xff000000));
    g.drawRoundedRectangle (ctrlBox, 4.0f, 1.5f);
    g.drawRoundedRectangle (clockBox, 4.0f, 1.5f);

    g.setColour (themeColor (vykcolor::rowBackground));
    g.fillRoundedRectangle (modeArea, 4.0f);
    g.setColour (themeColor (vykcolor::panelBackground));
    g.drawRoundedRectangle (modeArea, 4.0f, 2.0f);

    // The selector is rounded only on its left and the tabs only on their right, so with the
    // rectangle filled below, which overlaps each by 10 pixels, they read as one shape.
    juce::Path joint;
    joint.addRoundedRectangle (bottomTabsArea.getX(), bottomTabsArea.getY(), bottomTabsArea.getWidth(),
                               bottomTabsArea.getHeight(), 4.0f, 4.0f, false, true, false, true);
    joint.addRoundedRectangle (bottomSelArea.getX(), bottomSelArea.getY(), bottomSelArea.getWidth(),
                               bottomSelArea.getHeight(), 4.0f, 4.0f, true, false, true, false);
    g.fillPath (joint);
    const float selRight = bottomSelArea.getRight();
    const float joinLeft = juce::jmin (selRight - 10.0f, bottomTabsArea.getX() + 10.0f);
    g.fillRect (fromEdges (joinLeft, bottomSelArea.getY(), bottomTabsArea.getX() + 10.0f, bottomSelArea.getBottom()));

    // A thin divider in the gap between selector and tabs, covering the middle 80 % of the height.
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.drawLine (selRight + 2.0f, bottomSelArea.getY() + 0.1f * bottomSelArea.getHeight(), selRight + 2.0f,
                bottomSelArea.getY() + 0.9f * bottomSelArea.getHeight(), 0.5f);
    bgImage = img;
}

void VykMarq2_SeqModeMainPanel::paint (juce::Graphics& g)
{
    // The panel is declared opaque, so it has to cover its whole area even when there is no valid
    // image.
    g.fillAll (bgColor);
    const juce::ScopedLock sl (imageLock);
    if (bgImage.isValid())
        g.drawImage (bgImage, getLocalBounds().toFloat());
}

void VykMarq2_SeqModeMainPanel::colorMapping()
{
    bgColor = themeColor (vykcolor::windowFill);
    for (int i = 0; i < modeTabs.getNumTabs(); ++i)
        if (modeTabs.getTabContentComponent (i) != nullptr)
            modeTabs.setTabBackgroundColour (i, themeColor (vykcolor::rowBackground));
    for (int i = 0; i < bottomTabs.getNumTabs(); ++i)
        if (bottomTabs.getTabContentComponent (i) != nullptr)
            bottomTabs.setTabBackgroundColour (i, themeColor (vykcolor::panelBackground));

    // Pages not built yet take the colours when they are.
    for (int m = 0; m < numModes; ++m)
        if (auto* e = builtModePage (m))
        {
            e->colorSet = colorSet;
            e->colorMapping();
        }
    repaint();
}
