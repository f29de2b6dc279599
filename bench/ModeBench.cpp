#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"
#include "BenchTiming.h"
#include "tests/support/RackOrder.h"

// Cost of the processor's block call in each sequencer mode, with all four modulation
// units running (one of each of the first four modulator types) and a full effect rack
// (all nine effect types switched on, in type order), playing at 120 BPM, 48 kHz.
// Reported as time per block and as the share of that block's real-time budget
// ("rt_budget_%": 100 means the block call takes as long as the audio it produces).
namespace
{
constexpr double sampleRate = 48000.0;

juce::String fullRackOrder()
{
    juce::String order ("MIDIFX:");
    for (int type = 0; type < 9; ++type)
        order << (type == 0 ? "" : " ") << juce::String ((type + 1) * 10);
    return order;
}

void setUpFullLoad (VykmarQuill2_freeAudioProcessor& p, int mode)
{
    for (auto* param : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param))
        {
            const auto id = ranged->getParameterID();
            if ((id.startsWith ("fx_") || id.startsWith ("mod_unit")) && id.endsWith ("_onoff"))
                ranged->setValueNotifyingHost (1.0f);
        }
    for (int u = 1; u <= 4; ++u)
        vykhost::setParameter (p, "mod_unit" + juce::String (u) + "_type", (float) (u - 1));
    vykhost::setParameter (p, "seq_mode", (float) mode);
    // On a loaded machine, or under callgrind, the order may take a while: a rack left
    // without its units would measure another plug-in.
    if (! vyktest::setRackOrder (p, fullRackOrder(), 30000))
    {
        std::fprintf (stderr, "the effect order did not reach the rack\n");
        std::abort();
    }
}
} // namespace

static void BM_ModeBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const int mode = (int) state.range (0);
    const int blockSize = (int) state.range (1);

    VykmarQuill2_freeAudioProcessor p;
    p.setRateAndBufferSizeDetails (sampleRate, blockSize);
    p.prepareToPlay (sampleRate, blockSize);
    setUpFullLoad (p, mode);

    vykhost::PlayHead playHead;
    playHead.info.setBpm (120.0);
    playHead.info.setIsPlaying (true);
    playHead.info.setTimeSignature (juce::AudioPlayHead::TimeSignature { 4, 4 });
    p.setPlayHead (&playHead);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (1 << 16);
    double ppq = 0.0;
    const double ppqPerBlock = blockSize / sampleRate * 2.0;

    double seconds = 0.0;
    for (auto _ : state)
    {
        playHead.info.setPpqPosition (ppq);
        midi.clear();
        const auto start = std::chrono::steady_clock::now();
        p.processBlock (audio, midi);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        ppq += ppqPerBlock;
        benchmark::DoNotOptimize (midi.getNumEvents());
    }
    p.setPlayHead (nullptr);

    const double perBlock = seconds / (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
    state.counters["us_per_block"] = perBlock * 1.0e6;
    state.counters["rt_budget_%"] = 100.0 * perBlock / (blockSize / sampleRate);
    static const char* const names[] = { "Acid", "Dark", "M5816", "Step16", "Hexa", "Euclid" };
    state.SetLabel ((juce::String (names[mode]) + ", 4 mod units, 9 effects").toStdString());
}
BENCHMARK (BM_ModeBlock)->ArgsProduct ({ { 0, 1, 2, 3, 4, 5 }, { 64, 512 } })->ArgNames ({ "mode", "block" })->Apply (vykbench::fixedIterations);
