#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include "plugin/PresetFolder.h"

// The plug-in menu and the preset menu of the menu bar. The editor derives from it and
// answers both menus in menuItemSelected; commandFor tells it what an id asks for.
// Preset ids are 1..N in menu order; plug-in menu ids start at 100000001, so the two
// ranges never meet. Message thread only.
class VykMainMenuHandler
{
public:
    enum MenuId : int
    {
        saveId = 100000001,
        saveAsId = 100000002,
        initialiseId = 100000003,
        setPresetFolderId = 100000006,
        openPresetFolderId = 100000007,
        visitWebId = 100000008,
        manualWebId = 100000009,
        bugReportWebId = 100000010,
        aboutId = 100000013,
        resetSizeId = 100000014,
        firstResizeId = 100000019,
        lastResizeId = 100000034
    };

    // What a menu id asks the editor to do.
    struct Command
    {
        enum Kind
        {
            none,
            save,
            saveAs,
            initialise,
            setPresetFolder,
            openPresetFolder,
            openWebPage,
            about,
            resetSize,
            resize,
            loadPreset
        };
        Kind kind = none;
        int index = 0; // web page 0..2, or the preset id
        float scale = 1.0f; // resize
    };

    VykMainMenuHandler();
    virtual ~VykMainMenuHandler();

    // The editor's dispatcher; empty here.
    virtual void menuItemSelected (int id);
    // Hides the editor's message window (a click on it asks for this); empty here.
    virtual void closeMessageWndw();

    static Command commandFor (int id);

    juce::PopupMenu getMyPluginPopupMenu() const;
    void openMyPluginMenu (const juce::Rectangle<int>& area, juce::Button* button, juce::Component* parent);

    // Rebuilds the preset list from `folder` and returns the menu showing it.
    juce::PopupMenu getMyPresetPopupMenu (juce::String& folder, juce::String& currentFile);
    void openMyPresetMenu (const juce::Rectangle<int>& area, juce::Button* button, juce::String& folder,
                           juce::String& currentFile, juce::Component* parent);
    // Adds one listed folder level (and, below it, its sub-folders) to `menu`.
    static void addFilesToMenu (juce::PopupMenu& menu, const VykPresetFolderLevel& level);

    // The listed file of a preset id when it still exists (and sets `path` to it), else {}.
    juce::File getFileForLoadingPreset (int id, juce::String& path);
    // Rebuilds the list as the preset menu would and returns the id an arrow loads (0: none).
    int presetSelectArrow (bool next, juce::String& currentFile, juce::String& folder);

    // The maker's pages (0 home, 1 manual, 2 contact), opened through the platform layer.
    static juce::URL getWebPage (int which);
    static bool openWebPage (int which);

    // Window size for a resize id (bottom panel shown or hidden), in single precision as
    // the sizes are stored.
    static juce::Point<int> sizeForResize (int id, bool bottomPanelShown);
    static juce::String getAboutText();

    VykPresetFolder presetList;
    const juce::String filePattern { "*.zip" };

private:
    // Lets a menu result that arrives after this object is gone do nothing.
    std::shared_ptr<int> aliveToken = std::make_shared<int> (0);

    void showMenu (juce::PopupMenu menu, const juce::Rectangle<int>& area, juce::Button* button,
                   juce::Component* parent, int maxColumns);
};
