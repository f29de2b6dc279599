#pragma once

#include "engines/midifx/RackOrder.h"
#include <vector>

// What the rack panel shows of an order string (engines/midifx/RackOrder.h), and moving
// its units.
namespace vykrack
{
// The units the panel shows, in order: those parseOrder() reads, each type at its first
// place only (the panel holds one panel per type), so at most nine. Empty for a text
// without tokens.
std::vector<Slot> shownUnits (const juce::String& order);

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
