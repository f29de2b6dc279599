#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// The one walk over a preset folder tree, for every kind of preset file: each folder's
// preset files (regular files whose name ends in the extension, compared ignoring case,
// and no larger than a load of that kind reads; hidden ones included, see isHidden) and
// its sub-folders (hidden ones left out), each
// list sorted by full path ignoring case. Folders are entered once each (symbolic-link
// loops end), to a bounded depth; the walk lists a bounded number of folders and files
// and stops after a bounded number of directory entries, so any tree lists in bounded
// time. A symbolic link is followed only where it leads to somewhere inside the scanned
// folder: a link to a folder outside it is listed and not entered, a link to a file
// outside it not listed, so a link to "/" does not walk the file system. Message thread
// or any other thread but the audio thread.
class VykPresetScan
{
public:
    // Folders deeper than maxDepth - 1 levels below the scanned one are listed, not entered.
    static constexpr int maxDepth = 12;
    static constexpr int maxFolders = 1000;
    static constexpr int maxFiles = 5000;
    static constexpr int maxEntriesScanned = 50000;

    struct Folder
    {
        juce::File folder;
        // A folder entered before (a link back up the tree), one a link leads to outside
        // the scanned folder, or one beyond the limits holds neither files nor sub-folders.
        std::vector<Folder> subFolders;
        juce::Array<juce::File> files;
    };

    // The tree below `root`; files are taken depth first, each folder's sub-folders
    // before its own files, until maxFiles. Files larger than `maxFileBytes` are left
    // out. A missing root holds nothing.
    static Folder scan (const juce::File& root, const juce::String& extension, juce::int64 maxFileBytes);

    // Whether a file or folder counts as hidden (its name starts with a dot).
    static bool isHidden (const juce::File& f);

private:
    VykPresetScan (const juce::String& extension, juce::int64 maxFileBytes);
    bool enterOnce (const juce::File& folder);
    bool liesInside (const juce::File& f) const;
    void fill (Folder& level, int depth);

    juce::String extension;
    juce::int64 maxFileBytes;
    std::string top; // the scanned folder, links followed
    std::vector<std::string> visited;
    int foldersEntered = 0, filesListed = 0, entriesScanned = 0;
};
