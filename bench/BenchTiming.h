#pragma once

#include <benchmark/benchmark.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

// Timing helpers the benchmarks that time single calls share.
namespace vykbench
{
// Runs a block benchmark for a fixed number of iterations when VYK_BENCH_ITERATIONS is
// set: a count of instructions (scripts/callgrind-blocks.sh) then covers the same blocks
// in every run, instead of as many as the timing happens to choose.
inline void fixedIterations (benchmark::internal::Benchmark* b)
{
    if (const char* text = std::getenv ("VYK_BENCH_ITERATIONS"))
        if (const int count = std::atoi (text); count > 0)
            b->Iterations (count);
}

inline double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

// CPU seconds the whole process has used so far.
inline double processCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double) t.tv_sec + (double) t.tv_nsec * 1.0e-9;
}

// Calls `call` every 5.333 ms (256 samples at 48 kHz, as JACK would) for `seconds`, and
// adds the CPU time the whole process used and the wall time that passed.
template <typename Call>
void callLikeJack (double seconds, Call&& call, double& cpu, double& wall)
{
    const double c0 = processCpuSeconds();
    const auto w0 = std::chrono::steady_clock::now();
    auto next = w0;
    while (std::chrono::steady_clock::now() - w0 < std::chrono::duration<double> (seconds))
    {
        call();
        next += std::chrono::microseconds (5333);
        std::this_thread::sleep_until (next);
    }
    cpu += processCpuSeconds() - c0;
    wall += std::chrono::duration<double> (std::chrono::steady_clock::now() - w0).count();
}

// The middle value (the upper one of an even count); 0 for none.
inline double median (std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
    return v[v.size() / 2];
}
} // namespace vykbench
