/*
 * Builds the step LFO editor: a wave selector, four rows of per-step controls, a control strip and
 * the preset menu behind it. The strip finds the enclosing frame when it needs it and asks it to
 * randomise, clear, open the menu or pass the step window on to the rows; start and size changes
 * reach the rows through a short one-shot timer. Saving makes the rows and the strip write their
 * controls into value trees, which are joined as children of one root, and loading hands the
 * children back by position. Attachments come last in the set-up, after every parameter ID has
 * been found.
 */
#include "gui/modulation/StepLfoEditor.h"
#include "core/ChoiceNames.h"
#include "core/FileReading.h"
#include "core/UntrustedXml.h"
#include "gui/modulation/ModPresetFiles.h"
#include "gui/base/PresetFiles.h"
#include "plugin/PlatformServices.h"
#include "plugin/SaveAsDialog.h"
#include "plugin/SettingsState.h"
#include "gui/base/MessageWindow.h"
#include "gui/base/EditorActions.h"
#include "core/UnitParams.h"

using namespace vykslfo;

//============================================================================== randomise/clear pair
VykMod_RndRstButton::VykMod_RndRstButton()
{
    for (auto* b : { &randomizeButton, &clearButton })
    {
        addAndMakeVisible (b);
        b->setLookAndFeel (&look.get());
        b->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        b->setClickingTogglesState (false);
    }
    randomizeButton.setTooltip ("Randomize: Randomizes target parameter values");
    clearButton.setTooltip ("Clear: Clears target parameter values");
    // The frame is looked up at the time of the click, so the pair needs no pointer to it and a
    // click outside a step LFO panel does nothing. targetIndex tells trigRdnRst which row to
    // change.
    randomizeButton.onClick = [this]
    {
        if (auto* f = findParentComponentOfClass<VykMod_StepLfoPanel>())
            f->trigRdnRst (targetIndex, true, 1.0f);
    };
    clearButton.onClick = [this]
    {
        if (auto* f = findParentComponentOfClass<VykMod_StepLfoPanel>())
            f->trigRdnRst (targetIndex, false, 1.0f);
    };
    setOpaque (true);
}

void VykMod_RndRstButton::updateCompColor()
{
    for (auto* b : { &randomizeButton, &clearButton })
    {
        // The on colours are the off colours swapped, so a pressed button stays readable as an
        // inverted one.
        b->setColour (juce::TextButton::buttonColourId, baseColor);
        b->setColour (juce::TextButton::buttonOnColourId, themeColor (vykcolor::panelBackground));
        b->setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::panelBackground));
        b->setColour (juce::TextButton::textColourOnId, baseColor);
    }
}

void VykMod_RndRstButton::paint (juce::Graphics& g) { g.fillAll (themeColor (vykcolor::panelBackground)); }

void VykMod_RndRstButton::resized()
{
    const int w = getWidth(), h = getHeight();
    // Example for a width of 40: bw is 19, gap 2 and x0 0, so the left button covers 0 to 19 and
    // the right one starts at 21 and takes the remaining 19 pixels. Giving the second button the
    // rest of the width absorbs the rounding.
    const int bw = juce::jmax ((int) (0.48 * w), 0), gap = juce::jmax ((int) (0.05 * w), 1);
    const int x0 = (int) ((w - gap - 2 * bw) * 0.5);
    randomizeButton.setBounds (x0, 0, bw, h);
    const int x1 = juce::jmin (x0 + bw + gap, w);
    clearButton.setBounds (x1, 0, w - x1, h);
}

//============================================================================== control strip
const juce::StringArray& VykStepLfo_ControlPanel::speedLabels()
{
    return vykchoices::stepLfoSpeeds();
}

VykStepLfo_ControlPanel::VykStepLfo_ControlPanel()
{
    // Gives rowTree its default properties before a control exists, so the strip has a valid tree
    // even if no preset is ever loaded.
    initializeVtState();
    struct Box
    {
        juce::Slider* s;
        const char* name;
        const char* id;
        const char* tip;
    };
    for (auto b : { Box { &startSlider, "Start ", "stepstart", "Start: Sets the start position" },
                    Box { &sizeSlider, "Size ", "stepsize", "Size: Sets the step size" },
                    Box { &swingSlider, "Swing", "swing", "Swing: Sets the swing depth (-100 to +100 %)" } })
    {
        addAndMakeVisible (b.s);
        b.s->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        b.s->setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        b.s->setRotaryParameters (1.3f * juce::MathConstants<float>::pi, 2.7f * juce::MathConstants<float>::pi, true);
        b.s->setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
        b.s->setName (b.name);
        b.s->setLookAndFeel (&numbBoxLook.get());
        b.s->setComponentID (b.id);
        b.s->setTooltip (b.tip);
    }
    startSlider.setRange (0.0, 15.0, 1.0);
    sizeSlider.setRange (0.0, 15.0, 1.0);
    swingSlider.setRange (0.0, 1.0);
    // A start or size change does not touch the rows directly but restarts the frame's timer 0.
    // Several changes within 60 ms, as in a drag or a preset load that sets both, thus end in one
    // update of the rows by timerCallback.
    for (auto* s : { &startSlider, &sizeSlider })
        s->onValueChange = [this]
        {
            if (auto* f = frame())
                f->startTimer (0, 60);
        };

    addAndMakeVisible (loopSpeedMenu);
    loopSpeedMenu.setName ("Loop Speed");
    loopSpeedMenu.setLookAndFeel (&menuLook.get());
    loopSpeedMenu.setEditableText (false);
    loopSpeedMenu.setJustificationType (juce::Justification::centredLeft);
    loopSpeedMenu.setScrollWheelEnabled (true);
    loopSpeedMenu.setTooltip ("Speed: Sets the running speed of the step sequencer");
    // Item IDs start at 1, whereas the presets store the zero-based index: the stored default 6 is
    // the seventh entry, with ID 7.
    loopSpeedMenu.addItemList (speedLabels(), 1);

    for (int k = 0; k < 4; ++k)
    {
        addAndMakeVisible (rndRstPairs[k]);
        // The index is the contract with trigRdnRst and with the captions in paint: 0 Val, 1 Wave,
        // 2 OnOff, 3 Rate. Reordering one of the three means reordering the others.
        rndRstPairs[k].targetIndex = k;
    }
    for (auto* b : { &shiftLeftButton, &shiftRightButton })
    {
        addAndMakeVisible (b);
        b->setName ("Arrow Button");
        b->setLookAndFeel (&pushLook.get());
        b->setTooltip ("Shift Arrow: Shifts the step settings left/right");
    }
    // 0 is the left direction and 1 the right one, passed on unchanged to the four rows.
    shiftLeftButton.onClick = [this]
    { shift (0); };
    shiftRightButton.onClick = [this]
    { shift (1); };

    addAndMakeVisible (menuButton);
    menuButton.setName ("Menu Button");
    menuButton.setLookAndFeel (&menuButtonLook.get());
    menuButton.setTooltip ("Menu Button:");
    menuButton.setComponentID ("preset");
    menuButton.onClick = [this]
    {
        if (auto* f = frame())
            f->openPopupMenu();
        // The menu opens asynchronously, so this runs while it is still showing; without it the
        // button could stay drawn as pressed.
        menuButton.setState (juce::Button::buttonNormal);
    };

    addAndMakeVisible (stepRateModeButton);
    stepRateModeButton.setLookAndFeel (&modeLook.get());
    stepRateModeButton.setClickingTogglesState (true);
    stepRateModeButton.setComponentID ("stepratemode");
    stepRateModeButton.setButtonText ("1 2");
    stepRateModeButton.setTooltip ("Step Rate Mode: Mode1 = sync to master bpm,  Mode2 = relative to the step sequencer speed");
    // Also runs when the toggle state is changed by code with a notification, as setValueTreeState
    // does, so a loaded preset switches the rate row through the same path as a click. An
    // unchanged mode is skipped, which spares the rate row a needless update.
    stepRateModeButton.onClick = [this]
    {
        if (auto* f = frame())
        {
            const int mode = stepRateModeButton.getToggleState() ? 1 : 0;
            if (mode != f->ratePanel.stepRateMode)
            {
                f->ratePanel.stepRateMode = mode;
                f->ratePanel.updateStepRateMode();
            }
        }
    };
    setOpaque (true);
}

VykStepLfo_ControlPanel::~VykStepLfo_ControlPanel()
{
    // The attachments refer to the controls of this panel, so they are released here, while those
    // controls still exist, whatever the order of the members.
    stepRateModeAttachment.reset();
    loopSpeedAttachment.reset();
    sliderAttachments.clear();
}

void VykStepLfo_ControlPanel::setAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& startId,
                                             const juce::String& sizeId, const juce::String& speedId,
                                             const juce::String& stepRateModeId, const juce::String& swingId)
{
    using SA = vyk::SliderAttachment;
    // Meant to be called once per panel: the slider attachments are appended to the array, not
    // replaced. The IDs must exist, which the frame's setAttachments checks beforehand. Each
    // control's component ID, including those the constructor set, becomes the ID of its
    // parameter.
    sliderAttachments.add (new SA (state, startId, startSlider));
    startSlider.setComponentID (startId);
    sliderAttachments.add (new SA (state, sizeId, sizeSlider));
    sizeSlider.setComponentID (sizeId);
    loopSpeedAttachment = std::make_unique<vyk::ComboBoxAttachment> (state, speedId, loopSpeedMenu);
    loopSpeedMenu.setComponentID (speedId);
    stepRateModeAttachment = std::make_unique<vyk::ButtonAttachment> (state, stepRateModeId,
                                                                      stepRateModeButton);
    stepRateModeButton.setComponentID (stepRateModeId);
    sliderAttachments.add (new SA (state, swingId, swingSlider));
    swingSlider.setComponentID (swingId);
}

void VykStepLfo_ControlPanel::initializeVtState()
{
    // These property names are the preset format of the strip and are used again in
    // setValueTreeState and updateValueTreeState. The numbers match the first ones passed to
    // readNumber there, so change both places together.
    rowTree = juce::ValueTree ("numbsliders");
    rowTree.setProperty ("spd", 6, nullptr);
    rowTree.setProperty ("start", 0, nullptr);
    rowTree.setProperty ("size", 15, nullptr);
    rowTree.setProperty ("stepratemode", 0, nullptr);
    rowTree.setProperty ("swing", 0, nullptr);
}

void VykStepLfo_ControlPanel::setValueTreeState (juce::ValueTree tree)
{
    // The tree is kept by reference, not copied, so later updates write into the same node. An
    // invalid tree is stored too and leaves the controls as they are; updateValueTreeState then
    // builds a fresh one.
    rowTree = tree;
    if (! tree.isValid())
        return;
    // Synchronous notifications make the listeners run before the next line: start and size arm
    // the frame's timer, and a changed step rate mode reaches the rate row through onClick.
    loopSpeedMenu.setSelectedItemIndex ((int) readNumber (tree, "spd", 6.0, 0.0, 24.0), juce::sendNotificationSync);
    startSlider.setValue (readNumber (tree, "start", 0.0, 0.0, 15.0), juce::sendNotificationSync);
    sizeSlider.setValue (readNumber (tree, "size", 15.0, 0.0, 15.0), juce::sendNotificationSync);
    stepRateModeButton.setToggleState (readNumber (tree, "stepratemode", 0.0, 0.0, 1.0) >= 0.5, juce::sendNotificationSync);
    swingSlider.setValue (readNumber (tree, "swing", 0.0, 0.0, 1.0), juce::sendNotificationSync);
}

void VykStepLfo_ControlPanel::updateValueTreeState()
{
    // setValueTreeState may have left an invalid tree, on which setting properties would have no
    // effect, so a new one is made first.
    if (! rowTree.isValid())
        initializeVtState();
    rowTree.setProperty ("spd", loopSpeedMenu.getSelectedItemIndex(), nullptr);
    rowTree.setProperty ("start", startSlider.getValue(), nullptr);
    rowTree.setProperty ("size", sizeSlider.getValue(), nullptr);
    rowTree.setProperty ("stepratemode", stepRateModeButton.getToggleState(), nullptr);
    rowTree.setProperty ("swing", swingSlider.getValue(), nullptr);
}

juce::Point<int> VykStepLfo_ControlPanel::window() const
{
    // x is the first step and y the size, both limited to 0 to 15. Size counts from zero:
    // trigRdnRst loops from 0 to y inclusive, so 0 means one step and 15 means sixteen.
    return { juce::jlimit (0, 15, (int) startSlider.getValue()), juce::jlimit (0, 15, (int) sizeSlider.getValue()) };
}

void VykStepLfo_ControlPanel::shift (int direction)
{
    auto* f = frame();
    if (f == nullptr)
        return;
    // The four rows get the same direction and window, so the value, wave, on/off, rate and lock
    // of a step move together. Leaving out a row would pair a step's settings with those of its
    // neighbour.
    const auto w = window();
    f->stepPanel.shiftStepVal (direction, w.x, w.y);
    f->onOffPanel.shiftStepVal (direction, w.x, w.y);
    f->ratePanel.shiftStepVal (direction, w.x, w.y);
    f->lockPanel.shiftStepVal (direction, w.x, w.y);
}

void VykStepLfo_ControlPanel::updateCompColor()
{
    for (auto* s : { &startSlider, &sizeSlider, &swingSlider })
    {
        s->setColour (juce::Slider::backgroundColourId, themeColor (vykcolor::panelBackground));
        s->setColour (juce::Slider::rotarySliderFillColourId, baseColor);
        s->setColour (juce::Slider::textBoxTextColourId, baseColor);
    }
    loopSpeedMenu.setColour (juce::ComboBox::backgroundColourId, themeColor (vykcolor::panelBackground));
    loopSpeedMenu.setColour (juce::ComboBox::textColourId, baseColor);
    loopSpeedMenu.setColour (juce::ComboBox::outlineColourId, baseColor.withAlpha (0.7f));
    for (auto* b : { &shiftLeftButton, &shiftRightButton, &menuButton, &stepRateModeButton })
    {
        b->setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
        b->setColour (juce::TextButton::buttonOnColourId, baseColor);
        b->setColour (juce::TextButton::textColourOffId, baseColor);
        // The mode button stays toggled on, with baseColor as its on colour, so its text takes the
        // panel colour; text in baseColor would match the background.
        b->setColour (juce::TextButton::textColourOnId, b == &stepRateModeButton ? themeColor (vykcolor::panelBackground) : baseColor);
    }
    for (auto& p : rndRstPairs)
        p.setBaseColor (baseColor);
}

void VykStepLfo_ControlPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
    g.setColour (baseColor.withAlpha (0.8f));
    // Captions are scaled from the height resized gave the start slider, with 1 as the floor for a
    // panel not laid out yet. A height of 29 gives 23, 20 and 16 points for the three sizes.
    const float rh = (float) juce::jmax (1, startSlider.getHeight());
    // Point heights, so that the captions read at the size of the controls beside them.
    auto captionFont = [] (float points)
    { return juce::Font (1.0f, juce::Font::bold).withPointHeight ((float) juce::jmax (1, (int) points)); };
    g.setFont (captionFont (rh * 0.8f));
    g.drawFittedText ("Spd", captionSpd, juce::Justification::centred, 1, 0.1f);
    g.setFont (captionFont (rh * 0.7f));
    g.drawFittedText ("Mode", captionMode, juce::Justification::centred, 1, 0.1f);
    const char* names[4] = { "Val", "Wave", "OnOff", "Rate" };
    g.setFont (captionFont (rh * 0.58f));
    for (int k = 0; k < 4; ++k)
        g.drawFittedText (names[k], captionTargets[k], juce::Justification::centredTop, 1, 0.1f);
}

void VykStepLfo_ControlPanel::resized()
{
    // Example for a height of 40: m is 2 and g1 is 3, so the row starts at y 5 and is 29 high. The
    // jmax floors keep the sizes from going negative when the panel is tiny or not sized yet.
    const int w = getWidth(), h = getHeight();
    const int m = juce::jmax ((int) (h * 0.07), 1), g1 = juce::jmax ((int) (h * 0.09), 1);
    const int rowY = m + g1, rh = juce::jmax ((h - 2 * m > 1 ? h - 2 * m - 1 : 0) - 2 * g1, 0);
    const int gap = juce::jmax ((int) (w * 0.01), 1);
    int x = juce::jmax ((int) (w * 0.003), 1);
    // Places the strip from left to right: skips offset, returns a rectangle at the row height and
    // leaves x at its right edge. The calls below therefore depend on their order, and inserting
    // one moves everything after it.
    auto next = [&] (int offset, int width)
    {
        x += offset;
        juce::Rectangle<int> r (x, rowY, juce::jmax (width, 0), rh);
        x += juce::jmax (width, 0);
        return r;
    };
    // The menu button is a square of the full panel height, so it drops the row's y and height but
    // still advances x.
    menuButton.setBounds (next (0, h).withY (0).withHeight (h));
    captionSpd = next (gap, (int) (w * 0.043));
    loopSpeedMenu.setBounds (next (gap, (int) (w * 0.08)));
    const int s = (int) (w * 0.09);
    startSlider.setBounds (next (juce::jmax ((int) (w * 0.014), 1), s));
    sizeSlider.setBounds (next (juce::jmax ((int) (w * 0.011), 1), s));
    swingSlider.setBounds (next (gap, (int) (s * 1.3)));
    captionMode = next ((int) (w * 0.013), (int) (w * 0.055));
    stepRateModeButton.setBounds (next (gap, (int) (w * 0.065)));

    const int blockX = x + juce::jmax ((int) (w * 0.005), 1), B = (int) (w * 0.2);
    const int p = (int) (B * 0.31), q = (int) (w * 0.009) < 2 ? 1 : (int) (w * 0.009);
    const int lh = juce::jmax (h - (int) (h * 0.55), 0);
    // Three pair widths are centred in B although four pairs follow, so the last one can reach
    // past blockX + B. With a width of 900, B is 180, p 55 and q 8: the pairs start at blockX + 7,
    // 70, 133 and 196, and the last ends at blockX + 251.
    int px = blockX + (int) ((B - 3 * p) * 0.5);
    for (int k = 0; k < 4; ++k, px += p + q)
    {
        captionTargets[k] = { px, 0, p, lh };
        rndRstPairs[k].setBounds (px, lh < h ? lh : h - 1, p, juce::jmax (h - 1 - lh, 0));
    }
    // Measured from the real right edge of the last pair, not from blockX + B, since the pairs may
    // extend beyond that. With r = 90, a is 38, b 5 and o 4, which puts the arrows at xs + 4 and
    // xs + 47.
    const int xs = juce::jmin (rndRstPairs[3].getRight() + juce::jmax ((int) (w * 0.012), 1), w - 1);
    const int r = juce::jmax (w - 1 - xs, 0), a = (int) (r * 0.43), b = juce::jmax ((int) (r * 0.06), 1);
    const int o = (int) ((r - 2 * a - b) * 0.5);
    shiftLeftButton.setBounds (xs + o, 1, a, juce::jmax (h, 2) - 2);
    shiftRightButton.setBounds (xs + o + a + b, 1, a, juce::jmax (h, 2) - 2);
}

//============================================================================== presets
VykStepLfo_PresetMenuHandler::VykStepLfo_PresetMenuHandler (VykMod_StepLfoPanel& o) : owner (o) {}

juce::String VykStepLfo_PresetMenuHandler::presetFolder() const
{
    if (auto* s = VykEditorActions::settingsOf (owner))
    {
        // The default folder is prepared before the setting is read for the result. With no
        // settings to be found the result is empty, which saveAsDialog answers with the
        // folder-not-found window.
        s->prepareDefaultPresetFolder (s->stepLfoPresetFolder);
        return s->stepLfoPresetFolder;
    }
    return {};
}

juce::PopupMenu VykStepLfo_PresetMenuHandler::getMyPresetMenu()
{
    // presetPaths goes with the menu: presetMenuHandler turns a chosen ID into an index into it by
    // subtracting firstPresetId.
    return vykmodpresets::buildPresetMenu (presetFolder(), presetExtension, presetPaths);
}

juce::XmlElement VykStepLfo_PresetMenuHandler::rowsAsXml (const juce::String& rootTag)
{
    juce::ValueTree root (rootTag);
    // The trees may lag behind the controls, so each one is refreshed before it is copied.
    // Skipping a refresh would save old values.
    stepPanel.updateValueTreeState();
    lockPanel.updateValueTreeState();
    ratePanel.updateValueTreeState();
    onOffPanel.updateValueTreeState();
    controlPanel.updateValueTreeState();
    // Copies, so that a row tree never belongs to two parents.
    for (auto* t : { &stepPanel.rowTree, &lockPanel.rowTree, &ratePanel.rowTree, &onOffPanel.rowTree, &controlPanel.rowTree })
        root.appendChild (t->createCopy(), nullptr);
    auto xml = root.createXml();
    return xml != nullptr ? *xml : juce::XmlElement (rootTag);
}

void VykStepLfo_PresetMenuHandler::getStateAsString (juce::String& text)
{
    auto xml = rowsAsXml ("steplfo");
    // Clipboard text carries the current preset name, while writePresetTo stores the name of the
    // file. The two also use different root tags, neither of which loadFromXml looks at itself.
    xml.setAttribute ("presetname", presetNameValue.toString());
    text = xml.toString();
}

bool VykStepLfo_PresetMenuHandler::loadFromXml (const juce::XmlElement& xml)
{
    auto tree = vyk::treeFromXml (xml);
    if (! tree.isValid())
        return false;
    // Children are matched by position, not by tag: 0 step, 1 lock, 2 rate, 3 on/off, 4 control
    // strip, the order in which rowsAsXml appends them. Missing ones give an invalid tree and
    // leave their row unchanged, so a shorter preset loads in part. Changing either order breaks
    // existing presets.
    auto child = [&tree] (int k)
    { return k < tree.getNumChildren() ? tree.getChild (k) : juce::ValueTree(); };
    if (auto c = child (0); c.isValid())
        stepPanel.setValueTreeState (c);
    if (auto c = child (1); c.isValid())
        lockPanel.setValueTreeState (c);
    if (auto c = child (2); c.isValid())
        ratePanel.setValueTreeState (c);
    if (auto c = child (3); c.isValid())
        onOffPanel.setValueTreeState (c);
    if (auto c = child (4); c.isValid())
        controlPanel.setValueTreeState (c);
    // The name comes from outside text, so it is cut to 256 characters. The preset link is not
    // touched here; presetLoadHandler moves it after a successful load.
    presetNameValue = xml.getStringAttribute ("presetname").substring (0, 256);
    return true;
}

void VykStepLfo_PresetMenuHandler::presetMenuHandler (int result)
{
    using namespace vykmodpresets;
    auto& services = VykPlatformServices::get();
    switch (result)
    {
        case saveId:
        case saveAsId:
            presetSaveHandler (result);
            break;
        case copyId:
        {
            juce::String text;
            getStateAsString (text);
            services.copyTextToClipboard (text);
            break;
        }
        case pasteId:
            if (auto xml = parsePresetText (services.getTextFromClipboard()))
                loadFromXml (*xml);
            break;
        case openFolderId:
            openPresetFolder (presetFolder(), [this]
                              { VykMessageWindow::showPresetFolderNotFoundAlert (controlPanel.menuButton); });
            break;
        case setFolderId:
            choosePresetFolder (owner, presetFolder(), &PluginSettingState::stepLfoPresetFolder);
            break;
        default:
            // Checked against the list before the subtraction is used as an index, so an ID
            // outside the preset range does nothing.
            if (result >= firstPresetId && result - firstPresetId < presetPaths.size())
                presetLoadHandler (result - firstPresetId);
            break;
    }
}

void VykStepLfo_PresetMenuHandler::presetSaveHandler (int result)
{
    // Save asks before it overwrites the linked file, and the writing follows in
    // calloutBoxButtonIsClicked. Save As, or Save without a linked file, goes to the dialog.
    if (result == vykmodpresets::saveId && presetLink.isLinked())
        owner.openOverWritePresetWndw (controlPanel.menuButton, true, presetLink.target());
    else
        saveAsDialog();
}

bool VykStepLfo_PresetMenuHandler::writePresetTo (const juce::File& file)
{
    const auto name = file.getFileNameWithoutExtension();
    auto xml = rowsAsXml ("rillo3");
    xml.setAttribute ("presetname", name);
    if (! vykpresetfiles::writePresetFile (xml, file))
        return false;
    // Set after the write has succeeded, so a failed save keeps the old preset name.
    presetNameValue = name;
    return true;
}

void VykStepLfo_PresetMenuHandler::saveAsDialog()
{
    auto folder = presetFolder();
    // The folder of the last save in this editor takes precedence over the one in the settings.
    if (lastSaveFolder.isNotEmpty())
        folder = lastSaveFolder;
    if (folder.isEmpty())
    {
        owner.openPresetFolderNotFoundWndw (controlPanel.menuButton);
        return;
    }
    // juce::File expects an absolute path, so anything else becomes an empty File instead of being
    // passed on.
    const auto start = juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File();
    // The panel may be deleted while the file chooser is open, so the callback holds a SafePointer
    // and gives up when it has become null.
    juce::Component::SafePointer<VykMod_StepLfoPanel> safe (&owner);
    vykpresetfiles::choosePresetFileToWrite (
        owner, start, presetExtension,
        [safe] (const juce::File& file)
        {
            if (safe == nullptr)
                return;
            // The folder is remembered even if the write then fails, whereas the link moves to the
            // new file only after a successful write.
            safe->lastSaveFolder = file.getParentDirectory().getFullPathName();
            if (safe->writePresetTo (file))
                safe->presetLink.follow (file, *safe);
        });
}

bool VykStepLfo_PresetMenuHandler::presetLoadHandler (int index)
{
    if (! juce::isPositiveAndBelow (index, presetPaths.size()))
        return false;
    // A refused file changes nothing, the file Save writes included.
    const juce::File file (presetPaths[index]);
    auto xml = vykmodpresets::readPresetFile (file);
    if (xml == nullptr || ! loadFromXml (*xml))
        return false;
    presetLink.follow (file, owner);
    return true;
}

//============================================================================== frame
VykMod_StepLfoPanel::VykMod_StepLfoPanel (StepLfoData<float>& data, int unit)
    : VykStepLfo_PresetMenuHandler (*this), waveSelectPanel (unit), stepLfoData (data)
{
    // unit counts from zero here, and the colour index is limited to 0 to 3. The parameter IDs in
    // setAttachments use unit + 1.
    unitIndex = unit;
    baseColor = fixedColor (vykcolor::modUnitColors + juce::jlimit (0, 3, unit));
    addAndMakeVisible (waveSelectPanel);
    waveSelectPanel.setBaseColor (baseColor);
    addAndMakeVisible (stepPanel);
    stepPanel.setBaseColor (baseColor);
    // The address of a member of data is handed over, so data has to stay alive for as long as the
    // step panel may read it.
    stepPanel.setRunningStepSource (&data.curStepValue);
    for (VykMarquill2_GuiBase* row : std::initializer_list<VykMarquill2_GuiBase*> { &lockPanel, &ratePanel, &onOffPanel, &controlPanel })
    {
        addAndMakeVisible (row);
        row->setBaseColor (baseColor);
    }
    setOpaque (true);
}

VykMod_StepLfoPanel::~VykMod_StepLfoPanel() { stopTimer (0); }

bool VykMod_StepLfoPanel::setAttachments (juce::AudioProcessorValueTreeState& state, int unit)
{
    using P = vykparams::StepLfo;
    auto id = [unit] (int position) -> const juce::String&
    { return vykparams::idOf<P> (position, unit + 1); };
    auto row = [unit] (int position) -> const juce::String&
    { return vykparams::rowOf<P> (position, unit + 1); };
    // The rows bind every step at once, so the whole family is checked first: with any ID
    // missing nothing is bound and the caller learns of it.
    juce::StringArray ids;
    // Six single IDs, then six rows with numSteps IDs each; steps are numbered from 1 in the IDs
    // but from 0 in the control arrays.
    for (int position : { P::patternWave, P::start, P::size, P::speed, P::stepRateMode, P::swing })
        ids.add (id (position));
    for (int position : { P::wave, P::value, P::lock, P::mode1Rate, P::mode2Rate, P::on })
        for (int k = 1; k <= numSteps; ++k)
            ids.add (vykparams::stepId (row (position), k));
    for (const auto& id : ids)
        if (state.getParameter (id) == nullptr)
            return false;

    waveSelectPanel.setAttachment (state, id (P::patternWave));
    stepPanel.setAttachment (state, row (P::wave), row (P::value));
    lockPanel.setAttachment (state, row (P::lock));
    ratePanel.setAttachment (state, row (P::mode1Rate), row (P::mode2Rate));
    onOffPanel.setAttachment (state, row (P::on));
    controlPanel.setAttachment (state, id (P::start), id (P::size), id (P::speed), id (P::stepRateMode), id (P::swing));
    // The mode is read back after the strip has been attached and applied without a comparison,
    // because the button's onClick skips a mode that equals the one already stored. The timer then
    // gives the rows their first step window, even if start and size did not change while being
    // attached.
    ratePanel.stepRateMode = controlPanel.stepRateModeButton.getToggleState() ? 1 : 0;
    ratePanel.updateStepRateMode();
    startTimer (0, 60);
    return true;
}

void VykMod_StepLfoPanel::timerCallback (int id)
{
    if (id != 0)
        return;
    // Stopping first makes the timer a one-shot; the next start or size change arms it again. The
    // window is read now, not when the timer was started, so the rows get the latest values.
    stopTimer (0);
    const auto w = controlPanel.window();
    stepPanel.setStepStartAndSize (w);
    lockPanel.setStepStartAndSize (w);
    ratePanel.setStepStartAndSize (w);
    onOffPanel.setStepStartAndSize (w);
}

void VykMod_StepLfoPanel::trigRdnRst (int target, bool randomise, float amount)
{
    if (reseedFromSystem)
    {
        rng.setSeedRandomly();
        randomizer.random.setSeedRandomly();
    }
    if (target < 0 || target > 3)
        return;
    const auto w = controlPanel.window();
    std::array<bool, 16> locks {};
    lockPanel.getStepLockList (locks);
    for (int i = 0; i <= w.y; ++i)
    {
        // i counts within the window and windowStep turns it into the step index used for the
        // arrays. Steps outside the window keep their settings.
        const int k = windowStep (w.x, i);
        // The centre is the step's current value whichever target is chosen, so wave and rate are
        // randomised around it too.
        const float centre = stepLfoData.value[(size_t) k].load();
        // Drawn before the lock test, so locked steps use up a draw as well, and with a fixed seed
        // locking a step does not shift the values of the others. The on/off draw from rng comes
        // after the test and has no such property.
        const float r = randomizer.getRndValue (centre, amount, 0.0f, 1.0f);
        if (locks[(size_t) k])
            continue;
        switch (target)
        {
            case 0:
                stepPanel.stepBars[(size_t) k].setValue (randomise ? r : 0.0, juce::sendNotificationSync);
                break;
            case 1:
                // Flooring r * 12.99 spreads 0 to 1 over the whole numbers 0 to 12: 0.5 gives 6
                // and 1.0 gives 12, without reaching 13. Clearing sets 12, not 0.
                stepPanel.waveSliders[(size_t) k].setValue (randomise ? std::floor (r * 12.99f) : 12.0, juce::sendNotificationSync);
                stepPanel.stepBars[(size_t) k].repaint();
                break;
            case 2:
                onOffPanel.buttons[(size_t) k].setToggleState (randomise ? rng.nextBool() : true, juce::sendNotificationSync);
                break;
            default:
                // Knob and menu are both set, whichever step rate mode is active. For the menu, r
                // = 0.5 gives ID 13 and 1.0 gives 26; clearing selects ID 1 and puts the knob at
                // its middle, 0.5.
                ratePanel.rateKnobs[(size_t) k].setValue (randomise ? r : 0.5, juce::sendNotificationSync);
                ratePanel.rateMenus[(size_t) k].setSelectedId (randomise ? juce::jlimit (1, 26, (int) (r * 25 + 1)) : 1,
                                                               juce::sendNotificationSync);
                break;
        }
    }
}

void VykMod_StepLfoPanel::openPopupMenu()
{
    if (VykEditorActions::find (*this) == nullptr)
        return;
    const auto mouse = juce::Desktop::getMousePosition();
    // The zero-sized target area at the mouse has to come after withTargetComponent, which sets
    // the area to the component's bounds; in the other order the menu would open at the panel's
    // edge.
    const auto options = juce::PopupMenu::Options()
                             .withMinimumWidth ((int) (getWidth() * 0.12))
                             .withStandardItemHeight (juce::jmax (8, (int) (getHeight() * 0.09)))
                             .withMaximumNumColumns (16)
                             .withTargetComponent (this)
                             .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 });
    juce::Component::SafePointer<VykMod_StepLfoPanel> safe (this);
    getMyPresetMenu().showMenuAsync (options, [safe] (int result)
                                     {
        // A result of 0 means the menu was dismissed. The menu is asynchronous, so the panel may
        // be gone by then.
        if (safe != nullptr && result >= 1)
            safe->presetMenuHandler (result); });
}

void VykMod_StepLfoPanel::calloutBoxButtonIsClicked (int answer)
{
    if (answer != 0)
        return;
    // "OK" writes the editor's preset file only while it still is one: a load from
    // elsewhere since the question makes this a save as.
    if (presetLink.isLinked())
        writePresetTo (presetLink.target());
    else
        saveAsDialog();
}

void VykMod_StepLfoPanel::paint (juce::Graphics& g) { g.fillAll (themeColor (vykcolor::panelBackground)); }

void VykMod_StepLfoPanel::resize_guiBounds()
{
    // Example for a height of 430: the step area starts at 76 and is 173 high, g is 5, lock runs
    // from 254 to 279, on/off from 284 to 310, rate from 315 to 359 and the strip from 375 to 425.
    // The lower rows share what is left above f, so a change to an upper height moves them.
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    const int w = getWidth(), h = getHeight();
    const int px = (int) (w * 0.0035), rx = (int) (w * 0.002);
    const int pw = juce::jmax (w - 2 * px, 0), rw = juce::jmax (w - 2 * rx, 0);
    const int cx = juce::jmin ((int) (w * 0.992), (int) (w * 0.004)), cw = juce::jmax ((int) (w * 0.992) - (int) (w * 0.004), 0);
    const int p = juce::jmax ((int) (h * 0.09), 0);
    areas[0] = { px, (int) (h * 0.05), pw, p };
    const int u = juce::jmax ((int) (h * 0.04), 1) + (int) (h * 0.05) + p;
    const int t = juce::jmin ((int) (h * 0.58), u), sb = juce::jmax ((int) (h * 0.58) - u, 0);
    areas[1] = { rx, t, rw, sb };
    const int g = juce::jmax (juce::jmin ((int) (sb * 0.052), 5), 1);
    areas[2] = { rx, t + sb + g, rw, juce::jmax ((int) (sb * 0.15), 0) }; // lock
    const int e = juce::jmax (h - (int) (h * 0.141), 0), bottom = (int) (h * 0.99);
    const int f = e - juce::jmax ((int) (h * 0.027), 1);
    const int lockBottom = areas[2].getBottom();
    const int o = juce::jmin (lockBottom + g, f), a = juce::jmax (f - (lockBottom + g), 0);
    // Index 4 is laid out before index 3 because the on/off row sits above the rate row, which
    // takes the remaining height. The indices match the setBounds calls in resized, not the order
    // on screen.
    areas[4] = { rx, o, rw, juce::jmax ((int) (a * 0.35), 0) }; // on/off
    const int rateTop = juce::jmin (areas[4].getBottom() + g, f);
    areas[3] = { rx, rateTop, rw, juce::jmax (f - rateTop, 0) }; // rate
    const int eTop = juce::jmin (bottom, e), hb = juce::jmax (bottom - e, 0), gap = juce::jmax ((int) (h * 0.012), 1);
    areas[5] = { cx, eTop + gap, cw, juce::jmax (hb - gap, 0) };
}

void VykMod_StepLfoPanel::resized()
{
    resize_guiBounds();
    waveSelectPanel.setBounds (areas[0]);
    stepPanel.setBounds (areas[1]);
    lockPanel.setBounds (areas[2]);
    ratePanel.setBounds (areas[3]);
    onOffPanel.setBounds (areas[4]);
    controlPanel.setBounds (areas[5]);
}
