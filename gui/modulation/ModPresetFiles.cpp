/*
 * Turns preset text and files into XML, builds the shared preset menu and handles the preset
 * folder. The menu and its file list belong together: the id of an entry minus firstPresetId is
 * its position in the list, so id 1008 stands for the third file. Folder choices arrive through a
 * callback that looks up its owner and the settings afresh.
 */
#include "gui/modulation/ModPresetFiles.h"
#include "core/UntrustedXml.h"
#include "gui/base/PresetFiles.h"
#include "gui/base/EditorActions.h"
#include "plugin/SettingsState.h"
#include "plugin/PlatformServices.h"
#include "plugin/SettingsState.h"

namespace vykmodpresets
{
std::unique_ptr<juce::XmlElement> parsePresetText (const juce::String& text)
{
    // The length is checked before parsing, so oversized text costs no parser work.
    if (text.isEmpty() || text.length() > maxPresetTextChars)
        return nullptr;
    return vyk::parseUntrustedXml (text);
}

std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file)
{
    return vykpresetfiles::parsePresetFile (file, maxPresetTextChars);
}

juce::PopupMenu buildPresetMenu (const juce::String& folder, const juce::String& extension, juce::StringArray& list)
{
    juce::PopupMenu menu;
    menu.addItem (saveId, "Save");
    menu.addItem (saveAsId, "Save as...");
    menu.addItem (copyId, "Copy to Clipboard");
    menu.addItem (pasteId, "Paste From Clipboard");
    menu.addSeparator();
    if (folder.isNotEmpty())
        vykpresetfiles::addFilesToMenu (menu, folder, extension, firstPresetId, {}, list, maxPresetTextChars);
    menu.addSeparator();
    menu.addItem (openFolderId, "Open Preset Folder");
    menu.addItem (setFolderId, "Set Preset Folder");
    return menu;
}

// With 5 files, next from 4 gives 0 and previous from 0 gives 4. An unlisted current file (-1)
// leads to 0 or 4, the two ends of the list.
int arrowIndex (bool next, int current, int count)
{
    if (count <= 0)
        return 0;
    if (next)
        return (current < 0 || current >= count - 1) ? 0 : current + 1;
    return (current <= 0 || current >= count) ? count - 1 : current - 1;
}

bool folderExists (const juce::String& folder)
{
    // The absolute-path test comes before the File is built, because juce::File expects an
    // absolute path.
    return folder.isNotEmpty() && juce::File::isAbsolutePath (folder) && juce::File (folder).isDirectory();
}

void openPresetFolder (const juce::String& folder, const std::function<void()>& notFound)
{
    if (folderExists (folder))
        VykPlatformServices::get().openFolder (juce::File (folder));
    else if (notFound)
        notFound();
}

void choosePresetFolder (juce::Component& owner, const juce::String& folder,
                         juce::String PluginSettingState::*field)
{
    if (VykEditorActions::settingsOf (owner) == nullptr)
        return;
    // Starting in the parent directory shows the present folder as an entry that can be picked
    // again.
    const auto start = juce::File::isAbsolutePath (folder) ? juce::File (folder).getParentDirectory() : juce::File();
    juce::Component::SafePointer<juce::Component> safe (&owner);
    VykPlatformServices::get().chooseFile (owner, "Select Preset Folder", start, {}, false, true,
                                           [safe, field] (const juce::File& chosen)
                                           {
                                               // An empty File leaves the setting as it was.
                                               if (safe == nullptr || chosen == juce::File())
                                                   return;
                                               // The settings are looked up again, since the choice
                                               // arrives later than the check above.
                                               if (auto* s = VykEditorActions::settingsOf (*safe))
                                               {
                                                   s->*field = chosen.getFullPathName();
                                                   s->updateAndSaveSettingFile();
                                               }
                                           });
}
} // namespace vykmodpresets
