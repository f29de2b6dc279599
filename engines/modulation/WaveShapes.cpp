/*
 * Maps shape ids to functions of a phase in 0..1 and samples them into table sets that callers
 * share. makeWaveTables looks the id list up in a process-wide cache and calls getWavetableFunc
 * only when no holder of that set is left. The provider and the sets are cached through weak
 * pointers behind a mutex, so the callers' shared pointers decide how long they live.
 */
#include "engines/modulation/WaveShapes.h"
#include <cmath>
#include <map>
#include <mutex>

namespace
{
constexpr float twoPi = 6.2831855f;
constexpr float fourPi = 12.566371f;

float bell (float x)
{
    // Runs from 0 at x = 0 (0.46 - 0.5 + 0.04) to 1 at x = 0.5; the limit below only catches
    // rounding.
    const float v = 0.46f - 0.5f * std::cos (twoPi * x) + 0.04f * std::cos (fourPi * x);
    return juce::jlimit (0.0f, 1.0f, v);
}

float triangle (float x) { return 2.0f * x <= 1.0f ? 2.0f * x : 2.0f - 2.0f * x; }

float sCurve (float x)
{
    // k is 2 to the power 1.8, so both halves meet at 0.5: k * 0.5^2.8 = 2^-1.
    const double k = 3.482202253184496, xd = x;
    return (float) (xd < 0.5 ? k * std::pow (xd, 2.8) : 1.0 - k * std::pow (1.0 - xd, 2.8));
}
} // namespace

vykWavetableHandler::WaveFunc vykWavetableHandler::getWavetableFunc (int id) const
{
    switch (id)
    {
        case 0:
            return bell;
        case 1:
            return [] (float x)
            {
                const float y = x + 0.5f;
                return 0.46f - 0.5f * std::cos (twoPi * y) + 0.04f * std::cos (fourPi * y);
            };
        case 2:
            return triangle;
        case 3:
            return [] (float x)
            {
                // Half a cycle late, wrapped by hand because triangle is not periodic: x = 0.75
                // gives y = 0.25 and so 0.5, where 1.25 would give -0.5.
                float y = x + 0.5f;
                if (y >= 1.0f)
                    y -= 1.0f;
                return triangle (y);
            };
        case 6:
            return [] (float x)
            { return x; };
        case 7:
            return sCurve;
        case 9:
            return [] (float x)
            { return 1.0f - x; };
        case 10:
            return [] (float x)
            { return 1.0f - sCurve (x); };
        case 12:
            return [] (float x)
            {
                const double xd = x;
                // Rises to 0.65 at x = 0.35, falls to 0.35 at x = 0.65, then rises to 1; the slope
                // 1.85714 is 0.65 / 0.35, which joins the pieces.
                return (float) (xd < 0.35 ? 1.85714 * xd : (xd < 0.65 ? 1.0 - xd : 1.85714 * xd - 0.85714));
            };
        case 13:
            return [] (float x)
            {
                const double xd = x;
                return (float) (xd < 0.35 ? 1.0 - 1.85714 * xd : (xd < 0.65 ? xd : 1.85714 - 1.85714 * xd));
            };
        case 14:
            return [] (float x)
            {
                // 0.31831 is about 1/pi and scales atan to -1..1. The half-cycle shift puts the
                // low half first: x = 0.25 gives about 0.003.
                const float v = 0.5f + 0.5f * (2.0f * std::atan (100.0f * std::sin (twoPi * (x + 0.5f))) * 0.31831f);
                return juce::jlimit (0.0f, 1.0f, v);
            };
        case 15:
            // Once sampled, the jump becomes a ramp one segment wide, between points 63 and 64 of
            // 0..127.
            return [] (float x)
            { return x <= 0.5f ? 1.0f : 0.0f; };
        case 16:
            return [] (float)
            { return 1.0f; };
        case 17:
            return [] (float x)
            { return x <= 0.333333f ? 0.0f : (x <= 0.666666f ? 0.5f : 1.0f); };
        case 18:
            return [] (float x)
            {
                return x <= 0.25f ? 0.0f : (x <= 0.5f ? 0.333333f : (x <= 0.75f ? 0.666666f : 1.0f));
            };
        default:
            return [] (float)
            { return 0.0f; };
    }
}

std::shared_ptr<vykWavetableHandler> vykWavetableHandler::acquire()
{
    static std::mutex mutex;
    static std::weak_ptr<vykWavetableHandler> shared;
    std::lock_guard<std::mutex> lock (mutex);
    auto p = shared.lock();
    if (p == nullptr)
    {
        p = std::make_shared<vykWavetableHandler>();
        shared = p;
    }
    return p;
}

VykMod_WaveTables makeWaveTables (const vykWavetableHandler& handler, std::initializer_list<int> ids)
{
    // The cache only points at the tables: they go with their last engine, so none is
    // left at the end of the process (when the framework counts its leaked objects).
    static std::mutex mutex;
    static std::map<std::vector<int>, std::weak_ptr<const std::vector<VykMod_WaveTable>>> built;
    const std::lock_guard<std::mutex> lock (mutex);

    // A new list gets an empty entry here, so lock() returns null for it just as for an expired
    // set. Order and duplicates count: {0, 2} and {2, 0} are separate sets.
    auto& entry = built[std::vector<int> (ids)];
    std::shared_ptr<const std::vector<VykMod_WaveTable>> shared = entry.lock();
    if (shared == nullptr)
    {
        auto tables = std::make_shared<std::vector<VykMod_WaveTable>> (ids.size());
        size_t k = 0;
        for (int id : ids)
            (*tables)[k++].initialise (handler.getWavetableFunc (id));
        shared = std::move (tables);
        entry = shared;
    }
    VykMod_WaveTables result;
    result.tables = std::move (shared);
    return result;
}
