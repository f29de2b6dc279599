/*
 * Gives the panel of each MIDI effect its shared frame: a title strip with power, minimise and
 * menu buttons, dragging to reorder the rack, and the unit's own preset menu. Derived panels
 * supply the data model and fill the hooks, while this base decides when they run. A drag starts
 * on the title strip and ends in another panel's itemDropped(), which passes both unit types to
 * the rack. A preset travels as a tree made by the model plus the power and minimise states, and
 * comes back through updateFxStateFromVt(). The file list made for the last menu gives menu ids
 * and arrow steps their meaning, and the preset link names the file that Save overwrites.
 */
#include "gui/midifx/MidiFxPanelBase.h"
#include "core/FileReading.h"
#include "core/UntrustedXml.h"
#include "gui/base/ModNumberBox.h"
#include "gui/base/PresetFiles.h"
#include "gui/midifx/FxPresetMenu.h"
#include "gui/midifx/RackContentPanel.h"
#include "gui/midifx/MidiFxMainPanel.h"
#include "gui/base/ModulatableKnob.h"
#include "gui/base/EditorActions.h"
#include "plugin/SettingsState.h"
#include "plugin/PlatformServices.h"
#include "plugin/SaveAsDialog.h"
#include "core/UnitParams.h"

namespace
{
juce::Component* editorOf (const juce::Component& c)
{
    return VykEditorActions::editorComponentOf (c);
}

PluginSettingState* settingsOf (const juce::Component& c)
{
    return VykEditorActions::settingsOf (c);
}
} // namespace

VykMidiFxPanelBase::VykMidiFxPanelBase()
{
    // Added in type order, so a description's index in the list is its unit type; itemDropped()
    // relies on that.
    for (int t = 0; t < vykrack::numUnitTypes; ++t)
        dragDescriptions.add (dragDescription (t));

    addAndMakeVisible (titleLabel);
    titleLabel.setLookAndFeel (&titleLook.get());
    titleLabel.setJustificationType (juce::Justification::centred);
    titleLabel.setColour (juce::Label::backgroundColourId, fixedColor (vykcolor::fxTitleBar));
    titleLabel.setColour (juce::Label::textColourId, fixedColor (vykcolor::fxPanelBackground).brighter (1.3f));
    // The title covers most of the drag handle. Letting clicks through makes a press on it reach
    // this panel's mouseDown().
    titleLabel.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (powerButton);
    powerButton.setLookAndFeel (&powerLook.get());
    powerButton.setClickingTogglesState (true);
    powerButton.setTooltip ("Toggles the fx unit on/off");
    powerButton.setColour (juce::TextButton::buttonOnColourId, fixedColor (vykcolor::panelBackground));
    powerButton.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::fxTitleBar));
    powerButton.setColour (juce::TextButton::textColourOffId, fixedColor (vykcolor::panelBackground).darker (0.4f));
    powerButton.setColour (juce::TextButton::textColourOnId, fixedColor (vykcolor::panelBackground).brighter (3.5f));
    powerButton.setOpaque (true);
    // The unit starts switched on, without notification, as the state is only a default until an
    // attachment or a preset sets it.
    powerButton.setToggleState (true, juce::dontSendNotification);
    // Also runs when code changes the toggle with a notification, as loadGlobalState() does, so a
    // preset and a click take the same path.
    powerButton.onClick = [this]
    { onoffButtonStateChange (powerButton.getToggleState()); };

    addAndMakeVisible (minimizeButton);
    minimizeButton.setLookAndFeel (&minimizeLook.get());
    minimizeButton.setTooltip ("Minimizes the unit panel");
    minimizeButton.setClickingTogglesState (true);
    minimizeButton.setColour (juce::TextButton::buttonOnColourId, fixedColor (vykcolor::panelBackground));
    minimizeButton.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::fxTitleBar));
    minimizeButton.setColour (juce::TextButton::textColourOffId, fixedColor (vykcolor::panelBackground).darker (0.4f));
    minimizeButton.setColour (juce::TextButton::textColourOnId, fixedColor (vykcolor::panelBackground).brighter (1.9f));
    minimizeButton.setOpaque (true);
    minimizeButton.onClick = [this]
    {
        // The toggle has already flipped when this runs, so the rack lays out with the new state.
        // A panel outside a rack skips this step but still gets its own hook.
        if (auto* rack = findRack())
            rack->fxUnitPanelStateChanged();
        minimizedButtonClicked();
    };

    addAndMakeVisible (menuButton);
    menuButton.setLookAndFeel (&menuLook.get());
    menuButton.setTooltip ("Menu");
    menuButton.setOpaque (true);
    menuButton.setColour (juce::TextButton::buttonOnColourId, fixedColor (vykcolor::fxPanelBackground).darker (1.0f));
    menuButton.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::fxTitleBar));
    menuButton.setColour (juce::TextButton::textColourOffId, fixedColor (vykcolor::fxPanelBackground).brighter (2.0f));
    menuButton.setColour (juce::TextButton::textColourOnId, fixedColor (vykcolor::fxPanelBackground).darker (1.0f));
    menuButton.onClick = [this]
    { openMenu (&menuButton); };
}

VykMidiFxPanelBase::~VykMidiFxPanelBase()
{
    // The attachment refers to powerButton and has to be gone before the button is.
    powerAttachment.reset();
    // The casts give the list one element type, as label and buttons share only the Component
    // base.
    for (auto* c : { (juce::Component*) &titleLabel, (juce::Component*) &powerButton,
                     (juce::Component*) &minimizeButton, (juce::Component*) &menuButton })
        c->setLookAndFeel (nullptr);
}

// Static, because the main panel asks for the rack's folder in the same way, with its own index.
juce::String VykMidiFxPanelBase::defaultPresetFolder (int settingsIndex)
{
    return PluginSettingState::defaultMidiFxPresetFolder (settingsIndex).getFullPathName();
}

//============================================================================== virtual hooks
void VykMidiFxPanelBase::initialize()
{
    // The unit no longer holds what came from its preset file: Save asks for a name.
    presetLink.end();
    initializeControls();
}

// This hook and the empty ones below do nothing by default, so a derived panel overrides just what
// it needs.
void VykMidiFxPanelBase::minimizedButtonClicked() {}
// The rack calls this for each shown unit while it gathers a rack preset. A panel without a model
// leaves no trace in that preset.
void VykMidiFxPanelBase::addLocalVtToParentVt (juce::ValueTree& parent)
{
    if (auto* model = unitModel())
        parent.appendChild (makeUnitTree (*model), nullptr);
}

// presetLoadHandler() brings a loaded preset here. A panel that doesn't override it accepts the
// file but changes no control.
void VykMidiFxPanelBase::updateFxStateFromVt (const juce::ValueTree&) {}
void VykMidiFxPanelBase::onoffButtonStateChange (bool) {}
void VykMidiFxPanelBase::createParamMap() {}
void VykMidiFxPanelBase::setAttachments (juce::AudioProcessorValueTreeState&) {}

// The name becomes an attribute of the XML only; the model's tree never carries it.
std::unique_ptr<juce::XmlElement> VykMidiFxPanelBase::getXmlStateForSaveingPreset (const juce::String& name)
{
    if (auto* model = unitModel())
    {
        auto xml = makeUnitTree (*model).createXml();
        if (xml != nullptr)
            xml->setAttribute ("presetname", name);
        return xml;
    }
    // Without a model the result is an empty element named after the preset. XML names allow no
    // spaces, so "Lead" is used as it is while "My Lead" becomes "Preset".
    return std::make_unique<juce::XmlElement> (juce::XmlElement::isValidXmlName (name) ? name : juce::String ("Preset"));
}

// Adds the two states that belong to the panel, not the model. loadGlobalState() reads them back
// under the same keys.
juce::ValueTree VykMidiFxPanelBase::makeUnitTree (MidiFxDataModelBase& model) const
{
    auto tree = model.getVtForSaveingPreset();
    tree.setProperty (powerKey, powerButton.getToggleState(), nullptr);
    tree.setProperty (minimiseKey, minimizeButton.getToggleState(), nullptr);
    return tree;
}

// Index 0 of the knob is its main value, 1 and 2 are the depths of the two modulation slots, and
// the sources sit on the two small circles. A key that can't be read leaves its control as it was,
// so a preset with only some of the keys changes only those.
void VykMidiFxPanelBase::loadModKnobKeys (VykModulatableKnob& knob, const juce::ValueTree& tree, const juce::String& id)
{
    double v = 0.0;
    if (vykfxpresets::readNumber (tree, id, v))
        knob.setKnobVal (0, (float) v);
    // Slots count from 1 and the array from 0, hence the slot - 1 below.
    FxModKnob* circles[] = { &knob.circle1, &knob.circle2 };
    for (int slot = 1; slot <= 2; ++slot)
    {
        // Numbers from a file can be out of range, so the source is held to 0 up to numSources and
        // the depth to -1 up to 1: a stored depth of 3 is set as 1. The main value above is passed
        // on as read.
        if (vykfxpresets::readNumber (tree, vykparams::sourceId (id, slot), v))
            circles[slot - 1]->setSrcVal (juce::jlimit (0.0, (double) FxModKnob::numSources, v));
        if (vykfxpresets::readNumber (tree, vykparams::depthId (id, slot), v))
            knob.setKnobVal (slot, (float) juce::jlimit (-1.0, 1.0, v));
    }
}

// Reads the same keys as loadModKnobKeys(), but the box keeps all of it in one index range: 0 is
// the value, 1 and 2 the depths, 3 and 4 the sources.
void VykMidiFxPanelBase::loadModBoxKeys (VykModulatableNumbBox& box, const juce::ValueTree& tree, const juce::String& id)
{
    double v = 0.0;
    if (vykfxpresets::readNumber (tree, id, v))
        box.setValue (0, (float) v);
    for (int slot = 1; slot <= 2; ++slot)
    {
        // Slot 1 puts its source at index 3 and slot 2 at index 4, behind the depths.
        if (vykfxpresets::readNumber (tree, vykparams::sourceId (id, slot), v))
            box.setValue (slot + 2, (float) juce::jlimit (0.0, (double) FxModKnob::numSources, v));
        if (vykfxpresets::readNumber (tree, vykparams::depthId (id, slot), v))
            box.setValue (slot, (float) juce::jlimit (-1.0, 1.0, v));
    }
}

//============================================================================== state
void VykMidiFxPanelBase::setPowerButtonAttach (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    // The old attachment goes first, so the button is never tied to two parameters at once. An
    // unknown id leaves it tied to none.
    powerAttachment.reset();
    if (state.getParameter (id) != nullptr)
        powerAttachment = std::make_unique<vyk::ButtonAttachment> (state, id, powerButton);
}

// The notifications are wanted: a changed state runs the buttons' onClick, which switches the unit
// and tells the rack about the new panel width. A key that can't be read leaves its button alone.
void VykMidiFxPanelBase::loadGlobalState (const juce::ValueTree& tree)
{
    double v = 0.0;
    // The number is cut to an integer first, so 0.6 counts as off and 1 as on.
    if (vykfxpresets::readNumber (tree, powerKey, v))
        powerButton.setToggleState ((int) v != 0, juce::sendNotificationSync);
    if (vykfxpresets::readNumber (tree, minimiseKey, v))
        minimizeButton.setToggleState ((int) v != 0, juce::sendNotificationSync);
}

//============================================================================== frame
void VykMidiFxPanelBase::resizeGlobalStuff()
{
    prepareGlobalPart();
}

// Computes every shape and child position of the frame from the panel's size. paintGlobalStuff()
// only draws the results, and PanelDragAndDrop() uses the strip as its handle, so this must run
// after a change of size or of the minimised state.
void VykMidiFxPanelBase::prepareGlobalPart()
{
    const auto b = getLocalBounds().toDouble();
    const double x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    stripPath.clear();
    bodyPath.clear();

    if (! isMinimised())
    {
        // The strip takes 13 percent of the height, but never more than the panel's width: 26
        // pixels for a height of 200.
        const double s = juce::jmin (w, (double) (int) (0.13 * h));
        titleStripArea = { x, y, s, h };
        stripPath.addRoundedRectangle ((float) x, (float) y, (float) s, (float) h, 4.0f, 4.0f, true, false, true, false);
        bodyPath.addRoundedRectangle ((float) (x + s), (float) y, (float) (w - s), (float) h, 4.0f, 4.0f,
                                      false, true, false, true);
        // Set only for an open panel; a minimised one keeps the last area, so it mustn't be used
        // for layout then.
        contentArea = juce::Rectangle<double> (x + s, y, w - s, h).toNearestInt();
    }
    else
    {
        // A minimised panel is all strip, so it can be dragged by its whole width. stripPath stays
        // empty in this case.
        titleStripArea = { x, y, w, h };
        bodyPath.addRoundedRectangle (b.toFloat(), 4.0f);
    }

    const int X = juce::roundToInt (titleStripArea.getX()), S = juce::roundToInt (titleStripArea.getWidth());
    const int H = (int) h;
    // For a strip 26 wide and 200 high the margin is 2, the buttons are 22 square, the top offset
    // is 4 and the gap 7. Power then sits at y 4, minimise at 33, and the menu button at 174,
    // measured up from the bottom.
    const int m = juce::jmax (1, (int) (0.1 * S));
    const int bs = juce::jmax (0, S - 2 * m);
    const int t = (int) (0.023 * h);
    const int g = juce::jmax (2, (int) (0.035 * h));
    powerButton.setBounds (X + m, t, bs, bs);
    minimizeButton.setBounds (X + m, t + g + bs, bs, bs);
    menuButton.setBounds (X + m, (int) y + H - t - bs, bs, bs);

    // The bounds below are meant for the unrotated label, so the rotation of the last layout is
    // cleared first.
    titleLabel.setTransform ({});
    // The label is laid out flat, as long as the panel is high, and then turned a quarter to the
    // left so that the text reads upwards. In the 200 high example it starts at x -98, y 86, and
    // turning it about (15, 100) puts it between x 1 and 23, inside the 26 wide strip.
    titleLabel.setBounds (-(int) (0.49 * h), (int) (0.433 * h), juce::jmax (H, 0), bs);
    titleLabel.setTransform (juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi,
                                                              (float) (0.075 * h), (float) (0.5 * getHeight())));
}

void VykMidiFxPanelBase::paintGlobalStuff (juce::Graphics& g)
{
    // Fills the corners that the rounded shapes leave out.
    g.fillAll (fixedColor (vykcolor::panelBackground));
    if (isMinimised())
    {
        g.setColour (fixedColor (vykcolor::fxTitleBar));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
        return;
    }
    if (! stripPath.isEmpty())
    {
        g.setColour (fixedColor (vykcolor::fxTitleBar));
        g.fillPath (stripPath);
    }
    if (! bodyPath.isEmpty())
    {
        g.setColour (fixedColor (vykcolor::fxPanelBackground));
        g.fillPath (bodyPath);
    }
}

void VykMidiFxPanelBase::dDFocusPaint (juce::Graphics& g)
{
    // The mark is a line along the top edge while an acceptable unit hovers. It is 3 percent of
    // the height thick, at least 2 pixels, and centred on the edge, so the upper half falls
    // outside the panel.
    if (! dragOver)
        return;
    const auto b = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xffe4dd43).brighter (0.1f).withAlpha (0.9f));
    g.drawLine (b.getX(), b.getY(), b.getRight(), b.getY(), juce::jmax (0.03f * b.getHeight(), 2.0f));
}

//============================================================================== mouse and drag
void VykMidiFxPanelBase::mouseDown (const juce::MouseEvent& e)
{
    // A plain press may begin a drag. A popup click, or any press with Ctrl held, opens the short
    // delete menu instead.
    if (! (e.mods.isPopupMenu() || e.mods.isCtrlDown()))
    {
        PanelDragAndDrop (e);
        return;
    }

    auto* editor = editorOf (*this);
    if (editor == nullptr)
        return;
    const int W = editor->getWidth();
    juce::PopupMenu menu;
    menu.addItem (deleteId, "Delete This FX", true, false);
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth (juce::jmax (20, (int) (0.08 * W)))
                             .withStandardItemHeight (juce::jmax (5, (int) (0.027 * W)))
                             .withMaximumNumColumns (16)
                             .withTargetComponent (&minimizeButton)
                             .withTargetScreenArea ({ e.getScreenX(), e.getScreenY(), 0, 0 });
    // The panel may be gone before the menu answers, even through another command that deletes it.
    juce::Component::SafePointer<VykMidiFxPanelBase> safe (this);
    menu.showMenuAsync (options, [safe] (int result)
                        {
        if (safe != nullptr && result == deleteId)
            if (auto* rack = safe->findRack())
                rack->deleteFxItem (safe->unitType); });
}

// Repeats the attempt on every movement, so a press that began off the handle can still start a
// drag once the mouse reaches it.
void VykMidiFxPanelBase::mouseDrag (const juce::MouseEvent& e)
{
    PanelDragAndDrop (e);
}

void VykMidiFxPanelBase::mouseUp (const juce::MouseEvent&)
{
    // Ends the repeated drag events that PanelDragAndDrop() switched on.
    beginDragAutoRepeat (-1);
}

void VykMidiFxPanelBase::PanelDragAndDrop (const juce::MouseEvent& e)
{
    // Leaves out the lowest part of the strip, where the menu button sits: with a strip 200 high
    // and a button of 22, the handle is the top 178 pixels.
    auto handle = titleStripArea;
    handle.setHeight (juce::jmax (0.0, handle.getHeight() - menuButton.getHeight()));
    const auto pos = e.getEventRelativeTo (this).position.toDouble();
    if (! handle.contains (pos))
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // mouseDown() and each mouseDrag() come here, so a drag already running must not be started a
    // second time.
    if (container == nullptr || container->isDragAndDropActive())
        return;

    auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f);
    if (image.isValid())
    {
        const int w = getWidth(), h = getHeight();
        // The panel is opaque, so its snapshot has no alpha channel: the drag image needs
        // one to be see-through.
        image = image.rescaled (juce::jmax (1, (int) (0.8 * w)), juce::jmax (1, (int) (0.8 * h)),
                                juce::Graphics::mediumResamplingQuality)
                    .convertedToFormat (juce::Image::ARGB);
        image.multiplyAllAlphas (0.68f);
        // The container copies the offset: it takes no ownership of it.
        const juce::Point<int> offset (-(int) (0.2 * w), -(int) (0.5 * h));
        // The description carries only the unit type. The target learns the rest from the source
        // component.
        container->startDragging (dragDescription (unitType), this, juce::ScaledImage (image, 1.0), true, &offset, &e.source);
    }
    // Asks for drag events every 2 milliseconds, even while the mouse rests.
    beginDragAutoRepeat (2);
}

// Null while the panel isn't inside a rack, so every caller tests the result.
VykMidiFX_RackContentPanel* VykMidiFxPanelBase::findRack() const
{
    return findParentComponentOfClass<VykMidiFX_RackContentPanel>();
}

// Unit types repeat from one rack to the next, so the description alone can't tell where a panel
// comes from. Comparing the racks keeps a drag out of another open editor. A source that has been
// deleted meanwhile gives null and is refused.
bool VykMidiFxPanelBase::isSameRack (const SourceDetails& d) const
{
    auto* source = dynamic_cast<VykMidiFxPanelBase*> (d.sourceComponent.get());
    auto* rack = findRack();
    return source != nullptr && rack != nullptr && source->findRack() == rack;
}

bool VykMidiFxPanelBase::isInterestedInDragSource (const SourceDetails& d)
{
    const auto text = d.description.toString();
    // A panel refuses its own type, because dropping a unit on itself would change nothing.
    return dragDescriptions.contains (text) && text != dragDescription (unitType) && isSameRack (d);
}

void VykMidiFxPanelBase::itemDragEnter (const SourceDetails&)
{
    dragOver = true;
    repaint();
}

void VykMidiFxPanelBase::itemDragExit (const SourceDetails&)
{
    dragOver = false;
    repaint();
}

void VykMidiFxPanelBase::itemDropped (const SourceDetails& d)
{
    removeDropImages();
    // The drop ends the hover, so the mark set by itemDragEnter() is taken away here as well.
    dragOver = false;
    repaint();
    // The index is the unit type, and -1 stands for a description that is no unit. The rack is
    // checked again before the order changes.
    const int dragged = dragDescriptions.indexOf (d.description.toString());
    if (dragged >= 0 && isSameRack (d))
        if (auto* rack = findRack())
            rack->fxOrderChanged (dragged, unitType);
}

//============================================================================== unit menu
bool VykMidiFxPanelBase::readFolderSetting (juce::String& folder) const
{
    // False means that there are no settings, and then the caller's string is left untouched. The
    // folder is prepared on the caller's copy, not in the settings.
    auto* settings = settingsOf (*this);
    if (settings == nullptr)
        return false;
    folder = settings->midiFxPresetFolders[unitType];
    PluginSettingState::prepareDefaultPresetFolder (folder);
    return true;
}

void VykMidiFxPanelBase::openMenu (juce::Button* button)
{
    auto* editor = editorOf (*this);
    // The sizes below have no lower limit of their own, so the editor needs a width first. A width
    // of 1200 gives 60 and 27.
    if (button == nullptr || editor == nullptr || editor->getWidth() < 1 || editor->getHeight() < 1)
        return;
    const int W = editor->getWidth();
    const auto mouse = juce::Desktop::getMousePosition();
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth ((int) (0.05 * W))
                             .withStandardItemHeight ((int) (0.023 * W))
                             .withMaximumNumColumns (16)
                             .withTargetComponent (button)
                             .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    juce::Component::SafePointer<VykMidiFxPanelBase> safe (this);
    getMyMenu().showMenuAsync (options, [safe] (int result)
                               {
        if (safe != nullptr && result >= 1)
            safe->menuHandler (result); });
    button->setState (juce::Button::buttonNormal);
}

juce::PopupMenu VykMidiFxPanelBase::getMyMenu (bool)
{
    juce::PopupMenu menu;
    juce::String folder;
    // Remembered for savePreset() and the arrows. Without settings the earlier folder stays.
    if (readFolderSetting (folder))
        presetFolder = folder;
    // The lambda holds a reference to the local folder and so may not outlive this call.
    vykfxpresets::addPresetMenuHead (menu, folder, [this, &folder] (juce::PopupMenu& sub)
                                     { addFilesToMenu (sub, folder); });
    menu.addItem (initializeId, "Initialize");
    menu.addSeparator();
    menu.addItem (deleteId, "Delete This FX");
    return menu;
}

void VykMidiFxPanelBase::addFilesToMenu (juce::PopupMenu& menu, juce::String folder)
{
    // Renews presetFileList along with the menu: the file at index i gets the id firstPresetId +
    // i, which menuHandler() turns back into the index.
    vykpresetfiles::addFilesToMenu (menu, folder, presetExtension, firstPresetId, presetLink.targetPath(), presetFileList);
}

void VykMidiFxPanelBase::menuHandler (int id, juce::Component*)
{
    switch (id)
    {
        case saveId:
            // A linked file missing from the last list isn't offered for overwriting; the user is
            // asked for a name instead.
            if (presetLink.isLinked() && presetFileList.contains (presetLink.targetPath()))
                openOverWritePresetWndw (menuButton, false, presetLink.target());
            else
                savePreset (saveAsId);
            break;
        case saveAsId:
            savePreset (saveAsId);
            break;
        case openFolderId:
        {
            juce::String folder;
            // The result can be ignored here, since a failed read leaves the folder empty and that
            // leads to the notice.
            readFolderSetting (folder);
            if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder) || ! juce::File (folder).isDirectory())
                openPresetFolderNotFoundWndw (menuButton);
            else
                VykPlatformServices::get().openFolder (juce::File (folder));
            break;
        }
        case setFolderId:
        {
            juce::String folder;
            if (! readFolderSetting (folder))
                break;
            const auto start = juce::File::isAbsolutePath (folder) ? juce::File (folder).getParentDirectory() : juce::File();
            juce::Component::SafePointer<VykMidiFxPanelBase> safe (this);
            VykPlatformServices::get().chooseFile (*this, "Select Preset Folder", start, {}, false, true,
                                                   [safe] (const juce::File& chosen)
                                                   {
                                                       if (safe == nullptr || chosen == juce::File())
                                                           return;
                                                       // Only the setting changes here. presetFolder takes
                                                       // it over when the menu is next opened or an arrow
                                                       // is used.
                                                       if (auto* settings = settingsOf (*safe))
                                                       {
                                                           settings->midiFxPresetFolders[safe->unitType] = chosen.getFullPathName();
                                                           settings->updateAndSaveSettingFile();
                                                       }
                                                   });
            break;
        }
        case initializeId:
            initialize();
            break;
        case deleteId:
            if (auto* rack = findRack())
            {
                // Comes before the deletion, so the unit's controls and its preset link are back
                // at their start before the rack drops it. Outside a rack neither step happens.
                initialize();
                rack->deleteFxItem (unitType);
            }
            break;
        default:
            // Rejects ids outside the list, which also covers an empty one.
            if (id >= firstPresetId && id - firstPresetId < presetFileList.size())
                presetLoadHandler (id - firstPresetId);
            break;
    }
}

// Takes the answer to the overwrite question: 0 overwrites, 1 asks for a new name, and any other
// value writes nothing.
void VykMidiFxPanelBase::calloutBoxButtonIsClicked (int answer)
{
    if (answer == 0)
        savePreset (saveId);
    else if (answer == 1)
        savePreset (saveAsId);
}

//============================================================================== presets
bool VykMidiFxPanelBase::writePreset (const juce::File& file)
{
    // The preset is named after its file, so a save under a new name renames it as well.
    auto xml = getXmlStateForSaveingPreset (file.getFileNameWithoutExtension());
    return xml != nullptr && vykpresetfiles::writePresetFile (*xml, file);
}

void VykMidiFxPanelBase::showPresetName (const juce::File& file)
{
    // Only the unit of type 3 shows its preset's name as the title. The main panel stores the same
    // text in the rack's tree, when there is a main panel around this one.
    if (unitType != 3)
        return;
    titleLabel.setText (file.getFileNameWithoutExtension(), juce::dontSendNotification);
    if (auto* main = findParentComponentOfClass<VykMidiFX_MainPanel>())
        main->scaleLabelIsChanged (titleLabel.getText());
}

void VykMidiFxPanelBase::savePreset (int mode)
{
    // The answer to "Overwrite" writes the unit's preset file only while it still is
    // one: a load from elsewhere since the question makes this a save as.
    if (mode == saveId && presetLink.isLinked())
    {
        // The file stays the linked one, so neither link nor title has to change.
        writePreset (presetLink.target());
        return;
    }

    // The folder may have been removed since it was remembered, so it is checked on each save
    // before the dialog opens.
    PluginSettingState::prepareDefaultPresetFolder (presetFolder);
    if (presetFolder.isEmpty() || ! juce::File::isAbsolutePath (presetFolder) || ! juce::File (presetFolder).isDirectory())
    {
        openPresetFolderNotFoundWndw (menuButton);
        return;
    }
    juce::Component::SafePointer<VykMidiFxPanelBase> safe (this);
    vykpresetfiles::choosePresetFileToWrite (*this, juce::File (presetFolder), presetExtension,
                                             [safe] (const juce::File& file)
                                             {
                                                 // The file saved is the unit's preset file
                                                 // from now on, as one loaded is.
                                                 if (safe != nullptr && safe->writePreset (file))
                                                 {
                                                     // Only after a successful write: otherwise a later
                                                     // Save would aim at a file that was never made.
                                                     safe->presetLink.follow (file, *safe);
                                                     safe->showPresetName (file);
                                                 }
                                             });
}

bool VykMidiFxPanelBase::presetLoadHandler (int index)
{
    // Indices come from a menu or from the arrows, and the list can be empty.
    if (! juce::isPositiveAndBelow (index, presetFileList.size()))
        return false;
    // A refused file changes nothing, the file Save writes included.
    const juce::File file (presetFileList[index]);
    auto xml = vykpresetfiles::parsePresetFile (file);
    if (xml == nullptr)
        return false;
    // The link and the title change after the controls, so both describe what the unit now holds.
    updateFxStateFromVt (vyk::treeFromXml (*xml));
    presetLink.follow (file, *this);
    showPresetName (file);
    return true;
}

// Steps to the next or previous preset without opening the menu. It renews the file list, finds
// the current file in it and leaves the loading to presetLoadHandler().
void VykMidiFxPanelBase::presetSelectArrow (bool next, juce::String& currentFile, juce::String& folder)
{
    juce::String setting;
    if (readFolderSetting (setting))
        presetFolder = setting;
    if (folder.isNotEmpty())
    {
        // The menu itself is thrown away; it is filled only because that renews presetFileList.
        juce::PopupMenu scratch;
        addFilesToMenu (scratch, presetFolder);
    }

    const int n = presetFileList.size();
    // Also protects the remainders below from a division by zero.
    if (n == 0)
        return;
    const int p = presetFileList.indexOf (currentFile);
    // The start wraps at both ends. With five files, next from index 4 gives 0, and previous from
    // 0 gives (0 - 1 + 5) % 5 = 4. With no current file the search starts at the first or the last
    // entry, by direction; a current file that is no longer listed starts at 0 either way.
    int first = 0;
    if (currentFile.isEmpty())
        first = next ? 0 : n - 1;
    else if (p >= 0)
        first = next ? (p + 1) % n : (p - 1 + n) % n;
    // The loader's result is passed back, so a refused file can be told from a loaded one.
    VykPresetLink::loadByArrow (first, next, n, [this] (int i)
                                { return presetLoadHandler (i); });
}
