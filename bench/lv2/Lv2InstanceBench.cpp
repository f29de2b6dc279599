#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <thread>
#include <unistd.h>
#include "../BenchTiming.h"
#include "Lv2Host.h"

// What one instance of the built LV2 costs a host, through our lilv host: creating it
// (instantiate and activate, the world loaded once as hosts do; aim: under 50 ms), and
// keeping it idle - transport stopped, a block of 256 samples every 5.3 ms as JACK at
// 48 kHz would call it - where the plug-in's message and timer threads should stay
// asleep (aim: a fraction of one percent of a core beyond the calling loop itself).
//
// BM_Lv2Session: a session of sixteen instances in one lilv host, each run in a fresh
// process of this program (started with --session-child), as a host loading a saved
// project: `describe_ms`, the host reading the plug-in's description before any instance
// (lilv parsing the bundle's data, every parameter's included: the host's own work, done
// when it scans); `first_ms`, the first instance in the process (the library loaded, its
// one-time tables built; aim under 50 ms) and `first_mb`, the resident memory it added;
// `further_ms`, the median of the fifteen further ones, all kept alive (aim under 10 ms),
// their slowest `further_max_ms` and `further_mb`, the resident memory each adds beyond
// the host's own port buffers (aim under 1 MB); then the state restored into every instance: `restore_default_ms`, the
// state a new instance saves, and `restore_full_ms`, a state with every mode, snapshot,
// modulation unit and all nine effect units edited (tests/data/golden/state.bin; aim
// under 10 ms). Medians over the runs.
namespace
{
using vykbench::processCpuSeconds;

LilvWorld* world()
{
    static LilvWorld* w = vyklv2::Host::loadWorld();
    return w;
}

using vykbench::median;
using vykbench::millisecondsSince;

// Resident memory of this process in megabytes.
double residentMegabytes()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen ("/proc/self/statm", "r"))
    {
        if (std::fscanf (f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose (f);
    }
    return (double) resident * (double) sysconf (_SC_PAGESIZE) / (1024.0 * 1024.0);
}

constexpr const char* sessionChildFlag = "--session-child";
constexpr int sessionInstances = 16;

// The child: makes the session's instances, keeping each alive, then restores the default
// and the full state into each; prints one line per figure, "name value value ...".
int runSessionChild()
{
    const LilvPlugin* plugin = nullptr;
    {
        LilvNode* uri = lilv_new_uri (world(), VYK_LV2_URI);
        plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world()), uri);
        lilv_node_free (uri);
    }
    if (plugin == nullptr)
        return 1;

    // What a host reads of the plug-in before it makes an instance (its name and ports, for
    // its plug-in list): lilv then parses the whole description, every parameter included.
    // Hosts do this when they scan, not when a project loads, so it is timed on its own.
    double describeMs = 0.0;
    {
        const auto start = std::chrono::steady_clock::now();
        LilvNode* name = lilv_plugin_get_name (plugin);
        const auto ports = lilv_plugin_get_num_ports (plugin);
        describeMs = millisecondsSince (start);
        lilv_node_free (name);
        if (ports == 0)
            return 1;
    }

    vyklv2::UridMap urids;
    std::vector<std::unique_ptr<vyklv2::PluginInstance>> instances;
    std::vector<double> times;
    double memoryBefore = residentMegabytes(), firstMb = 0.0;
    for (int i = 0; i < sessionInstances; ++i)
    {
        if (i == 1)
        {
            firstMb = residentMegabytes() - memoryBefore;
            memoryBefore = residentMegabytes();
        }
        // The host's event buffers are made before the clock starts: their cost is not the plug-in's.
        vyklv2::EventBuffers buffers;
        const auto start = std::chrono::steady_clock::now();
        instances.push_back (std::make_unique<vyklv2::PluginInstance> (world(), plugin, vyklv2::sampleRate, urids, 4096, std::move (buffers)));
        times.push_back (millisecondsSince (start));
        if (! instances.back()->ready())
            return 1;
    }
    // The host's own port buffers (written through when made) are not the plug-in's.
    double hostMb = 0.0;
    for (const auto& instance : instances)
    {
        double bytes = (double) (instance->inBuffer.size() + instance->outBuffer.size());
        for (const auto& audio : instance->audioBuffers)
            bytes += (double) audio.size() * sizeof (float);
        hostMb += bytes / (1024.0 * 1024.0);
    }
    firstMb -= hostMb / sessionInstances;
    const double furtherMb = (residentMegabytes() - memoryBefore - hostMb * (sessionInstances - 1) / sessionInstances) / (sessionInstances - 1);

    using vyklv2::PluginInstance;
    PluginInstance::StoredState defaultState = instances.front()->save(), fullState;
    if (PluginInstance::stateText (defaultState).empty())
        return 1;
    {
        std::ifstream in (VYK_GOLDEN_STATE, std::ios::binary);
        const std::vector<unsigned char> blob ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        if (blob.empty())
            return 1;
        fullState = PluginInstance::withStateText (defaultState, vyklv2::toJuceBase64 (blob));
    }
    std::map<std::string, std::vector<double>> restores;
    for (const auto& [name, saved] : { std::pair { "restore_default_ms", &defaultState }, std::pair { "restore_full_ms", &fullState } })
        for (auto& instance : instances)
        {
            const auto start = std::chrono::steady_clock::now();
            if (instance->restore (*saved) != LV2_STATE_SUCCESS)
                return 1;
            restores[name].push_back (millisecondsSince (start));
        }

    std::ostringstream out;
    out << "describe_ms " << describeMs << "\nfirst_ms " << times[0] << "\nfirst_mb " << firstMb << "\nfurther_mb " << furtherMb << "\nfurther_ms";
    for (size_t i = 1; i < times.size(); ++i)
        out << " " << times[i];
    for (const auto& [name, values] : restores)
    {
        out << "\n"
            << name;
        for (double v : values)
            out << " " << v;
    }
    std::printf ("%s\n", out.str().c_str());
    instances.clear();
    return 0;
}
} // namespace

static void BM_Lv2CreateInstance (benchmark::State& state)
{
    for (auto _ : state)
    {
        vyklv2::Host host (world());
        if (! host.ready())
        {
            state.SkipWithError ("cannot load the LV2 bundle");
            return;
        }
        benchmark::DoNotOptimize (&host);
    }
}
BENCHMARK (BM_Lv2CreateInstance)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_Lv2IdleInstance (benchmark::State& state)
{
    const bool withPlugin = state.range (0) != 0;
    std::unique_ptr<vyklv2::Host> host;
    if (withPlugin)
    {
        host = std::make_unique<vyklv2::Host> (world());
        if (! host->ready())
        {
            state.SkipWithError ("cannot load the LV2 bundle");
            return;
        }
        for (int i = 0; i < 100; ++i)
            host->run (i == 0, false, true); // settles: one stopped position, then nothing
    }

    double cpu = 0.0, wall = 0.0;
    for (auto _ : state)
        vykbench::callLikeJack (
            2.0, [&]
            {
                if (host != nullptr)
                    host->run (false, false, true); },
            cpu, wall);
    state.counters["cpu_%"] = wall > 0.0 ? 100.0 * cpu / wall : 0.0;
}
// Arg 0: the calling loop alone, the baseline; arg 1: with the plug-in.
BENCHMARK (BM_Lv2IdleInstance)->Arg (0)->Arg (1)->Iterations (2)->Unit (benchmark::kMillisecond)->UseRealTime();

static void BM_Lv2Session (benchmark::State& state)
{
    char self[4096] {};
    if (readlink ("/proc/self/exe", self, sizeof (self) - 1) <= 0)
    {
        state.SkipWithError ("cannot find this program");
        return;
    }
    std::map<std::string, std::vector<double>> figures;
    for (auto _ : state)
    {
        FILE* child = popen ((std::string ("'") + self + "' " + sessionChildFlag).c_str(), "r");
        std::string text;
        char buffer[4096];
        while (child != nullptr && std::fgets (buffer, sizeof (buffer), child) != nullptr)
            text += buffer;
        if (child == nullptr || pclose (child) != 0)
        {
            state.SkipWithError ("the child process could not make the session");
            return;
        }
        std::istringstream lines (text);
        for (std::string line; std::getline (lines, line);)
        {
            std::istringstream words (line);
            std::string name;
            words >> name;
            auto& values = figures[name];
            std::vector<double> run;
            for (double v; words >> v;)
                run.push_back (v);
            if (name == "further_ms")
                figures["further_max_ms"].push_back (*std::max_element (run.begin(), run.end()));
            values.insert (values.end(), run.begin(), run.end());
        }
    }
    for (const auto& [name, values] : figures)
        state.counters[name] = median (values);
}
BENCHMARK (BM_Lv2Session)->Unit (benchmark::kMillisecond)->Iterations (5)->UseRealTime();

int main (int argc, char** argv)
{
    if (argc >= 2 && std::strcmp (argv[1], sessionChildFlag) == 0)
        return runSessionChild();
    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
