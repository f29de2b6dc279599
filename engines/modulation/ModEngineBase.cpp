/*
 * Turns a normalised synced-rate value into a table index, and from there into either a frequency
 * at a tempo or a cycle length in song ticks. Both conversions share indexOf(), but treat its -1
 * differently: rateHz() returns a fixed rate, while cycleTicks() falls back to the first entry,
 * "16/1". The constructor of the engine base also takes its shared hold on the wavetable handler
 * here.
 */
#include "engines/modulation/ModEngineBase.h"

namespace VykSyncedRates
{
namespace
{
    // Longest first once the kind is applied: "2/1D" lasts 3 bars and so precedes "4/1T" at about
    // 2.67. A parameter value selects by position, so reordering changes what it means.
    const Entry table[numRates] = {
        { "16/1", 16.0f, 0 },
        { "8/1", 8.0f, 0 },
        { "4/1", 4.0f, 0 },
        { "2/1D", 2.0f, 1 },
        { "4/1T", 4.0f, 2 },
        { "2/1", 2.0f, 0 },
        { "1/1D", 1.0f, 1 },
        { "2/1T", 2.0f, 2 },
        { "1/1", 1.0f, 0 },
        { "1/2D", 0.5f, 1 },
        { "1/1T", 1.0f, 2 },
        { "1/2", 0.5f, 0 },
        { "1/4D", 0.25f, 1 },
        { "1/2T", 0.5f, 2 },
        { "1/4", 0.25f, 0 },
        { "1/8D", 0.125f, 1 },
        { "1/4T", 0.25f, 2 },
        { "1/8", 0.125f, 0 },
        { "1/16D", 0.0625f, 1 },
        { "1/8T", 0.125f, 2 },
        { "1/16", 0.0625f, 0 },
        { "1/32D", 0.03125f, 1 },
        { "1/16T", 0.0625f, 2 },
        { "1/32", 0.03125f, 0 },
        { "1/64D", 0.015625f, 1 },
        { "1/32T", 0.03125f, 2 },
        { "1/64", 0.015625f, 0 },
    };
}

const Entry& entry (int index) noexcept { return table[juce::jlimit (0, numRates - 1, index)]; }

namespace
{
    // The entry a normalised value selects, -1 for one outside the table.
    int indexOf (float norm) noexcept
    {
        // Just under 27, so that 1.0 still truncates to the last index, 26; 0.5 gives 13, "1/2T".
        const float scaled = norm * 26.9999f;
        if (! std::isfinite (scaled) || scaled <= -1.0f || scaled >= 27.0f)
            return -1;
        return (int) scaled;
    }
} // namespace

songtime::Ticks cycleTicks (float norm) noexcept
{
    const auto& e = table[juce::jlimit (0, numRates - 1, indexOf (norm))];
    // bars x 4 quarter notes: 3 x 2^42 x bars ticks, a whole number divisible by 3 and by 2.
    const auto plain = (songtime::Ticks) ((double) songtime::ticksPerQuarter * 4.0 * (double) e.bars);
    return e.kind == 1 ? plain / 2 * 3 : e.kind == 2 ? plain / 3 * 2
                                                     : plain;
}

double rateHz (float norm, double bpm) noexcept
{
    const int index = indexOf (norm);
    if (index < 0)
        return 26.9999f;
    if (! std::isfinite (bpm) || bpm <= 0.0)
        bpm = 120.0;
    // At 120 bpm a bar lasts 2 s: "1/4" gives 2 Hz, "1/4D" about 1.33 Hz and "1/4T" 3 Hz.
    const double bar = 60.0 / bpm * 4.0;
    const auto& e = table[index];
    double rate = 1.0 / (bar * (double) e.bars);
    if (e.kind == 1)
        rate *= 0.666667;
    else if (e.kind == 2)
        rate *= 1.5;
    return std::isfinite (rate) ? rate : 0.0;
}
} // namespace VykSyncedRates

template <typename T>
VykMod2_EngineBase<T>::VykMod2_EngineBase() : waveProvider (vykWavetableHandler::acquire())
{
}

template class VykMod2_EngineBase<float>;
