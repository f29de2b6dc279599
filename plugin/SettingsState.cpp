#include "plugin/SettingsState.h"
#include "plugin/PlatformServices.h"
#include "core/FileReading.h"
#include "core/UntrustedXml.h"
#include <mutex>
#include <sys/stat.h>

namespace
{
// The effect editors' preset folders in settings order (the unit types, then the rack):
// the number of the settings key and the default folder's leaf. Both are in users' files
// and folders: a new unit type goes before the rack with a number no folder has had
// (from 11 on), and the ones here keep theirs.
struct MidiFxFolder
{
    int keyNumber;
    const char* leaf;
};
constexpr MidiFxFolder midiFxFolders[] = {
    { 1, "Octave" },
    { 2, "Transpose" },
    { 3, "Harmonizer" },
    { 4, "Scale" },
    { 5, "Velocity" },
    { 6, "Note Chance" },
    { 7, "Note Echo" },
    { 8, "Midi Ctrl" },
    { 9, "Midi CC" },
    { 10, "Rack" },
};
static_assert (std::size (midiFxFolders) == PluginSettingState::numMidiFxPresetFolders,
               "one preset folder per effect unit type, then the rack's");

juce::PropertiesFile::Options settingsOptions()
{
    juce::PropertiesFile::Options o;
    o.applicationName = "VYK-Marquill2 free";
    o.filenameSuffix = "ini";
    o.folderName = "Vykora";
    o.osxLibrarySubFolder = "Application Support";
    o.commonToAllUsers = false;
    o.ignoreCaseOfKeyNames = false;
    o.storageFormat = juce::PropertiesFile::storeAsXML;
    o.millisecondsBeforeSaving = 3000;
    return o;
}

// Window sizes outside this range in the file are not usable sizes.
constexpr int minWindowSide = 100, maxWindowSide = 16384;

// Whether `file` is missing or a regular file (a symbolic link counts as its target).
// Opening a named pipe or a device for reading can block for good, so anything else at
// the settings path is never opened.
bool isMissingOrRegularFile (const juce::File& file)
{
    return vyk::isRegularFile (file) || ! file.exists();
}

// The properties file is read by the framework's XML parser: a file that fails the
// checks for outside XML text, or is far larger than a settings file can be, is moved
// aside (kept for the user) and the defaults apply.
void setAsideIfUnreadable (const juce::File& file)
{
    if (! vyk::isRegularFile (file) || file.getSize() == 0)
        return;
    juce::MemoryBlock text;
    if (vyk::readRegularFile (file, PluginSettingState::maxFileBytes, text).wasOk()
        && vyk::isAcceptableUntrustedXml (text.getData(), text.getSize()))
        return;
    const auto aside = file.getSiblingFile (file.getFileName() + ".unreadable");
    aside.deleteFile();
    if (! file.moveFileTo (aside))
        file.deleteFile();
}

// What tells one version of the settings file from another: its identity, size and
// times, to the nanosecond. Any write (a save replaces the file) changes at least one.
struct FileStamp
{
    bool exists = false;
    juce::uint64 device = 0, inode = 0;
    juce::int64 size = 0, modifiedNs = 0, changedNs = 0;

    bool operator== (const FileStamp& o) const noexcept
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
               && modifiedNs == o.modifiedNs && changedNs == o.changedNs;
    }
};

FileStamp stampOf (const juce::File& file)
{
    FileStamp st;
    struct stat info;
    if (stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return st;
    st.exists = true;
    st.device = (juce::uint64) info.st_dev;
    st.inode = (juce::uint64) info.st_ino;
    st.size = (juce::int64) info.st_size;
#if JUCE_MAC
    st.modifiedNs = (juce::int64) info.st_mtimespec.tv_sec * 1000000000 + info.st_mtimespec.tv_nsec;
    st.changedNs = (juce::int64) info.st_ctimespec.tv_sec * 1000000000 + info.st_ctimespec.tv_nsec;
#else
    st.modifiedNs = (juce::int64) info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
    st.changedNs = (juce::int64) info.st_ctim.tv_sec * 1000000000 + info.st_ctim.tv_nsec;
#endif
    return st;
}

// The settings as last read from the file, shared by the instances of the process: an
// instance reads the file again only when it changed since (another instance or program
// saved it). Any thread that makes an instance.
class SettingsFileCache
{
public:
    static SettingsFileCache& get()
    {
        static SettingsFileCache cache;
        return cache;
    }

    // The values in `file`, or none when something other than a regular file is there.
    juce::PropertySet read (const juce::File& file)
    {
        const std::lock_guard<std::mutex> held (lock);
        const auto path = file.getFullPathName();
        if (valid && path == cachedPath && stampOf (file) == stamp)
            return values;

        values = juce::PropertySet (false);
        if (isMissingOrRegularFile (file))
        {
            setAsideIfUnreadable (file);
            // Taken before the read: a write in between only makes the next instance read again.
            stamp = stampOf (file);
            juce::PropertiesFile reader (file, settingsOptions());
            const auto& all = reader.getAllProperties();
            for (int i = 0; i < all.size(); ++i)
                values.setValue (all.getAllKeys()[i], all.getAllValues()[i]);
        }
        else
        {
            stamp = stampOf (file);
        }
        cachedPath = path;
        valid = true;
        return values;
    }

    // This process wrote the file: the next instance reads it again.
    void forget()
    {
        const std::lock_guard<std::mutex> held (lock);
        valid = false;
    }

private:
    std::mutex lock;
    bool valid = false;
    juce::String cachedPath;
    FileStamp stamp;
    juce::PropertySet values { false };
};

// The default folder of whole-state presets below the preset root.
juce::File defaultStatePresetFolder (const juce::File& root)
{
    return root.getChildFile ("VYK-Marquill2_free");
}

// The default preset folders below the preset root: whole-state presets, step LFO,
// envelope, then the effect editors' folders in settings order.
juce::Array<juce::File> defaultPresetFolders()
{
    const auto root = VykPlatformServices::get().getPresetRoot();
    juce::Array<juce::File> folders { defaultStatePresetFolder (root), root.getChildFile ("VYK-Rillo3"),
                                      root.getChildFile ("VYK-Brask2") };
    for (int k = 0; k < PluginSettingState::numMidiFxPresetFolders; ++k)
        folders.add (PluginSettingState::defaultMidiFxPresetFolder (k));
    return folders;
}
} // namespace

juce::String PluginSettingState::midiFxPresetFolderKey (int folder)
{
    const auto& f = midiFxFolders[(size_t) juce::jlimit (0, numMidiFxPresetFolders - 1, folder)];
    return "presetLocation_midifx" + juce::String (f.keyNumber);
}

juce::File PluginSettingState::defaultMidiFxPresetFolder (int folder)
{
    const auto& f = midiFxFolders[(size_t) juce::jlimit (0, numMidiFxPresetFolders - 1, folder)];
    return VykPlatformServices::get().getPresetRoot().getChildFile ("VYK-MidiFX").getChildFile (f.leaf);
}

PluginSettingState::PluginSettingState()
{
    const auto defaults = defaultPresetFolders();
    for (int k = 0; k < numMidiFxPresetFolders; ++k)
        midiFxPresetFolders[k] = defaults[3 + k].getFullPathName();
    stepLfoPresetFolder = defaults[1].getFullPathName();
    mpePresetFolder = defaults[2].getFullPathName();

    midiMapTree.setProperty ("midimap_tp", 60, nullptr);
    midiMapTree.setProperty ("midimap_snap", 36, nullptr);
    midiMapTree.setProperty ("midimap_trig", 48, nullptr);
}

PluginSettingState::~PluginSettingState()
{
    if (settingsStore != nullptr)
        settingsStore->saveIfNeeded();
}

juce::File PluginSettingState::getSettingsFile()
{
    return VykPlatformServices::get().getSettingsFolder().getChildFile ("VYK-Marquill2 free.ini");
}

int PluginSettingState::readMapNote (const juce::var& stored, int def) const
{
    // Note numbers 0..127, or 128 for an unassigned key; anything else is not a note.
    const auto text = stored.toString().trim();
    if (text.isEmpty() || ! text.containsOnly ("-0123456789"))
        return def;
    const int v = text.getIntValue();
    return juce::isPositiveAndNotGreaterThan (v, 128) ? v : def;
}

void PluginSettingState::getSettingFile()
{
    // Something other than a regular file at the settings path is left alone: the
    // defaults apply and nothing is saved. The file is opened for writing only when
    // something is saved.
    const auto values = SettingsFileCache::get().read (getSettingsFile());
    const juce::PropertySet& s = values;

    presetLocationValue = s.containsKey ("presetLocation")
                              ? s.getValue ("presetLocation")
                              : defaultStatePresetFolder (VykPlatformServices::get().getPresetRoot()).getFullPathName();
    openGlOn = s.getBoolValue ("openglonoff", false);

    int width = s.getIntValue ("window_width", defaultWidthHeight.x);
    int height = s.getIntValue ("window_height", defaultWidthHeight.y);
    if (width < minWindowSide || width > maxWindowSide || height < minWindowSide || height > maxWindowSide)
    {
        width = defaultWidthHeight.x;
        height = defaultWidthHeight.y;
    }

    const double scale = s.getDoubleValue ("window_scalefactor", 1.0);
    scaleFactor = std::isfinite (scale) ? juce::jlimit (minScale, maxScale, (float) scale) : 1.0f;
    resizeRightCorner = s.getBoolValue ("resize_rightcorner", true);
    colorMode = s.getIntValue ("colorMode", 1);

    if (width != lastWidthHeight.x)
        lastWidthHeight = { width, height };

    midiMapTree.setProperty ("midimap_tp", readMapNote (s.getValue ("midimap_tp", "60"), 60), nullptr);
    midiMapTree.setProperty ("midimap_snap", readMapNote (s.getValue ("midimap_snap", "36"), 36), nullptr);
    midiMapTree.setProperty ("midimap_trig", readMapNote (s.getValue ("midimap_trig", "48"), 48), nullptr);

    stepLfoPresetFolder = s.getValue ("presetLocation_steplfo", stepLfoPresetFolder);
    mpePresetFolder = s.getValue ("presetLocation_mpe", mpePresetFolder);
    for (int k = 0; k < numMidiFxPresetFolders; ++k)
        midiFxPresetFolders[k] = s.getValue (midiFxPresetFolderKey (k), midiFxPresetFolders[k]);
}

void PluginSettingState::updateAndSaveSettingFile()
{
    if (settingsStore == nullptr)
    {
        const auto file = getSettingsFile();
        if (! isMissingOrRegularFile (file))
            return;
        setAsideIfUnreadable (file);
        settingsStore = std::make_unique<juce::PropertiesFile> (file, settingsOptions());
    }
    auto& s = *settingsStore;

    const auto size = lastWidthHeight.x > 0 ? lastWidthHeight : defaultWidthHeight;
    s.setValue ("presetLocation", presetLocationValue.toString());
    s.setValue ("openglonoff", openGlOn);
    s.setValue ("window_width", size.x);
    s.setValue ("window_height", size.y);
    s.setValue ("window_scalefactor", (double) juce::jlimit (minScale, maxScale, scaleFactor));
    s.setValue ("resize_rightcorner", resizeRightCorner);
    s.setValue ("colorMode", colorMode);
    s.setValue ("midimap_tp", readMapNote (midiMapTree["midimap_tp"], 60));
    s.setValue ("midimap_snap", readMapNote (midiMapTree["midimap_snap"], 36));
    s.setValue ("midimap_trig", readMapNote (midiMapTree["midimap_trig"], 48));
    s.setValue ("presetLocation_steplfo", stepLfoPresetFolder);
    s.setValue ("presetLocation_mpe", mpePresetFolder);
    for (int k = 0; k < numMidiFxPresetFolders; ++k)
        s.setValue (midiFxPresetFolderKey (k), midiFxPresetFolders[k]);

    s.saveIfNeeded();
    SettingsFileCache::get().forget();
}

void PluginSettingState::setLastWidthHeight (juce::Point<int> size)
{
    if (size.x != lastWidthHeight.x)
        lastWidthHeight = size;
}

void PluginSettingState::setScaleFactor (float factor)
{
    if (factor != scaleFactor && std::isfinite (factor))
    {
        scaleFactor = factor;
        updateAndSaveSettingFile();
    }
}

void PluginSettingState::setRightCornerResizeState (bool state)
{
    if (state != resizeRightCorner)
    {
        resizeRightCorner = state;
        updateAndSaveSettingFile();
    }
}

void PluginSettingState::selectPresetFolderLocation (juce::Component& owner)
{
    const auto start = juce::File (presetLocationValue.toString()).getParentDirectory();
    VykPlatformServices::get().chooseFile (owner, "Select Preset Folder of VYK-Marquill2 free", start, {}, false, true,
                                           [this, alive = std::weak_ptr<int> (aliveToken)] (const juce::File& chosen)
                                           {
                                               if (alive.expired())
                                                   return;
                                               if (chosen != juce::File() && chosen.isDirectory())
                                               {
                                                   presetLocationValue = chosen.getFullPathName();
                                                   updateAndSaveSettingFile();
                                               }
                                           });
}

void PluginSettingState::prepareDefaultPresetFolder (const juce::String& folder)
{
    if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
        return;
    const juce::File wanted (folder);
    if (! wanted.exists() && defaultPresetFolders().contains (wanted))
        wanted.createDirectory();
}

juce::String PluginSettingState::tweakedPresetName (const juce::String& name)
{
    if (name.contains ("*"))
        return name;
    return (name.isEmpty() ? juce::String ("Preset") : name) + "*";
}

void PluginSettingState::presetIsTweaked()
{
    const auto text = presetNameValue.toString();
    const auto tweaked = tweakedPresetName (text);
    if (tweaked != text)
        presetNameValue = tweaked;
}
