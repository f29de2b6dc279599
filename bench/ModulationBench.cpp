/*
 * Builds the modulation engine from bare parameter data, without the processor, and times it in
 * two ways. ModBenchRig fills the data objects, hands them to one handler and supplies the song
 * position. One benchmark does each block in a single processBlock call; the other splits it into
 * beginBlock, reads through ModBlockPeaks, endBlock and finishBlock, in that order. Both prepare,
 * reset and set the tempo before the first block.
 */
#include <benchmark/benchmark.h>
#include "engines/modulation/ModHandler.h"

namespace
{
// All four modulation units running, each with a different type, plus the macros.
struct ModBenchRig
{
    ModBenchRig()
    {
        global.createParamMap();
        macros.createParamMap();
        for (int k = 0; k < 4; ++k)
        {
            lfo[k].createParamMap (k);
            prob[k].createParamMap (k);
            step[k].createParamMap (k);
            mpe[k].createParamMap (k);
            sah[k].createParamMap (k);
            global.isContain ("mod_unit" + juce::String (k + 1) + "_onoff", 1.0f);
        }
        // Indexed by unit from 0, so unit 4 gets type 4 and type 3 stays out. The lfo[0], step[2]
        // and sah[3] settings below belong to units 1, 3 and 4.
        const int types[] = { 0, 1, 2, 4 };
        for (int k = 0; k < 4; ++k)
            global.isContain ("mod_unit" + juce::String (k + 1) + "_type", (float) types[k]);
        lfo[0].isContain ("mod1_lfo_jit", 0.5f);
        lfo[0].isContain ("mod1_lfo_smth", 0.3f);
        lfo[0].isContain ("mod1_lfo_wid", 1.0f);
        step[2].isContain ("mod3_slfo_swg", 0.6f);
        sah[3].isContain ("mod4_sah_smth", 0.2f);
        macros.isContain ("mod_macro1", 0.5f);

        handler = std::make_unique<VykMarq2_ModHandler<float>> (global, lfo[0], lfo[1], lfo[2], lfo[3],
                                                                prob[0], prob[1], prob[2], prob[3],
                                                                step[0], step[1], step[2], step[3],
                                                                mpe[0], mpe[1], mpe[2], mpe[3],
                                                                sah[0], sah[1], sah[2], sah[3], macros, sigState);
    }

    ModGlobalData<float> global;
    LfoData<float> lfo[4];
    ProbLfoData<float> prob[4];
    StepLfoData<float> step[4];
    MpeData<float> mpe[4];
    SahData<float> sah[4];
    MacroData<float> macros;
    ModSigState sigState;
    // The song's time of the blocks, told as a host playing on tells it.
    struct Song
    {
        Song() { time.prepare (48000.0); }
        // Returns the one `time` member, which the next call updates, so a result holds for its
        // own block only.
        const SongTime& at (double ppq, int n)
        {
            SongTime::HostBlock b;
            b.n = n;
            b.ppq = ppq;
            time.begin (b);
            return time;
        }
        SongTime time;
    } song;
    // Declared last, so it is destroyed before the data objects its constructor was given.
    std::unique_ptr<VykMarq2_ModHandler<float>> handler;
};
} // namespace

// Cost of one modulation-block call at 48 kHz, playing at 120 bpm.
static void BM_ModHandlerBlock (benchmark::State& state)
{
    const int blockSize = (int) state.range (0);
    ModBenchRig rig;
    rig.handler->prepare ({ 48000.0, (juce::uint32) blockSize, 1 });
    rig.handler->reset();
    rig.handler->setBpm (120.0f);

    juce::AudioBuffer<float> buffer (12, blockSize);
    double ppq = 0.0;
    for (auto _ : state)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        rig.handler->processBlock (block, rig.song.at (ppq, blockSize), true, blockSize);
        ppq += blockSize / 48000.0 * 2.0;
        benchmark::DoNotOptimize (buffer.getReadPointer (0)[0]);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (BM_ModHandlerBlock)->Arg (64)->Arg (512);

// Blocks whose units are read without rendering or not read at all, as the sequencer reads
// them under full load (range 1: a block maximum of unit 1 every block, values of units 2
// and 4 every twelfth block, as at a note) or in the default state (range 0: unit 1 on, unread).
static void BM_ModHandlerReadBlock (benchmark::State& state)
{
    const bool full = state.range (0) != 0;
    const int blockSize = (int) state.range (1);
    ModBenchRig rig;
    const int types[] = { 0, 1, 2, 3 };
    for (int k = 0; k < 4; ++k)
    {
        // The condition groups as (full || k == 0): range 1 keeps all four units on, range 0 only
        // unit 1, undoing the rig's switches for the others.
        rig.global.isContain ("mod_unit" + juce::String (k + 1) + "_onoff", full || k == 0 ? 1.0f : 0.0f);
        rig.global.isContain ("mod_unit" + juce::String (k + 1) + "_type", (float) types[k]);
    }
    // These three calls replace the 0.5, 0.3 and 0.6 the rig passed for the same parameters; its
    // other settings stay.
    rig.lfo[0].isContain ("mod1_lfo_jit", 0.0f);
    rig.lfo[0].isContain ("mod1_lfo_smth", 0.0f);
    rig.step[2].isContain ("mod3_slfo_swg", 0.5f);
    rig.handler->prepare ({ 48000.0, (juce::uint32) blockSize, 1 });
    rig.handler->reset();
    rig.handler->setBpm (120.0f);

    juce::AudioBuffer<float> buffer (12, blockSize);
    ModBlockPeaks peaks;
    double ppq = 0.0;
    float sum = 0.0f;
    int blockIndex = 0;
    for (auto _ : state)
    {
        juce::dsp::AudioBlock<float> block (buffer);
        const auto unrendered = rig.handler->beginBlock (block, rig.song.at (ppq, blockSize), true, blockSize);
        // Takes the handler and the result of beginBlock, so it has to follow that call and come
        // before the reads.
        peaks.setBlock (block, rig.handler.get(), unrendered);
        if (full)
        {
            sum += peaks.peak (block, 0);
            // The count starts at 1, so the first of these reads falls on block 12, the next on
            // 24. Channels 1 and 3 are units 2 and 4, read a third of the way in: sample 21 of 64,
            // or 170 of 512.
            if (++blockIndex % 12 == 0)
                for (int ch : { 1, 3 })
                    sum += peaks.value (block, ch, blockSize / 3);
        }
        peaks.endBlock();
        rig.handler->finishBlock();
        ppq += blockSize / 48000.0 * 2.0;
    }
    // Using the sum keeps the compiler from dropping the reads as unused.
    benchmark::DoNotOptimize (sum);
}
BENCHMARK (BM_ModHandlerReadBlock)->ArgsProduct ({ { 0, 1 }, { 64, 512 } });
