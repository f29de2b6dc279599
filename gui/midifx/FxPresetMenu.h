#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

// What the effect units' and the rack's preset menus share beyond the preset files
// themselves (gui/base/PresetFiles.h): the menu head and reading numbers from a preset.
// Message thread only.
namespace vykfxpresets
{
// A tree property read as a finite number (its text converted). False when absent or
// not finite.
bool readNumber (const juce::ValueTree& tree, const juce::Identifier& key, double& value);
// Ids of the items every FX preset menu starts with.
enum PresetMenuIds
{
    saveId = 1000,
    saveAsId,
    openFolderId,
    setFolderId
};

// The common head of an FX preset menu: the "Preset" sub-menu (filled by `addFiles`)
// when `folder` is set, then Save and Save as..., then the two folder items, each group
// followed by a separator.
void addPresetMenuHead (juce::PopupMenu& menu, const juce::String& folder,
                        const std::function<void (juce::PopupMenu&)>& addFiles);
} // namespace vykfxpresets
