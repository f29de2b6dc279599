// What a VST3 host sees of every parameter of the built VST3, the plug-in's own and the
// wrapper's MIDI controller parameters (an ID, a name, a label, the default, the steps,
// whether it can be automated, the texts of some values and the values read back from
// them, in their order), kept under tests/data/golden/vst3-parameters.txt.gz: however the
// wrapper builds its parameter list, hosts must find the same one, or projects that
// automate or learn a parameter lose it.
//
// The file was written through this build's VST3. To write it again (only when the list
// changes on purpose), run
//   vyk_tests_hosting --gtest_also_run_disabled_tests --gtest_filter='Vst3ParameterList.DISABLED_Write'
// and commit the file after checking the differences.
#include "HostSupport.h"

namespace
{
using namespace vykhosting;

juce::File goldenList() { return juce::File (VYK_TEST_DATA_DIR).getChildFile ("golden/vst3-parameters.txt.gz"); }

juce::String describe (juce::AudioPluginInstance& p)
{
    // A stream grows by doubling; a string appended to is copied whole each time, hours
    // for the whole list in a sanitizer build.
    juce::MemoryOutputStream text;
    const auto* bypass = p.getBypassParameter();
    for (auto* param : p.getParameters())
    {
        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (param);
        text << param->getParameterIndex() << " " << (withId != nullptr ? withId->getParameterID() : juce::String ("?")) << " \""
             << param->getName (1024) << "\" \"" << param->getLabel() << "\" default " << juce::String (param->getDefaultValue(), 6)
             << " value " << juce::String (param->getValue(), 6) << " steps " << param->getNumSteps()
             << (param->isDiscrete() ? " discrete" : "") << (param->isAutomatable() ? " automatable" : "")
             << (param == bypass ? " bypass" : "");
        for (const float v : { 0.0f, 0.37f, 1.0f })
        {
            const auto shown = param->getText (v, 1024);
            text << " \"" << shown << "\"=" << juce::String (param->getValueForText (shown), 6);
        }
        text << "\n";
    }
    return text.toString();
}

juce::String loadGzipped (const juce::File& file)
{
    juce::MemoryBlock data;
    if (auto in = file.createInputStream())
    {
        juce::GZIPDecompressorInputStream unzip (in.get(), false, juce::GZIPDecompressorInputStream::gzipFormat);
        unzip.readIntoMemoryBlock (data);
    }
    return data.toString();
}
} // namespace

TEST (Vst3ParameterList, DISABLED_Write)
{
    auto p = load (formats[0]);
    ASSERT_NE (p, nullptr);
    juce::MemoryOutputStream packed;
    {
        juce::GZIPCompressorOutputStream zip (packed, 9, juce::GZIPCompressorOutputStream::windowBitsGZIP);
        zip << describe (*p);
    }
    ASSERT_TRUE (goldenList().replaceWithData (packed.getData(), packed.getDataSize()));
}

TEST (Vst3ParameterList, StaysTheSame)
{
    const auto golden = loadGzipped (goldenList());
    ASSERT_TRUE (golden.isNotEmpty()) << goldenList().getFullPathName();
    auto p = load (formats[0]);
    ASSERT_NE (p, nullptr);
    juce::StringArray got, want;
    got.addLines (describe (*p));
    want.addLines (golden);
    EXPECT_EQ (got.size(), want.size());
    for (int i = 0; i < juce::jmin (got.size(), want.size()); ++i)
        ASSERT_EQ (got[i], want[i]) << "parameter line " << i;
}
