#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// File work shared by the panels' own preset files (effect units, the rack, the envelope
// and step-LFO editors): the preset menu of a folder, reading a preset file and writing
// one without ever losing the old file. Message thread only.
namespace vykpresetfiles
{
// Preset files larger than this are not read.
constexpr juce::int64 maxPresetFileBytes = 4 * 1024 * 1024;

// Fills `menu` with the preset files of `folder` as VykPresetScan finds them (files named
// *`extension`, any case): first one sub-menu per sub-folder at any depth (side by side,
// named after the folder, holding that folder's own files, hidden ones included), then
// the folder's own files (hidden ones left out); each list sorted by full path. Item ids
// run from `firstId` in that order; `list` receives the full paths in id order. Items
// whose path equals `current` are ticked. Files larger than `maxBytes` (the most a load
// of that kind reads) are not listed. A missing folder leaves the menu and the list
// empty.
void addFilesToMenu (juce::PopupMenu& menu, const juce::String& folder, const juce::String& extension,
                     int firstId, const juce::String& current, juce::StringArray& list,
                     juce::int64 maxBytes = maxPresetFileBytes);

// The root element of a preset file, or nullptr when the file is missing, no regular file
// (a named pipe, a device, a folder), larger than `maxBytes` (at most maxPresetFileBytes)
// or not well-formed XML. The one place preset files are read.
std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file, juce::int64 maxBytes = maxPresetFileBytes);

// Writes the element as an XML document (declaration, UTF-8) into `file` through a
// temporary sibling that then replaces it, so a failed write keeps the old file.
bool writePresetFile (const juce::XmlElement& element, const juce::File& file);

// The chosen save target with `extension` appended unless it already ends in it
// (compared ignoring case): "a.txt" -> "a.txt.ext", "a.EXT" stays.
juce::File withPresetExtension (const juce::File& chosen, const juce::String& extension);

// "save preset as..." for `owner`, starting at `start`: `save` receives the file to write
// (the chosen one with `extension`), once writing it replaces nothing without the user's
// yes. Nothing is called when the user cancels.
void choosePresetFileToWrite (juce::Component& owner, const juce::File& start, const juce::String& extension,
                              std::function<void (const juce::File&)> save);
} // namespace vykpresetfiles
