#include "plugin/PlatformServices.h"

namespace
{
std::atomic<VykPlatformServices*> replacementServices { nullptr };

juce::File xdgFolder (const char* variable, const char* fallbackBelowHome)
{
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
    if (value.isNotEmpty() && juce::File::isAbsolutePath (value))
        return juce::File (value);
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (fallbackBelowHome);
}

// Deletes the message boxes that are modal above `window` (opened after it and still
// open), when `window` is modal itself: the questions a dialog asks (whether to overwrite
// a file, a new folder's name) are such boxes. While a dialog is modal no other window of
// the plug-in takes input, so what lies above it was opened from it. (A menu above it
// closes by itself once the dialog it belongs to has gone.)
void closeQuestionsAbove (juce::Component* window)
{
    auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating();
    if (window == nullptr || modal == nullptr || ! window->isCurrentlyModal (false))
        return;
    juce::Array<juce::Component::SafePointer<juce::Component>> questions;
    for (int i = 0; i < modal->getNumModalComponents(); ++i)
    {
        auto* c = modal->getModalComponent (i);
        if (c == window)
            break;
        if (dynamic_cast<juce::AlertWindow*> (c) != nullptr)
            questions.add (c);
    }
    for (auto& c : questions)
        delete c.getComponent();
}

// One open file dialog of an editor. The editor keeps it among its component properties,
// so that the dialog closes (without calling back) when the editor is deleted, and with
// it any question the dialog has open: such a question points at the dialog.
struct ChooserSession : public juce::ReferenceCountedObject
{
    ~ChooserSession() override { closeQuestionsAbove (dialog.getComponent()); }

    std::unique_ptr<juce::FileChooser> chooser;
    std::unique_ptr<juce::AlertWindow> question;
    juce::Component::SafePointer<juce::Component> dialog;
};

// Windows of their own (message boxes) that belong to an editor, kept among its
// component properties so that they close when the editor is deleted.
struct KeptWindows : public juce::ReferenceCountedObject
{
    ~KeptWindows() override
    {
        for (auto& w : windows)
            delete w.getComponent();
    }

    juce::Array<juce::Component::SafePointer<juce::Component>> windows;
};

const juce::Identifier chooserProperty ("vykFileChooser"), keptWindowsProperty ("vykKeptWindows");

// The file dialogs now on the desktop.
juce::Array<juce::Component*> desktopDialogs()
{
    juce::Array<juce::Component*> dialogs;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (desktop.getComponent (i)))
            dialogs.add (dialog);
    return dialogs;
}

// Centres `dialog` over the window `owner` sits in, kept on that window's display.
void placeOver (juce::Component& dialog, juce::Component& owner)
{
    if (! owner.isShowing())
        return;
    const auto target = owner.getScreenBounds();
    auto area = dialog.getBounds().withCentre (target.getCentre());
    if (auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (target))
        area = area.constrainedWithin (display->userArea);
    dialog.setBounds (area);
}

bool startDetached (const juce::StringArray& args)
{
    // An argument list, never a shell command line.
    juce::ChildProcess process;
    return process.start (args, 0);
}
} // namespace

int vykNoteOctaveOffset()
{
    switch (VykPlatformServices::get().getHostType())
    {
        case juce::PluginHostType::AvidProTools:
        case juce::PluginHostType::CakewalkSonar8:
        case juce::PluginHostType::CakewalkSonarGeneric:
        case juce::PluginHostType::CakewalkByBandlab:
        case juce::PluginHostType::Reaper:
            return -1;
        case juce::PluginHostType::FruityLoops:
            return 0;
        default:
            return -2;
    }
}

VykPlatformServices& VykPlatformServices::get()
{
    if (auto* r = replacementServices.load())
        return *r;
    static VykDesktopServices desktop;
    return desktop;
}

void VykPlatformServices::setInstance (VykPlatformServices* replacement)
{
    replacementServices.store (replacement);
}

juce::File VykDesktopServices::getSettingsFolder()
{
#if JUCE_LINUX || JUCE_BSD
    return xdgFolder ("XDG_CONFIG_HOME", ".config").getChildFile ("Vykora");
#else
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Application Support")
        .getChildFile ("Vykora");
#endif
}

juce::File VykDesktopServices::getPresetRoot()
{
#if JUCE_LINUX || JUCE_BSD
    return xdgFolder ("XDG_DATA_HOME", ".local/share").getChildFile ("Vykora/Audio/Presets/Vykora");
#else
    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile ("Audio/Presets/Vykora");
#endif
}

juce::PluginHostType::HostType VykDesktopServices::getHostType()
{
    // The host is found from the program's path, which never changes while it runs; the
    // editor asks for every note name it shows, so the answer is worked out once.
    static const auto type = juce::PluginHostType().type;
    return type;
}

juce::File VykDesktopServices::getTempFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory);
}

bool VykDesktopServices::openFolder (const juce::File& folder)
{
    if (! folder.isDirectory())
        return false;
#if JUCE_LINUX || JUCE_BSD
    return startDetached ({ "xdg-open", folder.getFullPathName() });
#else
    return folder.startAsProcess();
#endif
}

bool VykDesktopServices::openWebPage (const juce::URL& url)
{
    const auto text = url.toString (true);
    if (! (text.startsWith ("https://") || text.startsWith ("http://")))
        return false;
#if JUCE_LINUX || JUCE_BSD
    return startDetached ({ "xdg-open", text });
#else
    return url.launchInDefaultBrowser();
#endif
}

void VykDesktopServices::copyTextToClipboard (const juce::String& text)
{
    fallbackClipboard = text;
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        juce::SystemClipboard::copyTextToClipboard (text);
}

juce::String VykDesktopServices::getTextFromClipboard()
{
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
    {
        auto text = juce::SystemClipboard::getTextFromClipboard();
        if (text.isNotEmpty())
            return text;
    }
    return fallbackClipboard;
}

juce::Component& VykDesktopServices::dialogHolderOf (juce::Component& owner)
{
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (&owner))
        return *editor;
    if (auto* editor = owner.findParentComponentOfClass<juce::AudioProcessorEditor>())
        return *editor;
    return owner;
}

juce::Component* VykDesktopServices::openDialogOf (juce::Component& owner)
{
    auto* session = dynamic_cast<ChooserSession*> (dialogHolderOf (owner).getProperties()[chooserProperty].getObject());
    return session != nullptr ? session->dialog.getComponent() : nullptr;
}

void VykDesktopServices::closeWithEditor (juce::Component& owner, juce::Component& window)
{
    auto& properties = dialogHolderOf (owner).getProperties();
    auto* kept = dynamic_cast<KeptWindows*> (properties[keptWindowsProperty].getObject());
    if (kept == nullptr)
    {
        kept = new KeptWindows();
        properties.set (keptWindowsProperty, juce::var (kept));
    }
    kept->windows.removeIf ([] (const auto& w)
                            { return w == nullptr; });
    kept->windows.add (&window);
}

void VykDesktopServices::chooseFile (juce::Component& owner, const juce::String& title, const juce::File& initial,
                                     const juce::String& patterns, bool save, bool folder,
                                     std::function<void (const juce::File&)> callback)
{
    auto& holder = dialogHolderOf (owner);

    // The holder keeps the session among its properties, so the dialog goes with it; a
    // session it held before (an earlier dialog) goes now.
    juce::ReferenceCountedObjectPtr<ChooserSession> session (new ChooserSession());
    holder.getProperties().set (chooserProperty, juce::var (session.get()));

    // The framework's own dialog: the same on every desktop, and no helper program.
    session->chooser = std::make_unique<juce::FileChooser> (title, initial, patterns, false);
    int flags = save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                     : juce::FileBrowserComponent::openMode;
    flags |= folder ? juce::FileBrowserComponent::canSelectDirectories : juce::FileBrowserComponent::canSelectFiles;

    const auto before = desktopDialogs();
    session->chooser->launchAsync (flags, [safeOwner = juce::Component::SafePointer<juce::Component> (&owner),
                                           cb = std::move (callback)] (const juce::FileChooser& fc)
                                   {
        if (safeOwner != nullptr && cb)
            cb (fc.getResult()); });

    for (auto* dialog : desktopDialogs())
        if (! before.contains (dialog))
            session->dialog = dialog;
    if (auto* dialog = session->dialog.getComponent())
        placeOver (*dialog, holder);
}

void VykDesktopServices::confirmOverwrite (juce::Component& owner, const juce::File& file,
                                           std::function<void (bool)> answer)
{
    auto& holder = dialogHolderOf (owner);
    juce::ReferenceCountedObjectPtr<ChooserSession> session (new ChooserSession());
    holder.getProperties().set (chooserProperty, juce::var (session.get()));

    // The texts and keys of the question the framework's own save dialog asks.
    session->question = std::make_unique<juce::AlertWindow> (
        TRANS ("File already exists"),
        TRANS ("There's already a file called: FLNM").replace ("FLNM", file.getFullPathName()) + "\n\n"
            + TRANS ("Are you sure you want to overwrite it?"),
        juce::MessageBoxIconType::WarningIcon);
    auto& question = *session->question;
    question.addButton (TRANS ("Overwrite"), 1, juce::KeyPress (juce::KeyPress::returnKey));
    question.addButton (TRANS ("Cancel"), 0, juce::KeyPress (juce::KeyPress::escapeKey));
    session->dialog = &question;
    placeOver (question, holder);
    question.enterModalState (true,
                              juce::ModalCallbackFunction::create (
                                  [safeOwner = juce::Component::SafePointer<juce::Component> (&owner),
                                   safeHolder = juce::Component::SafePointer<juce::Component> (&holder),
                                   asked = session.get(), cb = std::move (answer)] (int result)
                                  {
                                      // The answered question goes now, whatever the answer: the
                                      // holder keeps its session (and the window) only while it asks.
                                      if (auto* h = safeHolder.getComponent())
                                          if (h->getProperties()[chooserProperty].getObject() == asked)
                                              h->getProperties().remove (chooserProperty);
                                      if (safeOwner != nullptr && cb)
                                          cb (result == 1);
                                  }),
                              false);
}
