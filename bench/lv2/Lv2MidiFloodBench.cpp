#include <benchmark/benchmark.h>
#include "Lv2Host.h"

// What a flood of MIDI input costs the built LV2 in one block of 512 samples (10.7 ms at
// 48 kHz), through our lilv host: 1000, 10000 and 20000 events in the block, in time
// order as hosts send them (arg 1), or in reverse as a faulty host might (arg 0). The
// time per event (items per second) should stay the same as the events grow: the block's
// cost is linear in its events.
namespace
{
LilvWorld* world()
{
    static LilvWorld* w = vyklv2::Host::loadWorld();
    return w;
}
} // namespace

static void BM_Lv2MidiFlood (benchmark::State& state)
{
    const auto numEvents = (int) state.range (0);
    const bool inOrder = state.range (1) != 0;
    constexpr int blockLength = 512;

    LilvNode* uri = lilv_new_uri (world(), VYK_LV2_URI);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world()), uri);
    lilv_node_free (uri);
    vyklv2::UridMap urids;
    std::unique_ptr<vyklv2::PluginInstance> lv2;
    if (plugin != nullptr)
        lv2 = std::make_unique<vyklv2::PluginInstance> (world(), plugin, vyklv2::sampleRate, urids, 4096);
    if (lv2 == nullptr || ! lv2->ready())
    {
        state.SkipWithError ("cannot load the LV2 bundle");
        return;
    }

    // Note-ons and note-offs over the keyboard, spread evenly over the block.
    auto& forge = lv2->forge;
    lv2_atom_forge_set_buffer (&forge, lv2->inBuffer.data(), lv2->inBuffer.size());
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);
    const auto midiType = urids.map (LV2_MIDI__MidiEvent);
    for (int i = 0; i < numEvents; ++i)
    {
        const int at = inOrder ? i : numEvents - 1 - i;
        const uint8_t bytes[] = { (uint8_t) (at % 2 == 0 ? 0x90 : 0x80), (uint8_t) (at / 2 % 128), 100 };
        lv2_atom_forge_frame_time (&forge, (int64_t) at * blockLength / numEvents);
        lv2_atom_forge_atom (&forge, sizeof (bytes), midiType);
        lv2_atom_forge_write (&forge, bytes, sizeof (bytes));
    }
    lv2_atom_forge_pop (&forge, &sequence);
    if (reinterpret_cast<LV2_Atom_Sequence*> (lv2->inBuffer.data())->atom.size == 0)
    {
        state.SkipWithError ("the events do not fit in the input buffer");
        return;
    }

    auto* out = reinterpret_cast<LV2_Atom_Sequence*> (lv2->outBuffer.data());
    for (auto _ : state)
    {
        out->atom.type = urids.map (LV2_ATOM__Chunk);
        out->atom.size = (uint32_t) (lv2->outBuffer.size() - sizeof (LV2_Atom));
        lilv_instance_run (lv2->instance, blockLength);
    }
    state.SetItemsProcessed (state.iterations() * numEvents);
}
BENCHMARK (BM_Lv2MidiFlood)->ArgsProduct ({ { 1000, 10000, 20000 }, { 1, 0 } })->Unit (benchmark::kMillisecond);

BENCHMARK_MAIN();
