#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

// Timing helpers the benchmarks that time single calls share.
namespace vykbench
{
inline double millisecondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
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
