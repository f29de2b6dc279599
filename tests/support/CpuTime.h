#pragma once

#include <sys/resource.h>
#include <ctime>

// Processor time, for limits on how long some work may take that hold on a loaded
// machine: waiting for a core does not count, only the work itself.
namespace vyktest
{
// Code built with sanitizers or without optimisation does the same work several times
// slower: bounds on processor time are multiplied by this, so they hold there too and
// still catch work that grows out of its order.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || ! defined(__OPTIMIZE__)
inline constexpr double cpuBoundScale = 8.0;
#else
inline constexpr double cpuBoundScale = 1.0;
#endif

// Milliseconds of processor time the calling thread has used.
inline double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec * 1000.0 + (double) t.tv_nsec / 1.0e6;
}

// Milliseconds of processor time (user and system) used by the child processes that have
// ended and been waited for.
inline double endedChildrenCpuMs()
{
    rusage u {};
    getrusage (RUSAGE_CHILDREN, &u);
    const auto ms = [] (const timeval& t)
    { return (double) t.tv_sec * 1000.0 + (double) t.tv_usec / 1000.0; };
    return ms (u.ru_utime) + ms (u.ru_stime);
}
} // namespace vyktest
