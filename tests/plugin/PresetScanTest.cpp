/*
 * Builds real folder trees on disk, lets the preset scan walk them and compares the result with a
 * table of expected listings. Each case fills a fresh tree through its own function; the scan's
 * nested folders are then flattened to relative paths for an exact comparison, and their files are
 * counted. Cases that probe a limit create more entries than the scan takes and compare only the
 * count. At the end, starting points that are not folders must give an empty result.
 */
#include <gtest/gtest.h>
#include <functional>
#include "plugin/PresetScan.h"
#include "tests/support/SpecialFiles.h"

namespace
{
// A scratch folder that lives as long as one case. Everything a case makes must lie under root()
// or outside(), since only these two are removed afterwards.
struct Tree
{
    // Supplies only an unused path in the temp folder; the constructor below turns it into a
    // folder.
    juce::TemporaryFile dir { "scan" };
    const juce::File& root() const { return dir.getFile(); }

    Tree() { root().createDirectory(); }
    ~Tree()
    {
        // False means links are not followed: a case puts a link to "/" in the tree, and only the
        // link itself may be deleted, not what it leads to.
        root().deleteRecursively (false);
        outside().deleteRecursively (false);
    }
    // A folder beside the tree, outside it.
    juce::File outside() const { return root().getSiblingFile (root().getFileName() + "-outside"); }

    // Makes a one-byte file along with its missing parent folders, so touch ("Sub/x.zip") is also
    // how a case gets the folder "Sub".
    void touch (const juce::String& path) const
    {
        const auto f = root().getChildFile (path);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("x");
    }
    // A link at `path` to the folder `target` ("" for the top).
    bool link (const juce::String& target, const juce::String& path) const
    {
        const auto to = target.isEmpty() ? root() : root().getChildFile (target);
        // The call is made on the target and takes the link's path as its argument; true replaces
        // whatever is already at that path.
        return to.createSymbolicLink (root().getChildFile (path), true);
    }
};

// Folders as "path/" and files as "path", relative to the top, depth first, each folder's
// sub-folders before its files.
void describe (const VykPresetScan::Folder& folder, const juce::File& top, juce::StringArray& out)
{
    for (const auto& sub : folder.subFolders)
    {
        out.add (sub.folder.getRelativePathFrom (top) + "/");
        describe (sub, top, out);
    }
    for (const auto& f : folder.files)
        out.add (f.getRelativePathFrom (top));
}

// Adds up the files of a folder and of all folders below it.
int countFiles (const VykPresetScan::Folder& folder)
{
    int n = folder.files.size();
    for (const auto& sub : folder.subFolders)
        n += countFiles (sub);
    return n;
}

// The largest file the walks below list.
constexpr juce::int64 maxFileBytes = 64;

// Path of a chain of folders: nested (3) gives "d1/d2/d3", and nested (0) gives an empty string.
juce::String nested (int levels)
{
    juce::StringArray parts;
    for (int i = 1; i <= levels; ++i)
        parts.add ("d" + juce::String (i));
    return parts.joinIntoString ("/");
}
} // namespace

// What one walk lists: the kinds of entries it takes or leaves, the order, and where
// links, depth and the folder and file limits end it.
TEST (PresetScan, ListsRegularPresetFilesWithinItsLimits)
{
    struct Case
    {
        const char* what;
        // Fills the empty tree; false means an entry could not be made and ends the test before
        // the scan.
        std::function<bool (const Tree&)> make;
        juce::StringArray listed; // empty: check the count only
        int files;
    };
    const Case cases[] = {
        { "extension in any case, sorted by path ignoring case; hidden folders left out, hidden files kept",
          [] (const Tree& t)
          {
              // Four of the eight count: "c.zipx" and "notes.txt" have other extensions, "y.zip"
              // goes with its hidden folder, and "empty/x" is there only to create a folder
              // without presets.
              for (auto p : { "b.zip", "A.ZIP", "c.zipx", "notes.txt", ".h.zip", "Sub/x.zip", ".hid/y.zip", "empty/x" })
                  t.touch (p);
              return true;
          },
          { "empty/", "Sub/", "Sub/x.zip", ".h.zip", "A.ZIP", "b.zip" },
          4 },
        { "named pipes and links to devices are no presets; a folder named like one is a folder",
          [] (const Tree& t)
          {
              t.touch ("good.zip");
              return vyktest::makeNamedPipe (t.root().getChildFile ("pipe.zip"))
                     && vyktest::makeLinkToZero (t.root().getChildFile ("zero.zip"))
                     && t.root().getChildFile ("dir.zip").createDirectory().wasOk();
          },
          { "dir.zip/", "good.zip" },
          1 },
        { "files larger than a load reads are left out, also behind a link; a file at the limit is listed",
          [] (const Tree& t)
          {
              // One byte per character, so the two files hold 64 and 65 bytes, on either side of
              // the limit.
              t.root().getChildFile ("limit.zip").replaceWithText (juce::String::repeatedString ("x", (int) maxFileBytes));
              t.root().getChildFile ("over.zip").replaceWithText (juce::String::repeatedString ("x", (int) maxFileBytes + 1));
              return t.root().getChildFile ("over.zip").createSymbolicLink (t.root().getChildFile ("link.zip"), true);
          },
          { "limit.zip" },
          1 },
        { "a link back up the tree and a second way into a folder show empty",
          [] (const Tree& t)
          {
              t.touch ("a/one.zip");
              t.touch ("top.zip");
              // "a/back" leads to the top and "self" to "a". Both targets have been entered by the
              // time their links are reached, so "one.zip" and "top.zip" count once each.
              return t.link ("", "a/back") && t.link ("a", "self");
          },
          { "a/", "a/back/", "a/one.zip", "self/", "top.zip" },
          2 },
        // A link to "/" walked the file system until the entry limit, and folders that
        // sort after it were not listed.
        { "links that lead out of the folder: to a folder listed, not entered; to a file not listed",
          [] (const Tree& t)
          {
              t.touch ("a/one.zip");
              t.touch ("z/last.zip");
              const auto away = t.outside().getChildFile ("away.zip");
              away.getParentDirectory().createDirectory();
              away.replaceWithText ("x");
              // Of the four links, only "inside.zip" leads to a file within the tree, so it is
              // listed as a third preset beside the two real ones.
              return juce::File ("/").createSymbolicLink (t.root().getChildFile ("fs"), true)
                     && t.outside().createSymbolicLink (t.root().getChildFile ("elsewhere"), true)
                     && away.createSymbolicLink (t.root().getChildFile ("away.zip"), true)
                     && t.root().getChildFile ("a/one.zip").createSymbolicLink (t.root().getChildFile ("inside.zip"), true);
          },
          { "a/", "a/one.zip", "elsewhere/", "fs/", "z/", "z/last.zip", "inside.zip" },
          3 },
        { "folders deeper than the depth limit are listed, not entered",
          [] (const Tree& t)
          {
              // Puts one preset in the top and one in each nested folder, maxDepth + 1 in all. The
              // deepest folder is not entered, which leaves maxDepth files.
              for (int level = 0; level <= VykPresetScan::maxDepth; ++level)
                  t.touch ((level > 0 ? nested (level) + "/" : juce::String()) + "p" + juce::String (level) + ".zip");
              return true;
          },
          {},
          VykPresetScan::maxDepth },
        { "files beyond the file limit are left out",
          [] (const Tree& t)
          {
              for (int i = 0; i < VykPresetScan::maxFiles + 20; ++i)
                  t.root().getChildFile ("p" + juce::String (i) + ".zip").create();
              return true;
          },
          {},
          VykPresetScan::maxFiles },
        { "folders beyond the folder limit are listed, not entered",
          [] (const Tree& t)
          {
              for (int i = 0; i < VykPresetScan::maxFolders + 20; ++i)
                  t.touch ("f" + juce::String (i) + "/p.zip");
              return true;
          },
          {},
          VykPresetScan::maxFolders - 1 }, // the top is one of the folders entered
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Declared inside the loop so that each case starts with an empty folder and its entries
        // are gone before the next one.
        Tree tree;
        ASSERT_TRUE (c.make (tree));
        const auto scanned = VykPresetScan::scan (tree.root(), ".zip", maxFileBytes);
        if (! c.listed.isEmpty())
        {
            juce::StringArray shown;
            describe (scanned, tree.root(), shown);
            EXPECT_EQ (shown, c.listed) << shown.joinIntoString (" | ");
        }
        // Checked for every case, also those that compare the full listing.
        EXPECT_EQ (countFiles (scanned), c.files);
    }

    // A missing folder, a file and no folder at all list nothing.
    Tree tree;
    tree.touch ("file.zip");
    for (const auto& top : { tree.root().getChildFile ("missing"), tree.root().getChildFile ("file.zip"), juce::File() })
    {
        const auto scanned = VykPresetScan::scan (top, ".zip", maxFileBytes);
        EXPECT_TRUE (scanned.files.isEmpty() && scanned.subFolders.empty()) << top.getFullPathName();
    }
}
