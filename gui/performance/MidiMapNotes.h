#pragma once

#include <juce_data_structures/juce_data_structures.h>

// Reading the MIDI note map ("MidiMapState"): each key holds a note number 0 .. 127,
// or 128 for an unassigned function.
namespace vykmidimap
{
inline constexpr const char* transposeKey = "midimap_tp";
inline constexpr const char* snapshotKey = "midimap_snap";
inline constexpr const char* trigKey = "midimap_trig";
inline constexpr int unassigned = 128, missing = 129;

// The stored number, `fallback` when the property is missing or not a whole number.
inline int noteOf (const juce::ValueTree& tree, const char* key, int fallback = missing)
{
    const auto v = tree.getProperty (key);
    if (v.isVoid())
        return fallback;
    const auto text = v.toString().trim();
    if (text.isEmpty() || ! text.containsOnly ("-0123456789") || text.length() > 9)
        return fallback;
    return text.getIntValue();
}

inline bool isNote (int v) noexcept { return v >= 0 && v <= 127; }
} // namespace vykmidimap
