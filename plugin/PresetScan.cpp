#include "plugin/PresetScan.h"
#include "core/FileReading.h"
#include <filesystem>

namespace
{
void sortByPathIgnoringCase (juce::Array<juce::File>& list)
{
    std::stable_sort (list.begin(), list.end(), [] (const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
}
} // namespace

VykPresetScan::VykPresetScan (const juce::String& ext, juce::int64 maxBytes) : extension (ext), maxFileBytes (maxBytes) {}

bool VykPresetScan::isHidden (const juce::File& f)
{
    return f.getFileName().startsWithChar ('.') || f.isHidden();
}

bool VykPresetScan::enterOnce (const juce::File& folder)
{
    if (foldersEntered >= maxFolders)
        return false;

    std::error_code ec;
    const auto real = std::filesystem::canonical (folder.getFullPathName().toStdString(), ec);
    if (ec)
        return false;
    const auto key = real.string();
    if (std::find (visited.begin(), visited.end(), key) != visited.end())
        return false;

    visited.push_back (key);
    ++foldersEntered;
    return true;
}

void VykPresetScan::fill (Folder& level, int depth)
{
    juce::Array<juce::File> subFolders, presetFiles;
    for (const auto& entry : juce::RangedDirectoryIterator (level.folder, false, "*",
                                                            juce::File::findFilesAndDirectories))
    {
        if (++entriesScanned > maxEntriesScanned)
            break;
        const auto& f = entry.getFile();
        if (entry.isDirectory())
        {
            if (! isHidden (f))
                subFolders.add (f);
        }
        else if (f.getFileName().endsWithIgnoreCase (extension) && vyk::isRegularFile (f)
                 && f.getSize() <= maxFileBytes)
        {
            // A named pipe or a device is never a preset, and a file that a load would
            // refuse for its size is not offered.
            presetFiles.add (f);
        }
    }

    sortByPathIgnoringCase (subFolders);
    sortByPathIgnoringCase (presetFiles);

    for (const auto& sub : subFolders)
    {
        Folder child { sub, {}, {} };
        if (depth + 1 < maxDepth && enterOnce (sub))
            fill (child, depth + 1);
        level.subFolders.push_back (std::move (child));
    }

    for (const auto& f : presetFiles)
    {
        if (filesListed >= maxFiles)
            break;
        level.files.add (f);
        ++filesListed;
    }
}

VykPresetScan::Folder VykPresetScan::scan (const juce::File& root, const juce::String& extension, juce::int64 maxFileBytes)
{
    Folder top { root, {}, {} };
    VykPresetScan walk (extension, maxFileBytes);
    if (root != juce::File() && root.isDirectory() && walk.enterOnce (root))
        walk.fill (top, 0);
    return top;
}
