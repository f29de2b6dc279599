#pragma once

#include <juce_core/juce_core.h>
#include "plugin/PresetScan.h"

// One level of the preset folder as the preset menu shows it: sub-folders first (each a
// sub-menu, also when empty), then the preset archives of the folder itself.
struct VykPresetFolderLevel
{
    struct Item
    {
        juce::String text; // file name without extension
        int id = 0; // preset id: position in the flat list + 1
        bool ticked = false; // the current preset
    };

    juce::String name; // folder name (empty for the top level)
    std::vector<VykPresetFolderLevel> subFolders;
    std::vector<Item> items;
};

// Lists the whole-state preset archives ("*.zip", any case) of a preset folder tree in
// menu order: at every level the sub-folders, then the files, as VykPresetScan finds and
// sorts them; ids grow depth first. Hidden files are left out.
class VykPresetFolder
{
public:
    // Rebuilds the flat list from `folder` and returns the menu tree. The first listed
    // file whose full path equals `currentFile` is ticked.
    VykPresetFolderLevel build (const juce::File& folder, const juce::String& currentFile);

    // Full paths of the last build, in menu order (id = index + 1).
    const juce::StringArray& getFiles() const noexcept { return files; }
    bool wasCurrentFound() const noexcept { return currentFound; }

    // The file of a preset id of the last build when it still is a regular file, else {}.
    juce::File getFileForId (int id) const;

    // The id the previous (next = false) or next arrow loads, over `list`: 0 when
    // nothing can be loaded.
    static int arrowTarget (bool next, const juce::String& currentFile, const juce::StringArray& list);

private:
    void addLevel (VykPresetFolderLevel& level, const VykPresetScan::Folder& folder, const juce::String& currentFile);

    juce::StringArray files;
    bool currentFound = false;
};
