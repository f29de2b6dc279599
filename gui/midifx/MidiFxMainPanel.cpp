/*
 * Builds and lays out the rack area with its scrolling strip, menu and lock tab and recorder, and
 * runs the rack's preset menu. View position and lock live in the shared "midifx" tree: resized()
 * applies the stored position, and scrolling writes it back after a short delay. The menu is built
 * afresh on each opening, which also renews the preset file list that the chosen id is later
 * resolved against. Saving collects one tree from the units of the strip, and loading hands a
 * parsed tree back to it. The preset link is set only after a file was written or loaded, because
 * Save overwrites whatever it names.
 */
#include "gui/midifx/MidiFxMainPanel.h"
#include "core/FileReading.h"
#include "core/UntrustedXml.h"
#include "gui/base/PresetFiles.h"
#include "gui/midifx/FxPresetMenu.h"
#include "gui/base/EditorActions.h"
#include "gui/base/MessageWindow.h"
#include "plugin/SettingsState.h"
#include "plugin/PlatformServices.h"
#include "plugin/SaveAsDialog.h"
#include <cmath>

namespace
{
// The rack's own entry in midiFxPresetFolders. The unit panels index the same array with their
// unit type.
constexpr int rackSettingsIndex = PluginSettingState::rackPresetFolder;

juce::Component* editorOf (const juce::Component& c)
{
    return VykEditorActions::editorComponentOf (c);
}

// May be null, so the callers here test the result before they use it.
PluginSettingState* settingsOf (const juce::Component& c)
{
    return VykEditorActions::settingsOf (c);
}
} // namespace

// The tree arguments are handles to shared data, so the copy kept in midifxTree and the one given
// to the strip see each other's changes.
VykMidiFX_MainPanel::VykMidiFX_MainPanel (juce::AudioProcessorValueTreeState& params, juce::UndoManager& undo,
                                          juce::ValueTree midifx, juce::ValueTree velocurve, juce::ValueTree scale,
                                          const VykRackModels& models, juce::ValueTree midiMapState)
    : recorderPanel (models.rec),
      midifxTree (midifx)
{
    // A starting value only: opening the menu replaces it with the folder from the settings, when
    // there are settings.
    presetFolder = VykMidiFxPanelBase::defaultPresetFolder (rackSettingsIndex);

    addAndMakeVisible (recorderPanel);
    recorderPanel.setAttachment (params);

    // Both buttons get the same look first; the lock button's own look, tooltip and colours below
    // then replace part of it, so that block has to stay after this loop.
    for (auto* b : { &menuButton, &lockButton })
    {
        addAndMakeVisible (*b);
        b->setLookAndFeel (&menuButtonLook.get());
        b->setTooltip ("Midi FX Menu: ");
        b->setOpaque (true);
        b->setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::panelBackground));
        b->setColour (juce::TextButton::buttonOnColourId, fixedColor (vykcolor::fxPanelBackground).darker (1.0f));
        b->setColour (juce::TextButton::textColourOnId, fixedColor (vykcolor::fxPanelBackground).darker (1.0f));
        b->setColour (juce::TextButton::textColourOffId, fixedColor (vykcolor::fxPanelBackground).brighter (2.0f));
    }
    menuButton.onClick = [this]
    { openMidiFxMenu (&menuButton); };

    lockButton.setLookAndFeel (&lockButtonLook.get());
    lockButton.setClickingTogglesState (true);
    lockButton.setTooltip ("If lock is active, midi fx units will ignore preset change");
    lockButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff414141));
    lockButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    lockButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    lockButton.getProperties().set ("reduce", 0.13);
    // Going through text reads the lock the same way whether the property holds a number or, as
    // after a restore from XML, a string such as "1". The state is set without notification, so
    // showing the stored lock doesn't count as a click.
    lockButton.setToggleState (midifxTree.getProperty (lockKey, 0).toString().getIntValue() > 0,
                               juce::dontSendNotification);
    lockButton.onClick = [this]
    {
        // setProperty needs a valid tree. Without an undo manager, toggling the lock isn't an
        // undoable step.
        if (midifxTree.isValid())
            midifxTree.setProperty (lockKey, lockButton.getToggleState() ? 1 : 0, nullptr);
    };

    addAndMakeVisible (viewport);
    viewport.getHorizontalScrollBar().addListener (this);

    contentPanel = std::make_unique<VykMidiFX_RackContentPanel> (params, undo, midifx, velocurve, scale, models,
                                                                 midiMapState);
    // False leaves ownership with contentPanel: the viewport must not delete the strip, which the
    // destructor resets itself.
    viewport.setViewedComponent (contentPanel.get(), false);

    // Only the horizontal bar is shown, and scrolling without a bar is off in both directions.
    viewport.setScrollBarsShown (false, true, false, false);
    auto& bar = viewport.getHorizontalScrollBar();
    // Keeps the bar in place even when the whole strip fits.
    bar.setAutoHide (false);
    bar.setLookAndFeel (&baseLook.get());
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffcccccc));
    bar.setColour (juce::ScrollBar::backgroundColourId, fixedColor (vykcolor::panelBackground).brighter (0.12f));

    // An opaque component has to cover its whole area, which the fillAll() in paint() does.
    setOpaque (true);
}

VykMidiFX_MainPanel::~VykMidiFX_MainPanel()
{
    // Stored first, while the strip still exists: without it viewFraction() gives 0 and the saved
    // position would be lost. This also catches a scroll whose delayed store hasn't run yet.
    storeViewPosition();
    stopTimer (scrollTimer);
    // The listener goes before the strip is detached, so that a bar movement caused by the
    // detaching can't start the timer again.
    viewport.getHorizontalScrollBar().removeListener (this);
    viewport.getHorizontalScrollBar().setLookAndFeel (nullptr);
    // The viewport lets go of the strip before reset() deletes it.
    viewport.setViewedComponent (nullptr, false);
    contentPanel.reset();
    menuButton.setLookAndFeel (nullptr);
    lockButton.setLookAndFeel (nullptr);
}

//============================================================================== layout
double VykMidiFX_MainPanel::viewFraction() const
{
    // Guards the division: no strip, or one not laid out yet, counts as scrolled to the start. A
    // view starting at pixel 300 of a strip 1200 wide gives 0.25.
    if (contentPanel == nullptr || contentPanel->getWidth() <= 0)
        return 0.0;
    return (double) viewport.getViewPositionX() / (double) contentPanel->getWidth();
}

void VykMidiFX_MainPanel::storeViewPosition()
{
    // The key is never created here, so a tree without it stays as it is. An invalid tree has no
    // properties and is skipped too.
    if (midifxTree.hasProperty (viewPosKey))
        midifxTree.setProperty (viewPosKey, viewFraction(), nullptr);
}

// Turns the stored fraction back into pixels of the current strip width: 0.25 of a strip 1000 wide
// is pixel 250. Storing a fraction keeps the same part of the strip in view when the editor
// changes size.
void VykMidiFX_MainPanel::loadViewPos()
{
    if (contentPanel == nullptr || ! midifxTree.hasProperty (viewPosKey))
        return;
    double f = (double) midifxTree.getProperty (viewPosKey, 0.0);
    // A NaN would pass through jlimit unchanged, as both of its comparisons are false, and
    // converting it to int is undefined.
    if (! std::isfinite (f))
        f = 0.0;
    f = juce::jlimit (0.0, 1.0, f);
    viewport.setViewPosition ((int) (f * contentPanel->getWidth()), 0);
}

// Works from the left edge to the right: viewport and strip, rack frame, tab with its buttons,
// then the recorder in what is left. For a panel of 1200 by 200 the margins are 10 and 4, the
// inner area is 1180 by 192 and the viewport 885 wide; the bar takes 8 pixels of the height, which
// leaves 184 for the strip.
void VykMidiFX_MainPanel::resized()
{
    if (contentPanel == nullptr)
        return;
    const float W = (float) getWidth(), H = (float) getHeight();
    const int mx = (int) (W * 0.009f);
    const int my = juce::jlimit (1, 10, (int) (W * 0.0041f));
    const juce::Rectangle<int> inner (mx, my, juce::jmax (getWidth() - 2 * mx, 0), juce::jmax (getHeight() - 2 * my, 0));
    juce::ignoreUnused (H);

    viewportArea = inner.withWidth (inner.getWidth() - (int) ((float) inner.getWidth() * 0.25f));
    const int sb = juce::jmax ((int) ((float) inner.getHeight() * 0.045f), 2);
    const int stripH = juce::jmax (inner.getHeight() - sb, 0);
    // The strip reports the width it needs for this height, and that decides below whether it
    // scrolls.
    const int stripW = contentPanel->calcChildBounds ({ mx, my, viewportArea.getWidth(), stripH });

    viewport.setBounds (viewportArea);
    viewport.setScrollBarThickness (sb);
    // Only a strip wider than the viewport gets its own size. A narrower one is stretched over the
    // viewport, so no bare area shows beside the units.
    if (juce::jmax (stripW, 0) > viewportArea.getWidth())
        contentPanel->setBounds (mx, my, stripW, stripH);
    else
        contentPanel->setBounds (viewportArea);

    // Four pixels wider than the viewport on each side; with the numbers above it runs from x 6 to
    // 899.
    rackFrame = { (float) (mx - 4), (float) viewportArea.getY(), (float) (viewportArea.getRight() + 4 - (mx - 4)),
                  (float) viewportArea.getHeight() };
    // Emptied first, since each resize would otherwise add its shapes to the old ones. The frame's
    // top right corner and the tab's two left corners stay square, so that both read as one
    // outline where they meet.
    framePath.clear();
    framePath.addRoundedRectangle (rackFrame.getX(), rackFrame.getY(), rackFrame.getWidth(), rackFrame.getHeight(),
                                   4.0f, 4.0f, true, false, true, true);
    tabArea = { rackFrame.getRight(), rackFrame.getY(), rackFrame.getWidth() * 0.025f, rackFrame.getHeight() * 0.35f };
    framePath.addRoundedRectangle (tabArea.getX(), tabArea.getY(), tabArea.getWidth(), tabArea.getHeight(), 4.0f, 4.0f,
                                   false, true, false, true);

    buttonArea = tabArea.reduced (1.0f).toNearestInt();
    // Splits the tab between the two buttons, with a tenth of a half as padding. A button area 65
    // high starting at y 5 gives half 32 and pad 3: the menu button covers 8 to 35 and the lock
    // button 41 to 67.
    const int half = (int) ((float) buttonArea.getHeight() * 0.5f);
    const int pad = (int) ((float) half * 0.1f);
    menuButton.setBounds (buttonArea.getX(), buttonArea.getY() + pad, buttonArea.getWidth(),
                          juce::jmax (buttonArea.getHeight() - half - 2 * pad, 0));
    lockButton.setBounds (buttonArea.getX(), buttonArea.getBottom() - half + pad, buttonArea.getWidth(),
                          juce::jmax (half - 2 * pad, 0));

    const int gap = juce::jmax ((int) (W * 0.006f), 1);
    const float left = tabArea.getRight() + (float) gap + 1.0f;
    // Mirrors the left edge of the rack frame, so both frames keep the same distance from the
    // panel's sides.
    const float right = (float) (getWidth() - (mx - 4));
    recorderFrame = { left, rackFrame.getY(), juce::jmax (0.0f, right - left), rackFrame.getHeight() };
    recorderFramePath.clear();
    recorderFramePath.addRoundedRectangle (recorderFrame, 4.0f);
    recorderArea = recorderFrame.reduced (5.0f).toNearestInt();
    recorderPanel.setBounds (recorderArea);

    // Last, because the fraction needs the strip's new width and the viewport's new bounds.
    loadViewPos();
}

void VykMidiFX_MainPanel::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::windowFill));
    g.setColour (fixedColor (vykcolor::panelBackground));
    g.fillPath (framePath);
    g.fillPath (recorderFramePath);
    g.setColour (juce::Colour (0xff000000));
    g.strokePath (recorderFramePath, juce::PathStrokeType (1.5f));
}

void VykMidiFX_MainPanel::scrollBarMoved (juce::ScrollBar*, double)
{
    // Every movement starts the wait anew, so a continuous scroll writes the tree once, after it
    // has come to rest.
    startTimer (scrollTimer, scrollStoreMs);
}

void VykMidiFX_MainPanel::timerCallback (int id)
{
    if (id != scrollTimer)
        return;
    // Stopped by itself, which makes the repeating timer a single shot.
    stopTimer (scrollTimer);
    storeViewPosition();
}

void VykMidiFX_MainPanel::itemDragMove (const SourceDetails& d)
{
    // Scrolls the strip while a dragged unit is held near an edge. The active border is 8 percent
    // of the panel width, at least 10 pixels: 96 for a width of 1200.
    viewport.autoScroll (d.localPosition.x, d.localPosition.y, juce::jmax ((int) (getWidth() * 0.08f), 10), 5);
}

//============================================================================== rack state
void VykMidiFX_MainPanel::reset()
{
    // The tree decides, not the button, so a lock restored with the state counts even if the
    // button doesn't show it yet.
    if (midifxTree.getProperty (lockKey, 0).toString().getIntValue() != 0)
        return;
    if (contentPanel != nullptr)
        contentPanel->deleteAll();
}

void VykMidiFX_MainPanel::presetChanged()
{
    if (contentPanel != nullptr)
        contentPanel->presetChanged();
}

// VykMidiFxPanelBase::showPresetName() calls this, so the name of a loaded or saved preset is kept
// with the rack's state.
void VykMidiFX_MainPanel::scaleLabelIsChanged (const juce::String& text)
{
    if (midifxTree.isValid())
        midifxTree.setProperty ("midifx_scalelabel", text, nullptr);
}

//============================================================================== rack menu
void VykMidiFX_MainPanel::openMidiFxMenu (juce::Button* button)
{
    auto* editor = editorOf (*this);
    // Menu sizes derive from the editor width, so nothing opens without an editor that has a size.
    // A width of 1200 gives a minimum menu width of 60 and items 27 high.
    if (button == nullptr || editor == nullptr || editor->getWidth() < 1 || editor->getHeight() < 1)
        return;
    const int EW = editor->getWidth();
    const auto mouse = juce::Desktop::getMousePosition();
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth (juce::jmax ((int) ((float) EW * 0.05f), 16))
                             .withStandardItemHeight (juce::jmax ((int) ((float) EW * 0.023f), 6))
                             .withMaximumNumColumns (16)
                             .withTargetComponent (button)
                             .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    // The menu answers later, when the editor may already be closed; the safe pointer is null
    // then. A result of 0 means that nothing was chosen.
    juce::Component::SafePointer<VykMidiFX_MainPanel> safe (this);
    getMyMidiFxMenu().showMenuAsync (options, [safe] (int result)
                                     {
        if (safe != nullptr && result >= 1)
            safe->midiFxMenuHandler (result); });
    // showMenuAsync() returns at once, so the button is put back to its normal look here rather
    // than when the menu closes.
    button->setState (juce::Button::buttonNormal);
}

juce::PopupMenu VykMidiFX_MainPanel::getMyMidiFxMenu()
{
    juce::PopupMenu menu;
    juce::String folder;
    if (auto* settings = settingsOf (*this))
    {
        folder = settings->midiFxPresetFolders[rackSettingsIndex];
        // Works on a copy, so the stored setting itself isn't altered by opening the menu.
        PluginSettingState::prepareDefaultPresetFolder (folder);
        presetFolder = folder;
    }
    // The lambda refers to the local folder, so it has to run before this method returns. Without
    // settings the folder is empty, while presetFolder keeps its earlier value.
    vykfxpresets::addPresetMenuHead (menu, folder, [this, &folder] (juce::PopupMenu& sub)
                                     { addFilesToMenu (sub, folder); });
    menu.addItem (minimizeAllId, "Minimize All FX Panels");
    menu.addItem (maximizeAllId, "Maximize All FX Panels");
    menu.addSeparator();
    menu.addItem (initializeId, "Initialize");
    return menu;
}

void VykMidiFX_MainPanel::addFilesToMenu (juce::PopupMenu& menu, const juce::String& folder)
{
    // Entry i of presetFileList belongs to menu id firstPresetId + i. midiFxMenuHandler() undoes
    // that sum, so list and menu have to come from the same call.
    vykpresetfiles::addFilesToMenu (menu, folder, presetExtension, firstPresetId, presetLink.targetPath(), presetFileList);
}

void VykMidiFX_MainPanel::midiFxMenuHandler (int id)
{
    switch (id)
    {
        case saveId:
            // Overwriting is offered only while the linked file is also in the list of the last
            // menu; a preset from another folder, or one that has vanished, leads to a save under
            // a new name.
            if (presetLink.isLinked() && presetFileList.contains (presetLink.targetPath()))
            {
                if (contentPanel != nullptr)
                    contentPanel->openOverWritePresetWndw (menuButton, false, presetLink.target());
            }
            else
            {
                savePreset (saveAsId);
            }
            break;
        case saveAsId:
            savePreset (saveAsId);
            break;
        case openFolderId:
        {
            juce::String folder;
            if (auto* settings = settingsOf (*this))
                folder = settings->midiFxPresetFolders[rackSettingsIndex];
            // The path is tested for being absolute before a File is made from it, as JUCE's File
            // expects full paths.
            if (folder.isNotEmpty() && juce::File::isAbsolutePath (folder) && juce::File (folder).isDirectory())
                VykPlatformServices::get().openFolder (juce::File (folder));
            else
                openPresetFolderNotFoundWndw();
            break;
        }
        case setFolderId:
        {
            auto* settings = settingsOf (*this);
            if (settings == nullptr)
                break;
            const auto folder = settings->midiFxPresetFolders[rackSettingsIndex];
            // Opens one level up, so that the current folder itself can be seen and picked.
            const auto start = juce::File::isAbsolutePath (folder) ? juce::File (folder).getParentDirectory() : juce::File();
            juce::Component::SafePointer<VykMidiFX_MainPanel> safe (this);
            VykPlatformServices::get().chooseFile (*this, "Select Preset Folder", start, {}, false, true,
                                                   [safe] (const juce::File& chosen)
                                                   {
                                                       if (safe == nullptr || chosen == juce::File())
                                                           return;
                                                       // The member changes along with the setting, so a
                                                       // save before the next opening of the menu already
                                                       // goes to the new folder.
                                                       safe->presetFolder = chosen.getFullPathName();
                                                       // Looked up again instead of captured, since the
                                                       // dialog can answer long after this handler has
                                                       // returned.
                                                       if (auto* s = settingsOf (*safe))
                                                       {
                                                           s->midiFxPresetFolders[rackSettingsIndex] = safe->presetFolder;
                                                           s->updateAndSaveSettingFile();
                                                       }
                                                   });
            break;
        }
        case initializeId:
            if (contentPanel != nullptr)
                contentPanel->deleteAll();
            // The emptied rack no longer matches a file, so the next Save must not overwrite one.
            // Unlike reset(), this command doesn't ask for the lock.
            presetLink.end();
            break;
        case minimizeAllId:
            if (contentPanel != nullptr)
                contentPanel->minimizeAllFxPanels();
            break;
        case maximizeAllId:
            if (contentPanel != nullptr)
                contentPanel->maximizeAllFxPanels();
            break;
        default:
            // The upper bound is needed because the list may be shorter than the id suggests, or
            // empty. The id firstPresetId + 2 loads entry 2.
            if (id >= firstPresetId && id - firstPresetId < presetFileList.size())
                presetLoadHandler (id - firstPresetId);
            break;
    }
}

//============================================================================== rack presets
std::unique_ptr<juce::XmlElement> VykMidiFX_MainPanel::getXmlStateForSaveingPreset (const juce::String& name)
{
    juce::ValueTree tree ("MidiFxRack");
    if (contentPanel != nullptr)
    {
        // Each shown unit appends its own tree as a child; a unit without a data model adds none.
        for (auto* unit : contentPanel->getShownUnits())
            unit->addLocalVtToParentVt (tree);
        // Runs before the order is read, so that the order copied into the preset is the one this
        // call leaves in the tree.
        contentPanel->saveMidiFxState();
        tree.setProperty ("midifx_order", midifxTree.getProperty ("midifx_order", juce::String()).toString(), nullptr);
    }
    auto xml = tree.createXml();
    if (xml != nullptr)
        xml->setAttribute ("presetname", name);
    return xml;
}

void VykMidiFX_MainPanel::savePreset (int mode)
{
    // The answer to "Overwrite" writes the rack preset only while it still is the rack's:
    // a load from elsewhere since the question makes this a save as.
    if (mode == saveId && presetLink.isLinked())
    {
        // The link already names this file, so it needs no renewal after the write.
        const auto file = presetLink.target();
        if (auto xml = getXmlStateForSaveingPreset (file.getFileNameWithoutExtension()))
            vykpresetfiles::writePresetFile (*xml, file);
        return;
    }
    // Reached for a save as, and also for an overwrite whose link has ended meanwhile. Without a
    // usable folder the user gets the notice and no dialog opens.
    PluginSettingState::prepareDefaultPresetFolder (presetFolder);
    if (presetFolder.isEmpty() || ! juce::File::isAbsolutePath (presetFolder) || ! juce::File (presetFolder).isDirectory())
    {
        openPresetFolderNotFoundWndw();
        return;
    }
    juce::Component::SafePointer<VykMidiFX_MainPanel> safe (this);
    vykpresetfiles::choosePresetFileToWrite (*this, juce::File (presetFolder), presetExtension,
                                             [safe] (const juce::File& file)
                                             {
        if (safe == nullptr)
            return;
        // Built only now, so the preset holds the rack as it is when the file is chosen, not as it
        // was when the dialog opened. A failed write leaves the link as it was.
        auto xml = safe->getXmlStateForSaveingPreset (file.getFileNameWithoutExtension());
        if (xml != nullptr && vykpresetfiles::writePresetFile (*xml, file))
            safe->presetLink.follow (file, *safe); });
}

bool VykMidiFX_MainPanel::presetLoadHandler (int index)
{
    if (! juce::isPositiveAndBelow (index, presetFileList.size()) || contentPanel == nullptr)
        return false;
    // A refused file changes nothing, the file Save writes included.
    const juce::File file (presetFileList[index]);
    auto xml = vykpresetfiles::parsePresetFile (file);
    if (xml == nullptr)
        return false;
    // Reached only with a parsed file; the link follows after the load, so it stands for what the
    // rack now holds.
    contentPanel->loadFxRackStateFromVt (vyk::treeFromXml (*xml));
    presetLink.follow (file, *this);
    return true;
}

void VykMidiFX_MainPanel::openPresetFolderNotFoundWndw()
{
    VykMarquill2_GuiBase::openPresetFolderNotFoundWndw (menuButton);
}

juce::Point<int> VykMidiFX_MainPanel::presetFolderNoticeSize (const juce::Component&) const
{
    const int h = getHeight();
    // A panel 250 high asks for 75 by 25, and the text may enlarge that.
    return VykMessageWindow::sizeShowingText ("Preset folder not found", { (int) (h * 0.3), (int) (h * 0.1) });
}
