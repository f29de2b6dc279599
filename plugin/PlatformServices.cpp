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

bool startDetached (const juce::StringArray& args)
{
    // An argument list, never a shell command line.
    juce::ChildProcess process;
    return process.start (args, 0);
}
} // namespace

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
    return juce::PluginHostType().type;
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

void VykDesktopServices::chooseFile (const juce::String& title, const juce::File& initial, const juce::String& patterns,
                                     bool save, bool folder, std::function<void (const juce::File&)> callback)
{
    // The framework's own dialog: the same on every desktop, and no helper program.
    chooser = std::make_unique<juce::FileChooser> (title, initial, patterns, false);
    int flags = save ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting
                     : juce::FileBrowserComponent::openMode;
    flags |= folder ? juce::FileBrowserComponent::canSelectDirectories : juce::FileBrowserComponent::canSelectFiles;
    chooser->launchAsync (flags, [cb = std::move (callback)] (const juce::FileChooser& fc)
                          {
        if (cb)
            cb (fc.getResult()); });
}
