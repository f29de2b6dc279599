/*
 * Plays a complete processor without a host: the parameters are set, it is prepared for the block
 * size under test, and a local play head is attached. Each timed pass then moves the song
 * position, empties the MIDI buffer and processes one block.
 */
#include <benchmark/benchmark.h>
#include "plugin/PluginProcessor.h"
#include "tools/HeadlessHost.h"
#include "BenchTiming.h"

// Cost of one block call of the whole processor playing the Hexa mode at 48 kHz, with
// the snapshot chainer, swing and the recorder running.
static void BM_ProcessBlockHexa (benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juceInit;
    const int blockSize = (int) state.range (0);
    VykmarQuill2_freeAudioProcessor p;
    const std::pair<const char*, float> params[] = {
        { "seq_mode", 4.0f },
        { "seq_clock", 8.0f },
        { "seq_shuffle", 0.65f },
        { "snapshot_chainer_onoff", 1.0f },
        { "hexa_slurprob", 0.3f },
        { "hexa_stepact4", 0.5f },
        { "hexa_stepoct4", 0.5f },
    };
    for (auto [id, v] : params)
        vykhost::setParameter (p, id, v);
    p.midiRecData.recArmed = true;
    p.setRateAndBufferSizeDetails (48000.0, blockSize);
    p.prepareToPlay (48000.0, blockSize);

    vykhost::PlayHead playHead;
    playHead.info.setBpm (120.0);
    playHead.info.setIsPlaying (true);
    p.setPlayHead (&playHead);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    // Reserved ahead, and clear() keeps the storage, so adding events does not allocate in the
    // timed loop until they pass this size.
    midi.ensureSize (16384);
    double ppq = 0.0;
    for (auto _ : state)
    {
        playHead.info.setPpqPosition (ppq);
        midi.clear();
        p.processBlock (audio, midi);
        // Two quarter notes pass per second at 120 bpm: 512 samples advance 512 / 48000 * 2 =
        // 0.0213.
        ppq += blockSize / 48000.0 * 2.0;
        if (ppq > 256.0)
            ppq = 0.0; // stay inside the recorder's window
        benchmark::DoNotOptimize (midi.getNumEvents());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    // playHead is destroyed before p, so its pointer is detached first.
    p.setPlayHead (nullptr);
}
BENCHMARK (BM_ProcessBlockHexa)->Arg (64)->Arg (512)->Apply (vykbench::fixedIterations);

BENCHMARK_MAIN();
