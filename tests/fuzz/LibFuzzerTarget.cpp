// libFuzzer entry point over the same inputs as FuzzTest.cpp, for coverage-guided runs
// with clang (-DVYK_BUILD_LIBFUZZER=ON, see tests/fuzz/CMakeLists.txt). The first byte
// picks the target (modulo 6): state blob, state XML, effect order, scale map, envelope
// table, the untrusted-XML guard alone.
//   build-fuzz/tests/fuzz/vyk_libfuzzer tests/fuzz/corpus -max_total_time=60
//   VYK_FUZZ_TARGET=0 build-fuzz/tests/fuzz/vyk_libfuzzer <dir> tests/fuzz/corpus/crashes   (one target)
#include <juce_audio_processors/juce_audio_processors.h>
#include "core/UntrustedXml.h"
#include "plugin/PluginProcessor.h"
#include "tests/TestServices.h"

namespace
{
struct Harness
{
    Harness()
    {
        juce::initialiseJuce_GUI();
        VykPlatformServices::setInstance (&services);
        processor = std::make_unique<VykmarQuill2_freeAudioProcessor>();
        processor->prepareToPlay (48000.0, 256);
        audio.setSize (2, 256);
        midi.ensureSize (1 << 16);
    }

    void play()
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.8f), 0);
        processor->processBlock (audio, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                if (audio.getSample (ch, i) != 0.0f)
                    __builtin_trap();
    }

    vyktest::TestServices services;
    std::unique_ptr<VykmarQuill2_freeAudioProcessor> processor;
    juce::AudioBuffer<float> audio;
    juce::MidiBuffer midi;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Harness h;
    // VYK_FUZZ_TARGET=0..5 fixes the target for a run; every byte is then input.
    static const int fixedTarget = juce::SystemStats::getEnvironmentVariable ("VYK_FUZZ_TARGET", "-1").getIntValue();
    const bool fixed = fixedTarget >= 0;
    if (size == 0 && ! fixed)
        return 0;
    auto& p = *h.processor;
    const auto* text = reinterpret_cast<const char*> (fixed ? data : data + 1);
    const auto length = (int) (fixed ? size : size - 1);
    const auto str = juce::CharPointer_UTF8::isValidString (text, length) ? juce::String::fromUTF8 (text, length) : juce::String();

    switch (fixed ? fixedTarget % 6 : data[0] % 6)
    {
        case 0:
            p.setStateInformation (text, length);
            break;
        case 1:
            if (auto xml = vyk::parseUntrustedXml (text, (size_t) length))
                p.loadStateFromXML (xml.get());
            break;
        case 2:
            p.midiFxTree.setProperty ("midifx_order", str, nullptr);
            p.midiFxOrderValue = str;
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            break;
        case 3:
            p.scaleTree.setProperty ("scale_map", str, nullptr);
            break;
        case 5:
        {
            // The guard alone: what it accepts parses back from its own text form.
            if (auto xml = vyk::parseUntrustedXml (text, (size_t) length))
            {
                auto again = vyk::parseUntrustedXml (xml->toString());
                if (again == nullptr || ! again->isEquivalentTo (xml.get(), false))
                    __builtin_trap();
            }
            return 0;
        }
        default:
        {
            juce::XmlElement e ("VYKMARQUILL2FREE");
            e.setAttribute ("mpetblstr1", str);
            p.loadStateFromXML (&e);
            break;
        }
    }
    h.play();
    return 0;
}
