/*
 * Converts between the rack's order text and its list of units. An empty rack is written as an
 * empty text, which parseOrder refuses, so the caller has to handle that case.
 */
#include "engines/midifx/RackOrder.h"
#include "engines/midifx/MidiFxBase.h"

namespace vykrack
{
bool parseOrder (const juce::String& order, std::vector<Slot>& units)
{
    if (order.isEmpty())
        return false;

    juce::StringArray tokens;
    tokens.addTokens (order.substring (7, maxOrderChars), " \t\r\n", "");
    if (tokens.isEmpty())
        return false;

    units.clear();
    for (int i = 0; i < juce::jmin (tokens.size(), maxOrderLength); ++i)
    {
        const int v = vykfx::leadingInt (tokens[i]);
        // Token 41 gives type 3, minimised; 7 gives type 0, minimised; 120 is held to type 8, not
        // minimised.
        units.push_back ({ v < 10 ? 0 : juce::jmin (v / 10, numUnitTypes) - 1, juce::jlimit (0, 1, v % 10) == 1 });
    }
    return true;
}

juce::String writeOrder (const std::vector<Slot>& units)
{
    if (units.empty())
        return {};
    juce::String text ("MIDIFX:");
    for (size_t i = 0; i < units.size(); ++i)
    {
        if (i > 0)
            text << " ";
        text << juce::String (units[i].type + 1) << (units[i].minimised ? "1" : "0");
    }
    return text;
}
} // namespace vykrack
