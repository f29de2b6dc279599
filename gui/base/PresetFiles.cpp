/*
 * Builds preset menus from a folder scan, reads preset files through size-limited XML parsing and
 * writes them through a temporary file. In the menu part, addFilesToMenu scans once, flattens the
 * folder tree with collectFolders and lets addItems fill each menu; all of them append to one
 * list, whose length supplies the next item id. The save dialog goes through withPresetExtension
 * both for its checks and for the final write.
 */
#include "gui/base/PresetFiles.h"
#include "core/FileReading.h"
#include "core/UntrustedXml.h"
#include "plugin/PresetScan.h"
#include "plugin/SaveAsDialog.h"

namespace vykpresetfiles
{
namespace
{
    // Every folder of the scanned tree below the top, depth first.
    void collectFolders (const VykPresetScan::Folder& folder, std::vector<const VykPresetScan::Folder*>& out)
    {
        for (const auto& sub : folder.subFolders)
        {
            out.push_back (&sub);
            collectFolders (sub, out);
        }
    }

    void addItems (juce::PopupMenu& menu, juce::Array<juce::File> files, bool withHidden, int firstId,
                   const juce::String& current, juce::StringArray& list)
    {
        files.sort();
        for (const auto& f : files)
        {
            if (! withHidden && VykPresetScan::isHidden (f))
                continue;
            const auto path = f.getFullPathName();
            // The id is taken before the path is added, so id - firstId is always the path's index
            // in list. With firstId 100 and two files already listed from a sub-folder, the next
            // file gets 102. Skipped hidden files use up no id.
            menu.addItem (firstId + list.size(), f.getFileNameWithoutExtension(), true, path == current);
            list.add (path);
        }
    }
} // namespace

void addFilesToMenu (juce::PopupMenu& menu, const juce::String& folder, const juce::String& extension,
                     int firstId, const juce::String& current, juce::StringArray& list, juce::int64 maxBytes)
{
    list.clear();
    // A juce::File must be built from an absolute path, so anything else stops here with the list
    // already emptied.
    if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
        return;
    const auto top = VykPresetScan::scan (juce::File (folder), extension, juce::jmin (maxBytes, maxPresetFileBytes));

    // The sub-folders side by side, in the order of their full paths.
    std::vector<const VykPresetScan::Folder*> folders;
    // The collected pointers refer into top, which must stay alive and unchanged until the menus
    // are filled.
    collectFolders (top, folders);
    std::stable_sort (folders.begin(), folders.end(),
                      [] (const auto* a, const auto* b)
                      { return a->folder < b->folder; });
    for (const auto* sub : folders)
    {
        juce::PopupMenu subMenu;
        addItems (subMenu, sub->files, true, firstId, current, list);
        menu.addSubMenu (sub->folder.getFileName(), subMenu);
    }
    addItems (menu, top.files, false, firstId, current, list);
}

std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file, juce::int64 maxBytes)
{
    // Preset files come from anywhere: only the guarded parser reads them.
    juce::MemoryBlock data;
    if (vyk::readRegularFile (file, juce::jmin (maxBytes, maxPresetFileBytes), data).failed())
        return nullptr;
    return vyk::parseUntrustedXml (data.getData(), data.getSize());
}

bool writePresetFile (const juce::XmlElement& element, const juce::File& file)
{
    if (file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return false;
    juce::TemporaryFile temp (file);
    {
        // The inner scope closes the stream before the temporary file is moved over the target,
        // since an open file can block the replacement on Windows. An early return leaves the
        // target untouched, and the TemporaryFile deletes its sibling when it goes out of scope.
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk())
            return false;
        element.writeTo (out);
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}

juce::File withPresetExtension (const juce::File& chosen, const juce::String& extension)
{
    if (chosen.getFileExtension().equalsIgnoreCase (extension))
        return chosen;
    return juce::File (chosen.getFullPathName() + extension);
}

void choosePresetFileToWrite (juce::Component& owner, const juce::File& start, const juce::String& extension,
                              std::function<void (const juce::File&)> save)
{
    // Both callbacks apply the same extension rule, so the name that is checked for an existing
    // file is the one later passed to save.
    vyksaveas::chooseFileToWrite (
        owner, "save preset as...", start, "*" + extension,
        [extension] (const juce::File& chosen)
        { return withPresetExtension (chosen, extension); },
        [extension, save = std::move (save)] (const juce::File& chosen)
        { save (withPresetExtension (chosen, extension)); });
}
} // namespace vykpresetfiles
