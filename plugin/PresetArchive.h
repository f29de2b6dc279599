#pragma once

#include <juce_core/juce_core.h>

// The whole-state preset file: a zip archive "<name>.zip" holding one entry
// "<name>.vykpreset" with the state XML. Reading takes the archive's first entry and
// refuses anything that is not a plain, reasonably sized XML text (whether the element
// is a state of ours, the processor's loader decides, as for a host's state); writing
// goes to a hidden sibling that then replaces the target, so a failed write never loses
// the preset that was there.
class VykPresetArchive
{
public:
    static constexpr const char* entryExtension = ".vykpreset";
    static constexpr const char* archiveExtension = ".zip";

    // Limits for files from elsewhere: a state is a few hundred kilobytes.
    static constexpr juce::int64 maxArchiveBytes = 32 * 1024 * 1024;
    static constexpr juce::int64 maxEntryBytes = 32 * 1024 * 1024;

    // The root element of an archive's entry, or nullptr when the archive cannot be read,
    // has no entry, a suspicious entry name, an oversized entry or no XML in it.
    static std::unique_ptr<juce::XmlElement> read (const juce::File& archive);

    // Writes `xmlText` as the single entry `entryName` (deflate level 1) and replaces
    // `archive` with it. False when anything failed; the old archive is then untouched.
    static bool write (const juce::File& archive, const juce::String& entryName, const juce::String& xmlText);

    // Save-as names: the entry file for a chosen file (".zip" removed, ".vykpreset"
    // appended unless present in any case), and the archive and preset name that go
    // with an entry file.
    static juce::File entryFileForChosen (const juce::File& chosen);
    static juce::File archiveForEntry (const juce::File& entryFile);
    static juce::String presetNameOf (const juce::File& file);

    // True for an entry name that could point outside a folder or is no plain name.
    static bool isUnsafeEntryName (const juce::String& name);
};
