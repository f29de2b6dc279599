#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <filesystem>
#include <sys/resource.h>
#include <csignal>
#include "core/UntrustedXml.h"
#include "plugin/PluginProcessor.h"
#include "plugin/PresetManager.h"
#include "tests/TestServices.h"
#include "tools/HeadlessHost.h"
#include "tests/support/WaitUntil.h"
#include "tests/support/CpuTime.h"

namespace
{
using Proc = VykmarQuill2_freeAudioProcessor;

float param (Proc& p, const char* id)
{
    float v = -999.0f;
    p.params().getValueFromValueTree (v, p.params().paramProfile.indexOf (id));
    return v;
}

void set (Proc& p, const char* id, float v) { p.params().setValueToValueTree (p.params().paramProfile.indexOf (id), v); }

juce::MemoryBlock stateOf (Proc& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}

// A fresh folder under the test root for each test.
juce::File freshFolder (const juce::String& name)
{
    static int counter = 0;
    auto f = vyktest::TestServices::current().root.getChildFile ("presets-" + juce::String (++counter)).getChildFile (name);
    f.createDirectory();
    return f;
}

void touch (const juce::File& f)
{
    f.getParentDirectory().createDirectory();
    f.replaceWithText ("x");
}

// An archive with the given entries (name, text), built without our writer. Entries carry
// a date a zip can hold (its dates start in 1980). Each stream takes its block over: the
// framework copies an empty block with a null pointer.
juce::File makeZip (const juce::File& file, std::vector<std::pair<juce::String, juce::String>> entries)
{
    juce::ZipFile::Builder b;
    for (auto& [name, text] : entries)
        b.addEntry (new juce::MemoryInputStream (juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8())), 1, name,
                    juce::Time (2024, 0, 1, 12, 0));
    file.deleteFile();
    juce::FileOutputStream out (file);
    b.writeToStream (out, nullptr);
    return file;
}

// Every file under `folder` (hidden ones too), by path, with its bytes.
std::map<juce::String, juce::MemoryBlock> filesIn (const juce::File& folder)
{
    std::map<juce::String, juce::MemoryBlock> files;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*"))
        f.loadFileAsData (files[f.getFullPathName()]);
    return files;
}

struct Presets : ::testing::Test
{
    void SetUp() override
    {
        folder = freshFolder ("VYK-Marquill2_free");
        p.settings().presetLocationValue = folder.getFullPathName();
    }

    Proc p;
    VykPresetManager manager { p };
    juce::File folder;
    juce::Component owner; // stands for the editor that opens the dialogs
};
} // namespace

TEST (PresetArchive, WrittenArchiveHoldsExactlyOneReadableEntry)
{
    const auto dir = freshFolder ("w");
    const auto zip = dir.getChildFile ("Bass.zip");
    const juce::String text = juce::XmlElement ("VYKMARQUILL2FREE").toString();
    ASSERT_TRUE (VykPresetArchive::write (zip, "Bass.vykpreset", text));
    ASSERT_TRUE (VykPresetArchive::write (zip, "Bass.vykpreset", text)); // replaced, not appended

    juce::ZipFile z (zip);
    ASSERT_EQ (z.getNumEntries(), 1);
    EXPECT_EQ (z.getEntry (0)->filename, "Bass.vykpreset");
    std::unique_ptr<juce::InputStream> in (z.createStreamForEntry (0));
    EXPECT_EQ (in->readEntireStreamAsString(), text);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    // Only the archive is left in the folder (no entry file, no temporary sibling).
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // A general zip tool reads it too.
    juce::ChildProcess unzip;
    if (unzip.start (juce::StringArray { "unzip", "-l", zip.getFullPathName() }))
    {
        const auto listing = unzip.readAllProcessOutput();
        EXPECT_EQ (unzip.getExitCode(), 0u) << listing;
        EXPECT_TRUE (listing.contains ("Bass.vykpreset"));
        EXPECT_TRUE (listing.contains ("1 file"));
    }
}

TEST (PresetArchive, SaveAsNamesFollowTheChosenFile)
{
    struct Case
    {
        const char* chosen;
        const char* entry;
        const char* archive;
        const char* name;
    };
    const Case cases[] = {
        { "Bass", "Bass.vykpreset", "Bass.zip", "Bass" },
        { "Bass.zip", "Bass.vykpreset", "Bass.zip", "Bass" },
        { "Lead.VYKPRESET", "Lead.VYKPRESET", "Lead.zip", "Lead" },
        { "Pad.txt", "Pad.txt.vykpreset", "Pad.txt.zip", "Pad.txt" },
        { "Keys.ZIP", "Keys.ZIP.vykpreset", "Keys.ZIP.zip", "Keys.ZIP" }, // the extension test keeps case
    };
    const juce::File dir ("/tmp/names");
    for (const auto& c : cases)
    {
        const auto entry = VykPresetArchive::entryFileForChosen (dir.getChildFile (c.chosen));
        EXPECT_EQ (entry.getFileName(), c.entry) << c.chosen;
        EXPECT_EQ (VykPresetArchive::archiveForEntry (entry).getFileName(), c.archive) << c.chosen;
        EXPECT_EQ (VykPresetArchive::presetNameOf (entry), c.name) << c.chosen;
    }
}

TEST_F (Presets, BrokenOrForeignArchivesLoadNothing)
{
    set (p, "seq_velo", 0.3f);
    p.settings().presetNameValue = "Mine";
    const auto before = stateOf (p);
    const auto good = p.getXmlStateForSaveingPreset().toString();

    // Built in one piece: appending to a string grows it to the exact size each time,
    // so 100000 appends copy gigabytes.
    const auto nested = "<VYKMARQUILL2FREE>" + juce::String::repeatedString ("<a>", 100000);
    const juce::String entityBomb = "<?xml version=\"1.0\"?><!DOCTYPE VYKMARQUILL2FREE [<!ENTITY a \"aaaaaaaaaa\">"
                                    "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><VYKMARQUILL2FREE presetName=\"&b;\"/>";

    struct Case
    {
        const char* what;
        std::function<juce::File (const juce::File&)> make;
    };
    const Case cases[] = {
        { "missing", [] (const juce::File& f)
          { return f; } },
        { "empty file", [] (const juce::File& f)
          { f.replaceWithText ({}); return f; } },
        { "not a zip", [] (const juce::File& f)
          { f.replaceWithText ("PK\x03\x04 garbage that is no archive"); return f; } },
        { "no entries", [] (const juce::File& f)
          { return makeZip (f, {}); } },
        { "not XML", [] (const juce::File& f)
          { return makeZip (f, { { "a.vykpreset", "just some text" } }); } },
        { "empty entry", [] (const juce::File& f)
          { return makeZip (f, { { "a.vykpreset", "" } }); } },
        { "foreign XML", [] (const juce::File& f)
          { return makeZip (f, { { "a.vykpreset", "<OTHERPLUGIN volume=\"1\"><settings/></OTHERPLUGIN>" } }); } },
        { "our tag in other letter case around foreign XML", [] (const juce::File& f)
          { return makeZip (f, { { "a.vykpreset", "<VykMarquill2Free volume=\"1\"/>" } }); } },
        { "entry up the tree", [&] (const juce::File& f)
          { return makeZip (f, { { "../a.vykpreset", good } }); } },
        { "entry deep up the tree", [&] (const juce::File& f)
          { return makeZip (f, { { "x/../../a.vykpreset", good } }); } },
        { "absolute entry", [&] (const juce::File& f)
          { return makeZip (f, { { "/tmp/a.vykpreset", good } }); } },
        { "backslash entry", [&] (const juce::File& f)
          { return makeZip (f, { { "..\\a.vykpreset", good } }); } },
        { "entry name that is not UTF-8", [&] (const juce::File& f)
          {
              makeZip (f, { { "qzqz.vykpreset", good } });
              juce::MemoryBlock bytes;
              f.loadFileAsData (bytes);
              // Both headers' copies of the name start with a byte that starts no UTF-8 text.
              auto* b = static_cast<char*> (bytes.getData());
              for (size_t i = 0; i + 4 <= bytes.getSize(); ++i)
                  if (std::memcmp (b + i, "qzqz", 4) == 0)
                      b[i] = (char) 0xff;
              f.replaceWithData (bytes.getData(), bytes.getSize());
              return f; } },
        { "entity expansion", [&] (const juce::File& f)
          { return makeZip (f, { { "a.vykpreset", entityBomb } }); } },
        { "deep nesting", [&] (const juce::File& f)
          { return makeZip (f, { { "a.vykpreset", nested } }); } },
        { "oversized file", [] (const juce::File& f)
          {
              f.replaceWithText ("PK");
              std::filesystem::resize_file (f.getFullPathName().toStdString(), (std::uintmax_t) VykPresetArchive::maxArchiveBytes + 1);
              return f; } },
        { "oversized entry", [] (const juce::File& f)
          { return makeZip (f, { { "a.vykpreset", juce::String::repeatedString (" ", (int) VykPresetArchive::maxEntryBytes + 10) } }); } },
        // Each of our thousands of parameters looked for along hundreds of thousands of
        // attributes took two minutes, and building them all a second; the processor
        // time is checked below.
        { "foreign XML with 480000 attributes", [] (const juce::File& f)
          {
              std::string text = "<OTHERPLUGIN";
              for (int i = 0; text.size() < 8000000; ++i)
                  text += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
              return makeZip (f, { { "a.vykpreset", juce::String (text + "/>") } }); } },
    };

    // Picked from the preset menu, a refused file does not become the current preset
    // either: Save would write over it.
    const auto current = folder.getChildFile ("Mine.zip").getFullPathName();
    p.settings().presetFilePath = current;
    for (const auto& c : cases)
    {
        const auto file = c.make (folder.getChildFile ("bad.zip"));
        const auto start = vyktest::threadCpuMs();
        EXPECT_FALSE (manager.loadArchive (file)) << c.what;
        EXPECT_LT (vyktest::threadCpuMs() - start, 1000.0 * vyktest::cpuBoundScale) << c.what;
        EXPECT_EQ (stateOf (p), before) << c.what;
        EXPECT_EQ (p.settings().presetNameValue.toString(), "Mine") << c.what;
        VykPresetFolder list;
        list.build (folder, current);
        // The menu offers every file by its name, except one that is not there or larger
        // than any archive it takes.
        const int id = list.getFiles().indexOf (file.getFullPathName()) + 1;
        EXPECT_EQ (id > 0, file.existsAsFile() && file.getSize() <= VykPresetArchive::maxArchiveBytes) << c.what;
        if (id > 0)
        {
            EXPECT_FALSE (manager.loadListed (id, list)) << c.what;
        }
        EXPECT_EQ (p.settings().presetFilePath, current) << c.what;
        file.deleteFile();
    }
}

// A preset, a host's state and an element handed to the loader are told apart from other
// programs' data by one rule: the tag is not required (in any letter case), our parameters
// or trees are; our tag alone counts as ours. A byte-order mark or white space before the
// text is read past by each of them.
TEST_F (Presets, EveryReaderTakesAStateByOneRule)
{
    struct Case
    {
        const char* xml;
        bool loads;
    };
    const Case cases[] = {
        { "<VYKMARQUILL2FREE seq_velo=\"0.9\"/>", true },
        { "<VykMarquill2Free seq_velo=\"0.9\"/>", true },
        { "<OTHER seq_velo=\"0.9\"/>", true },
        { "<OTHER><midifx midifx_order=\"MIDIFX:20\"/></OTHER>", true },
        { "<VYKMARQUILL2FREE/>", true },
        { "<VykMarquill2Free volume=\"1\"/>", false },
        { "<OTHER><MIDIFX midifx_order=\"MIDIFX:20\"/><SeqCtrl_snapshot/></OTHER>", false },
        { "<OTHER volume=\"0.9\"/>", false },
        { "\xef\xbb\xbf<VYKMARQUILL2FREE seq_velo=\"0.9\"/>", true },
        { "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VYKMARQUILL2FREE seq_velo=\"0.9\"/>", true },
        { "\n\t <?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<OTHER seq_velo=\"0.9\"/>", true },
        { "\xef\xbb\xbf\r\n<OTHER volume=\"0.9\"/>", false },
    };
    const auto archive = folder.getChildFile ("case.zip");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        const auto text = juce::String::fromUTF8 (c.xml);
        auto element = vyk::parseUntrustedXml (text);
        ASSERT_NE (element, nullptr);
        // The blob holds the text as it is, as a host hands back what it was given.
        juce::MemoryOutputStream blob;
        blob.writeInt (0x21324356);
        blob.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        blob << text;
        blob.writeByte (0);
        makeZip (archive, { { "a.vykpreset", text } });

        const std::pair<const char*, std::function<bool()>> readers[] = {
            { "preset", [&]
              { return manager.loadArchive (archive); } },
            { "host state", [&]
              { return p.restoreState (blob.getData(), (int) blob.getDataSize()); } },
            { "loader", [&]
              { return p.loadStateFromXML (element.get()); } },
        };
        for (const auto& [reader, read] : readers)
        {
            set (p, "seq_velo", 0.3f);
            EXPECT_EQ (read(), c.loads) << reader;
            EXPECT_EQ (param (p, "seq_velo") != 0.3f, c.loads) << reader;
        }
    }
}

TEST_F (Presets, ValuesInAPresetAreLimitedLikeAStateLoad)
{
    auto xml = p.getXmlStateForSaveingPreset();
    xml.setAttribute ("seq_velo", "nan");
    xml.setAttribute ("seq_clock", "1e30");
    xml.setAttribute ("fx_tp", "-1e30");
    xml.setAttribute ("mod_macro1", "inf");
    makeZip (folder.getChildFile ("wild.zip"), { { "wild.vykpreset", xml.toString() } });

    ASSERT_TRUE (manager.loadArchive (folder.getChildFile ("wild.zip")));
    for (int i = 0; i < p.params().getNumParams(); ++i)
    {
        float v = 0.0f;
        p.params().getValueFromValueTree (v, i);
        const auto range = p.params().getParameterAt (i)->getNormalisableRange();
        ASSERT_TRUE (std::isfinite (v)) << p.params().paramIDList[i];
        ASSERT_GE (v, range.start) << p.params().paramIDList[i];
        ASSERT_LE (v, range.end) << p.params().paramIDList[i];
    }
    const auto clockRange = p.params().getParameterAt (p.params().paramProfile.indexOf ("seq_clock"))->getNormalisableRange();
    EXPECT_FLOAT_EQ (param (p, "seq_clock"), clockRange.end);
}

TEST_F (Presets, SaveListArrowsLoadDropAndInitialise)
{
    // Nothing to save over yet: the caller asks for a name.
    EXPECT_FALSE (manager.saveCurrent());

    auto& services = vyktest::TestServices::current();
    set (p, "seq_velo", 0.25f);
    p.params().uiStateTree.setProperty ("modsnapwndw", 1, nullptr);
    services.nextChosenFile = folder.getChildFile ("A.zip");
    bool saved = false;
    manager.chooseAndSaveAs (owner, [&] (bool ok)
                             { saved = ok; });
    ASSERT_TRUE (saved);
    EXPECT_EQ (p.settings().presetNameValue.toString(), "A");
    EXPECT_EQ (p.settings().presetFilePath, folder.getChildFile ("A.zip").getFullPathName());
    EXPECT_EQ (p.settings().lastPresetSaveFolder, folder.getFullPathName());
    EXPECT_FALSE (folder.getChildFile ("A.vykpreset").exists());
    const auto stateA = stateOf (p);

    set (p, "seq_velo", 0.75f);
    set (p, "fx_tp", 3.0f);
    services.nextChosenFile = folder.getChildFile ("B");
    manager.chooseAndSaveAs (owner);
    EXPECT_EQ (p.settings().presetNameValue.toString(), "B");
    const auto stateB = stateOf (p);

    // Save over the current preset (B) after a change: still one archive with one entry.
    set (p, "seq_velo", 0.5f);
    ASSERT_TRUE (manager.saveCurrent());
    EXPECT_EQ (juce::ZipFile (folder.getChildFile ("B.zip")).getNumEntries(), 1);
    EXPECT_FALSE (folder.getChildFile ("B.vykpreset").exists());
    const auto stateB2 = stateOf (p);
    EXPECT_NE (stateB2, stateB);

    VykPresetFolder list;
    list.build (folder, p.settings().presetFilePath);
    ASSERT_EQ (list.getFiles().size(), 2);
    EXPECT_TRUE (list.getFiles()[1].endsWith ("B.zip"));

    // Next from the last wraps to the first, and loading restores A exactly.
    const int next = VykPresetFolder::arrowTarget (true, p.settings().presetFilePath, list.getFiles());
    ASSERT_EQ (next, 1);
    ASSERT_TRUE (manager.loadListed (next, list));
    EXPECT_EQ (p.settings().presetFilePath, folder.getChildFile ("A.zip").getFullPathName());
    EXPECT_EQ (p.settings().presetNameValue.toString(), "A");
    EXPECT_EQ (stateOf (p), stateA);

    // A dropped archive loads and becomes the current preset.
    ASSERT_TRUE (manager.loadArchive (folder.getChildFile ("B.zip")));
    EXPECT_EQ (stateOf (p), stateB2);
    EXPECT_EQ (p.settings().presetNameValue.toString(), "B");
    EXPECT_EQ (p.settings().presetFilePath, folder.getChildFile ("B.zip").getFullPathName());

    // Initialise: defaults, "init*", and no current preset (Save asks for a name).
    manager.initialise();
    EXPECT_FLOAT_EQ (param (p, "seq_velo"), p.params().paramProfile.getDefVal (p.params().paramProfile.indexOf ("seq_velo")));
    EXPECT_FLOAT_EQ (param (p, "fx_tp"), p.params().paramProfile.getDefVal (p.params().paramProfile.indexOf ("fx_tp")));
    EXPECT_EQ (p.settings().presetNameValue.toString(), "init*");
    EXPECT_TRUE (p.settings().presetFilePath.isEmpty());
    EXPECT_FALSE (manager.saveCurrent());
}

// Save writes over the preset file loaded last (from the menu, the arrows or a drop) and
// over no other: after a host's state or a state file there is none, and Save asks for a
// name even when the state carries a preset's name. A refused drop changes nothing. Each
// case starts from preset A loaded from the menu and edited; every file keeps its bytes
// except the one Save writes, which then holds the state the editor showed.
TEST_F (Presets, SaveWritesOnlyThePresetLoadedLast)
{
    auto& services = vyktest::TestServices::current();
    for (auto [name, velo] : { std::pair { "A", 0.1f }, { "X", 0.2f } })
    {
        set (p, "seq_velo", velo);
        services.nextChosenFile = folder.getChildFile (name);
        manager.chooseAndSaveAs (owner);
    }
    // A copy of X under another name still holds the name "X".
    ASSERT_TRUE (folder.getChildFile ("X.zip").copyFileTo (folder.getChildFile ("Renamed.zip")));
    const auto refused = makeZip (folder.getChildFile ("refused.zip"), { { "refused.vykpreset", "<OTHERPLUGIN volume=\"1\"/>" } });
    // A state made while A was loaded, as a host's undo or preset browser brings back.
    set (p, "seq_velo", 0.3f);
    p.cancelTweakMark();
    p.settings().presetNameValue = "A";
    const auto hostState = stateOf (p);
    const auto stateFile = p.getXmlStateForSaveingPreset().toString();

    struct Case
    {
        const char* what;
        std::function<bool()> load;
        bool loads;
        float velo; // seq_velo after the load
        const char* current; // the archive Save writes, or nullptr: Save asks for a name
        const char* shown; // the name after the load
    };
    const Case cases[] = {
        { "drop", [&]
          { return manager.loadArchive (folder.getChildFile ("X.zip")); },
          true, 0.2f, "X.zip", "X" },
        { "drop of a renamed file", [&]
          { return manager.loadArchive (folder.getChildFile ("Renamed.zip")); },
          true, 0.2f, "Renamed.zip", "Renamed" },
        { "refused drop", [&]
          { return manager.loadArchive (refused); },
          false, 0.9f, "A.zip", nullptr },
        { "host state", [&]
          { return p.restoreState (hostState.getData(), (int) hostState.getSize()); },
          true, 0.3f, nullptr, "A" },
        { "state file", [&]
          { auto xml = vyk::parseUntrustedXml (stateFile); return p.restoreState (xml.get()); },
          true, 0.3f, nullptr, "A" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VykPresetFolder list;
        list.build (folder, p.settings().presetFilePath);
        ASSERT_TRUE (manager.loadListed (list.getFiles().indexOf (folder.getChildFile ("A.zip").getFullPathName()) + 1, list));
        set (p, "seq_velo", 0.9f);
        const auto before = filesIn (folder);

        EXPECT_EQ (c.load(), c.loads);
        EXPECT_FLOAT_EQ (param (p, "seq_velo"), c.velo);
        const auto written = c.current != nullptr ? folder.getChildFile (c.current) : juce::File();
        EXPECT_EQ (p.settings().presetFilePath, c.current != nullptr ? written.getFullPathName() : juce::String());
        if (c.shown != nullptr)
        {
            EXPECT_EQ (p.settings().presetNameValue.toString(), juce::String (c.shown));
        }

        EXPECT_EQ (manager.saveCurrent(), c.current != nullptr);
        const auto after = filesIn (folder);
        ASSERT_EQ (after.size(), before.size()); // nothing added, nothing left behind
        for (const auto& [path, bytes] : before)
            if (juce::File (path) != written)
            {
                EXPECT_TRUE (after.count (path) == 1 && after.at (path) == bytes) << path;
            }
        if (c.current != nullptr)
        {
            auto saved = VykPresetArchive::read (written);
            ASSERT_NE (saved, nullptr);
            EXPECT_NEAR (saved->getDoubleAttribute ("seq_velo"), c.velo, 1.0e-6);
            EXPECT_EQ (saved->getStringAttribute ("presetName"), written.getFileNameWithoutExtension());
        }
    }
}

TEST_F (Presets, NameMarkersAfterLoadInitialiseAndTweak)
{
    vyktest::TestServices::current().nextChosenFile = folder.getChildFile ("Warm");
    manager.chooseAndSaveAs (owner);
    ASSERT_EQ (p.settings().presetNameValue.toString(), "Warm");

    auto waitForName = [&] (const juce::String& expected)
    {
        for (int i = 0; i < 40 && p.settings().presetNameValue.toString() != expected; ++i)
            vykhost::pumpMessages (50);
        return p.settings().presetNameValue.toString();
    };

    set (p, "seq_velo", 0.9f);
    EXPECT_EQ (waitForName ("Warm*"), "Warm*");

    ASSERT_TRUE (manager.loadArchive (folder.getChildFile ("Warm.zip")));
    EXPECT_EQ (p.settings().presetNameValue.toString(), "Warm");
    vykhost::pumpMessages (400); // a load is no edit
    EXPECT_EQ (p.settings().presetNameValue.toString(), "Warm");

    manager.initialise();
    vyktest::waitUntil ([&]
                        { return p.settings().presetNameValue.toString() == ("init*"); });
    EXPECT_EQ (p.settings().presetNameValue.toString(), "init*");
}

// The dialog itself asks only about the file the user named; a name that ends up as an
// existing archive once ".vykpreset" and ".zip" are put on it is asked about too, and
// the old archive stays until the answer is "Overwrite". "Cancel" offers the dialog
// again on the typed name.
TEST_F (Presets, SaveAsOverAnExistingArchiveAsksFirst)
{
    struct Case
    {
        const char* typed;
        bool asks; // false: nothing is replaced, or the dialog has asked already
    };
    const Case cases[] = {
        { "Keep", true },
        { "Keep.vykpreset", true },
        { "Keep.VYKPRESET", true },
        { "Keep.zip", false },
        { "Other", false },
    };
    auto& services = vyktest::TestServices::current();
    const auto archive = folder.getChildFile ("Keep.zip");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        ASSERT_TRUE (archive.replaceWithText ("the old preset"));
        folder.getChildFile ("Other.zip").deleteFile();
        services.overwriteQuestions.clear();
        services.chooserStarts.clear();
        services.answerOverwriteAtOnce = false;
        const auto typed = folder.getChildFile (c.typed);
        int saves = 0;

        for (bool overwrite : { false, true })
        {
            services.nextChosenFile = typed;
            manager.chooseAndSaveAs (owner, [&] (bool ok)
                                     { saves += ok ? 1 : 0; });
            if (! c.asks)
            {
                EXPECT_TRUE (services.overwriteQuestions.isEmpty()) << services.overwriteQuestions.joinIntoString ("|");
                EXPECT_EQ (saves, 1);
                break;
            }
            ASSERT_EQ (services.overwriteQuestions, juce::StringArray (archive.getFullPathName()));
            ASSERT_TRUE (services.pendingOverwriteAnswer != nullptr);
            EXPECT_EQ (archive.loadFileAsString(), "the old preset") << "replaced before the answer";
            EXPECT_EQ (saves, 0);

            services.nextChosenFile = juce::File(); // the dialog offered again is cancelled
            auto answer = std::move (services.pendingOverwriteAnswer);
            answer (overwrite);
            services.overwriteQuestions.clear();
            if (! overwrite)
            {
                EXPECT_EQ (archive.loadFileAsString(), "the old preset");
                EXPECT_EQ (saves, 0);
                ASSERT_EQ (services.chooserStarts.size(), 2);
                EXPECT_EQ (services.chooserStarts[1], typed);
            }
            else
            {
                EXPECT_EQ (saves, 1);
                EXPECT_NE (VykPresetArchive::read (archive), nullptr) << "not replaced after Overwrite";
            }
        }
    }
    services.answerOverwriteAtOnce = true;
}

TEST_F (Presets, FailedOverwriteKeepsTheOldArchive)
{
    vyktest::TestServices::current().nextChosenFile = folder.getChildFile ("Keep");
    manager.chooseAndSaveAs (owner);
    const auto archive = folder.getChildFile ("Keep.zip");
    juce::MemoryBlock oldBytes;
    ASSERT_TRUE (archive.loadFileAsData (oldBytes));
    ASSERT_GT (oldBytes.getSize(), 1000u);

    set (p, "seq_velo", 0.1f);
    p.settings().presetNameValue = "Keep*";

    // Writes beyond 1000 bytes fail, as on a full disk (the test runs as any user).
    rlimit old {};
    getrlimit (RLIMIT_FSIZE, &old);
    auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 1000;
    setrlimit (RLIMIT_FSIZE, &small);
    const bool ok = manager.saveCurrent();
    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, previousHandler);

    EXPECT_FALSE (ok);
    juce::MemoryBlock nowBytes;
    ASSERT_TRUE (archive.loadFileAsData (nowBytes));
    EXPECT_EQ (nowBytes, oldBytes);
    EXPECT_EQ (p.settings().presetNameValue.toString(), "Keep*"); // not shown as saved
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1); // no temporary left
}

TEST_F (Presets, ChooserResultAfterTheOwnerIsGoneDoesNothing)
{
    struct DeferredChooser : vyktest::TestServices
    {
        void chooseFile (juce::Component&, const juce::String& title, const juce::File& start, const juce::String&, bool save, bool,
                         std::function<void (const juce::File&)> cb) override
        {
            lastTitle = title;
            lastStart = start;
            wasSave = save;
            pending = std::move (cb);
        }
        std::function<void (const juce::File&)> pending;
        juce::String lastTitle;
        juce::File lastStart;
        bool wasSave = false;
    } deferred;

    auto& previous = VykPlatformServices::get();
    VykPlatformServices::setInstance (&deferred);
    {
        auto m = std::make_unique<VykPresetManager> (p);
        m->chooseAndSaveAs (owner);
        EXPECT_EQ (deferred.lastTitle, "Save preset as...");
        EXPECT_EQ (deferred.lastStart, folder); // no save-as yet: the preset folder
        EXPECT_TRUE (deferred.wasSave);
        m.reset();
        deferred.pending (folder.getChildFile ("Late"));
        EXPECT_FALSE (folder.getChildFile ("Late.zip").exists());

        // Cancelled: nothing happens.
        VykPresetManager m2 (p);
        m2.chooseAndSaveAs (owner, [] (bool)
                            { ADD_FAILURE() << "no result for a cancelled chooser"; });
        deferred.pending (juce::File());
    }
    VykPlatformServices::setInstance (&previous);
}

TEST_F (Presets, OpenPresetFolderOnlyWhenItExists)
{
    auto& services = vyktest::TestServices::current();
    services.openedFolders.clear();

    EXPECT_TRUE (manager.openPresetFolder());
    EXPECT_EQ (services.openedFolders, juce::StringArray { folder.getFullPathName() });

    for (const auto& text : { folder.getChildFile ("missing").getFullPathName(), juce::String(),
                              juce::String ("relative/path"), folder.getChildFile ("file.zip").getFullPathName() })
    {
        if (text.endsWith ("file.zip"))
            touch (juce::File (text));
        p.settings().presetLocationValue = text;
        EXPECT_FALSE (manager.openPresetFolder()) << text;
    }
    EXPECT_EQ (services.openedFolders.size(), 1);
}

//==============================================================================
namespace
{
// Texts and ids of a listed level, depth first, as "folder/" for sub-menus and
// "name=id" (+ "*" when ticked) for presets.
void flatten (const VykPresetFolderLevel& level, juce::StringArray& out, const juce::String& indent = {})
{
    for (const auto& sub : level.subFolders)
    {
        out.add (indent + sub.name + "/");
        flatten (sub, out, indent + "  ");
    }
    for (const auto& item : level.items)
        out.add (indent + item.text + "=" + juce::String (item.id) + (item.ticked ? "*" : ""));
}
} // namespace

TEST (PresetFolder, MenuOrderIdsAndTick)
{
    const auto root = freshFolder ("tree");
    for (auto name : { "B/y.zip", "B/X.zip", "a/inner/deep.zip", "a/m.zip", "Y.zip", "x.zip", "UP.ZIP",
                       ".hidden/h.zip", ".h.zip", "notes.txt", "a/inner/readme.vykpreset" })
        touch (root.getChildFile (name));
    root.getChildFile ("empty").createDirectory();

    VykPresetFolder list;
    juce::StringArray shown;
    flatten (list.build (root, root.getChildFile ("a/inner/deep.zip").getFullPathName()), shown);
    const juce::StringArray expected { "a/", "  inner/", "    deep=1*", "  m=2", "B/", "  X=3", "  y=4", "empty/",
                                       "UP=5", "x=6", "Y=7" };
    EXPECT_EQ (shown, expected) << shown.joinIntoString (" | ");
    EXPECT_TRUE (list.wasCurrentFound());
    EXPECT_EQ (list.getFileForId (2), root.getChildFile ("a/m.zip"));

    // A listed file that went away is skipped; ids outside the list give nothing.
    root.getChildFile ("a/m.zip").deleteFile();
    for (int id : { 2, 0, -1, 8, 100000001 })
        EXPECT_EQ (list.getFileForId (id), juce::File()) << id;

    // A missing folder lists nothing.
    EXPECT_TRUE (list.build (root.getChildFile ("missing"), {}).items.empty());
    EXPECT_EQ (list.getFiles().size(), 0);
}

TEST (PresetFolder, ArrowTargets)
{
    const juce::StringArray three { "/p/a.zip", "/p/b.zip", "/p/c.zip" };
    struct Case
    {
        const char* current;
        const juce::StringArray* list;
        int next, previous;
    };
    const juce::StringArray none;
    const Case cases[] = {
        { "", &three, 1, 3 }, // no current preset
        { "/p/a.zip", &three, 2, 3 }, // previous from the first wraps
        { "/p/b.zip", &three, 3, 1 },
        { "/p/c.zip", &three, 1, 2 }, // next from the last wraps
        { "/elsewhere/x.zip", &three, 1, 1 },
        { "", &none, 1, 0 }, // empty folder: nothing listed to load
        { "/p/a.zip", &none, 0, 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (VykPresetFolder::arrowTarget (true, c.current, *c.list), c.next) << c.current;
        EXPECT_EQ (VykPresetFolder::arrowTarget (false, c.current, *c.list), c.previous) << c.current;
    }
}

TEST (PresetFolder, LinkLoopsAndCrowdedFoldersListInBoundedTime)
{
    const auto root = freshFolder ("loops");
    touch (root.getChildFile ("a/one.zip"));
    touch (root.getChildFile ("top.zip"));
    std::error_code ec;
    std::filesystem::create_directory_symlink (root.getFullPathName().toStdString(),
                                               root.getChildFile ("a/back").getFullPathName().toStdString(), ec);
    ASSERT_FALSE (ec);
    std::filesystem::create_directory_symlink (root.getChildFile ("a").getFullPathName().toStdString(),
                                               root.getChildFile ("self").getFullPathName().toStdString(), ec);

    VykPresetFolder list;
    list.build (root, {});
    // Each folder is entered once: the presets appear once each.
    EXPECT_EQ (list.getFiles().size(), 2) << list.getFiles().joinIntoString (", ");

    const auto crowded = freshFolder ("crowded");
    for (int i = 0; i < VykPresetScan::maxFiles + 500; ++i)
        crowded.getChildFile ("p" + juce::String (i) + ".zip").create();
    list.build (crowded, {});
    EXPECT_EQ (list.getFiles().size(), VykPresetScan::maxFiles);
}

TEST_F (Presets, EditsJustBeforeASaveOrLoadDoNotMarkThePreset)
{
    vyktest::TestServices::current().nextChosenFile = folder.getChildFile ("Fresh");
    set (p, "seq_velo", 0.3f); // its mark would be due 300 ms from now
    manager.chooseAndSaveAs (owner);
    vykhost::pumpMessages (500);
    EXPECT_EQ (p.settings().presetNameValue.toString(), "Fresh");

    set (p, "seq_velo", 0.6f);
    ASSERT_TRUE (manager.loadArchive (folder.getChildFile ("Fresh.zip")));
    vykhost::pumpMessages (500);
    EXPECT_EQ (p.settings().presetNameValue.toString(), "Fresh");
}
