#include <benchmark/benchmark.h>
#include <ctime>
#include <thread>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"
#include "BenchTiming.h"

// What one instance costs a host before it plays: creating it (aim: well under 50 ms),
// and keeping it idle - no editor, transport stopped, the host calling the block every
// 256 samples at 48 kHz - where the timers should wake only when there is something to
// forward to the message thread (aim: a fraction of one percent of a core).
namespace
{
using vykbench::processCpuSeconds;

} // namespace

static void BM_CreateInstance (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    for (auto _ : state)
    {
        auto p = std::make_unique<VykmarQuill2_freeAudioProcessor>();
        benchmark::DoNotOptimize (p.get());
        p.reset();
    }
}
BENCHMARK (BM_CreateInstance)->Unit (benchmark::kMillisecond);

// What a host pays when it saves the state, as the framework's VST3 hosting does while it
// creates an instance: every parameter, the snapshot trees of every mode, the rest.
static void BM_SaveState (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    VykmarQuill2_freeAudioProcessor p;
    juce::MemoryBlock block;
    for (auto _ : state)
    {
        block.reset();
        p.getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }
    state.counters["bytes"] = (double) block.getSize();
}
BENCHMARK (BM_SaveState)->Unit (benchmark::kMillisecond);

// A project whose interface tree carries 40,000 attributes the plug-in never wrote (as a
// hostile or damaged session does), loaded and saved again, as a host that saves while it
// opens the project does.
static void BM_LoadAndSavePaddedState (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    VykmarQuill2_freeAudioProcessor p;
    juce::MemoryBlock clean;
    p.getStateInformation (clean);
    auto text = juce::AudioProcessor::getXmlFromBinary (clean.getData(), (int) clean.getSize())
                    ->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    std::string pad; // grows by doubling, unlike appending to a framework string
    for (int i = 0; i < 40000; ++i)
        pad += " pad" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
    text = text.replaceFirstOccurrenceOf ("<uistate", "<uistate" + juce::String (pad));
    juce::MemoryOutputStream padded;
    padded.writeInt (0x21324356);
    padded.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    padded << text;
    padded.writeByte (0);

    juce::MemoryBlock saved;
    for (auto _ : state)
    {
        p.setStateInformation (padded.getData(), (int) padded.getDataSize());
        saved.reset();
        p.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }
    state.counters["bytes_in"] = (double) padded.getDataSize();
    state.counters["bytes_out"] = (double) saved.getSize();
}
BENCHMARK (BM_LoadAndSavePaddedState)->Unit (benchmark::kMillisecond);

// Restoring a saved state into a live instance, as a host opening a project does: the
// state a new instance saves, and one with every mode, snapshot, modulation unit and
// effect unit edited (tests/data/golden/state.bin).
static void BM_RestoreState (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    VykmarQuill2_freeAudioProcessor p;
    juce::MemoryBlock blob;
    if (state.range (0) == 0)
        p.getStateInformation (blob);
    else if (! juce::File (VYK_GOLDEN_STATE).loadFileAsData (blob))
    {
        state.SkipWithError ("no golden state");
        return;
    }
    for (auto _ : state)
        p.setStateInformation (blob.getData(), (int) blob.getSize());
    state.SetLabel (state.range (0) == 0 ? "default" : "full");
}
BENCHMARK (BM_RestoreState)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

static void BM_IdleInstance (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    VykmarQuill2_freeAudioProcessor p;
    constexpr int blockSize = 256;
    p.setRateAndBufferSizeDetails (48000.0, blockSize);
    p.prepareToPlay (48000.0, blockSize);
    vykhost::PlayHead playHead;
    playHead.info.setBpm (120.0);
    playHead.info.setIsPlaying (false);
    p.setPlayHead (&playHead);
    vykhost::pumpMessages (200); // construction's one-shot work settles first

    // The host's audio thread: a stopped block every 5.3 ms.
    std::atomic<bool> running { true };
    std::thread audio ([&]
                       {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto next = std::chrono::steady_clock::now();
        while (running.load())
        {
            midi.clear();
            p.processBlock (buffer, midi);
            next += std::chrono::microseconds (5333);
            std::this_thread::sleep_until (next);
        } });

    double cpu = 0.0, wall = 0.0;
    for (auto _ : state)
    {
        const double c0 = processCpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        vykhost::pumpMessages (1000); // the message thread idles for a second
        cpu += processCpuSeconds() - c0;
        wall += std::chrono::duration<double> (std::chrono::steady_clock::now() - w0).count();
    }
    running = false;
    audio.join();
    p.setPlayHead (nullptr);
    state.counters["cpu_%"] = wall > 0.0 ? 100.0 * cpu / wall : 0.0;
    state.counters["poll_timer_running"] = p.isPolling() ? 1.0 : 0.0;
}
BENCHMARK (BM_IdleInstance)->Iterations (3)->Unit (benchmark::kMillisecond);
