#pragma once

#include "plugin/rows/ModeRowActions.h"

// The M5816 and Step16 rows with the editor's step locks: bit s of `lockedSteps` set
// means step s + 1 is locked, and a randomise leaves it as it is. An initialise resets
// every step of the row. The variants without a lock mask act on all steps.
namespace vykrows
{
void m5816Row (VykValueTreeHandler& params, juce::Random& random, int row, int action, juce::uint16 lockedSteps);
void step16Row (VykValueTreeHandler& params, juce::Random& random, int row, int action, juce::uint16 lockedSteps);

// Shared by both modes: one per-step family of a row.
struct RowFamily
{
    juce::String id; // a per-step row's ID; the step number is appended
    int numSlots; // modulation slots per step (0 = none)
    // Randomise: whole numbers lo..hi (whole), or a float in lo..hi.
    float lo, hi;
    bool whole;
};
void applyRow (VykValueTreeHandler& params, juce::Random& random, const RowFamily* families, int numFamilies,
               int action, juce::uint16 lockedSteps);
} // namespace vykrows
