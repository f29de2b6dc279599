/*
 * Checks how the plug-in's settings travel from the settings file into a processor and back. A
 * test puts the file into some state, constructs a processor, and compares what settings() and the
 * processor's own key data then hold. The tests of saving go the other way: they change a setting
 * and look at the result through a plain juce::PropertiesFile or a second processor. The path is
 * shared by the tests, so the fixture clears it around each one, and the file has to be in place
 * before the processor is constructed.
 */
#include <gtest/gtest.h>
#include "plugin/PluginProcessor.h"
#include "tests/TestServices.h"
#include "tools/HeadlessHost.h"
#include <set>
#include <sys/stat.h>

namespace
{
juce::File settingsFile() { return PluginSettingState::getSettingsFile(); }

// Writes VALUE elements with name and val attributes under PROPERTIES, the layout
// juce::PropertiesFile reads. The whole file is replaced, so a key left out of the list is missing
// from it and its setting falls back to the default. Values are texts, which lets a test write
// "nan" or "abc" where a number belongs.
void writeSettings (std::initializer_list<std::pair<const char*, juce::String>> values)
{
    // On a first write the folder may not exist yet, and writing the file would then fail.
    settingsFile().getParentDirectory().createDirectory();
    juce::XmlElement root ("PROPERTIES");
    for (const auto& [key, val] : values)
    {
        auto* e = root.createNewChildElement ("VALUE");
        e->setAttribute ("name", key);
        e->setAttribute ("val", val);
    }
    // A fatal assertion needs a function returning void, and it leaves this helper only: the
    // calling test goes on with the failure recorded.
    ASSERT_TRUE (root.writeTo (settingsFile()));
}

// Deletes the file before a test, in case an aborted run left one, and after it. TearDown runs
// once the test body's processors are destroyed, so a file they saved is removed too. It does not
// touch the ".unreadable" file: a test that causes one deletes it itself.
struct Settings : ::testing::Test
{
    void SetUp() override { settingsFile().deleteFile(); }
    void TearDown() override { settingsFile().deleteFile(); }
};
} // namespace

TEST_F (Settings, FirstStartWithoutFile)
{
    VykmarQuill2_freeAudioProcessor p;
    const auto root = VykPlatformServices::get().getPresetRoot();
    EXPECT_EQ (p.settings().presetLocationValue.toString(), root.getChildFile ("VYK-Marquill2_free").getFullPathName());
    EXPECT_EQ (p.settings().lastWidthHeight, juce::Point<int> (1140, 650));
    EXPECT_EQ (p.settings().scaleFactor, 1.0f);
    EXPECT_TRUE (p.settings().resizeRightCorner);
    EXPECT_FALSE (p.settings().openGlOn);
    EXPECT_EQ (p.settings().colorMode, 1);
    EXPECT_EQ ((int) p.settings().midiMapTree["midimap_tp"], 60);
    EXPECT_EQ ((int) p.settings().midiMapTree["midimap_snap"], 36);
    EXPECT_EQ ((int) p.settings().midiMapTree["midimap_trig"], 48);
    EXPECT_EQ (p.settings().midiFxPresetFolders[PluginSettingState::rackPresetFolder], root.getChildFile ("VYK-MidiFX/Rack").getFullPathName());
    EXPECT_EQ (p.settings().mpePresetFolder, root.getChildFile ("VYK-Brask2").getFullPathName());
    // The defaults must also have reached the values the processor itself works with, not just the
    // map tree: tp 60, snap 36, trig 48.
    EXPECT_EQ (p.midiFxTranspData.keyBase.load(), 60);
    EXPECT_EQ (p.snapChainerData.snapKeyBase.load(), 36);
    EXPECT_EQ (p.midiTrigData.trigNote.load(), 48);
}

namespace
{
// A settings file of good XML that sets the scale to 2, padded with a value of another
// program's to `size` bytes.
std::string paddedSettings (size_t size)
{
    // The scale of 2 differs from the default of 1, so the scale a processor ends up with tells
    // whether this file was used.
    const std::string head = "<PROPERTIES><VALUE name=\"window_scalefactor\" val=\"2\"/><VALUE name=\"other\" val=\"";
    const std::string tail = "\"/></PROPERTIES>";
    // Head and tail take 95 bytes together, so a size of 100 gives five x's. The size must be at
    // least 95: the subtraction is unsigned and would wrap to a huge count below that.
    return head + std::string (size - head.size() - tail.size(), 'x') + tail;
}
} // namespace

TEST_F (Settings, HostileFileIsSetAsideAndTheDefaultsUsed)
{
    // The framework's parser would loop forever on the first and overflow the stack on
    // the second; the file is kept beside under another name for the user. Good XML far
    // larger than a settings file can be was kept and read by every instance and every
    // start (seconds at 8 MB): it is set aside unread.
    const std::string texts[] = {
        "<8 >88<?88<?>7  <?:'07A88<8A?!  <?:'08<?>7  ,8888> ",
        "<PROPERTIES>" + juce::String::repeatedString ("<a>", 50000).toStdString() + "</PROPERTIES>",
        "<PROPERTIES><VALUE name=\"window_scalefactor\" val=\"2\xf0"
        "abc\"/></PROPERTIES>",
        paddedSettings ((size_t) PluginSettingState::maxFileBytes + 1),
        paddedSettings (8 * 1024 * 1024),
    };
    const auto setAside = settingsFile().getSiblingFile (settingsFile().getFileName() + ".unreadable");
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text.size());
        // Removes the previous round's file, so that the one found below can only come from this
        // text.
        setAside.deleteFile();
        settingsFile().getParentDirectory().createDirectory();
        // The bytes go in raw: an XML writer could not produce these malformed texts.
        ASSERT_TRUE (settingsFile().replaceWithData (text.data(), text.size()));
        {
            // The inner scope destroys the processor before the files are checked, so anything
            // written on the way out would be noticed.
            VykmarQuill2_freeAudioProcessor p;
            EXPECT_EQ (p.settings().scaleFactor, 1.0f);
            EXPECT_EQ ((int) p.settings().midiMapTree["midimap_snap"], 36);
        }
        juce::MemoryBlock kept;
        ASSERT_TRUE (setAside.loadFileAsData (kept));
        // The set-aside file must hold the same bytes, neither repaired nor cut short.
        EXPECT_TRUE (kept == juce::MemoryBlock (text.data(), text.size()));
        // Nothing is left at the settings path: the file was moved, not copied, and no file of
        // defaults took its place.
        EXPECT_FALSE (settingsFile().exists());
    }
    setAside.deleteFile();

    // A good file stays where it is, up to the largest a settings file is read at.
    for (const auto& text : { std::string(), paddedSettings ((size_t) PluginSettingState::maxFileBytes) })
    {
        // The empty text stands for a small file written by the helper. The other one is exactly
        // maxFileBytes long, one byte less than the shortest padded file refused above, which pins
        // the limit from both sides.
        if (text.empty())
            writeSettings ({ { "window_scalefactor", "2" } });
        else
            ASSERT_TRUE (settingsFile().replaceWithData (text.data(), text.size()));
        VykmarQuill2_freeAudioProcessor p;
        EXPECT_EQ (p.settings().scaleFactor, 2.0f);
        EXPECT_FALSE (setAside.exists());
    }
}

// Something other than a regular file at the settings path (a named pipe, which would
// block the constructor in open(), a link to one, a folder) is neither opened nor
// replaced: the defaults apply.
TEST_F (Settings, OnlyARegularFileIsOpened)
{
    const auto path = settingsFile();
    const auto pipe = path.getSiblingFile ("pipe");
    // make puts the object at the settings path, and stillThere tells whether the same kind of
    // object is there after a processor has come and gone.
    struct Case
    {
        const char* name;
        std::function<bool()> make;
        std::function<bool()> stillThere;
    };
    auto isFifo = [] (const juce::File& f)
    {
        struct stat info;
        // lstat does not follow links, so a link to a pipe is not taken for a pipe. The link case
        // therefore checks the link and its target separately.
        return lstat (f.getFullPathName().toRawUTF8(), &info) == 0 && S_ISFIFO (info.st_mode);
    };
    const Case cases[] = {
        { "named pipe", [&]
          { return mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0; },
          [&]
          { return isFifo (path); } },
        { "link to a named pipe", [&]
          { return mkfifo (pipe.getFullPathName().toRawUTF8(), 0600) == 0 && pipe.createSymbolicLink (path, true); },
          [&]
          { return path.isSymbolicLink() && isFifo (pipe); } },
        { "folder", [&]
          { return path.createDirectory().wasOk(); },
          [&]
          { return path.isDirectory(); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        path.getParentDirectory().createDirectory();
        ASSERT_TRUE (c.make());
        {
            VykmarQuill2_freeAudioProcessor p;
            EXPECT_EQ (p.settings().scaleFactor, 1.0f);
            EXPECT_EQ ((int) p.settings().midiMapTree["midimap_snap"], 36);
            p.settings().setScaleFactor (2.0f); // would save the settings
        }
        // Checked after the processor is gone, so both the save asked for by the setter and its
        // destruction have had their chance to replace the object.
        EXPECT_TRUE (c.stillThere());
        // The path must be free again, since mkfifo fails on an existing name. Passing false keeps
        // the deletion from following a link, so the pipe behind it is deleted on its own below.
        path.deleteRecursively (false);
        pipe.deleteFile();
    }
}

TEST_F (Settings, ValuesReadFromTheFileAreChecked)
{
    struct Case
    {
        const char* scale;
        float expectedScale;
        const char* width;
        const char* height;
        juce::Point<int> size;
        const char* snapNote;
        int expectedSnap;
    };
    // A scale out of range is limited, 0.1 to 0.4 and 12 to 8, while "nan" gives the default of 1.
    // A size or note out of range is not limited but replaced by its default: width 99999 gives
    // 1140 x 650 although the height of 800 is usable, and note -3 gives 36, not 0.
    const Case cases[] = {
        { "0.1", 0.4f, "1140", "700", { 1140, 650 }, "24", 24 }, // only a new width replaces the size
        { "12", 8.0f, "1300", "800", { 1300, 800 }, "128", 128 }, // 128: unassigned
        { "2.5", 2.5f, "abc", "800", { 1140, 650 }, "-3", 36 }, // unusable size and note: defaults
        { "nan", 1.0f, "99999", "800", { 1140, 650 }, "x", 36 },
    };
    for (const auto& c : cases)
    {
        writeSettings ({ { "window_scalefactor", c.scale }, { "window_width", c.width }, { "window_height", c.height }, { "midimap_snap", c.snapNote }, { "colorMode", "2" } });
        VykmarQuill2_freeAudioProcessor p;
        SCOPED_TRACE (c.scale);
        EXPECT_FLOAT_EQ (p.settings().scaleFactor, c.expectedScale);
        EXPECT_EQ (p.settings().lastWidthHeight, c.size);
        EXPECT_EQ ((int) p.settings().midiMapTree["midimap_snap"], c.expectedSnap);
        // The processor's own key must follow the checked note, not the raw text from the file.
        EXPECT_EQ (p.snapChainerData.snapKeyBase.load(), c.expectedSnap);
        // 2 is not the default, so this shows that an unusable value does not cost the file its
        // good ones.
        EXPECT_EQ (p.settings().colorMode, 2);
    }
}

// Instances of a process share what they read from the file, yet each new instance sees
// the file as it is now: rewritten by another program since the last instance (at once,
// with the same length), removed, or made unreadable.
TEST_F (Settings, EachInstanceSeesTheFileAsItIsNow)
{
    // change alters the file the previous case left, so the cases depend on their order. The other
    // fields are what an instance made right afterwards must show.
    struct Case
    {
        const char* name;
        std::function<void()> change;
        int colorMode;
        float scale;
    };
    // Modes 2, 3 and 4 and scales 2.0, 1.5 and 2.5 have equally long texts, so the file's size
    // gives no hint of the first two changes. The last text lacks its closing tag: the result must
    // be the defaults, neither its colorMode of 2 nor values remembered from an earlier read.
    const Case cases[] = {
        { "rewritten, same length", []
          { writeSettings ({ { "colorMode", "3" }, { "window_scalefactor", "1.5" } }); },
          3, 1.5f },
        { "rewritten again at once", []
          { writeSettings ({ { "colorMode", "4" }, { "window_scalefactor", "2.5" } }); },
          4, 2.5f },
        { "removed", []
          { settingsFile().deleteFile(); },
          1, 1.0f },
        { "unreadable", []
          { settingsFile().replaceWithText ("<PROPERTIES><VALUE name=\"colorMode\" val=\"2\"/>"); },
          1, 1.0f },
    };
    writeSettings ({ { "colorMode", "2" }, { "window_scalefactor", "2.0" } });
    // Lives through all the cases, so an instance that read the first file is still there while
    // the others are made. Its own save is tested at the end.
    auto kept = std::make_unique<VykmarQuill2_freeAudioProcessor>();
    EXPECT_EQ (kept->settings().colorMode, 2);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.change();
        VykmarQuill2_freeAudioProcessor p;
        EXPECT_EQ (p.settings().colorMode, c.colorMode);
        EXPECT_FLOAT_EQ (p.settings().scaleFactor, c.scale);
    }
    // The unreadable case leaves this file behind, and the fixture does not remove it.
    settingsFile().getSiblingFile (settingsFile().getFileName() + ".unreadable").deleteFile();

    // A save by an instance made before the last read is seen by the next one.
    kept->settings().setScaleFactor (3.0f);
    VykmarQuill2_freeAudioProcessor next;
    // The last case ended with a scale of 1, so 3 can only come from the save made by the older
    // instance.
    EXPECT_FLOAT_EQ (next.settings().scaleFactor, 3.0f);
}

TEST_F (Settings, WritesAndReadsBack)
{
    {
        VykmarQuill2_freeAudioProcessor p;
        p.settings().setScaleFactor (1.5f);
        p.settings().setLastWidthHeight ({ 1400, 800 }); // never saves by itself
        juce::PropertiesFile check (settingsFile(), {});
        // The scale setter's save wrote the whole set of settings, including the width as it was
        // then. The width still being 1140 shows that the new size has not reached the file.
        EXPECT_EQ (check.getIntValue ("window_width"), 1140);
        // This setter does save, and takes the waiting size of 1400 x 800 along with it.
        p.settings().setRightCornerResizeState (false);
    }
    // Opened anew because a PropertiesFile holds what it read when it was constructed.
    juce::PropertiesFile check (settingsFile(), {});
    EXPECT_DOUBLE_EQ (check.getDoubleValue ("window_scalefactor"), 1.5);
    EXPECT_EQ (check.getIntValue ("window_width"), 1400);
    EXPECT_EQ (check.getIntValue ("window_height"), 800);
    // The fallback is true, so a missing key would fail here: false must really have been written.
    EXPECT_FALSE (check.getBoolValue ("resize_rightcorner", true));

    VykmarQuill2_freeAudioProcessor again;
    EXPECT_FLOAT_EQ (again.settings().scaleFactor, 1.5f);
    EXPECT_EQ (again.settings().lastWidthHeight, juce::Point<int> (1400, 800));
}

// The effect editors' preset folders: every unit type's, then the rack's, each under the
// key and in the default folder users' settings files and preset folders already have.
// A unit type added later needs a key and a folder of its own.
TEST_F (Settings, EffectPresetFoldersKeepTheirKeysAndFolders)
{
    struct Folder
    {
        int place;
        const char* key;
        const char* leaf;
    };
    // Keys and folder names are spelled out instead of taken from the plug-in, so renaming one
    // there fails the test. Key numbers run one ahead of the places: place 0 has the key ending in
    // 1.
    const Folder folders[] = {
        { 0, "presetLocation_midifx1", "Octave" },
        { 1, "presetLocation_midifx2", "Transpose" },
        { 2, "presetLocation_midifx3", "Harmonizer" },
        { 3, "presetLocation_midifx4", "Scale" },
        { 4, "presetLocation_midifx5", "Velocity" },
        { 5, "presetLocation_midifx6", "Note Chance" },
        { 6, "presetLocation_midifx7", "Note Echo" },
        { 7, "presetLocation_midifx8", "Midi Ctrl" },
        { 8, "presetLocation_midifx9", "Midi CC" },
        { PluginSettingState::rackPresetFolder, "presetLocation_midifx10", "Rack" },
    };
    const auto root = VykPlatformServices::get().getPresetRoot().getChildFile ("VYK-MidiFX");
    {
        VykmarQuill2_freeAudioProcessor p;
        for (const auto& f : folders)
        {
            SCOPED_TRACE (f.key);
            EXPECT_EQ (PluginSettingState::midiFxPresetFolderKey (f.place), f.key);
            EXPECT_EQ (p.settings().midiFxPresetFolders[f.place], root.getChildFile (f.leaf).getFullPathName());
        }
        // insert() reports false for a text already in the set. The loop runs over all the places,
        // not just the table's, so a new one that reuses a key or a default folder is caught.
        std::set<juce::String> keys, defaults;
        for (int k = 0; k < PluginSettingState::numMidiFxPresetFolders; ++k)
        {
            EXPECT_TRUE (keys.insert (PluginSettingState::midiFxPresetFolderKey (k)).second) << k;
            EXPECT_TRUE (defaults.insert (p.settings().midiFxPresetFolders[k]).second) << k;
            // Replaced only after its default was recorded above. Each place gets a text of its
            // own, so two places saved under swapped keys would show.
            p.settings().midiFxPresetFolders[k] = "/chosen/" + juce::String (k);
        }
        p.settings().updateAndSaveSettingFile();
    }

    juce::PropertiesFile saved (settingsFile(), {});
    VykmarQuill2_freeAudioProcessor again;
    for (int k = 0; k < PluginSettingState::numMidiFxPresetFolders; ++k)
    {
        EXPECT_EQ (saved.getValue (PluginSettingState::midiFxPresetFolderKey (k)), "/chosen/" + juce::String (k));
        EXPECT_EQ (again.settings().midiFxPresetFolders[k], "/chosen/" + juce::String (k));
    }
    // Looks the folders up by the literal keys, so the check does not rest on
    // midiFxPresetFolderKey(), which the loop above uses for reading.
    for (const auto& f : folders)
        EXPECT_EQ (saved.getValue (f.key), "/chosen/" + juce::String (f.place)) << f.key;
}

TEST_F (Settings, MapEditIsSavedAndActsAtOnce)
{
    VykmarQuill2_freeAudioProcessor p;
    // No message loop runs between this edit and the checks, so both the save and the new key have
    // to happen before setProperty() returns.
    p.settings().midiMapTree.setProperty ("midimap_snap", 24, nullptr);
    {
        juce::PropertiesFile check (settingsFile(), {});
        EXPECT_EQ (check.getIntValue ("midimap_snap"), 24);
    }
    EXPECT_EQ (p.snapChainerData.snapKeyBase.load(), 24);

    // Made while p is still alive: the saved file must be enough, without p being closed first.
    VykmarQuill2_freeAudioProcessor next;
    EXPECT_EQ (next.snapChainerData.snapKeyBase.load(), 24);
}

TEST_F (Settings, FolderChooser)
{
    auto& services = vyktest::TestServices::current();
    VykmarQuill2_freeAudioProcessor p;
    juce::Component owner;
    const auto folder = services.root.getChildFile ("chosen");
    // The folder has to exist to be accepted; the loop below shows that a missing one is turned
    // down.
    folder.createDirectory();

    // Stands in for the user's choice, so no dialog is needed.
    services.nextChosenFile = folder;
    p.settings().selectPresetFolderLocation (owner);
    EXPECT_EQ (p.settings().presetLocationValue.toString(), folder.getFullPathName());

    // An empty File, a folder that does not exist and a path that is no folder: after each, the
    // earlier choice must remain.
    for (auto bad : { juce::File(), services.root.getChildFile ("missing"), settingsFile() })
    {
        services.nextChosenFile = bad;
        p.settings().selectPresetFolderLocation (owner);
        EXPECT_EQ (p.settings().presetLocationValue.toString(), folder.getFullPathName());
    }
    // The services object is not this test's own, so the last bad choice must not stay in it.
    services.nextChosenFile = juce::File();
}

TEST_F (Settings, MidiLearnMenu)
{
    VykmarQuill2_freeAudioProcessor p;
    EXPECT_TRUE (p.settings().learnableIds().contains ("mod1_slfo_m2_r16"));
    EXPECT_TRUE (p.settings().learnableIds().contains ("mod1_plfo_wp8"));
    EXPECT_TRUE (p.settings().learnableIds().contains ("seq_mode")); // every host parameter can be learned
    EXPECT_FALSE (p.settings().learnableIds().contains ("nothing"));

    juce::Component parent, child;
    parent.setName ("mod1_lfo_rate");
    parent.addChildComponent (child);
    // The child has no name of its own, so the id has to come from its parent.
    EXPECT_EQ (p.settings().findLearnableId (&child), "mod1_lfo_rate");
    parent.setName ("nothing");
    // A name that is not among the learnable ids gives an empty result, not the name itself.
    EXPECT_TRUE (p.settings().findLearnableId (&child).isEmpty());

    const auto menu = p.settings().getMyMidiLearnMenu ("mod1_lfo_rate");
    juce::StringArray texts;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts.add (it.getItem().text);
    // The numbers count the items as the iterator visits them, so an item added further up would
    // shift them.
    EXPECT_EQ (texts[0], "Midi Learn");
    EXPECT_EQ (texts[1], "Midi UnLearn");
    EXPECT_EQ (texts[3], "Assigned CC: ---");
    // An id's position in the table is its CC number. Seven empty entries take 0 to 6, so the id
    // added next lands at 7.
    for (int cc = 0; cc < 7; ++cc)
        p.settings().ccAssignTable.add ({});
    p.settings().ccAssignTable.add ("mod1_lfo_rate");
    // The menu is built again because its texts are fixed when it is made: the first one still
    // says "---".
    const auto assigned = p.settings().getMyMidiLearnMenu ("mod1_lfo_rate");
    juce::PopupMenu::MenuItemIterator it (assigned);
    juce::String last;
    // Each pass overwrites the text, leaving the final item's, so the assigned CC must be the last
    // line of the menu.
    while (it.next())
        last = it.getItem().text;
    EXPECT_EQ (last, "Assigned CC: 7");
}
