#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <thread>
#include "Lv2Host.h"

// What one instance of the built LV2 costs a host, through our lilv host: creating it
// (instantiate and activate, the world loaded once as hosts do; aim: under 50 ms), and
// keeping it idle - transport stopped, a block of 256 samples every 5.3 ms as JACK at
// 48 kHz would call it - where the plug-in's message and timer threads should stay
// asleep (aim: a fraction of one percent of a core beyond the calling loop itself).
namespace
{
double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

LilvWorld* world()
{
    static LilvWorld* w = vyklv2::Host::loadWorld();
    return w;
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
    {
        const double c0 = processCpuSeconds();
        const auto w0 = std::chrono::steady_clock::now();
        auto next = w0;
        while (std::chrono::steady_clock::now() - w0 < std::chrono::seconds (2))
        {
            if (host != nullptr)
                host->run (false, false, true);
            next += std::chrono::microseconds (5333);
            std::this_thread::sleep_until (next);
        }
        cpu += processCpuSeconds() - c0;
        wall += std::chrono::duration<double> (std::chrono::steady_clock::now() - w0).count();
    }
    state.counters["cpu_%"] = wall > 0.0 ? 100.0 * cpu / wall : 0.0;
}
// Arg 0: the calling loop alone, the baseline; arg 1: with the plug-in.
BENCHMARK (BM_Lv2IdleInstance)->Arg (0)->Arg (1)->Iterations (2)->Unit (benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
