#pragma once

#include <juce_core/juce_core.h>

// Texts shared by the knobs and editors: the names of the bipolar knobs (whose value
// 0.5 is their centre) and the texts of the tempo-synced rates. Hold it through
// juce::SharedResourcePointer<FxUnitShared>.
class FxUnitShared
{
public:
    FxUnitShared();

    // "Oct", "TP", "Shift", "PB", "Shuffle", "P-Shift", "Clk Mul".
    const juce::StringArray& getBipolarNames() const noexcept { return bipolarNames; }
    bool isBipolarName (const juce::String& name) const { return bipolarNames.contains (name); }

    // Text of the synced rate for a normalised value 0..1 ("16/1" .. "1/64"); the index
    // is (int) (value * 26.9999); an index outside 0..26 (or a value that is not finite)
    // gives an empty text.
    juce::String getLfoSyncedRateDisp (double value) const;

    static constexpr int numSyncedRates = 27;

private:
    juce::StringArray bipolarNames;
    juce::StringArray syncedRateTexts;
};
