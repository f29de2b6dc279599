#include "../BenchTiming.h"
#include "Lv2Host.h"
#include <benchmark/benchmark.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>
#include <algorithm>
#include <dlfcn.h>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

// This plug-in's LV2 next to Debian's x42 step sequencer (x42-plugins) and qmidiarp's
// sequencer, all through lilv in one process, as a host sees them. The instances run
// interleaved block by block at 48 kHz, so that whatever else the machine does hits them
// alike, and each block call is timed on its own; the figures are medians.
//
// BM_PeerBlock: per-block cost in the default state and under full load (all four
// modulation units on, of four types, routed to sequencer values, effect controls and
// the shuffle; all nine effect units in the rack), in each mode, at 64 and 512 samples:
// `vyk_us`, `x42_us` and `qseq_us`, and our ratios to them, `x_x42` and `x_qseq`.
// qmidiarp's block call is long enough for the clock's steps not to matter (it grows
// with the block's samples), but it follows the machine's state more than ours and x42's
// do, so the ratio to x42 spreads less (docs/benchmarks.md).
// BM_PeerCreate: instantiate + activate, the world loaded once. It runs first, so x42's
// first instance (`x42_first_ms`) is made cold, before its library was ever loaded in the
// process (`x42_first_cold` is 1 when it was not); then the median of further ones
// (`x42_ms`), our first (`vyk_first_ms`) and our median (`vyk_ms`) with its ratio to
// x42's first (`x_x42_first`).
//
// Without x42-plugins or qmidiarp installed the benchmarks are skipped with a message.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr const char* x42Uri = "http://gareus.org/oss/lv2/stepseq#s8n8";
constexpr const char* qseqUri = "https://git.code.sf.net/p/qmidiarp/seq";

using vyklv2::fromJuceBase64;
using vyklv2::toJuceBase64;
using vyklv2::UridMap;

UridMap& urids()
{
    static UridMap m;
    return m;
}

// The system's LV2 plug-ins and our bundle, loaded once as a host does.
LilvWorld* world()
{
    static LilvWorld* w = []
    {
        LilvWorld* lw = lilv_world_new();
        lilv_world_load_all (lw);
        const std::string bundle = std::string ("file://") + VYK_LV2_BUNDLE + "/";
        LilvNode* bundleUri = lilv_new_uri (lw, bundle.c_str());
        lilv_world_load_bundle (lw, bundleUri);
        lilv_node_free (bundleUri);
        return lw;
    }();
    return w;
}

const LilvPlugin* findPlugin (const char* uri)
{
    LilvNode* node = lilv_new_uri (world(), uri);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world()), node);
    lilv_node_free (node);
    return plugin;
}

// The plug-ins, or false with the benchmark skipped and the reason given.
bool findAll (benchmark::State& state, const LilvPlugin*& x42, const LilvPlugin*& qseq, const LilvPlugin*& vyk)
{
    x42 = findPlugin (x42Uri);
    qseq = findPlugin (qseqUri);
    vyk = findPlugin (VYK_LV2_URI);
    if (x42 != nullptr && qseq != nullptr && vyk != nullptr)
        return true;
    state.SkipWithError (x42 == nullptr    ? "skipped: x42 stepseq is not installed (apt-get install x42-plugins)"
                         : qseq == nullptr ? "skipped: qmidiarp is not installed (apt-get install qmidiarp)"
                                           : "cannot load our LV2 bundle");
    return false;
}

// One instance with its ports connected, run block by block with a rolling transport
// (a time:Position in every block, as Ardour sends it).
class Instance : public vyklv2::PluginInstance
{
public:
    Instance (const LilvPlugin* p, int maxBlockSize) : PluginInstance (world(), p, sampleRate, urids(), maxBlockSize) {}

    // Parameter changes sent as patch:Set in the next block.
    void setParameter (const std::string& uri, float value) { pending.emplace_back (uri, value); }

    // Replaces `key="old"` with `key="value"` in the plug-in's saved state and loads it.
    bool editState (const std::string& key, const std::string& value)
    {
        const auto saved = save();

        // A binary XML block: 8 bytes of header, then the text and a 0.
        auto bytes = fromJuceBase64 (stateText (saved));
        if (bytes.size() < 9)
            return false;
        std::string xml (bytes.begin() + 8, bytes.end() - 1);
        const auto at = xml.find (" " + key + "=\"");
        if (at == std::string::npos)
            return false;
        const auto from = at + key.size() + 3;
        xml.replace (from, xml.find ('"', from) - from, value);
        std::vector<unsigned char> edited (bytes.begin(), bytes.begin() + 8);
        edited.insert (edited.end(), xml.begin(), xml.end());
        edited.push_back (0);
        const auto length = (uint32_t) (edited.size() - 9);
        std::memcpy (edited.data() + 4, &length, 4);

        return restore (withStateText (saved, toJuceBase64 (edited))) == LV2_STATE_SUCCESS;
    }

    // Forges this block's input: the transport position, then any pending parameters.
    void prepareInput (long frame, int n)
    {
        auto& u = urids();
        lv2_atom_forge_set_buffer (&forge, inBuffer.data(), inBuffer.size());
        LV2_Atom_Forge_Frame seq;
        lv2_atom_forge_sequence_head (&forge, &seq, 0);
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame obj;
        lv2_atom_forge_object (&forge, &obj, 0, ids.position);
        const double beats = (double) frame / sampleRate * 2.0; // 120 bpm
        lv2_atom_forge_key (&forge, ids.frame);
        lv2_atom_forge_long (&forge, frame);
        lv2_atom_forge_key (&forge, ids.speed);
        lv2_atom_forge_float (&forge, 1.0f);
        lv2_atom_forge_key (&forge, ids.barBeat);
        lv2_atom_forge_float (&forge, (float) std::fmod (beats, 4.0));
        lv2_atom_forge_key (&forge, ids.bar);
        lv2_atom_forge_long (&forge, (int64_t) std::floor (beats / 4.0));
        lv2_atom_forge_key (&forge, ids.beatUnit);
        lv2_atom_forge_int (&forge, 4);
        lv2_atom_forge_key (&forge, ids.beatsPerBar);
        lv2_atom_forge_float (&forge, 4.0f);
        lv2_atom_forge_key (&forge, ids.beatsPerMinute);
        lv2_atom_forge_float (&forge, 120.0f);
        lv2_atom_forge_pop (&forge, &obj);
        for (const auto& [uri, value] : pending)
            vyklv2::forgeParameterSet (forge, u, uri.c_str(), value);
        pending.clear();
        lv2_atom_forge_pop (&forge, &seq);

        auto* out = reinterpret_cast<LV2_Atom_Sequence*> (outBuffer.data());
        out->atom.type = ids.chunk;
        out->atom.size = (uint32_t) (outBuffer.size() - sizeof (LV2_Atom));
        blockLength = n;
    }

    void run() { lilv_instance_run (instance, (uint32_t) blockLength); }

private:
    // The URIDs of every block's input, mapped once as a host does.
    struct BlockIds
    {
        LV2_URID position = urids().map (LV2_TIME__Position);
        LV2_URID frame = urids().map (LV2_TIME__frame);
        LV2_URID speed = urids().map (LV2_TIME__speed);
        LV2_URID barBeat = urids().map (LV2_TIME__barBeat);
        LV2_URID bar = urids().map (LV2_TIME__bar);
        LV2_URID beatUnit = urids().map (LV2_TIME__beatUnit);
        LV2_URID beatsPerBar = urids().map (LV2_TIME__beatsPerBar);
        LV2_URID beatsPerMinute = urids().map (LV2_TIME__beatsPerMinute);
        LV2_URID chunk = urids().map (LV2_ATOM__Chunk);
    } ids;
    std::vector<std::pair<std::string, float>> pending;
    int blockLength = 0;
};

std::string param (const char* id) { return std::string (VYK_LV2_URI) + ":" + id; }

// The full load of vyk_bench's BM_ModeBlock, plus routings that read the units.
void setUpFullLoad (Instance& vyk, int mode)
{
    vyk.editState ("midifx_order", "MIDIFX:10 20 30 40 50 60 70 80 90");
    const std::pair<const char*, float> settings[] = {
        { "mod_unit1_onoff", 1 },
        { "mod_unit2_onoff", 1 },
        { "mod_unit3_onoff", 1 },
        { "mod_unit4_onoff", 1 },
        { "mod_unit1_type", 0 },
        { "mod_unit2_type", 1 },
        { "mod_unit3_type", 2 },
        { "mod_unit4_type", 3 },
        { "fx_oct_onoff", 1 },
        { "fx_tp_onoff", 1 },
        { "fx_scale_onoff", 1 },
        { "fx_harm_onoff", 1 },
        { "fx_vel_onoff", 1 },
        { "fx_chance_onoff", 1 },
        { "fx_necho_onoff", 1 },
        { "fx_midictrl_onoff", 1 },
        { "fx_ccctrl_onoff", 1 },
        { "seq_shuffle", 0.68f },
        { "seq_shuffle_modsrc1", 1 },
        { "seq_shuffle_moddep1", 0.6f },
        { "seq_velo_modsrc1", 2 },
        { "seq_velo_moddep1", 0.8f },
        { "seq_gate_modsrc1", 3 },
        { "seq_gate_moddep1", 0.7f },
        { "fx_oct_modsrc1", 1 },
        { "fx_oct_moddep1", 0.9f },
        { "fx_tp_modsrc1", 3 },
        { "fx_tp_moddep1", 0.6f },
        { "fx_vel_rnghi_modsrc1", 1 },
        { "fx_vel_rnghi_moddep1", -0.5f },
        { "fx_chance_tarlo_modsrc1", 4 },
        { "fx_chance_tarlo_moddep1", 0.2f },
        { "seq_mode", (float) mode },
    };
    for (const auto& [id, value] : settings)
        vyk.setParameter (param (id), value);
}

// Whether a plug-in's shared library is already loaded in this process.
bool libraryLoaded (const LilvPlugin* plugin)
{
    const LilvNode* library = lilv_plugin_get_library_uri (plugin);
    char* path = library != nullptr ? lilv_file_uri_parse (lilv_node_as_uri (library), nullptr) : nullptr;
    if (path == nullptr)
        return false;
    void* handle = dlopen (path, RTLD_LAZY | RTLD_NOLOAD);
    lilv_free (path);
    if (handle != nullptr)
        dlclose (handle);
    return handle != nullptr;
}

using vykbench::median;

double now()
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

static void BM_PeerCreate (benchmark::State& state)
{
    const LilvPlugin *x42Plugin = nullptr, *qseqPlugin = nullptr, *vykPlugin = nullptr;
    if (! findAll (state, x42Plugin, qseqPlugin, vykPlugin))
        return;
    auto create = [] (const LilvPlugin* p)
    {
        const double t0 = now();
        auto i = std::make_unique<Instance> (p, 512);
        const double t = now() - t0;
        benchmark::DoNotOptimize (i->ready());
        return t;
    };
    // The first of each in this process: its library is loaded and its shared tables
    // are built. This benchmark is registered first so that nothing has made an x42
    // instance before; `x42_first_cold` says whether its library was indeed not loaded.
    static const bool x42Cold = ! libraryLoaded (x42Plugin);
    static const double x42First = create (x42Plugin);
    static const double vykFirst = create (vykPlugin);
    std::vector<double> x42Times, vykTimes;
    for (auto _ : state)
    {
        x42Times.push_back (create (x42Plugin));
        vykTimes.push_back (create (vykPlugin));
    }
    const double v = median (vykTimes);
    state.counters["x42_first_ms"] = x42First * 1.0e3;
    state.counters["x42_first_cold"] = x42Cold ? 1.0 : 0.0;
    state.counters["x42_ms"] = median (x42Times) * 1.0e3;
    state.counters["vyk_first_ms"] = vykFirst * 1.0e3;
    state.counters["vyk_ms"] = v * 1.0e3;
    state.counters["x_x42_first"] = x42First > 0.0 ? v / x42First : 0.0;
}
BENCHMARK (BM_PeerCreate)->Iterations (15)->Unit (benchmark::kMillisecond);

// Each iteration runs 256 blocks of each plug-in; a profiling build may ask for more
// (-DVYK_PEER_ITERS=3000) so that the blocks outweigh the set-up.
#ifndef VYK_PEER_ITERS
#define VYK_PEER_ITERS 40
#endif

static void BM_PeerBlock (benchmark::State& state)
{
    const bool full = state.range (0) != 0;
    const int mode = (int) state.range (1);
    const int blockSize = (int) state.range (2);
    const LilvPlugin *x42Plugin = nullptr, *qseqPlugin = nullptr, *vykPlugin = nullptr;
    if (! findAll (state, x42Plugin, qseqPlugin, vykPlugin))
        return;
    Instance x42 (x42Plugin, blockSize), qseq (qseqPlugin, blockSize), vyk (vykPlugin, blockSize);
    if (! x42.ready() || ! qseq.ready() || ! vyk.ready())
    {
        state.SkipWithError ("an instance could not be made");
        return;
    }
    if (full)
        setUpFullLoad (vyk, mode);
    else
        vyk.setParameter (param ("seq_mode"), (float) mode);

    // Settles: the parameters arrive, the rack order is handed over by the plug-in's
    // message thread, the first notes start.
    long frame = 0;
    const double settleUntil = now() + 1.2;
    while (now() < settleUntil)
    {
        for (auto* i : { &x42, &qseq, &vyk })
        {
            i->prepareInput (frame, blockSize);
            i->run();
        }
        frame += blockSize;
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    std::vector<double> vykTimes, x42Times, qseqTimes;
    for (auto* times : { &vykTimes, &x42Times, &qseqTimes })
        times->reserve (1 << 16);
    for (auto _ : state)
    {
        for (int b = 0; b < 256; ++b)
        {
            x42.prepareInput (frame, blockSize);
            qseq.prepareInput (frame, blockSize);
            vyk.prepareInput (frame, blockSize);
            const double t0 = now();
            x42.run();
            const double t1 = now();
            qseq.run();
            const double t2 = now();
            vyk.run();
            const double t3 = now();
            x42Times.push_back (t1 - t0);
            qseqTimes.push_back (t2 - t1);
            vykTimes.push_back (t3 - t2);
            frame += blockSize;
        }
    }
    const double v = median (vykTimes), x = median (x42Times), q = median (qseqTimes);
    state.counters["vyk_us"] = v * 1.0e6;
    state.counters["x42_us"] = x * 1.0e6;
    state.counters["qseq_us"] = q * 1.0e6;
    state.counters["x_x42"] = x > 0.0 ? v / x : 0.0;
    state.counters["x_qseq"] = q > 0.0 ? v / q : 0.0;
    static const char* const modes[] = { "Acid", "Dark", "M5816", "Step16", "Hexa", "Euclid" };
    state.SetLabel (std::string (modes[mode]) + (full ? ", full load" : ", default state"));
}
BENCHMARK (BM_PeerBlock)
    ->ArgsProduct ({ { 0, 1 }, { 0, 1, 2, 3, 4, 5 }, { 64, 512 } })
    ->ArgNames ({ "full", "mode", "block" })
    ->Iterations (VYK_PEER_ITERS);

BENCHMARK_MAIN();
