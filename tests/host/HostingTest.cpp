#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

// Loads the built plug-in files through the framework's plug-in hosting, as a host
// application does, and checks what a host sees.
namespace
{
struct Format
{
    const char* name;
    const char* path;
};

void PrintTo (const Format& f, std::ostream* os) { *os << f.name; }

const Format formats[] = { { "VST3", VYK_VST3_PATH }, { "LV2", VYK_LV2_PATH } };

std::unique_ptr<juce::AudioPluginInstance> load (const Format& f, double sr = 48000.0, int bs = 512)
{
    juce::AudioPluginFormatManager manager;
    manager.addDefaultFormats();

    juce::AudioPluginFormat* format = nullptr;
    for (int i = 0; i < manager.getNumFormats(); ++i)
        if (manager.getFormat (i)->getName() == f.name)
            format = manager.getFormat (i);
    if (format == nullptr)
        return {};

    juce::String identifier = f.path;
    if (juce::String (f.name) == "LV2")
    {
        // LV2 plug-ins are found by URI once their bundle's folder has been scanned.
        const auto ids = format->searchPathsForPlugins (juce::FileSearchPath (juce::File (f.path).getParentDirectory().getFullPathName()), true, false);
        identifier = {};
        for (const auto& id : ids)
            if (id.contains ("vykora.com/plugins/marquill2free"))
                identifier = id;
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, identifier);
    if (found.isEmpty())
        return {};

    juce::String error;
    return manager.createPluginInstance (*found[0], sr, bs, error);
}

// Hosts may add parameters (LV2 adds a bypass port) and order them differently, so
// parameters are found by name.
juce::AudioProcessorParameter* byName (juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* param : p.getParameters())
        if (param->getName (100) == name)
            return param;
    return nullptr;
}

class Hosting : public ::testing::TestWithParam<Format> {};

juce::MidiBuffer runBlock (juce::AudioPluginInstance& p, int n, bool noisy)
{
    juce::AudioBuffer<float> audio (juce::jmax (2, p.getTotalNumOutputChannels()), n);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < n; ++i)
            audio.setSample (ch, i, noisy ? juce::Random::getSystemRandom().nextFloat() * 2.0f - 1.0f : 0.0f);
    juce::MidiBuffer midi;
    p.processBlock (audio, midi);
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        for (int i = 0; i < n; ++i)
            EXPECT_EQ (audio.getSample (ch, i), 0.0f);
    return midi;
}
}

TEST_P (Hosting, LoadsWithItsIdentityBusesAndParameters)
{
    auto p = load (GetParam());
    ASSERT_NE (p, nullptr) << "could not load " << GetParam().path;

    EXPECT_EQ (p->getName(), "VYK-Marquill2_free");
    EXPECT_TRUE (p->acceptsMidi());
    EXPECT_TRUE (p->producesMidi());
    EXPECT_EQ (p->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (p->getTotalNumInputChannels(), 0);

    const auto& params = p->getParameters();
    ASSERT_GE (params.size(), 392);

    struct Expected { const char* name; float defaultNormalised; };
    const Expected expected[] = {
        { "SEQ Mode", 0.0f },
        { "SEQ Clock", 7.0f / 9.0f },
        { "Hexa Pitch0", 0.0f },
        { "Hexa Step Act1", 1.0f },
        { "Mod Unit1 OnOff", 1.0f },
        { "Mod1 SLFO Wave", 1.0f },
        { "SEQ Clock ReSync", 0.0f },
    };
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.name);
        auto* param = byName (*p, e.name);
        ASSERT_NE (param, nullptr);
        EXPECT_NEAR (param->getDefaultValue(), e.defaultNormalised, 1.0e-4f);
        EXPECT_NEAR (param->getValue(), e.defaultNormalised, 1.0e-4f);
    }
}

TEST_P (Hosting, ProcessesBlocksSilentlyAndRestoresState)
{
    auto p = load (GetParam());
    ASSERT_NE (p, nullptr);
    p->enableAllBuses();
    p->prepareToPlay (48000.0, 512);
    for (int b = 0; b < 50; ++b)
        runBlock (*p, b % 3 == 0 ? 512 : 100, true);

    ASSERT_NE (byName (*p, "SEQ Clock"), nullptr);
    ASSERT_NE (byName (*p, "SEQ Shuffle"), nullptr);
    byName (*p, "SEQ Clock")->setValueNotifyingHost (3.0f / 9.0f);
    byName (*p, "SEQ Shuffle")->setValueNotifyingHost (0.75f);
    runBlock (*p, 64, false);   // LV2 delivers control values with the next block

    juce::MemoryBlock state;
    p->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    p->releaseResources();

    auto q = load (GetParam());
    ASSERT_NE (q, nullptr);
    q->setStateInformation (state.getData(), (int) state.getSize());
    q->prepareToPlay (48000.0, 512);
    runBlock (*q, 64, false);
    // Hosts see parameter updates once their message loop has run; on a busy machine
    // that can take a while.
    for (int wait = 0; wait < 40; ++wait)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        if (std::abs (byName (*q, "SEQ Shuffle")->getValue() - 0.75f) < 1.0e-4f)
            break;
    }
    EXPECT_NEAR (byName (*q, "SEQ Clock")->getValue(), 3.0f / 9.0f, 1.0e-4f);
    EXPECT_NEAR (byName (*q, "SEQ Shuffle")->getValue(), 0.75f, 1.0e-4f);

    juce::MemoryBlock again;
    q->getStateInformation (again);
    EXPECT_EQ (state, again);
}

INSTANTIATE_TEST_SUITE_P (Formats, Hosting, ::testing::ValuesIn (formats),
                          [] (const auto& info) { return std::string (info.param.name); });

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
