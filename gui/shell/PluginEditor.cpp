#include "gui/shell/PluginEditor.h"
#include "gui/base/MessageWindow.h"
#include "plugin/PluginProcessor.h"

namespace
{
constexpr float minScale = 0.4f, maxScale = 8.0f;

// A scale from the settings that can be used: finite and within the limits.
float usableScale (float s)
{
    return std::isfinite (s) ? juce::jlimit (minScale, maxScale, s) : 1.0f;
}
} // namespace

VykmarQuill2_freeAudioProcessorEditor::VykmarQuill2_freeAudioProcessorEditor (
    VykmarQuill2_freeAudioProcessor& p, juce::ValueTree ui, const VykSeqAreaModels& seqModels,
    const VykRackModels& rackModels, juce::ValueTree midiMapState)
    : juce::AudioProcessorEditor (p),
      uiState (ui),
      midiMapWindow ("Midi Input Map", juce::Colour (0xff000000), juce::DocumentWindow::closeButton, false),
      midiMapPanel (midiMapState),
      processor (p)
{
    // One look for the whole editor, so every font resolves to the embedded typefaces,
    // and the call-out colours every call-out box uses.
    juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook.get());
    defaultLook->setColour (juce::BubbleComponent::backgroundColourId, colorTheme->getColor (vykcolor::messageBackground));
    defaultLook->setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xffcccccc));

    midiMapWindow.setComponentID ("midimap");
    midiMapPanel.setSize (100, 100);
    midiMapWindow.setContentNonOwned (&midiMapPanel, false);
    midiMapWindow.setAlwaysOnTop (true);
    midiMapWindow.setDropShadowEnabled (true);
    midiMapWindow.setDraggable (true);
    midiMapWindow.setUsingNativeTitleBar (false);
    midiMapWindow.setTitleBarButtonsRequired (juce::DocumentWindow::closeButton, false);

    auto& params = p.params();
    auto& settings = p.settings();

    // Colour sets 0 .. 3 exist; a settings file may hold anything.
    const int colourSet = juce::jlimit (0, 3, settings.colorMode);
    mainPanel = std::make_unique<VykMarquill2_MainPanel> (
        params.getValueTreeState(), uiState, colourSet, p.stepPosValue, p.chainerPosValue, seqModels, params.undoManager,
        params.midiFxTree, params.veloCurveTree, params.scaleTree, rackModels, midiMapState, settings.presetNameValue);
    addAndMakeVisible (*mainPanel);

    // The panels' notice windows, the preset loader and MIDI learn on every control.
    VykMessageWindow::installNoticeWindows();
    presetFileLoader = [this] (const juce::File& f)
    { presetManager.loadArchive (f); };
    midiLearnHook = std::make_unique<VykMidiLearnClickHook> (*this, settings);
    mainPanel->bottomPanel.tooltipBar.setProvider (midiLearnHook.get());
    // The bar reads again when a learn request starts or ends, pointer resting or not.
    midiLearnHook->onLearnStateChange = [this]
    { mainPanel->bottomPanel.tooltipBar.pointerActivity(); };

    updateResizeCorner (settings.resizeRightCorner);
    const float s = usableScale (settings.scaleFactor);
    setSize ((int) (s * (float) designWidth), (int) (s * (float) designHeight));
    handleBottomPanel();
    setOpaque (true);
}

VykmarQuill2_freeAudioProcessorEditor::~VykmarQuill2_freeAudioProcessorEditor()
{
    // A panel that hides its page while it goes would hand the keyboard focus to a parent
    // no longer on screen (the host has taken the window away): the focus goes first.
    if (hasKeyboardFocus (true))
        giveAwayKeyboardFocus();
    stopTimer (saveSizeTimer);
    mainPanel->bottomPanel.tooltipBar.setProvider (nullptr);
    midiLearnHook.reset();

    // Call-outs and menus shown on the editor end now; their callbacks run later with
    // "dismissed" and find no editor. Their windows are deleted later too, after this
    // editor's looks: a menu's window lets go of the look it took from the editor.
    for (int i = getNumChildComponents(); --i >= 0;)
        if (auto* child = getChildComponent (i); child != nullptr && child->isCurrentlyModal (false))
        {
            child->exitModalState (0);
            child->setLookAndFeel (nullptr);
        }

    // A menu on the desktop (a control's right-click menu) holds the editor's look too and
    // is not one of its children: menus are closed when the editor goes, and clicking
    // outside a menu, as closing a window does, would have closed it anyway.
    juce::PopupMenu::dismissAllActiveMenus();

    fileChooser.reset();
    removeChildComponent (&midiMapWindow);
    midiMapWindow.clearContentComponent();
    messageWindow.reset();
    // Hidden first, so that none of the many controls going with it asks the window
    // system whether it was showing (a round trip to the X server each).
    mainPanel->setVisible (false);
    mainPanel.reset();
}

bool VykmarQuill2_freeAudioProcessorEditor::isBottomPanelShown() const
{
    return VykMarquill2_MainPanel::isBottomPanelShown (uiState);
}

void VykmarQuill2_freeAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.fillAll (colorTheme->getColor (vykcolor::windowFill));
}

void VykmarQuill2_freeAudioProcessorEditor::resized()
{
    // A host may set any size, but the window never grows past its resize limits: the
    // panels draw into images of their own size, which an absurd size would make huge.
    if (auto* c = getConstrainer())
        if (getWidth() > c->getMaximumWidth() || getHeight() > c->getMaximumHeight())
        {
            setSize (juce::jmin (getWidth(), c->getMaximumWidth()), juce::jmin (getHeight(), c->getMaximumHeight()));
            return; // the size just set has laid the panels out
        }

    if (mainPanel != nullptr)
    {
        mainPanel->setBounds (getLocalBounds());
        if (messageWindow != nullptr && messageWindow->isVisible())
            messageWindow->setBounds (getLocalBounds());
    }
    startTimer (saveSizeTimer, saveSizeDelayMs);
}

void VykmarQuill2_freeAudioProcessorEditor::timerCallback (int id)
{
    if (id != saveSizeTimer)
        return;
    stopTimer (saveSizeTimer);
    if (! processor.settings().resizeRightCorner)
        return;
    processor.settings().setLastWidthHeight ({ getWidth(), getHeight() });
    processor.settings().setScaleFactor (usableScale ((float) getWidth() / (float) designWidth));
    processor.settings().updateAndSaveSettingFile();
}

void VykmarQuill2_freeAudioProcessorEditor::handleCommandMessage (int id)
{
    if (id == refreshCommand && mainPanel != nullptr)
        mainPanel->presetChanged();
}

//============================================================================== window
void VykmarQuill2_freeAudioProcessorEditor::updateResizeCorner (bool corner)
{
    const float h = (float) designHeight * (isBottomPanelShown() ? 1.0f : hiddenHeightFactor);
    aspectRatio = (double) designWidth / (double) h;
    // Limits first: setting them makes the editor resizable by the host again.
    setResizeLimits ((int) ((float) designWidth * minScale), (int) ((float) designHeight * minScale),
                     (int) ((float) designWidth * maxScale), (int) (h * maxScale));
    setResizable (corner, corner);
    if (auto* c = getConstrainer())
        c->setFixedAspectRatio (aspectRatio);
}

void VykmarQuill2_freeAudioProcessorEditor::handleBottomPanel()
{
    const int w = getWidth();
    double h = (double) w / (double) designWidth * (double) designHeight;
    if (! isBottomPanelShown())
        h *= (double) hiddenHeightFactor;
    const auto before = getBounds();
    setSize (w, (int) h);
    // The areas change even when the size does not (a zero-width window).
    if (getBounds() == before && mainPanel != nullptr)
        mainPanel->resized();
}

void VykmarQuill2_freeAudioProcessorEditor::showHideBottomPanel (bool show)
{
    uiState.setProperty ("bottompanel", show, nullptr);
    updateResizeCorner (processor.settings().resizeRightCorner);
    handleBottomPanel();
}

bool VykmarQuill2_freeAudioProcessorEditor::applyWindowCommand (int id)
{
    if (id == resetWindowSizeCommand)
    {
        setSize (designWidth, designHeight);
        return true;
    }
    if (id >= firstResizeCommand && id <= lastResizeCommand)
    {
        const float s = (float) (id - firstResizeCommand) * 0.1f + 0.5f;
        const float f = isBottomPanelShown() ? 1.0f : hiddenHeightFactor;
        setSize ((int) (s * (float) designWidth), (int) (f * (s * (float) designHeight)));
        processor.settings().setScaleFactor (s);
        return true;
    }
    return false;
}

//============================================================================== hosted windows
void VykmarQuill2_freeAudioProcessorEditor::openMidiMapWndw()
{
    const auto area = getLocalBounds();
    const int W = area.getWidth(), H = area.getHeight();
    const int w = juce::jmax ((int) (W * 0.88), 0), h = juce::jmax ((int) (W * 0.33), 0);
    midiMapWindow.setBounds (area.getX() + W / 2 - w / 2, area.getY() + H / 2 - h / 2, w, h);
    addAndMakeVisible (midiMapWindow);
    midiMapWindow.toFront (false);
}

void VykmarQuill2_freeAudioProcessorEditor::closeMidiMapWndw()
{
    removeChildComponent (&midiMapWindow);
}

void VykmarQuill2_freeAudioProcessorEditor::closeModFloatWndw()
{
    if (mainPanel != nullptr && mainPanel->seqArea != nullptr)
        mainPanel->seqArea->closeModFloatWndw();
}

PluginSettingState* VykmarQuill2_freeAudioProcessorEditor::getSettings() { return &processor.settings(); }

void VykmarQuill2_freeAudioProcessorEditor::randomiseSeqRow (int mode, int target, int reset, bool flag,
                                                             juce::uint32 lockedSteps)
{
    processor.params().seqModeRndRst (mode, target, reset, flag, lockedSteps);
}

void VykmarQuill2_freeAudioProcessorEditor::rotateStepValues (int mode, int direction)
{
    processor.params().rotateStepValues (mode, direction);
}

void VykmarQuill2_freeAudioProcessorEditor::publishScale (std::array<int, 12> table,
                                                          std::tuple<int, bool> rootAndShift)
{
    if (mainPanel != nullptr)
        mainPanel->updateScaleStuff (table, rootAndShift);
}

void VykmarQuill2_freeAudioProcessorEditor::copySnapshot (int from, int to)
{
    processor.processCopyAndPasteSnapshot (from, to);
}

juce::MidiMessageSequence VykmarQuill2_freeAudioProcessorEditor::copyFinishedTake()
{
    juce::MidiMessageSequence take;
    if (auto& engine = processor.mainEngine; engine != nullptr)
        engine->recorder.copyFinishedTake (take); // under the recorder's lock
    return take;
}

void VykmarQuill2_freeAudioProcessorEditor::showMessageOverlay (std::unique_ptr<juce::Component> overlay)
{
    messageWindow = std::move (overlay);
    if (messageWindow == nullptr)
        return;
    addAndMakeVisible (*messageWindow);
    messageWindow->toFront (false);
    messageWindow->setBounds (getLocalBounds());
}

void VykmarQuill2_freeAudioProcessorEditor::closeMessageWndw()
{
    if (messageWindow == nullptr)
        return;
    messageWindow->setVisible (false);
    messageWindow->toBack();
}

void VykmarQuill2_freeAudioProcessorEditor::triggerUndoRedo (int which)
{
    if (which == 0)
        processor.params().undo();
    else
        processor.params().redo();
}

//============================================================================== menus and presets
void VykmarQuill2_freeAudioProcessorEditor::menuItemSelected (int id)
{
    if (applyWindowCommand (id))
        return;

    const auto command = commandFor (id);
    switch (command.kind)
    {
        case Command::save:
            savePreset (0);
            break;
        case Command::saveAs:
            savePreset (1);
            break;
        case Command::initialise:
            initialiseAllParams();
            break;
        case Command::setPresetFolder:
            processor.settings().selectPresetFolderLocation (*this);
            break;
        case Command::openPresetFolder:
            openPresetFolder();
            break;
        case Command::openWebPage:
            openWebPage (command.index);
            break;
        case Command::about:
            showAbout();
            break;
        case Command::loadPreset:
            loadMyPreset (command.index);
            break;
        case Command::resetSize:
        case Command::resize:
        case Command::none:
            break;
    }
}

void VykmarQuill2_freeAudioProcessorEditor::openPluginMenu (juce::Button* button)
{
    openMyPluginMenu (getLocalBounds(), button, this);
}

void VykmarQuill2_freeAudioProcessorEditor::openPresetMenu (juce::Button* button)
{
    auto folder = processor.settings().presetLocationValue.toString();
    auto current = processor.settings().presetFilePath;
    PluginSettingState::prepareDefaultPresetFolder (folder);
    if (folder.isEmpty())
    {
        if (button != nullptr)
            button->setState (juce::Button::buttonNormal);
        return;
    }
    openMyPresetMenu (getLocalBounds(), button, folder, current, this);
}

void VykmarQuill2_freeAudioProcessorEditor::savePreset (int saveAs)
{
    // A write that fails (a missing or read-only folder) is told, not passed over.
    if (saveAs == 0 && presetManager.hasCurrentPreset())
    {
        if (! presetManager.saveCurrent())
            showPresetFolderNotFound();
        return;
    }
    presetManager.chooseAndSaveAs (*this, [safe = juce::Component::SafePointer<VykmarQuill2_freeAudioProcessorEditor> (this)] (bool saved)
                                   {
        if (safe != nullptr && ! saved)
            safe->showPresetFolderNotFound(); });
}

void VykmarQuill2_freeAudioProcessorEditor::loadMyPreset (int id)
{
    presetManager.loadListed (id, presetList);
}

void VykmarQuill2_freeAudioProcessorEditor::presetArrow (int next)
{
    auto folder = processor.settings().presetLocationValue.toString();
    auto current = processor.settings().presetFilePath;
    PluginSettingState::prepareDefaultPresetFolder (folder);
    getMyPresetPopupMenu (folder, current); // lists the folder as the menu shows it
    presetManager.loadNeighbour (next != 0, presetList);
}

void VykmarQuill2_freeAudioProcessorEditor::loadPresetWithFile (juce::File file)
{
    if (presetFileLoader)
        presetFileLoader (file);
}

void VykmarQuill2_freeAudioProcessorEditor::initialiseAllParams()
{
    presetManager.initialise();
    if (mainPanel != nullptr)
    {
        mainPanel->reset();
        mainPanel->initButtonClicked();
    }
}

void VykmarQuill2_freeAudioProcessorEditor::openPresetFolder()
{
    if (mainPanel != nullptr && ! presetManager.openPresetFolder())
        showPresetFolderNotFound();
}

void VykmarQuill2_freeAudioProcessorEditor::showPresetFolderNotFound()
{
    if (mainPanel != nullptr)
        mainPanel->menuBar.OpenPresetFolderNotFoundWndw();
}

void VykmarQuill2_freeAudioProcessorEditor::showAbout()
{
    const juce::Colour black (0xff000000);
    showMessageOverlay (std::make_unique<VykMessageWindow> (getAboutText(), juce::Colour (0xff202020),
                                                            juce::Colour (0xffdddddd), black, black, black, black));
}

bool VykmarQuill2_freeAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray&)
{
    return true;
}

void VykmarQuill2_freeAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    if (files.isEmpty())
        return;
    const juce::File first (files[0]);
    if (first.getFileExtension() == ".zip")
        loadPresetWithFile (first);
}
