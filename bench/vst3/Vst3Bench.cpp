#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <iostream>
#include <thread>
#include <vector>
#include <juce_audio_processors/juce_audio_processors.h>
#include "../BenchTiming.h"

// This plug-in's VST3 through the framework's VST3 hosting, as a host loads it.
// BM_Vst3Create: creating instances as a host does from its list of scanned plug-ins,
// each run in a fresh process of this program (started with --vst3-create-child), so
// that the first instance pays for loading the module as it does in a host: `first_ms`,
// the first instance in the process (module loaded, its one-time tables built);
// `second_ms`, the second while the first is alive (a host opening a second track of the
// plug-in; aim under 20 ms); `further_ms`, the third to sixth, all kept alive;
// `recycled_ms`, more made after those but the first were deleted, each deleted before
// the next (the heap then has room: instances kept alive pay for fresh memory pages).
// Medians over the runs. `scan_ms`: the host's scan of the file (it makes an instance of
// its own too), in this process. BM_Vst3IdleInstance: an idle instance with no editor
// and a stopped transport, called like JACK would every 5.3 ms, where the plug-in's
// message thread should sleep (`cpu_%` of one core for the whole process, next to the
// calling loop alone, argument 0; aim under 1 %).
namespace
{
constexpr double sampleRate = 48000.0;

class PlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override { return info; }
    PositionInfo info;
};

std::unique_ptr<juce::AudioPluginInstance> loadVst3 (juce::String& why)
{
    juce::AudioPluginFormatManager manager;
    manager.addFormat (new juce::VST3PluginFormat());
    juce::OwnedArray<juce::PluginDescription> found;
    manager.getFormat (0)->findAllTypesForFile (found, VYK_VST3_PATH);
    if (found.isEmpty())
    {
        why = "no plug-in in " + juce::String (VYK_VST3_PATH);
        return {};
    }
    return manager.createPluginInstance (*found[0], sampleRate, 256, why);
}

void prepare (juce::AudioPluginInstance& p, int blockSize)
{
    p.enableAllBuses();
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
}

using vykbench::processCpuSeconds;

using vykbench::median;
using vykbench::millisecondsSince;

constexpr const char* childFlag = "--vst3-create-child";
constexpr int instancesPerChild = 6, recycledPerChild = 4;

// The child: creates instances from the saved description, keeping each alive, then
// more, each deleted before the next; prints each creation's milliseconds on one line
// after "times:".
int runCreateChild (const juce::File& descriptionFile)
{
    juce::PluginDescription description;
    const auto xml = juce::parseXML (descriptionFile);
    if (xml == nullptr || ! description.loadFromXml (*xml))
        return 2;
    juce::AudioPluginFormatManager manager;
    manager.addFormat (new juce::VST3PluginFormat());
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> alive;
    juce::String line ("times:");
    for (int i = 0; i < instancesPerChild + recycledPerChild; ++i)
    {
        // After the kept ones, as a host where instances come and go: each made after the
        // last was deleted, the first kept so that the module stays loaded.
        if (i == instancesPerChild)
            alive.resize (1);
        juce::String why;
        const auto start = std::chrono::steady_clock::now();
        auto p = manager.createPluginInstance (description, sampleRate, 256, why);
        const double ms = millisecondsSince (start);
        if (p == nullptr)
            return 3;
        line << " " << ms;
        if (i < instancesPerChild)
            alive.push_back (std::move (p));
    }
    std::cout << line << std::endl;
    return 0;
}
} // namespace

static void BM_Vst3Create (benchmark::State& state)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    const auto scanStart = std::chrono::steady_clock::now();
    format.findAllTypesForFile (found, VYK_VST3_PATH);
    const double scanMs = millisecondsSince (scanStart);
    if (found.isEmpty())
    {
        state.SkipWithError ("skipped: no plug-in in " VYK_VST3_PATH);
        for (auto _ : state)
        {
        }
        return;
    }
    const juce::TemporaryFile descriptionFile (".xml");
    found[0]->createXml()->writeTo (descriptionFile.getFile());

    std::vector<double> first, second, further, recycled;
    for (auto _ : state)
    {
        juce::ChildProcess child;
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        if (! child.start (juce::StringArray { self, childFlag, descriptionFile.getFile().getFullPathName() }, juce::ChildProcess::wantStdOut))
        {
            state.SkipWithError ("could not start the child process");
            break;
        }
        auto lines = juce::StringArray::fromLines (child.readAllProcessOutput());
        lines.removeEmptyStrings();
        auto times = juce::StringArray::fromTokens (lines[lines.size() - 1].fromFirstOccurrenceOf ("times:", false, false).trim(), false);
        times.removeEmptyStrings();
        if (child.getExitCode() != 0 || times.size() != instancesPerChild + recycledPerChild)
        {
            state.SkipWithError ("the child process could not create the instances");
            break;
        }
        first.push_back (times[0].getDoubleValue());
        second.push_back (times[1].getDoubleValue());
        for (int i = 2; i < instancesPerChild; ++i)
            further.push_back (times[i].getDoubleValue());
        for (int i = instancesPerChild; i < times.size(); ++i)
            recycled.push_back (times[i].getDoubleValue());
    }
    state.counters["first_ms"] = median (first);
    state.counters["second_ms"] = median (second);
    state.counters["further_ms"] = median (further);
    state.counters["recycled_ms"] = median (recycled);
    state.counters["scan_ms"] = scanMs;
}
BENCHMARK (BM_Vst3Create)->Unit (benchmark::kMillisecond)->Iterations (7)->UseRealTime();

static void BM_Vst3IdleInstance (benchmark::State& state)
{
    std::unique_ptr<juce::AudioPluginInstance> p;
    if (state.range (0) != 0)
    {
        juce::String why;
        p = loadVst3 (why);
        if (p == nullptr)
        {
            state.SkipWithError (("skipped: " + why).toRawUTF8());
            for (auto _ : state)
            {
            }
            return;
        }
        prepare (*p, 256);
    }
    PlayHead playHead;
    playHead.info.setBpm (120.0);
    playHead.info.setIsPlaying (false);
    if (p != nullptr)
        p->setPlayHead (&playHead);
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    // Construction's one-shot work settles first.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (3500);

    double cpu = 0.0, wall = 0.0;
    for (auto _ : state)
        vykbench::callLikeJack (
            3.0, [&]
            {
                if (p != nullptr)
                {
                    midi.clear();
                    p->processBlock (audio, midi);
                } },
            cpu, wall);
    if (p != nullptr)
        p->setPlayHead (nullptr);
    state.counters["cpu_%"] = wall > 0.0 ? 100.0 * cpu / wall : 0.0;
}
// Arg 0: the calling loop alone, the baseline; arg 1: with the plug-in.
BENCHMARK (BM_Vst3IdleInstance)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

// A flood of MIDI input in one 512-sample block of the VST3: 512, 1024 and 2048 note
// events spread over the block (the framework's VST3 hosting passes at most 2048 events
// in a block, the limit of Steinberg's host checker). The time per event (items per
// second) should stay the same as the events grow.
static void BM_Vst3MidiFlood (benchmark::State& state)
{
    juce::String why;
    auto p = loadVst3 (why);
    if (p == nullptr)
    {
        state.SkipWithError (("skipped: " + why).toRawUTF8());
        for (auto _ : state)
        {
        }
        return;
    }
    constexpr int blockLength = 512;
    prepare (*p, blockLength);
    const auto numEvents = (int) state.range (0);
    juce::MidiBuffer flood;
    for (int i = 0; i < numEvents; ++i)
        flood.addEvent (i % 2 == 0 ? juce::MidiMessage::noteOn (1, i / 2 % 128, (juce::uint8) 100) : juce::MidiMessage::noteOff (1, i / 2 % 128),
                        i * blockLength / numEvents);
    juce::AudioBuffer<float> audio (2, blockLength);
    juce::MidiBuffer midi;
    midi.ensureSize ((size_t) flood.data.size() * 2);
    for (auto _ : state)
    {
        midi.clear();
        midi.data.addArray (flood.data);
        p->processBlock (audio, midi);
    }
    state.SetItemsProcessed (state.iterations() * numEvents);
}
BENCHMARK (BM_Vst3MidiFlood)->Arg (512)->Arg (1024)->Arg (2048)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    if (argc == 3 && juce::String (argv[1]) == childFlag)
        return runCreateChild (juce::File (juce::String (argv[2])));
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
