#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class PluginSettingState;

// File and clipboard work shared by the envelope and step-LFO editors: the one function
// that parses preset and clipboard text, bounded file reads, the preset menu skeleton,
// arrow stepping and the way a panel reaches the preset-folder settings.
// Message thread only.
namespace vykmodpresets
{
// Menu ids of the preset menus.
enum MenuIds
{
    saveId = 1000,
    saveAsId = 1001,
    copyId = 1002,
    pasteId = 1003,
    openFolderId = 1004,
    setFolderId = 1005,
    firstPresetId = 1006
};

// Texts longer than this are neither parsed nor loaded.
constexpr int maxPresetTextChars = 1 << 20;

// The root element of preset or clipboard text, or nullptr when the text is empty, too
// long or not a well-formed XML document. The single place where such text is parsed.
std::unique_ptr<juce::XmlElement> parsePresetText (const juce::String& text);

// The root element of a preset file, or nullptr when the file is missing, no regular
// file, larger than maxPresetTextChars bytes or not XML.
std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file);

// The preset menu: Save, Save as..., Copy, Paste, the preset files of `folder` (sub-folders
// first, each as a sub-menu; `list` receives their paths in id order) and the two folder
// items. An empty folder leaves `list` untouched.
juce::PopupMenu buildPresetMenu (const juce::String& folder, const juce::String& extension, juce::StringArray& list);

// Index of the file an arrow loads: wraps around `count` entries from `current`
// (-1 when the current file is not listed). 0 when the list is empty.
int arrowIndex (bool next, int current, int count);

// Whether `folder` names an existing directory.
bool folderExists (const juce::String& folder);

// The menu's "Open Preset Folder": shows `folder` in the file browser, or calls
// `notFound` when it is not an existing directory.
void openPresetFolder (const juce::String& folder, const std::function<void()>& notFound);

// The menu's "Set Preset Folder": lets the user pick a folder (starting next to `folder`)
// and stores it in `field` of the settings of the editor `owner` lies in, then saves the
// settings. Nothing happens outside an editor; a pick that arrives after `owner` has gone
// is dropped.
void choosePresetFolder (juce::Component& owner, const juce::String& folder,
                         juce::String PluginSettingState::*field);
} // namespace vykmodpresets
