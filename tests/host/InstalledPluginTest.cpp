#include "HostSupport.h"

#include <cstdlib>

// The install test (tests/install/install_test.sh) runs these with HOME pointing at a
// temporary home: a host's scan of its default plug-in folders finds the installed
// VST3 and LV2 there, and both load and play. VYK_INSTALLED_HOME names that home;
// VYK_EXPECT_INSTALLED=0 checks that the scan finds nothing (before installing and
// after uninstalling). Without VYK_INSTALLED_HOME there is nothing to check.
namespace
{
using namespace vykhosting;

class InstalledPlugin : public ::testing::TestWithParam<Format>
{
};

juce::String env (const char* name)
{
    const auto* value = std::getenv (name);
    return value != nullptr ? juce::String (value) : juce::String();
}

juce::AudioPluginFormat* findFormat (juce::AudioPluginFormatManager& manager, const juce::String& name)
{
    for (int i = 0; i < manager.getNumFormats(); ++i)
        if (manager.getFormat (i)->getName() == name)
            return manager.getFormat (i);
    return nullptr;
}

// What a host's scan of the format's default folders finds of this plug-in: the
// bundle's path for VST3, the URI for LV2, or nothing.
juce::String scanDefaultFolders (juce::AudioPluginFormat& format, bool isLv2)
{
    const auto bundleName = juce::File (VYK_VST3_PATH).getFileName();
    for (const auto& id : format.searchPathsForPlugins (format.getDefaultLocationsToSearch(), true, false))
        if (isLv2 ? id == VYK_LV2_URI : juce::File (id).getFileName() == bundleName)
            return id;
    return {};
}
} // namespace

TEST_P (InstalledPlugin, HostScanOfTheUserFoldersFindsAndLoadsIt)
{
    const auto home = env ("VYK_INSTALLED_HOME");
    if (home.isEmpty())
        GTEST_SKIP() << "run by the install test";

    // Hosts expand "~" in their default folders from HOME.
    ASSERT_EQ (juce::File ("~").getFullPathName(), juce::File (home).getFullPathName());
    ASSERT_TRUE (env ("LV2_PATH").isEmpty());

    const bool isLv2 = juce::String (GetParam().name) == "LV2";
    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();
    auto* format = findFormat (manager, GetParam().name);
    ASSERT_NE (format, nullptr);

    const auto id = scanDefaultFolders (*format, isLv2);
    if (env ("VYK_EXPECT_INSTALLED") == "0")
    {
        EXPECT_TRUE (id.isEmpty()) << "still found: " << id;
        return;
    }
    ASSERT_TRUE (id.isNotEmpty()) << "not found in " << format->getDefaultLocationsToSearch().toString();

    const auto userFolder = juce::File (home).getChildFile (isLv2 ? ".lv2" : ".vst3");
    if (isLv2)
        EXPECT_TRUE (userFolder.getChildFile (juce::File (VYK_LV2_PATH).getFileName()).getChildFile ("manifest.ttl").existsAsFile());
    else
        EXPECT_EQ (juce::File (id).getParentDirectory(), userFolder);

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, id);
    ASSERT_FALSE (found.isEmpty());
    juce::String error;
    auto p = manager.createPluginInstance (*found[0], 48000.0, 256, error);
    ASSERT_NE (p, nullptr) << error;

    EXPECT_EQ (p->getName(), "VYK-Marquill2_free");
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_TRUE (p->producesMidi());

    p->enableAllBuses();
    p->prepareToPlay (48000.0, 256);
    Transport transport;
    p->setPlayHead (&transport);
    for (int b = 0; b < 20; ++b)
    {
        transport.update (48000.0, b * 256);
        const auto r = runBlock (*p, 256);
        EXPECT_TRUE (r.silent);
        EXPECT_TRUE (r.finite);
        EXPECT_TRUE (r.eventsInBlock);
        transport.advance (256, 48000.0);
    }
    p->releaseResources();
    p->setPlayHead (nullptr);
}

INSTANTIATE_TEST_SUITE_P (Formats, InstalledPlugin, ::testing::ValuesIn (formats),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
