#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// The rack's order string: "MIDIFX:" followed by one token per unit, left to right,
// separated by single spaces. A token is the unit type + 1 followed by 1 when the unit
// is minimised and 0 when not ("MIDIFX:20 10 40" is transpose, octave, scale). An empty
// rack is the empty string. The rack plays what parseOrder() reads, and the editor
// shows it.
namespace vykrack
{
// The effect unit types (VykMidiFX_MainEngine::Type). Every list by type counts them from
// here: the engines, the editor's panels and add menu, and the settings' preset folders
// (the rack's comes after the types').
constexpr int numUnitTypes = 9;
constexpr int maxOrderLength = 64; // units in one order; further tokens are ignored
constexpr int maxOrderChars = 1024; // longer order texts are cut here

struct Slot
{
    int type = 0;
    bool minimised = false;
    bool operator== (const Slot& o) const noexcept { return type == o.type && minimised == o.minimised; }
};

// Units of an order string in order. The first seven characters are skipped, the rest
// (up to maxOrderChars) is split at every space, tab or line break, so two breaks in a
// row make an empty token; at most maxOrderLength tokens count. A token's leading number
// v (0 when it has none) gives the type (0 below 10, else v / 10 - 1, the last type at
// most) and the minimised flag (v % 10, any of 1..9). False, and `units` untouched, for a
// text without tokens.
bool parseOrder (const juce::String& order, std::vector<Slot>& units);

// The order string of these units (the empty string for none).
juce::String writeOrder (const std::vector<Slot>& units);
} // namespace vykrack
