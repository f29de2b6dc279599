#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include "gui/base/ColorTheme.h"
#include "gui/base/EditorActions.h"
#include "gui/base/EditorModels.h"
#include "gui/shell/MainPanel.h"
#include "gui/shell/MainMenuHandler.h"
#include "gui/shell/MidiLearnClickHook.h"
#include "plugin/PresetManager.h"
#include "gui/performance/MidiMapWindow.h"
#include "gui/lookandfeel/LookAndFeelBase.h"

class VykmarQuill2_freeAudioProcessor;

// The plug-in's window. Fixes the design size (1140 x 650), the aspect ratio, the scale
// limits and the smaller height while the bottom panel is hidden; keeps the window scale
// in the settings; refreshes the panels after a state load; hosts the MIDI map window and
// full-window message overlays; forwards undo and redo; takes dropped preset archives;
// carries out the actions the panels ask of it (VykEditorActions). Message thread only.
class VykmarQuill2_freeAudioProcessorEditor : public juce::AudioProcessorEditor,
                                              public juce::MultiTimer,
                                              public VykMainMenuHandler,
                                              public VykEditorActions,
                                              public juce::FileDragAndDropTarget,
                                              public juce::DragAndDropContainer
{
public:
    static constexpr int designWidth = 1140, designHeight = 650;
    // Height factor while the bottom panel is hidden.
    static constexpr float hiddenHeightFactor = 0.695f;
    static constexpr int saveSizeTimer = 0, saveSizeDelayMs = 300;
    static constexpr int refreshCommand = 1;

    // Menu commands that concern the window (the others belong to the preset menus).
    enum Commands
    {
        saveCommand = 100000001,
        saveAsCommand = 100000002,
        resetWindowSizeCommand = 100000014,
        firstResizeCommand = 100000019, // 50 %
        lastResizeCommand = 100000034 // 200 %
    };

    VykmarQuill2_freeAudioProcessorEditor (VykmarQuill2_freeAudioProcessor&, juce::ValueTree uiState,
                                           const VykSeqAreaModels&, const VykRackModels&,
                                           juce::ValueTree midiMapState);
    ~VykmarQuill2_freeAudioProcessorEditor() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    // Command 1 (posted by the processor after a state or preset load) refreshes the panels.
    void handleCommandMessage (int id) override;
    // Dispatcher of the plug-in menu and the preset menu.
    void menuItemSelected (int id) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override;
    // Only the first file counts, and only with the extension ".zip" (case-sensitive); a
    // preset that loads becomes the current preset, the one Save writes.
    void filesDropped (const juce::StringArray& files, int, int) override;
    void timerCallback (int id) override;

    //============================================================================== window
    // Resizability, size limits and the fixed aspect ratio for the bottom-panel state.
    void updateResizeCorner (bool corner);
    // Height from the current width and the bottom-panel state.
    void handleBottomPanel();
    // Stores the state in "bottompanel" (no undo) and resizes the window.
    void showHideBottomPanel (bool show);
    // Window-size commands of the plug-in menu; false for any other id.
    bool applyWindowCommand (int id);

    //============================================================================== hosted windows
    void openMidiMapWndw() override;
    void closeMidiMapWndw() override;
    void closeModFloatWndw() override;
    // Shows `overlay` over the whole editor, replacing (deleting) the previous one.
    void showMessageOverlay (std::unique_ptr<juce::Component> overlay);
    // Hides the overlay and sends it to the back; it stays owned until replaced.
    void closeMessageWndw() override;

    // 0: undo; any other value: redo.
    void triggerUndoRedo (int which);

    //============================================================================== panel actions
    PluginSettingState* getSettings() override;
    void randomiseSeqRow (int mode, int target, int reset, bool flag, juce::uint32 lockedSteps) override;
    void rotateStepValues (int mode, int direction) override;
    void publishScale (std::array<int, 12> table, std::tuple<int, bool> rootAndShift) override;
    void copySnapshot (int from, int to) override;
    juce::MidiMessageSequence copyFinishedTake() override;

    //============================================================================== menus and presets
    // Hooks of the menu bar: the two menus, Save (0: over the current preset, else as a
    // new file), a preset of the preset menu, the previous (0) / next arrows, an archive.
    virtual void openPluginMenu (juce::Button*);
    virtual void openPresetMenu (juce::Button*);
    virtual void savePreset (int saveAs);
    virtual void loadMyPreset (int id);
    virtual void presetArrow (int next);
    virtual void loadPresetWithFile (juce::File file);

    // Loads a preset archive (the preset files by default; tests may replace it).
    std::function<void (const juce::File&)> presetFileLoader;

    //============================================================================== parts
    VykMarquill2_MainPanel* getMainPanel() const noexcept { return mainPanel.get(); }
    juce::Component* getMessageOverlay() const noexcept { return messageWindow.get(); }
    MyDocumentWindowForMap& getMidiMapWindow() noexcept { return midiMapWindow; }
    VykMidiLearnClickHook* getMidiLearnHook() const noexcept { return midiLearnHook.get(); }
    bool isBottomPanelShown() const;

private:
    juce::SharedResourcePointer<VykMarquill2_ColorTheme> colorTheme;
    juce::SharedResourcePointer<VykCLAF_Base> defaultLook;
    std::unique_ptr<VykMarquill2_MainPanel> mainPanel;
    double aspectRatio = (double) designWidth / (double) designHeight;
    std::unique_ptr<juce::Component> messageWindow;
    juce::ValueTree uiState;
    MyDocumentWindowForMap midiMapWindow;
    VykTevrin2_MidiMapPanel midiMapPanel;
    std::unique_ptr<juce::FileChooser> fileChooser;
    VykmarQuill2_freeAudioProcessor& processor;
    VykPresetManager presetManager { processor };
    std::unique_ptr<VykMidiLearnClickHook> midiLearnHook;

    // "Initialize All Param Values", "Open Preset Folder", the folder notice and "About".
    void initialiseAllParams();
    void openPresetFolder();
    void showPresetFolderNotFound();
    void showAbout();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VykmarQuill2_freeAudioProcessorEditor)
};
