/*
 * Stands in for the platform during tests: a test sets the public answer fields, the code under
 * test calls through VykPlatformServices, and the test then reads what was recorded. The lists
 * only grow here, so tests sharing an instance also see earlier entries unless they clear them.
 */
#pragma once

#include "plugin/PlatformServices.h"

namespace vyktest
{
// Platform services for tests: folders under a temporary directory, a forced host
// type, a clipboard in memory, and no dialogs or external programs.
class TestServices : public VykPlatformServices
{
public:
    // Milliseconds plus a random number below 2^30 keep runs started at the same moment from
    // sharing a folder.
    TestServices()
        : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                    .getChildFile ("vyk-tests-" + juce::String (juce::Time::currentTimeMillis()) + "-"
                                   + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30))))
    {
        root.createDirectory();
    }

    ~TestServices() override { root.deleteRecursively(); }

    // The cast is unchecked: call this only while a TestServices is the installed instance.
    static TestServices& current() { return static_cast<TestServices&> (VykPlatformServices::get()); }

    // Only `root` is created up front; the folders below it may not exist yet.
    juce::File getSettingsFolder() override { return root.getChildFile ("config/Vykora"); }
    juce::File getPresetRoot() override { return root.getChildFile ("data/Vykora/Audio/Presets/Vykora"); }
    juce::PluginHostType::HostType getHostType() override { return hostType; }
    juce::File getTempFolder() override { return root.getChildFile ("tmp"); }
    bool openFolder (const juce::File& f) override
    {
        // Recorded even when the folder is missing and the result is false.
        openedFolders.add (f.getFullPathName());
        return f.isDirectory();
    }
    bool openWebPage (const juce::URL& u) override
    {
        openedPages.add (u.toString (true));
        return true;
    }
    void copyTextToClipboard (const juce::String& t) override { clipboard = t; }
    juce::String getTextFromClipboard() override { return clipboard; }
    void chooseFile (juce::Component&, const juce::String&, const juce::File& start, const juce::String&, bool, bool,
                     std::function<void (const juce::File&)> callback) override
    {
        chooserStarts.add (start);
        // Runs before chooseFile returns, with an empty File unless a test has set one.
        if (callback)
            callback (nextChosenFile);
    }
    // Answers at once with `overwriteAnswer`, or keeps the answer for the test to give.
    void confirmOverwrite (juce::Component&, const juce::File& file, std::function<void (bool)> answer) override
    {
        overwriteQuestions.add (file.getFullPathName());
        if (answerOverwriteAtOnce)
        {
            if (answer)
                answer (overwriteAnswer);
            return;
        }
        // Holds one answer: a second question replaces the first, and the caller hears nothing
        // until the test invokes it.
        pendingOverwriteAnswer = std::move (answer);
    }

    juce::File root;
    juce::PluginHostType::HostType hostType = juce::PluginHostType::UnknownHost;
    juce::StringArray openedFolders, openedPages;
    juce::String clipboard;
    juce::File nextChosenFile;
    juce::Array<juce::File> chooserStarts;
    juce::StringArray overwriteQuestions;
    bool answerOverwriteAtOnce = true, overwriteAnswer = true;
    std::function<void (bool)> pendingOverwriteAnswer;
};
} // namespace vyktest
