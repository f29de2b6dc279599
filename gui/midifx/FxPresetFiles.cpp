/*
 * Finds, reads and writes preset files and builds the menu parts that offer them. addFilesToMenu
 * walks the folders below a root, adds one sub-menu per folder and then the root's own files, and
 * records every listed path so that a chosen id leads back to its file. Reading is capped in size,
 * and writing goes through a temporary file, so a write that fails leaves the old preset as it
 * was. The remaining functions read finite numbers from a preset tree and build the fixed top of
 * the menu.
 */
#include "gui/midifx/FxPresetFiles.h"
#include "core/FileReading.h"
#include "core/UntrustedXml.h"
#include <cmath>

namespace vykfxpresets
{
namespace
{
    bool isHiddenName (const juce::File& f) { return f.getFileName().startsWithChar ('.') || f.isHidden(); }

    // Folders below `root` up to the depth limit, hidden ones (and everything inside them)
    // left out, sorted by full path. Symbolic links are followed, never in a cycle.
    juce::Array<juce::File> subFolders (const juce::File& root)
    {
        juce::Array<juce::File> found;
        juce::Array<juce::File> level { root };
        // Breadth first: each pass lists the folders one level deeper than the last. With a depth
        // limit of 2, root/a and root/a/b are found but root/a/b/c is not.
        for (int depth = 0; depth < maxFolderDepth && ! level.isEmpty() && found.size() < maxFolders; ++depth)
        {
            juce::Array<juce::File> next;
            for (const auto& dir : level)
            {
                for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*", juce::File::findDirectories,
                                                                        juce::File::FollowSymlinks::noCycles))
                {
                    const auto f = entry.getFile();
                    // A skipped folder does not enter `next` either, so nothing inside it is
                    // visited.
                    if (isHiddenName (f) || found.contains (f))
                        continue;
                    found.add (f);
                    next.add (f);
                    if (found.size() >= maxFolders)
                        break;
                }
                // The break above leaves only the directory iteration; this one stops the rest of
                // the level as well.
                if (found.size() >= maxFolders)
                    break;
            }
            level = next;
        }
        // Sorting comes after the cap, so a cut-off list holds the first folders met on disk, not
        // the first by name.
        found.sort();
        return found;
    }

    juce::Array<juce::File> presetFilesIn (const juce::File& dir, const juce::String& extension, bool withHidden,
                                           int room)
    {
        juce::Array<juce::File> files;
        // `room` is what is left of the total file count; once it is used up, later folders yield
        // no files.
        if (room <= 0)
            return files;
        for (const auto& entry : juce::RangedDirectoryIterator (dir, false, "*" + extension, juce::File::findFiles,
                                                                juce::File::FollowSymlinks::noCycles))
        {
            const auto f = entry.getFile();
            // Only regular files are presets: a named pipe or a device is never listed.
            if ((! withHidden && isHiddenName (f)) || entry.isDirectory() || ! vyk::isRegularFile (f))
                continue;
            files.add (f);
            if (files.size() >= room)
                break;
        }
        files.sort();
        return files;
    }

    void addItems (juce::PopupMenu& menu, const juce::Array<juce::File>& files, int firstId,
                   const juce::String& current, juce::StringArray& list)
    {
        for (const auto& f : files)
        {
            const auto path = f.getFullPathName();
            // The id is firstId plus the path's index in `list`: with firstId 1 and three paths
            // already listed, the next item gets 4. A path must therefore be added right after its
            // item, and `list` must not be reordered while the menu is in use.
            menu.addItem (firstId + list.size(), f.getFileNameWithoutExtension(), true, path == current);
            list.add (path);
        }
    }
} // namespace

void addFilesToMenu (juce::PopupMenu& menu, const juce::String& folder, const juce::String& extension,
                     int firstId, const juce::String& current, juce::StringArray& list)
{
    // Cleared before the checks, so an early return leaves no paths from an earlier menu behind.
    list.clear();
    if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
        return;
    const juce::File root (folder);
    if (! root.isDirectory())
        return;

    for (const auto& dir : subFolders (root))
    {
        juce::PopupMenu sub;
        // Hidden files are listed inside sub-folders, but not in the root below. The sub-menus are
        // not nested: root/a/b appears beside root/a, under its own name only.
        addItems (sub, presetFilesIn (dir, extension, true, maxFiles - list.size()), firstId, current, list);
        menu.addSubMenu (dir.getFileName(), sub);
    }
    addItems (menu, presetFilesIn (root, extension, false, maxFiles - list.size()), firstId, current, list);
}

std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file, juce::int64 maxBytes)
{
    // Preset files come from anywhere: only the guarded parser reads them.
    juce::MemoryBlock data;
    // The caller can lower the size limit but not raise it above maxPresetFileBytes.
    if (vyk::readRegularFile (file, juce::jmin (maxBytes, maxPresetFileBytes), data).failed())
        return nullptr;
    return vyk::parseUntrustedXml (data.getData(), data.getSize());
}

bool writePresetFile (const juce::XmlElement& element, const juce::File& file)
{
    if (file.isDirectory() || ! file.getParentDirectory().isDirectory())
        return false;
    // The temporary file is deleted by its destructor on each early return, and the target is
    // untouched until the last line.
    juce::TemporaryFile temp (file);
    {
        // The inner scope closes the stream before the temporary file takes the target's place.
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
    // Appended, not substituted: with ".midifxharm", "my.take" becomes "my.take.midifxharm".
    return juce::File (chosen.getFullPathName() + extension);
}

bool readNumber (const juce::ValueTree& tree, const juce::Identifier& key, double& value)
{
    const auto* v = tree.getPropertyPointer (key);
    if (v == nullptr)
        return false;
    const auto text = v->toString().trim().toLowerCase();
    const double d = text.getDoubleValue(); // text that is no number reads as 0
    // `value` keeps its old content on failure. Text such as "abc" is no failure: it yields 0 and
    // true.
    if (! std::isfinite (d) || text.contains ("nan") || text.contains ("inf"))
        return false;
    value = d;
    return true;
}

void addPresetMenuHead (juce::PopupMenu& menu, const juce::String& folder,
                        const std::function<void (juce::PopupMenu&)>& addFiles)
{
    if (folder.isNotEmpty())
    {
        juce::PopupMenu sub;
        addFiles (sub);
        menu.addSubMenu ("Preset", sub);
    }
    menu.addSeparator();
    menu.addItem (saveId, "Save");
    menu.addItem (saveAsId, "Save as...");
    menu.addSeparator();
    menu.addItem (openFolderId, "Open Preset Folder");
    menu.addItem (setFolderId, "Set Preset Folder");
    menu.addSeparator();
}
} // namespace vykfxpresets
