#pragma once

#include "plugin/PresetArchive.h"
#include "plugin/PresetFolder.h"
#include <juce_gui_basics/juce_gui_basics.h>

class VykmarQuill2_freeAudioProcessor;
class PluginSettingState;

// Saves and loads whole-state presets of one processor: save over the current preset,
// save as a chosen file, load an archive (by menu id, arrow or drop) and initialise.
// The editor owns one; it keeps no state of its own beyond the editor's life (the
// current preset file, the preset name and the folders are the processor's settings).
// Message thread only.
class VykPresetManager
{
public:
    explicit VykPresetManager (VykmarQuill2_freeAudioProcessor& processor);
    ~VykPresetManager();

    // Saves over the current preset, the very file loaded or saved (whatever the case of
    // its extension). False when there is none (ask for a name) or the write failed (the
    // old archive is kept, the name stays as it was).
    bool saveCurrent();
    bool hasCurrentPreset() const;

    // Asks for a file through the platform chooser (its dialog owned by the editor that
    // `owner` lies in), then saves there; `done` receives the
    // outcome (not called when cancelled, nor after this object is gone).
    void chooseAndSaveAs (juce::Component& owner, std::function<void (bool saved)> done = {});
    // Saves as the file a save-as chooser returned. False when the write failed.
    bool saveAs (const juce::File& chosen);

    // Loads an archive (from the menu, the arrows or a drop); once it loaded, it is the
    // current preset, shown by its file's name. False when nothing loaded (the current
    // preset file and the name then stay as they were).
    bool loadArchive (const juce::File& archive);
    // Loads the preset of a menu id of `list`'s last build, as loadArchive does. False
    // when there is no such file or nothing loaded.
    bool loadListed (int id, const VykPresetFolder& list);
    // Loads the preset after (or before) the current one in `list`'s last build, as the
    // arrows do, passing over files that are refused. False when none loaded.
    bool loadNeighbour (bool next, const VykPresetFolder& list);

    // Every parameter to its default, the name "init*", no current preset file.
    void initialise();

    // The preset folder of the settings, when it exists.
    juce::File getPresetFolder() const;
    // Opens the preset folder in the file manager. False when it does not exist (the
    // editor then shows "Preset folder not found").
    bool openPresetFolder();

private:
    // Writes the state into `archive` as the entry named after `entryFile`.
    bool writeState (const juce::File& archive, const juce::File& entryFile);

    VykmarQuill2_freeAudioProcessor& processor;
    PluginSettingState& settings; // the processor's: the current preset and the folders
    std::shared_ptr<int> aliveToken = std::make_shared<int> (0);
};
