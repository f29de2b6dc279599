/*
 * Builds the plug-in and preset menus, shows them asynchronously, and turns chosen ids into
 * commands, preset files, web pages or window sizes. Opening a menu returns at once; the chosen id
 * arrives later through the virtual menuItemSelected(), and commandFor() can decode it. Preset ids
 * refer to the list last built in presetList, so looking up a file relies on an earlier preset
 * menu or arrow call having filled it.
 */
#include "gui/shell/MainMenuHandler.h"
#include "plugin/PlatformServices.h"

namespace
{
// The maker's pages, in one place.
const char* const webPages[3] = { "https://vykora.example.com/",
                                  "https://vykora.example.com/manual/marquill2-free",
                                  "https://vykora.example.com/contact" };

// Window size at scale 1.0 with the bottom panel shown; sizeForResize() derives the other sizes
// from it.
constexpr int designWidth = 1140, designHeight = 650;
} // namespace

VykMainMenuHandler::VykMainMenuHandler() = default;
VykMainMenuHandler::~VykMainMenuHandler() = default;

void VykMainMenuHandler::menuItemSelected (int) {}
void VykMainMenuHandler::closeMessageWndw() {}

// Pure lookup without side effects. Id 0, negative ids and the gaps between the MenuId values,
// such as 100000004, fall through to Kind none.
VykMainMenuHandler::Command VykMainMenuHandler::commandFor (int id)
{
    Command c;
    switch (id)
    {
        case saveId:
            c.kind = Command::save;
            break;
        case saveAsId:
            c.kind = Command::saveAs;
            break;
        case initialiseId:
            c.kind = Command::initialise;
            break;
        case setPresetFolderId:
            c.kind = Command::setPresetFolder;
            break;
        case openPresetFolderId:
            c.kind = Command::openPresetFolder;
            break;
        case visitWebId:
            c.kind = Command::openWebPage;
            c.index = 0;
            break;
        case manualWebId:
            c.kind = Command::openWebPage;
            c.index = 1;
            break;
        case bugReportWebId:
            c.kind = Command::openWebPage;
            c.index = 2;
            break;
        case aboutId:
            c.kind = Command::about;
            break;
        case resetSizeId:
            c.kind = Command::resetSize;
            break;
        default:
            if (id >= firstResizeId && id <= lastResizeId)
            {
                c.kind = Command::resize;
                // Each id is a step of one tenth: 100000019 gives 0.5, 100000024 gives 1.0 and
                // 100000034 gives 2.0, in line with the percentages shown in the Resize submenu.
                c.scale = (float) (id - firstResizeId) * 0.1f + 0.5f;
            }
            else if (id >= 1 && id < saveId)
            {
                // The whole range below the fixed commands belongs to presets. The id is passed on
                // unchanged for getFileForLoadingPreset() to resolve.
                c.kind = Command::loadPreset;
                c.index = id;
            }
            break;
    }
    return c;
}

juce::PopupMenu VykMainMenuHandler::getMyPluginPopupMenu() const
{
    juce::PopupMenu menu;
    menu.addItem (initialiseId, "Initialize All Param Values");
    menu.addSeparator();
    menu.addItem (setPresetFolderId, "Set Preset Folder Location");
    menu.addItem (openPresetFolderId, "Open Preset Folder");
    menu.addSeparator();

    juce::PopupMenu resize;
    for (int id = firstResizeId; id <= lastResizeId; ++id)
        resize.addItem (id, juce::String (50 + (id - firstResizeId) * 10) + "%");
    menu.addSubMenu ("Resize", resize);
    menu.addSeparator();
    menu.addItem (resetSizeId, "Reset Window Size");
    menu.addSeparator();
    menu.addItem (visitWebId, "Visit Vykora");
    menu.addItem (manualWebId, "Go to Manual Page");
    menu.addItem (bugReportWebId, "Bug Report");
    menu.addSeparator();
    menu.addItem (aboutId, "About");
    return menu;
}

// Recurses depth first and puts sub-folders above the files of the same level. Each submenu is
// filled before it is added, because addSubMenu() takes it by value and later additions would not
// show.
void VykMainMenuHandler::addFilesToMenu (juce::PopupMenu& menu, const VykPresetFolderLevel& level)
{
    for (const auto& sub : level.subFolders)
    {
        juce::PopupMenu subMenu;
        addFilesToMenu (subMenu, sub);
        menu.addSubMenu (sub.name, subMenu, true);
    }
    for (const auto& item : level.items)
        menu.addItem (item.id, item.text, true, item.ticked);
}

juce::PopupMenu VykMainMenuHandler::getMyPresetPopupMenu (juce::String& folder, juce::String& currentFile)
{
    juce::PopupMenu menu;
    // juce::File expects an absolute path, so an empty or relative folder string is replaced by an
    // empty File.
    const auto top = presetList.build (juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File(),
                                       currentFile);
    addFilesToMenu (menu, top);
    return menu;
}

void VykMainMenuHandler::showMenu (juce::PopupMenu menu, const juce::Rectangle<int>& area, juce::Button* button,
                                   juce::Component* parent, int maxColumns)
{
    const auto mouse = juce::Desktop::getMousePosition();
    // The zero-sized target area opens the menu at the mouse pointer. Widths and heights scale
    // with the given area: a width of 1140 gives a minimum menu width of 228 and items 27 high.
    auto options = juce::PopupMenu::Options()
                       .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 })
                       .withParentComponent (parent)
                       .withMinimumWidth ((int) (0.2 * area.getWidth()))
                       .withStandardItemHeight ((int) (0.024 * area.getWidth()))
                       .withMaximumNumColumns (maxColumns);

    // The callback runs after this function has returned and holds a raw this, so the token must
    // be checked before the virtual call. A result of 0 means the menu was closed without a
    // choice, and a parent deleted in the meantime also drops the result.
    menu.showMenuAsync (options, [this, alive = std::weak_ptr<int> (aliveToken),
                                  safeParent = juce::Component::SafePointer<juce::Component> (parent)] (int result)
                        {
        if (result >= 1 && ! alive.expired() && safeParent != nullptr)
            menuItemSelected (result); });

    // Done at once rather than when the menu closes, since showMenuAsync() does not wait.
    if (button != nullptr)
        button->setState (juce::Button::buttonNormal);
}

void VykMainMenuHandler::openMyPluginMenu (const juce::Rectangle<int>& area, juce::Button* button, juce::Component* parent)
{
    if (parent == nullptr)
        return;
    showMenu (getMyPluginPopupMenu(), area, button, parent, 16);
}

// An empty folder string opens no menu at all, whereas a relative one still opens a menu built
// from an empty File.
void VykMainMenuHandler::openMyPresetMenu (const juce::Rectangle<int>& area, juce::Button* button, juce::String& folder,
                                           juce::String& currentFile, juce::Component* parent)
{
    if (parent == nullptr || folder.isEmpty())
        return;
    showMenu (getMyPresetPopupMenu (folder, currentFile), area, button, parent, 8);
}

// Writes path only when a file is found, so after a failed lookup the caller still holds its
// previous path.
juce::File VykMainMenuHandler::getFileForLoadingPreset (int id, juce::String& path)
{
    const auto f = presetList.getFileForId (id);
    if (f != juce::File())
        path = f.getFullPathName();
    return f;
}

int VykMainMenuHandler::presetSelectArrow (bool next, juce::String& currentFile, juce::String& folder)
{
    // The returned menu is dropped; the call is made to refresh presetList, so that the arrow's
    // target id belongs to the current list.
    getMyPresetPopupMenu (folder, currentFile);
    return VykPresetFolder::arrowTarget (next, currentFile, presetList.getFiles());
}

// Clamps the index, so 7 yields the last page, while openWebPage() refuses such an index and
// returns false.
juce::URL VykMainMenuHandler::getWebPage (int which)
{
    return juce::URL (webPages[juce::jlimit (0, 2, which)]);
}

bool VykMainMenuHandler::openWebPage (int which)
{
    if (which < 0 || which > 2)
        return false;
    return VykPlatformServices::get().openWebPage (getWebPage (which));
}

juce::Point<int> VykMainMenuHandler::sizeForResize (int id, bool bottomPanelShown)
{
    // Ids outside the resize range keep the default scale 1.0. Example: 100000024 gives 1140 x 650
    // with the bottom panel and 1140 x 451 without it, as 0.695 * 650 = 451.75 is truncated.
    const float s = commandFor (id).scale;
    const float f = bottomPanelShown ? 1.0f : 0.695f;
    return { (int) (s * (float) designWidth), (int) (f * (s * (float) designHeight)) };
}

juce::String VykMainMenuHandler::getAboutText()
{
    return juce::String ("VYK-Marquill2 free, version ") + JucePlugin_VersionString + ", by Vykora"
           + "\n "
           + "\nVST is a trademark of Steinberg Media Technologies GmbH"
           + "\nAudio Units is a trademark of Apple Inc";
}
