#include "plugin/PresetManager.h"
#include "plugin/PluginProcessor.h"
#include "plugin/PlatformServices.h"
#include "plugin/SaveAsDialog.h"

VykPresetManager::VykPresetManager (VykmarQuill2_freeAudioProcessor& p) : processor (p), settings (p.settings()) {}
VykPresetManager::~VykPresetManager() = default;

bool VykPresetManager::hasCurrentPreset() const
{
    return settings.presetFilePath.isNotEmpty();
}

bool VykPresetManager::writeState (const juce::File& archive, const juce::File& entryFile)
{
    // The name goes into the state, so it is set before the state is taken; a failed
    // write puts the old name back.
    const auto oldName = settings.presetNameValue.toString();
    settings.presetNameValue = VykPresetArchive::presetNameOf (entryFile);

    const auto xml = processor.getXmlStateForSaveingPreset();
    const bool ok = VykPresetArchive::write (archive, entryFile.getFileName(), xml.toString());
    if (! ok)
        settings.presetNameValue = oldName;
    else
        processor.cancelTweakMark();
    return ok;
}

bool VykPresetManager::saveCurrent()
{
    if (! hasCurrentPreset() || ! juce::File::isAbsolutePath (settings.presetFilePath))
        return false;
    // The very file that was loaded or saved, by its own name: "p.ZIP" is written as
    // "p.ZIP", never as a "p.zip" that may be another preset beside it.
    const juce::File current (settings.presetFilePath);
    return writeState (current, current.withFileExtension (VykPresetArchive::entryExtension));
}

bool VykPresetManager::saveAs (const juce::File& chosen)
{
    if (chosen == juce::File() || chosen.getFileName().isEmpty())
        return false;

    const auto entryFile = VykPresetArchive::entryFileForChosen (chosen);
    if (! entryFile.getParentDirectory().createDirectory())
        return false;
    settings.lastPresetSaveFolder = entryFile.getParentDirectory().getFullPathName();

    const auto archive = VykPresetArchive::archiveForEntry (entryFile);
    if (! writeState (archive, entryFile))
        return false;
    settings.presetFilePath = archive.getFullPathName();
    return true;
}

void VykPresetManager::chooseAndSaveAs (juce::Component& owner, std::function<void (bool)> done)
{
    PluginSettingState::prepareDefaultPresetFolder (settings.presetLocationValue.toString());
    auto start = settings.lastPresetSaveFolder.isNotEmpty() && juce::File::isAbsolutePath (settings.lastPresetSaveFolder)
                     ? juce::File (settings.lastPresetSaveFolder)
                     : getPresetFolder();

    vyksaveas::chooseFileToWrite (
        owner, "Save preset as...", start, {}, [] (const juce::File& chosen)
        { return VykPresetArchive::archiveForEntry (VykPresetArchive::entryFileForChosen (chosen)); },
        [this, alive = std::weak_ptr<int> (aliveToken), done] (const juce::File& chosen)
        {
            if (alive.expired())
                return;
            const bool ok = saveAs (chosen);
            if (done)
                done (ok);
        });
}

bool VykPresetManager::loadArchive (const juce::File& archive)
{
    // A refused file never becomes the current preset: Save would write over it.
    auto xml = VykPresetArchive::read (archive);
    if (xml == nullptr || ! processor.loadStateFromXML (xml.get()))
        return false;
    // The load left no current preset; the file it came from is now the one Save writes,
    // and the name shown is the name Save gives it (the stored one differs only for a
    // file renamed since it was saved).
    settings.presetFilePath = archive.getFullPathName();
    settings.presetNameValue = VykPresetArchive::presetNameOf (archive);
    processor.cancelTweakMark();
    return true;
}

bool VykPresetManager::loadListed (int id, const VykPresetFolder& list)
{
    const auto file = list.getFileForId (id);
    return file != juce::File() && loadArchive (file);
}

bool VykPresetManager::loadNeighbour (bool next, const VykPresetFolder& list)
{
    const auto& files = list.getFiles();
    auto from = settings.presetFilePath;
    for (int tried = 0; tried < files.size(); ++tried)
    {
        const int id = VykPresetFolder::arrowTarget (next, from, files);
        if (id < 1 || id > files.size())
            return false;
        if (loadListed (id, list))
            return true;
        from = files[id - 1];
    }
    return false;
}

void VykPresetManager::initialise()
{
    const bool rackKept = processor.params().isRackLocked();
    processor.params().initializeAllParamValues();
    settings.presetNameValue = "init*";
    settings.presetFilePath.clear();
    settings.stateArrivals.arrived (! rackKept);
}

juce::File VykPresetManager::getPresetFolder() const
{
    const auto text = settings.presetLocationValue.toString();
    if (text.isEmpty() || ! juce::File::isAbsolutePath (text))
        return {};
    return juce::File (text);
}

bool VykPresetManager::openPresetFolder()
{
    const auto folder = getPresetFolder();
    if (folder == juce::File() || ! folder.isDirectory())
        return false;
    return VykPlatformServices::get().openFolder (folder);
}
