/*
 * Holds the bipolar knob names and the synced rate texts, and turns a normalised value into one of
 * those texts by its index.
 */
#include "gui/lookandfeel/FxUnitShared.h"
#include <cmath>

FxUnitShared::FxUnitShared()
    : bipolarNames ({ "Oct", "TP", "Shift", "PB", "Shuffle", "P-Shift", "Clk Mul" }),
      syncedRateTexts ({ "16/1", "8/1", "4/1", "2/1D", "4/1T", "2/1", "1/1D", "2/1T", "1/1", "1/2D",
                         "1/1T", "1/2", "1/4D", "1/2T", "1/4", "1/8D", "1/4T", "1/8", "1/16D",
                         "1/8T", "1/16", "1/32D", "1/16T", "1/32", "1/64D", "1/32T", "1/64" })
{
    jassert (syncedRateTexts.size() == numSyncedRates);
}

juce::String FxUnitShared::getLfoSyncedRateDisp (double value) const
{
    if (! std::isfinite (value))
        return {};
    // The factor just below 27 keeps 1.0 at index 26, "1/64"; 0.5 gives 13.49995, so index 13,
    // "1/2T".
    const double scaled = value * 26.9999;
    // The index truncates towards zero, as the rate engines compute it.
    if (scaled <= -1.0 || scaled >= (double) numSyncedRates)
        return {};
    return syncedRateTexts[(int) scaled];
}
