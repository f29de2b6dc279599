#pragma once

#include <juce_core/juce_core.h>
#include <vector>

// The rack's order string: "MIDIFX:" followed by one token per unit, left to right,
// separated by single spaces. A token is the unit type + 1 followed by 1 when the unit
// is minimised and 0 when not ("MIDIFX:20 10 40" is transpose, octave, scale). An empty
// rack is the empty string.
namespace vykrack
{
constexpr int numUnitTypes = 9;

struct Slot
{
    int type = 0;
    bool minimised = false;
    bool operator== (const Slot& o) const noexcept { return type == o.type && minimised == o.minimised; }
};

// Units of an order string in order. The text after the first seven characters is split
// at white space; a token's leading number v gives the type (0 below 10, v / 10 - 1 below
// 90, else 8) and the minimised flag (v % 10, any of 1..9). A type named a second time is
// skipped, so the result holds each type at most once and at most nine units.
std::vector<Slot> parseOrder (const juce::String& order);

// The order string of these units (the empty string for none).
juce::String writeOrder (const std::vector<Slot>& units);

// Moves the entry at `from` to position `to`; the entries between shift by one towards
// `from`. False (and nothing moves) when either index is outside the list or both are equal.
template <typename T>
bool moveEntry (std::vector<T>& list, int from, int to)
{
    const int n = (int) list.size();
    if (from < 0 || to < 0 || from >= n || to >= n || from == to)
        return false;
    auto item = list[(size_t) from];
    list.erase (list.begin() + from);
    list.insert (list.begin() + to, item);
    return true;
}
} // namespace vykrack
