/*
 * Runs the same two tests against each entry in formats, loading a fresh plug-in instance every
 * time. The first test checks what the instance reports before any audio runs: name, MIDI flags,
 * channel counts and parameter defaults. The second processes blocks, changes two parameters, and
 * carries the saved state from one instance to another. Blocks in both phases go through a local
 * helper that also expects silent output.
 */
#include "HostSupport.h"
#include "support/WaitUntil.h"

// Loads the built plug-in files through the framework's plug-in hosting, as a host
// application does, and checks what a host sees.
namespace
{
using namespace vykhosting;

class Hosting : public ::testing::TestWithParam<Format>
{
};

void runBlock (juce::AudioPluginInstance& p, int n, bool noisy)
{
    juce::Random quiet (1);
    // The qualifier is needed because the local function hides the helper of the same name. The
    // generator is reseeded on each call, so every non-noisy block starts from the same random
    // sequence.
    const auto r = vykhosting::runBlock (p, n, {}, noisy ? nullptr : &quiet);
    EXPECT_TRUE (r.silent);
}
} // namespace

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
    // A lower bound, so extra parameters do not fail the test.
    ASSERT_GE (params.size(), 392);

    struct Expected
    {
        const char* name;
        float defaultNormalised;
    };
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
    // Sizes run 512, 100, 100, 512 and so on, never above the prepared maximum of 512.
    for (int b = 0; b < 50; ++b)
        runBlock (*p, b % 3 == 0 ? 512 : 100, true);

    ASSERT_NE (byName (*p, "SEQ Clock"), nullptr);
    ASSERT_NE (byName (*p, "SEQ Shuffle"), nullptr);
    // 3/9 differs from the 7/9 default, so an instance that ignored the restored state would fail
    // below.
    byName (*p, "SEQ Clock")->setValueNotifyingHost (3.0f / 9.0f);
    byName (*p, "SEQ Shuffle")->setValueNotifyingHost (0.75f);
    runBlock (*p, 64, false); // LV2 delivers control values with the next block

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
    vyktest::waitUntil ([&q]
                        { return std::abs (byName (*q, "SEQ Shuffle")->getValue() - 0.75f) < 1.0e-4f; });
    EXPECT_NEAR (byName (*q, "SEQ Clock")->getValue(), 3.0f / 9.0f, 1.0e-4f);
    EXPECT_NEAR (byName (*q, "SEQ Shuffle")->getValue(), 0.75f, 1.0e-4f);

    juce::MemoryBlock again;
    q->getStateInformation (again);
    // Compares size and bytes, so saving must be repeatable across instances.
    EXPECT_EQ (state, again);
}

// The format name becomes the test suffix, so it must be unique and use only characters GoogleTest
// accepts.
INSTANTIATE_TEST_SUITE_P (Formats, Hosting, ::testing::ValuesIn (formats),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
