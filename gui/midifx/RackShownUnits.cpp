/*
 * Reads an order string through parseOrder() and keeps the first slot of each type, giving an
 * empty list when parseOrder() returns false.
 */
#include "gui/midifx/RackShownUnits.h"

namespace vykrack
{
std::vector<Slot> shownUnits (const juce::String& order)
{
    std::vector<Slot> parsed, units;
    if (! parseOrder (order, parsed))
        return units;

    bool seen[numUnitTypes] = {};
    for (const auto& slot : parsed)
    {
        if (seen[slot.type])
            continue;
        seen[slot.type] = true;
        units.push_back (slot);
    }
    return units;
}
} // namespace vykrack
