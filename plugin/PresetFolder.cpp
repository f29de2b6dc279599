/*
 * Turns a scanned folder tree into menu levels and, in the same pass, into a flat list of paths
 * that the ids index. The recursion adds the files of sub-folders before a level's own, so ids
 * follow the menu. An id holds only until the next build, which refills the list.
 */
#include "plugin/PresetFolder.h"
#include "core/FileReading.h"
#include "plugin/PresetArchive.h"

void VykPresetFolder::addLevel (VykPresetFolderLevel& level, const VykPresetScan::Folder& folder,
                                const juce::String& currentFile)
{
    for (const auto& sub : folder.subFolders)
    {
        VykPresetFolderLevel child;
        child.name = sub.folder.getFileName();
        addLevel (child, sub, currentFile);
        level.subFolders.push_back (std::move (child));
    }

    for (const auto& f : folder.files)
    {
        // The scan drops hidden folders but keeps hidden files, so these are skipped here, before
        // they take an id.
        if (VykPresetScan::isHidden (f))
            continue;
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

    VykPresetFolderLevel top;
    addLevel (top, VykPresetScan::scan (folder, ".zip", VykPresetArchive::maxArchiveBytes), currentFile);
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
    // k counts from 0 and ids from 1: with three files, next from k = 0 gives 2 and from k = 2
    // wraps to 1.
    if (next)
        return k == n - 1 ? 1 : k + 2;
    return k == 0 ? n : k;
}
