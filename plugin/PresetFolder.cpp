#include "plugin/PresetFolder.h"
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

bool VykPresetFolder::enterOnce (const juce::File& folder)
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

void VykPresetFolder::addLevel (VykPresetFolderLevel& level, const juce::File& folder,
                                const juce::String& currentFile, int depth)
{
    juce::Array<juce::File> subFolders, presetFiles;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                            juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
    {
        if (++entriesScanned > maxEntriesScanned)
            break;
        const auto& f = entry.getFile();
        if (entry.isDirectory())
            subFolders.add (f);
        else if (f.getFileName().endsWithIgnoreCase (".zip") && f.getFileName().length() > 4 && vyk::isRegularFile (f))
            presetFiles.add (f); // a named pipe or a device is never a preset
    }

    sortByPathIgnoringCase (subFolders);
    sortByPathIgnoringCase (presetFiles);

    for (const auto& sub : subFolders)
    {
        VykPresetFolderLevel child;
        child.name = sub.getFileName();
        // A folder seen before (a link back up the tree) or beyond the limits shows empty.
        if (depth + 1 < maxDepth && enterOnce (sub))
            addLevel (child, sub, currentFile, depth + 1);
        level.subFolders.push_back (std::move (child));
    }

    for (const auto& f : presetFiles)
    {
        if (files.size() >= maxFiles)
            break;
        VykPresetFolderLevel::Item item;
        item.text = f.getFileNameWithoutExtension();
        item.id = files.size() + 1;
        files.add (f.getFullPathName());
        if (! currentFound && f.getFullPathName() == currentFile)
            currentFound = item.ticked = true;
        level.items.push_back (item);
    }
}

VykPresetFolderLevel VykPresetFolder::build (const juce::File& folder, const juce::String& currentFile)
{
    files.clearQuick();
    currentFound = false;
    visited.clear();
    foldersEntered = entriesScanned = 0;

    VykPresetFolderLevel top;
    if (folder != juce::File() && folder.isDirectory() && enterOnce (folder))
        addLevel (top, folder, currentFile, 0);
    return top;
}

juce::File VykPresetFolder::getFileForId (int id) const
{
    if (id < 1 || id > files.size())
        return {};
    const juce::File f (files[id - 1]);
    return vyk::isRegularFile (f) ? f : juce::File();
}

int VykPresetFolder::arrowTarget (bool next, const juce::String& currentFile, const juce::StringArray& list)
{
    const int n = list.size();
    if (currentFile.isEmpty())
        return next ? 1 : n;
    if (n == 0)
        return 0;
    const int k = list.indexOf (currentFile);
    if (k < 0)
        return 1;
    if (next)
        return k == n - 1 ? 1 : k + 2;
    return k == 0 ? n : k;
}
