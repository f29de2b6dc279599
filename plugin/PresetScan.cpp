/*
 * Walks a folder tree depth first and returns its sub-folders and matching files, sorted at each
 * level. One object serves one walk: its counters and its list of visited real paths are shared by
 * all levels, so the limits bound the whole tree. The root must be entered first, because its real
 * path becomes the boundary that links are checked against.
 */
#include "plugin/PresetScan.h"
#include "core/FileReading.h"
#include <filesystem>

namespace
{
void sortByPathIgnoringCase (juce::Array<juce::File>& list)
{
    // Paths that differ only in case compare equal, and the stable sort leaves them in the order
    // the directory gave.
    std::stable_sort (list.begin(), list.end(), [] (const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
}
} // namespace

VykPresetScan::VykPresetScan (const juce::String& ext, juce::int64 maxBytes) : extension (ext), maxFileBytes (maxBytes) {}

bool VykPresetScan::isHidden (const juce::File& f)
{
    return f.getFileName().startsWithChar ('.') || f.isHidden();
}

namespace
{
// The path `f` leads to, links followed; empty when it leads nowhere.
std::string realPathOf (const juce::File& f)
{
    std::error_code ec;
    const auto real = std::filesystem::canonical (f.getFullPathName().toStdString(), ec);
    return ec ? std::string() : real.string();
}
} // namespace

bool VykPresetScan::liesInside (const juce::File& f) const
{
    // What is reached without a link lies inside: only a link can lead out.
    std::error_code ec;
    if (! std::filesystem::is_symlink (f.getFullPathName().toStdString(), ec))
        return ! ec;
    const auto real = realPathOf (f);
    // The added slash keeps a sibling out: with top "/a/set", "/a/set2/x" is outside and
    // "/a/set/x" inside. A top of "/" already ends in one, hence its own case.
    return ! real.empty() && (real == top || top == "/" || real.compare (0, top.size() + 1, top + "/") == 0);
}

bool VykPresetScan::enterOnce (const juce::File& folder)
{
    if (foldersEntered >= maxFolders)
        return false;

    const auto key = realPathOf (folder);
    if (key.empty())
        return false;
    if (top.empty())
        top = key;
    // A link back to a parent folder lies inside the root, so this check is what ends such a loop.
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
        // What was found before the limit is still sorted and listed.
        if (++entriesScanned > maxEntriesScanned)
            break;
        const auto& f = entry.getFile();
        if (entry.isDirectory())
        {
            if (! isHidden (f))
                subFolders.add (f);
        }
        else if (f.getFileName().endsWithIgnoreCase (extension) && vyk::isRegularFile (f)
                 && f.getSize() <= maxFileBytes && liesInside (f))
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
        // The order matters: a folder outside the root is neither marked as visited nor counted. A
        // folder that fails a test is still listed, but empty.
        if (depth + 1 < maxDepth && liesInside (sub) && enterOnce (sub))
            fill (child, depth + 1);
        level.subFolders.push_back (std::move (child));
    }

    // Sub-folders were filled first, so they use up the file limit before this level's own files.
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
