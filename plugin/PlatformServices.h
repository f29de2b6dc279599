#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Everything the plug-in asks of the operating system and the host application sits
// behind this interface, so tests can replace it and never open a dialog or browser.
class VykPlatformServices
{
public:
    virtual ~VykPlatformServices() = default;

    // Folder of the per-user settings file.
    virtual juce::File getSettingsFolder() = 0;
    // Root of the preset folders ("Audio/Presets/Vykora").
    virtual juce::File getPresetRoot() = 0;
    // The host application, as told apart by the framework.
    virtual juce::PluginHostType::HostType getHostType() = 0;
    // Temporary folder for exported files.
    virtual juce::File getTempFolder() = 0;

    // Opens an existing folder in the desktop's file manager. False when not possible.
    virtual bool openFolder (const juce::File& folder) = 0;
    // Opens a web page in the desktop's browser. False when not possible.
    virtual bool openWebPage (const juce::URL& url) = 0;

    virtual void copyTextToClipboard (const juce::String& text) = 0;
    virtual juce::String getTextFromClipboard() = 0;

    // Asks the user for a file or folder; the callback receives an empty File when
    // cancelled. `save` chooses a file to write. The dialog belongs to the plug-in editor
    // that `owner` lies in (to `owner` itself outside an editor): it opens over that
    // editor, replaces the editor's previous dialog, and closes without calling back when
    // the editor goes. A result that arrives after `owner` has gone is dropped.
    virtual void chooseFile (juce::Component& owner, const juce::String& title, const juce::File& initial,
                             const juce::String& patterns, bool save, bool folder,
                             std::function<void (const juce::File&)> callback) = 0;
    // Asks whether the existing `file` may be replaced ("Overwrite" or "Cancel"); the
    // answer is true for "Overwrite". The question belongs to the editor as a file dialog
    // does (it replaces the editor's open dialog and closes with the editor); an answer
    // that arrives after `owner` has gone is dropped.
    virtual void confirmOverwrite (juce::Component& owner, const juce::File& file,
                                   std::function<void (bool overwrite)> answer) = 0;

    // The services in use: the real ones unless a test installed its own.
    static VykPlatformServices& get();
    // Installs replacement services (nullptr restores the real ones). Not owned.
    static void setInstance (VykPlatformServices* replacement);
};

// The octave number of notes 0..11 in the numbering of the host in use (note 60 is "C3"
// in most hosts, "C4" in some).
int vykNoteOctaveOffset();

// The desktop implementation (XDG folders on Linux, the system folders elsewhere).
class VykDesktopServices : public VykPlatformServices
{
public:
    juce::File getSettingsFolder() override;
    juce::File getPresetRoot() override;
    juce::PluginHostType::HostType getHostType() override;
    juce::File getTempFolder() override;
    bool openFolder (const juce::File& folder) override;
    bool openWebPage (const juce::URL& url) override;
    void copyTextToClipboard (const juce::String& text) override;
    juce::String getTextFromClipboard() override;
    void chooseFile (juce::Component& owner, const juce::String& title, const juce::File& initial,
                     const juce::String& patterns, bool save, bool folder,
                     std::function<void (const juce::File&)> callback) override;
    void confirmOverwrite (juce::Component& owner, const juce::File& file,
                           std::function<void (bool overwrite)> answer) override;

    // The component that holds the dialogs opened for `owner`: its plug-in editor, or
    // `owner` itself outside an editor.
    static juce::Component& dialogHolderOf (juce::Component& owner);
    // The dialog currently open for the editor that `owner` lies in, or nullptr.
    static juce::Component* openDialogOf (juce::Component& owner);
    // Ties `window`, a window of its own on the desktop (a message box), to the editor
    // that `owner` lies in, as the file dialogs are: it is deleted with that editor when
    // it is still open then.
    static void closeWithEditor (juce::Component& owner, juce::Component& window);

private:
    juce::String fallbackClipboard;
};
