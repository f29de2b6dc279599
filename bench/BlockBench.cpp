#include <benchmark/benchmark.h>
#include "core/PluginProcessor.h"
#include "tools/HeadlessHost.h"

// Cost of one block call of the whole processor, playing, at 48 kHz.
static void BM_ProcessBlock (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const int blockSize = (int) state.range (0);
    VykmarQuill2_freeAudioProcessor p;
    p.prepareToPlay (48000.0, blockSize);

    vykhost::PlayHead playHead;
    playHead.info.setBpm (120.0);
    playHead.info.setIsPlaying (true);
    p.setPlayHead (&playHead);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (16384);
    double ppq = 0.0;
    for (auto _ : state)
    {
        playHead.info.setPpqPosition (ppq);
        midi.clear();
        p.processBlock (audio, midi);
        ppq += blockSize / 48000.0 * 2.0;
        benchmark::DoNotOptimize (midi.getNumEvents());
    }
    p.setPlayHead (nullptr);
}
BENCHMARK (BM_ProcessBlock)->Arg (64)->Arg (512);

BENCHMARK_MAIN();
