#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "plugin/MidiLearnHandler.h"
#include "engines/midifx/RackOrder.h"
#include "plugin/StateArrivals.h"

// Per-user settings that outlive a host project (preset folders, window size and
// scale, colour mode, the MIDI note map), kept in a properties file, plus the preset
// name of the current state. Message thread only.
class PluginSettingState : public VykMidiLearnHandler
{
public:
    PluginSettingState();
    ~PluginSettingState() override;

    void getSettingFile();
    void updateAndSaveSettingFile();
    void setLastWidthHeight (juce::Point<int> size);
    void setScaleFactor (float factor);
    void setRightCornerResizeState (bool state);
    // Lets the user pick the whole-state preset folder in a dialog owned by the editor
    // `owner` lies in.
    void selectPresetFolderLocation (juce::Component& owner);
    void presetIsTweaked();
    // A preset name as the tweaked mark leaves it: "*" appended unless it holds one
    // already ("Preset*" for an empty name).
    static juce::String tweakedPresetName (const juce::String& name);

    // Creates `folder` when it is one of the default preset folders and missing, so that
    // a first save lands in it and the preset menus list it at once. A folder the user
    // chose is never created.
    static void prepareDefaultPresetFolder (const juce::String& folder);

    // The settings file itself (in the platform's settings folder).
    static juce::File getSettingsFile();
    // The largest settings file read. The settings hold a few kilobytes: under 400 KB even
    // with every folder at the longest path the system takes and each byte written as
    // its longest escape. A larger file is some other program's, or damaged: it is set
    // aside unread, as an unreadable one is.
    static constexpr juce::int64 maxFileBytes = 1024 * 1024;

    // The effect editors' preset folders, in settings order: one per effect unit type (at
    // the type's number), then the rack's.
    static constexpr int rackPresetFolder = vykrack::numUnitTypes;
    static constexpr int numMidiFxPresetFolders = rackPresetFolder + 1;
    // The settings key of a preset folder ("presetLocation_midifx" and its number).
    static juce::String midiFxPresetFolderKey (int folder);
    // The default of a preset folder: its leaf below "VYK-MidiFX" of the preset root.
    static juce::File defaultMidiFxPresetFolder (int folder);

    // Processor run-time fields kept with the settings.
    std::atomic<int> currentSnapshot { 0 }; // written by parameter changes on any thread
    std::atomic<bool> isLoadingState { false }; // read by parameter changes on any thread
    bool isFirstRestore = true;
    // The loads that replaced the panels' settings from elsewhere (the panels' own preset
    // files stop being their Save targets then).
    VykStateArrivals stateArrivals;

    std::unique_ptr<juce::PropertiesFile> settingsStore;
    bool openGlOn = false;
    // The whole-state preset archive Save writes over: the one last loaded or saved as a
    // preset file; empty after any other load (a host's state) and after initialising.
    juce::String presetFilePath;
    juce::String lastPresetSaveFolder; // folder of the last save-as of a whole-state preset
    juce::Value presetNameValue { juce::var ("Preset") };
    juce::Value presetLocationValue;
    juce::String midiFxPresetFolders[numMidiFxPresetFolders];
    juce::String stepLfoPresetFolder, mpePresetFolder;
    int colorMode = 1;
    juce::Point<int> lastWidthHeight { 1140, 650 };
    const juce::Point<int> defaultWidthHeight { 1140, 650 };
    float scaleFactor = 1.0f;
    bool resizeRightCorner = true;
    juce::ValueTree midiMapTree { "MidiMapState" };

    static constexpr float minScale = 0.4f, maxScale = 8.0f;

    // A stored map note: 0..127, or 128 for unassigned; anything else gives `def`.
    int readMapNote (const juce::var& stored, int def) const;

private:
    // Lets an asynchronous chooser result find out whether this object still exists.
    std::shared_ptr<int> aliveToken = std::make_shared<int> (0);
};
