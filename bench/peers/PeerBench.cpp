#include <benchmark/benchmark.h>
#include <chrono>
#include <juce_audio_processors/juce_audio_processors.h>

// Block-call cost of reference LV2 MIDI sequencers from Debian (x42-plugins' step
// sequencer, qmidiarp's sequencer and LFO), measured through the
// framework's LV2 hosting next to this plug-in's own LV2 (each sequencer mode, all
// four modulation units and every effect unit switched on). Same units as vyk_bench's
// BM_ModeBlock: time per block and "rt_budget_%", the share of the block's real-time
// budget. A peer that is not installed is skipped with a message.
namespace
{
constexpr double sampleRate = 48000.0;

class PlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

// A host's view of the LV2 world: scanned once.
struct Lv2World
{
    Lv2World()
    {
        manager.addDefaultFormats();
        for (int i = 0; i < manager.getNumFormats(); ++i)
            if (manager.getFormat (i)->getName() == "LV2")
                format = manager.getFormat (i);
        if (format == nullptr)
            return;
        // The system's LV2 folders (LV2_PATH) are known to the hosting from the start;
        // our own bundle is added by scanning its folder.
        uris = format->searchPathsForPlugins (juce::FileSearchPath (juce::File (VYK_LV2_PATH).getParentDirectory().getFullPathName()), true, false);
    }

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& uri, int blockSize, juce::String& why)
    {
        if (format == nullptr)
        {
            why = "no LV2 hosting";
            return {};
        }
        juce::OwnedArray<juce::PluginDescription> found;
        format->findAllTypesForFile (found, uri);
        if (found.isEmpty())
        {
            why = uri + " is not installed";
            return {};
        }
        auto instance = manager.createPluginInstance (*found[0], sampleRate, blockSize, why);
        return instance;
    }

    juce::AudioPluginFormatManager manager;
    juce::AudioPluginFormat* format = nullptr;
    juce::StringArray uris;
};

Lv2World& world()
{
    static Lv2World w;
    return w;
}

juce::String ourUri() { return VYK_LV2_URI; }

void setByName (juce::AudioPluginInstance& p, const std::function<float (const juce::String&)>& valueFor)
{
    for (auto* param : p.getParameters())
    {
        const float v = valueFor (param->getName (100));
        if (v >= 0.0f)
            param->setValueNotifyingHost (v);
    }
}

void runBlocks (benchmark::State& state, juce::AudioPluginInstance& p, int blockSize, const juce::String& label)
{
    PlayHead playHead;
    playHead.info.setBpm (120.0);
    playHead.info.setIsPlaying (true);
    playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    p.setPlayHead (&playHead);

    const int channels = juce::jmax (2, juce::jmax (p.getTotalNumInputChannels(), p.getTotalNumOutputChannels()));
    juce::AudioBuffer<float> audio (channels, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1 << 16);
    double ppq = 0.0;
    juce::int64 samplePos = 0;
    int blockIndex = 0;
    double seconds = 0.0;

    for (auto _ : state)
    {
        playHead.info.setPpqPosition (ppq);
        playHead.info.setTimeInSamples (samplePos);
        midi.clear();
        // A held chord for arpeggiators, re-struck every 64 blocks.
        if (blockIndex % 64 == 0)
            for (int note : { 60, 64, 67 })
                midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        audio.clear();
        const auto start = std::chrono::steady_clock::now();
        p.processBlock (audio, midi);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        ppq += blockSize / sampleRate * 2.0;
        samplePos += blockSize;
        ++blockIndex;
        benchmark::DoNotOptimize (midi.getNumEvents());
    }
    p.setPlayHead (nullptr);

    const double perBlock = seconds / (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
    state.counters["us_per_block"] = perBlock * 1.0e6;
    state.counters["rt_budget_%"] = 100.0 * perBlock / (blockSize / sampleRate);
    state.SetLabel (label.toStdString());
}

void prepare (juce::AudioPluginInstance& p, int blockSize)
{
    p.enableAllBuses();
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
}
} // namespace

//==============================================================================
// qmidiarp's arpeggiator is left out: hosted without its editor it throws from
// MidiArp::getNote on the first held notes, which ends the process.
struct Peer
{
    const char* name;
    const char* uri;
};
static const Peer peers[] = {
    { "x42 stepseq s8n8", "http://gareus.org/oss/lv2/stepseq#s8n8" },
    { "qmidiarp seq", "https://git.code.sf.net/p/qmidiarp/seq" },
    { "qmidiarp lfo", "https://git.code.sf.net/p/qmidiarp/lfo" },
};

static void BM_PeerBlock (benchmark::State& state)
{
    const auto& peer = peers[(size_t) state.range (0)];
    const int blockSize = (int) state.range (1);
    juce::String why;
    auto p = world().load (peer.uri, blockSize, why);
    if (p == nullptr)
    {
        state.SkipWithError ((juce::String ("skipped ") + peer.name + ": " + why).toRawUTF8());
        for (auto _ : state)
        {
        }
        return;
    }
    prepare (*p, blockSize);
    runBlocks (state, *p, blockSize, juce::String (peer.name) + " (LV2)");
    p->releaseResources();
}
BENCHMARK (BM_PeerBlock)->ArgsProduct ({ { 0, 1, 2 }, { 64, 512 } })->ArgNames ({ "peer", "block" });

// This plug-in through the same LV2 hosting. The effect order cannot be set through
// parameters, so the rack holds its default units here; vyk_bench's BM_ModeBlock
// measures the full rack without the hosting layer.
static void BM_OurLv2Block (benchmark::State& state)
{
    const int mode = (int) state.range (0);
    const int blockSize = (int) state.range (1);
    juce::String why;
    auto p = world().load (ourUri(), blockSize, why);
    if (p == nullptr)
    {
        state.SkipWithError (("skipped VYK-Marquill2_free: " + why).toRawUTF8());
        for (auto _ : state)
        {
        }
        return;
    }
    prepare (*p, blockSize);
    setByName (*p, [mode] (const juce::String& name) -> float
               {
        if (name == "SEQ Mode") return (float) mode / 5.0f;
        if (name.startsWith ("Mod Unit") && name.endsWith ("OnOff")) return 1.0f;
        if (name.startsWith ("Mod Unit") && name.endsWith ("Type"))
            return (float) (name.fromFirstOccurrenceOf ("Mod Unit", false, false).getIntValue() - 1) / 4.0f;
        if (name.startsWith ("FX ") && name.endsWith ("OnOff")) return 1.0f;
        return -1.0f; });
    static const char* const names[] = { "Acid", "Dark", "M5816", "Step16", "Hexa", "Euclid" };
    runBlocks (state, *p, blockSize, juce::String ("VYK-Marquill2_free ") + names[mode] + " (LV2)");
    p->releaseResources();
}
BENCHMARK (BM_OurLv2Block)->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 64, 512 } })->ArgNames ({ "mode", "block" });

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
