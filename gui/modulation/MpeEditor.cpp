/*
 * Edits the envelope of one modulation unit: its points, its scan speed and its presets. Buttons
 * and menu entries end in calls on the points field, while presetNameValue carries the preset's
 * name to the bar and presetLink remembers the file that Save writes back to. The name and the
 * path are copied into the state tree by updateValueTree, and stateArrived takes the name back out
 * after a load, both under the data's lock. Menus, dialogs and the field's refresh callback may
 * answer late, so they hold the panel through a SafePointer.
 */
#include "gui/modulation/MpeEditor.h"
#include "core/ChoiceNames.h"
#include "core/FileReading.h"
#include "gui/modulation/ModPresetFiles.h"
#include "gui/base/EditorActions.h"
#include "gui/modulation/ModAttach.h"
#include "gui/base/PresetFiles.h"
#include "plugin/PlatformServices.h"
#include "plugin/SaveAsDialog.h"
#include "plugin/SettingsState.h"
#include "gui/base/MessageWindow.h"
#include "core/UnitParams.h"

//============================================================================== preset bar
VykMPE_PresetPanel::VykMPE_PresetPanel()
{
    struct Spec
    {
        juce::TextButton* b;
        const char* id;
        const char* tip;
    };
    for (auto s : { Spec { &prevButton, "<", "Arrow: Preset change arrow left" },
                    Spec { &nextButton, ">", "Arrow: Preset change arrow right" },
                    Spec { &nameButton, "preset", "Preset Menu:" } })
    {
        addAndMakeVisible (s.b);
        s.b->setName ("Preset Buttons");
        s.b->setLookAndFeel (&look.get());
        s.b->setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        s.b->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // The panel's buttonClicked tells the buttons apart by this ID. It handles "<" and ">" but
        // not "preset", whose click is served by onClick below.
        s.b->setComponentID (s.id);
        s.b->setTooltip (s.tip);
    }
    // The loop joined both sides of each button; the two outer ones get their free edge back here.
    prevButton.setConnectedEdges (juce::Button::ConnectedOnRight);
    nextButton.setConnectedEdges (juce::Button::ConnectedOnLeft);
    nameButton.onClick = [this]
    {
        if (auto* panel = findParentComponentOfClass<VykMod2_MpePanel>())
            panel->openPresetMenu (&nameButton);
    };
    setOpaque (true);
    updateCompColor();
}

VykMPE_PresetPanel::~VykMPE_PresetPanel()
{
    presetNameValue.removeListener (this);
    for (auto* b : { &prevButton, &nextButton, &nameButton })
        b->setLookAndFeel (nullptr);
}

void VykMPE_PresetPanel::updateCompColor()
{
    for (auto* b : { &prevButton, &nextButton, &nameButton })
    {
        b->setColour (juce::TextButton::buttonOnColourId, baseColor);
        b->setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
        b->setColour (juce::TextButton::textColourOnId, themeColor (vykcolor::panelBackground));
        b->setColour (juce::TextButton::textColourOffId, baseColor);
    }
}

// An empty name leaves the old text standing. Whoever wants the bar to show no preset has to set
// the button text directly, as stateArrived does.
void VykMPE_PresetPanel::valueChanged (juce::Value& v)
{
    const auto name = v.toString();
    if (name.isNotEmpty())
        nameButton.setButtonText (name);
}

void VykMPE_PresetPanel::paint (juce::Graphics& g) { g.fillAll (themeColor (vykcolor::panelBackground)); }

void VykMPE_PresetPanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
}

void VykMPE_PresetPanel::resized()
{
    resize_guiBounds();
    const int W = getWidth(), H = getHeight();
    // Example for 200 x 40: m = 6, v = 4, b = 24. The arrows sit at x = 6 and x = 170, and the
    // name button fills the 140 pixels from 30 to 170 between them.
    const int m = juce::jmax ((int) (0.03 * W), 1), v = juce::jmax ((int) (0.1 * H), 1);
    const int h = juce::jmax (H - 2 * v, 0), b = (int) (0.12 * W);
    prevButton.setBounds (m, v, b, h);
    nextButton.setBounds (W - m - b, v, b, h);
    nameButton.setBounds (m + b, v, juce::jmax (W - 2 * (m + b), 0), h);
}

//============================================================================== preset handler
VykMPE_PresetMenuHandler::VykMPE_PresetMenuHandler (MpeData<float>& data, int unit, VykMod2_MpePanel& owner)
    : envPanel (data, unit), ownerPanel (owner)
{
}

// The settings are reached through the panel's place in an editor. Outside one the result is
// empty, which the callers treat as having no folder.
juce::String VykMPE_PresetMenuHandler::presetFolder() const
{
    if (auto* s = VykEditorActions::settingsOf (ownerPanel))
    {
        s->prepareDefaultPresetFolder (s->mpePresetFolder);
        return s->mpePresetFolder;
    }
    return {};
}

// Also refills presetFiles, so menu ids and file indexes are valid only for the menu built last.
juce::PopupMenu VykMPE_PresetMenuHandler::getMyPresetMenu()
{
    return vykmodpresets::buildPresetMenu (presetFolder(), presetFileExtension, presetFiles);
}

void VykMPE_PresetMenuHandler::presetMenuHandler (int id)
{
    using namespace vykmodpresets;
    auto& services = VykPlatformServices::get();
    auto& field = envPanel.pointsField;
    switch (id)
    {
        case saveId:
        case saveAsId:
            presetSaveHandler (id);
            break;
        case copyId:
        {
            juce::String text;
            field.getStateAsString (text, presetNameValue.toString());
            services.copyTextToClipboard (text);
            break;
        }
        case pasteId:
            field.setStateFromString (services.getTextFromClipboard());
            break;
        case openFolderId:
            openPresetFolder (presetFolder(), [this]
                              { VykMessageWindow::showPresetFolderNotFoundAlert (presetPanel.nameButton); });
            break;
        case setFolderId:
            choosePresetFolder (ownerPanel, presetFolder(), &PluginSettingState::mpePresetFolder);
            break;
        default:
            // File entries start at firstPresetId: id 1006 loads index 0. The upper check drops
            // ids beyond the present list.
            if (id >= firstPresetId && id - firstPresetId < presetFiles.size())
                presetLoadHandler (id - firstPresetId);
            break;
    }
}

// Save on a linked preset only asks here; the file is written when the answer reaches
// calloutBoxButtonIsClicked. Save as, or Save without a linked file, opens the dialog.
void VykMPE_PresetMenuHandler::presetSaveHandler (int id)
{
    if (id == vykmodpresets::saveId && presetLink.isLinked())
    {
        ownerPanel.openOverWritePresetWndw (presetPanel.nameButton, true, presetLink.target());
        return;
    }
    saveAsDialog();
}

void VykMPE_PresetMenuHandler::saveAsDialog()
{
    const auto folder = presetFolder();
    if (folder.isEmpty())
    {
        VykMessageWindow::showPresetFolderNotFoundAlert (presetPanel.nameButton);
        return;
    }
    const auto start = juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File();
    // The dialog returns at once and the file arrives later, when the panel may be gone.
    juce::Component::SafePointer<VykMod2_MpePanel> safe (&ownerPanel);
    vykpresetfiles::choosePresetFileToWrite (
        ownerPanel, start, ownerPanel.presetFileExtension,
        [safe] (const juce::File& file)
        {
            // After a failed write the name and the link stay as they were, so Save doesn't start
            // to point at a file that was not written.
            if (safe == nullptr || ! safe->writePresetTo (file))
                return;
            safe->presetNameValue = file.getFileNameWithoutExtension();
            safe->presetLink.follow (file, *safe);
        });
}

bool VykMPE_PresetMenuHandler::writePresetTo (const juce::File& file)
{
    auto xml = envPanel.pointsField.getXmlStateForSaveingPreset (file.getFileNameWithoutExtension());
    xml.setAttribute ("loopspd_free", freeRateSlider.getValue());
    // This is the item ID of the combo box, which counts from 1, not the position in the list.
    xml.setAttribute ("loopspd_sync", syncRateBox.getSelectedId());
    xml.setAttribute ("syncstate", syncButton.getToggleState() ? 1 : 0);
    return vykpresetfiles::writePresetFile (xml, file);
}

// Returns true only when the points were taken over. Name and link change after that, so a false
// result leaves the former preset in force.
bool VykMPE_PresetMenuHandler::presetLoadHandler (int index)
{
    if (! juce::isPositiveAndBelow (index, presetFiles.size()))
        return false;
    // A refused file changes nothing, the file Save writes included.
    const juce::File file (presetFiles[index]);
    auto xml = vykmodpresets::readPresetFile (file);
    if (xml == nullptr || ! envPanel.pointsField.loadStateFromXML (xml.get()))
        return false;
    // The name comes from the file's content, not from its file name, and is cut to 256
    // characters.
    presetNameValue = xml->getStringAttribute ("presetname").substring (0, 256);
    presetLink.follow (file, ownerPanel);
    return true;
}

int VykMPE_PresetMenuHandler::presetSelectArrow (bool next, const juce::String& currentPath)
{
    if (currentPath.isEmpty())
        return 0;
    // Called for its side effect: it reads the folder again, so the index fits the files that are
    // there now. A path that is no longer listed gives -1, from which arrowIndex goes to the first
    // or last file.
    getMyPresetMenu();
    return vykmodpresets::arrowIndex (next, presetFiles.indexOf (currentPath), presetFiles.size());
}

//============================================================================== envelope modulator panel
const juce::StringArray& VykMod2_MpePanel::syncRateLabels()
{
    return vykchoices::envelopeRates();
}

// The base class receives *this before the panel itself is built. It may only store the reference
// at that point, which is all its constructor does.
VykMod2_MpePanel::VykMod2_MpePanel (MpeData<float>& data, int unit)
    : VykMPE_PresetMenuHandler (data, unit, *this), mpeData (data)
{
    unitIndex = unit;
    baseColor = fixedColor (vykcolor::modUnitColors + juce::jlimit (0, 3, unit));
    // From here on, a 0 or 1 written to data.tableValue reaches valueChanged as a command to
    // randomize or clear.
    triggerValue.referTo (data.tableValue);
    triggerValue.addListener (this);

    addAndMakeVisible (envPanel);
    envPanel.setPosSrc (&data.phaseValue);
    envPanel.setBaseColor (baseColor);

    // The three arrays and actionButtons share one index. The IDs are what buttonClicked compares,
    // so a changed ID needs the same change there.
    const char* ids[4] = { "rnd", "rst", "left", "right" };
    const char* texts[4] = { "R", "C", "<", ">" };
    const char* tips[4] = { "Randomize: Randomizes envelope points", "Clear: Clears envelope points",
                            "Shift: Shifts envelope points to the left", "Shift: Shifts envelope points the the right" };
    for (int k = 0; k < 4; ++k)
    {
        auto& b = actionButtons[k];
        addAndMakeVisible (b);
        b.setName ("RndRstArrow");
        b.setLookAndFeel (&buttonLook.get());
        b.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        b.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        b.setOpaque (true);
        b.setColour (juce::TextButton::buttonOnColourId, baseColor);
        b.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
        b.setColour (juce::TextButton::textColourOnId, themeColor (vykcolor::panelBackground));
        b.setColour (juce::TextButton::textColourOffId, baseColor);
        b.addListener (this);
        b.setComponentID (ids[k]);
        b.setButtonText (texts[k]);
        b.setTooltip (tips[k]);
    }
    actionButtons[0].setConnectedEdges (juce::Button::ConnectedOnRight);
    actionButtons[3].setConnectedEdges (juce::Button::ConnectedOnLeft);
    // Only the two shift buttons repeat while held: first after 280 ms, then every 200 ms, one
    // shift each time.
    for (int k : { 2, 3 })
        actionButtons[k].setRepeatSpeed (280, 200);

    addAndMakeVisible (syncRateBox);
    syncRateBox.setName ("Loop Speed");
    syncRateBox.setLookAndFeel (&menuLook.get());
    syncRateBox.setEditableText (false);
    syncRateBox.setJustificationType (juce::Justification::centredLeft);
    syncRateBox.setScrollWheelEnabled (true);
    syncRateBox.setColour (juce::ComboBox::backgroundColourId, themeColor (vykcolor::panelBackground));
    syncRateBox.setColour (juce::ComboBox::textColourId, baseColor);
    syncRateBox.setColour (juce::ComboBox::outlineColourId, baseColor.withAlpha (0.5f));
    // IDs start at 1 because a ComboBox uses 0 for "nothing selected".
    syncRateBox.addItemList (syncRateLabels(), 1);

    addAndMakeVisible (freeRateSlider);
    freeRateSlider.setLookAndFeel (&numbBoxLook.get());
    freeRateSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    freeRateSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    freeRateSlider.setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, true);
    freeRateSlider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    freeRateSlider.setRange (0.0, 1.0, 0.01);
    freeRateSlider.setColour (juce::Slider::backgroundColourId, themeColor (vykcolor::panelBackground));
    freeRateSlider.setColour (juce::Slider::textBoxOutlineColourId, baseColor.withAlpha (0.5f));
    freeRateSlider.setColour (juce::Slider::textBoxTextColourId, baseColor);
    freeRateSlider.setName ("loopSpdHz");
    freeRateSlider.setTooltip ("Speed: Sets the envelope scan speed");

    addAndMakeVisible (speedLabel);
    speedLabel.setText ("Speed", juce::dontSendNotification);
    speedLabel.setLookAndFeel (&labelLook.get());
    speedLabel.setEditable (false);
    speedLabel.setInterceptsMouseClicks (false, false);
    speedLabel.setJustificationType (juce::Justification::centred);
    speedLabel.setOpaque (true);
    speedLabel.setColour (juce::Label::backgroundColourId, themeColor (vykcolor::panelBackground));
    speedLabel.setColour (juce::Label::textColourId, baseColor.withAlpha (0.6f));

    addAndMakeVisible (syncButton);
    syncButton.setName ("Sync Button");
    syncButton.setLookAndFeel (&flatLook.get());
    syncButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The button toggles before its listeners are called, so updateSpeedVisibility reads the new
    // state.
    syncButton.setClickingTogglesState (true);
    syncButton.setColour (juce::TextButton::buttonOnColourId, baseColor);
    syncButton.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
    syncButton.setColour (juce::TextButton::textColourOnId, themeColor (vykcolor::panelBackground));
    syncButton.setColour (juce::TextButton::textColourOffId, baseColor.darker (0.3f));
    syncButton.setOpaque (true);
    syncButton.setButtonText ("Sync");
    syncButton.setComponentID ("sync");
    syncButton.setTooltip ("Sync: The scan speed will be synced to the host bpm");
    syncButton.addListener (this);
    syncButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);

    addAndMakeVisible (presetPanel);
    for (auto* b : { &presetPanel.prevButton, &presetPanel.nextButton, &presetPanel.nameButton })
        b->addListener (this);
    // Both Values now share one source, so assigning presetNameValue anywhere in the panel also
    // reaches the bar's valueChanged.
    presetPanel.presetNameValue.referTo (presetNameValue);
    presetPanel.presetNameValue.addListener (&presetPanel);
    presetPanel.setBaseColor (baseColor);

    field().addPresetNameSource (presetNameValue);
    // The callback is stored in the points field, so it must not assume that the panel still
    // exists.
    juce::Component::SafePointer<VykMod2_MpePanel> safe (this);
    field().onTreeRefresh = [safe]
    {
        if (safe != nullptr)
            safe->updateValueTree();
    };

    updateSpeedVisibility();
    setOpaque (true);
}

VykMod2_MpePanel::~VykMod2_MpePanel()
{
    // Writes name and path into the tree one last time, while the controls and the link still
    // exist. Only then is the refresh callback removed.
    updateValueTree();
    field().onTreeRefresh = nullptr;
    triggerValue.removeListener (this);
    // Attachments refer to the controls, so they have to go before the controls do.
    buttonAttachments.clear();
    comboBoxAttachments.clear();
    sliderAttachments.clear();
    for (auto& b : actionButtons)
        b.setLookAndFeel (nullptr);
    syncButton.setLookAndFeel (nullptr);
    syncRateBox.setLookAndFeel (nullptr);
    freeRateSlider.setLookAndFeel (nullptr);
    speedLabel.setLookAndFeel (nullptr);
}

bool VykMod2_MpePanel::setAttachment (juce::AudioProcessorValueTreeState& state, int unit)
{
    bool ok = true;
    // attach returns nullptr for an unknown ID and clears ok. Only real attachments are handed
    // over to the lists, and the remaining controls are still bound.
    if (auto a = vykmod::attach<vyk::SliderAttachment> (state, vykmod::unitId<vykparams::Mpe> (unit, vykparams::Mpe::freeRate), freeRateSlider, ok))
        sliderAttachments.add (a.release());
    if (auto a = vykmod::attach<vyk::ComboBoxAttachment> (state, vykmod::unitId<vykparams::Mpe> (unit, vykparams::Mpe::syncedRate), syncRateBox, ok))
        comboBoxAttachments.add (a.release());
    if (auto a = vykmod::attach<vyk::ButtonAttachment> (state, vykmod::unitId<vykparams::Mpe> (unit, vykparams::Mpe::sync), syncButton, ok))
        buttonAttachments.add (a.release());
    // Binding may have changed the sync button, so the matching speed control is chosen again.
    updateSpeedVisibility();
    return ok;
}

void VykMod2_MpePanel::updateValueTree()
{
    stateTree = envPanel.getValueTreeState();
    // The lock covers just the two property writes; the tree is fetched before it is taken.
    // Passing nullptr keeps these writes out of any undo history.
    const juce::ScopedLock sl (mpeData.lock);
    stateTree.setProperty ("presetname", presetNameValue.toString(), nullptr);
    stateTree.setProperty ("loadedpresetpath", presetLink.targetPath(), nullptr);
}

// A linked preset file keeps its name. Without a link, the name stored in the tree is shown, cut
// to 256 characters.
void VykMod2_MpePanel::stateArrived()
{
    if (presetLink.isLinked())
        return;
    juce::String name;
    {
        // The name is copied out under the lock and assigned after its release, so the Value's
        // listeners are not involved while the lock is held.
        const juce::ScopedLock sl (mpeData.lock);
        name = field().pointsTree.getProperty ("presetname").toString().substring (0, 256);
    }
    presetNameValue = name;
    // The bar keeps its text for an empty name; a state without one shows no preset.
    if (name.isEmpty())
        presetPanel.nameButton.setButtonText ("Preset");
}

void VykMod2_MpePanel::clearPoints()
{
    // Without this, Save on the cleared envelope would offer to overwrite the preset that was
    // loaded before.
    presetLink.end();
    field().clearAllPoints();
}

void VykMod2_MpePanel::openPresetMenu (juce::Button* target)
{
    if (target == nullptr)
        return;
    // The menu opens at the mouse pointer, not along the button. withTargetComponent sets the
    // target area to the button's bounds, so withTargetScreenArea has to come after it to replace
    // them.
    const auto mouse = juce::Desktop::getMousePosition();
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth ((int) (0.075 * guiBounds.getWidth()))
                             .withStandardItemHeight (juce::jmax (8, (int) (0.093 * guiBounds.getHeight())))
                             .withMaximumNumColumns (16)
                             .withTargetComponent (target)
                             .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    juce::Component::SafePointer<VykMod2_MpePanel> safe (this);
    // Built anew for each opening, so files added to the folder since then appear.
    auto menu = getMyPresetMenu();
    menu.setLookAndFeel (&menuLook.get());
    menu.showMenuAsync (options, [safe] (int result)
                        {
        // A result of 0 means the menu was closed without a choice.
        if (safe != nullptr && result >= 1)
            safe->presetMenuHandler (result); });
    // The menu can take the mouse-up away from the button, which would then stay drawn as pressed.
    target->setState (juce::Button::buttonNormal);
}

void VykMod2_MpePanel::calloutBoxButtonIsClicked (int answer)
{
    if (answer != 0)
        return;
    // "OK" writes the envelope's preset file only while it still is one: a load from
    // elsewhere since the question makes this a save as.
    if (presetLink.isLinked())
        writePresetTo (presetLink.target());
    else
        saveAsDialog();
}

// Both speed controls occupy speedArea, so exactly one may be visible: the list of rates while
// synced, the slider otherwise.
void VykMod2_MpePanel::updateSpeedVisibility()
{
    const bool on = syncButton.getToggleState();
    syncRateBox.setVisible (on);
    freeRateSlider.setVisible (! on);
}

// Dispatches by component ID, not by button text. The shift buttons also read "<" and ">", but
// their IDs are "left" and "right"; the IDs "<" and ">" belong to the preset arrows.
void VykMod2_MpePanel::buttonClicked (juce::Button* b)
{
    const auto id = b->getComponentID();
    auto& f = field();
    if (id == "rnd")
        f.randomizeBreakCurvePoints();
    else if (id == "rst")
        clearPoints();
    else if (id == "left")
        f.shiftBreakCurvePoints (true);
    else if (id == "right")
        f.shiftBreakCurvePoints (false);
    else if (id == "sync")
        updateSpeedVisibility();
    else if (id == "<" || id == ">")
    {
        // Refused files are passed over, as the whole-state arrows pass over them.
        const bool next = id == ">";
        VykPresetLink::loadByArrow (presetSelectArrow (next, presetLink.targetPath()), next, presetFiles.size(),
                                    [this] (int k)
                                    { return presetLoadHandler (k); });
    }
}

void VykMod2_MpePanel::valueChanged (juce::Value& v)
{
    const int n = v.toString().getIntValue();
    // An empty string would convert to 0 and randomize the points, hence the separate check. Other
    // numbers, the -1 written below included, are ignored.
    if (v.toString().isEmpty() || (n != 0 && n != 1))
        return;
    if (n == 0)
        field().randomizeBreakCurvePoints();
    else
        clearPoints();
    // Assigning an unchanged Value notifies nobody. Going back to -1 lets the same command work
    // twice in a row, and the callback this causes ends at the check above.
    triggerValue = -1;
}

void VykMod2_MpePanel::visibilityChanged() { envPanel.setVisible (isVisible()); }

void VykMod2_MpePanel::paint (juce::Graphics& g) { g.fillAll (themeColor (vykcolor::panelBackground)); }

void VykMod2_MpePanel::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int W = getWidth(), H = getHeight();
    // Example used through this method, W = 600 and H = 300: a = 9 and envH = 300 - 9 - 46 = 245,
    // so the control row starts below envBottom = 254.
    const int a = (int) (0.03 * H);
    const int envH = juce::jmax (H - a - (int) (0.155 * H), 0);
    envArea = { 0, a, W, envH };
    const int envBottom = a + envH;

    // In the example rowY = 259, rowH = 31 and labelW = 54. The label begins at x = 12, the speed
    // control covers 75 to 151 and the sync button 160 to 198.
    const int p = juce::jmax ((int) (0.02 * H), 1), q = juce::jmax ((int) (0.016 * H), 1);
    const int rowY = envBottom + 1 + q, rowH = juce::jmax (H - p - envBottom - 1 - 2 * q, 0);
    const int m = (int) (0.02 * W), r = juce::jmax ((int) (0.016 * W), 1);
    const int labelW = juce::jmax (W - 2 * m - (int) (0.87 * W), 0);
    const int s = (int) (0.12 * rowH);
    labelArea = { m, rowY + s, labelW, juce::jmax (rowH - 2 * s, 0) };
    speedArea = { m + r + labelW, rowY, (int) (0.128 * W), rowH };
    syncArea = { speedArea.getRight() + juce::jmax ((int) (0.015 * W), 1), rowY, (int) (0.5 * speedArea.getWidth()), rowH };

    // The four action buttons share A = 138 pixels from ax = 450. Each is 34 wide, and the 2
    // pixels left over are split, so they start at 451, 485, 519 and 553.
    const int d = (int) (0.035 * H);
    const int by = envBottom + d, bh = juce::jmax ((H - envBottom) - 2 * d, 0);
    const int ax = (int) (0.75 * W), A = (int) (0.23 * W), bw = (int) (0.248 * A);
    const int bx = ax + (A - 4 * bw) / 2;
    for (int k = 0; k < 4; ++k)
        buttonAreas[k] = { bx + k * bw, by, bw, bh };

    // The preset bar takes the space between the sync button and the first action button, so both
    // areas must be set before this. In the example the gap from 207.6 to 441.4 gives X = 208 and
    // D = 234, and the bar becomes 226 x 30 at (212, 259).
    const double g = juce::jmax (0.016 * W, 1.0);
    const double left = syncArea.getRight() + g, right = buttonAreas[0].getX() - g;
    const int X = (int) std::nearbyint (left), D = (int) std::nearbyint (right - left);
    const int S = H - envBottom;
    const int i = juce::jmax ((int) (0.018 * D), 1), j = juce::jmax ((int) (0.11 * S), 1);
    const int hh = juce::jmax (S - 2 * j, 0);
    presetArea = { X + i, envBottom + j, juce::jmax (D - 2 * i, 0), hh - (int) (0.18 * hh) };
}

void VykMod2_MpePanel::resized()
{
    resize_guiBounds();
    envPanel.setBounds (envArea);
    // Trims a tenth from the top and the bottom of the label: a height of 25 loses 2 pixels on
    // each side.
    const int cut = (int) (0.1 * labelArea.getHeight());
    speedLabel.setBounds (labelArea.reduced (0, cut));
    syncRateBox.setBounds (speedArea);
    freeRateSlider.setBounds (speedArea);
    syncButton.setBounds (syncArea);
    presetPanel.setBounds (presetArea);
    for (int k = 0; k < 4; ++k)
        actionButtons[k].setBounds (buttonAreas[k]);
}
