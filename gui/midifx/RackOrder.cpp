/*
 * Converts between the rack's order string and a list of slots. Reading is lenient: a token that
 * is not a proper number still yields a unit, and repeats are dropped. Writing emits the units
 * exactly as given, repeats included.
 */
#include "gui/midifx/RackOrder.h"

namespace vykrack
{
namespace
{
    // Leading decimal number of a token (optional sign); 0 when it has none. Long
    // digit runs stop growing, so no token can overflow.
    int leadingNumber (const juce::String& token) noexcept
    {
        auto p = token.getCharPointer();
        bool negative = false;
        if (*p == '-' || *p == '+')
        {
            negative = (*p == '-');
            ++p;
        }
        int v = 0;
        while (*p >= '0' && *p <= '9')
        {
            // Growth stops once v has six digits, so v stays at or below 999999; the remaining
            // digits are still stepped over.
            if (v < 100000)
                v = v * 10 + (int) (*p - '0');
            ++p;
        }
        return negative ? -v : v;
    }
} // namespace

std::vector<Slot> parseOrder (const juce::String& order)
{
    std::vector<Slot> units;
    if (order.isEmpty())
        return units;

    bool seen[numUnitTypes] = {};
    auto tokens = juce::StringArray::fromTokens (order.substring (7), false);
    tokens.removeEmptyStrings();
    for (const auto& token : tokens)
    {
        const int v = leadingNumber (token);
        // For example "21 10 20" gives type 1 minimised, then type 0; 20 is type 1 again and is
        // skipped. Negative numbers fall into type 0.
        const int type = v < 10 ? 0 : (v < 90 ? v / 10 - 1 : numUnitTypes - 1);
        if (seen[type])
            continue;
        seen[type] = true;
        units.push_back ({ type, juce::jlimit (0, 1, v % 10) == 1 });
        if ((int) units.size() == numUnitTypes)
            break;
    }
    return units;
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
