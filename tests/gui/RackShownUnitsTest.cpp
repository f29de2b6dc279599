#include <gtest/gtest.h>
#include "gui/midifx/RackShownUnits.h"

using vykrack::Slot;

namespace
{
juce::String describe (const std::vector<Slot>& units)
{
    juce::StringArray parts;
    for (const auto& u : units)
        parts.add (juce::String (u.type) + (u.minimised ? "m" : ""));
    return parts.joinIntoString (",");
}
} // namespace

TEST (RackShownUnits, ParseTable)
{
    juce::String hundreds ("MIDIFX:");
    for (int i = 0; i < 300; ++i)
        hundreds << " " << juce::String (10 + (i % 9) * 10 + (i % 2));

    struct Case
    {
        juce::String text;
        const char* units;
    };
    const Case cases[] = {
        { "MIDIFX:20 10 40", "1,0,3" },
        { "MIDIFX:20 10 41", "1,0,3m" },
        { "MIDIFX:95", "8m" }, // 90 and more: MIDI CC
        { "MIDIFX:5", "0m" }, // below 10: octave; 5 % 10 clamps to minimised
        { "MIDIFX:abc", "0" }, // no number reads as 0
        { "MIDIFX:-15", "0" }, // negative: octave, not minimised
        { "MIDIFX:30\t60\n70", "2,5,6" }, // tabs and line breaks separate too
        { "MIDIFX:  30\t  60 \n70 ", "0,2,5,6" }, // an empty token is an octave unit, as the rack plays it
        { "MIDIFX:20 20 21 10", "1,0" }, // a repeated type is ignored
        { "MIDIFX:10 99999999999999999999", "0,8m" }, // absurd numbers do not overflow
        { "", "" },
        { "MIDIFX:", "" },
        { "XXXXXXX50", "4" }, // the prefix is not checked, only skipped
        { hundreds, "0,1m,2,3m,4,5m,6,7m,8" }, // hundreds of tokens: nine units at most
    };
    for (const auto& c : cases)
        EXPECT_EQ (describe (vykrack::shownUnits (c.text)), c.units) << c.text;
}

TEST (RackShownUnits, WriteTableAndRoundTrip)
{
    struct Case
    {
        std::vector<Slot> units;
        const char* text;
    };
    const Case cases[] = {
        { {}, "" },
        { { { 1, false }, { 0, false }, { 3, false } }, "MIDIFX:20 10 40" },
        { { { 1, false }, { 3, true } }, "MIDIFX:20 41" },
        { { { 8, true } }, "MIDIFX:91" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (vykrack::writeOrder (c.units), c.text);
        EXPECT_TRUE (vykrack::shownUnits (c.text) == c.units) << c.text;
    }
}

TEST (RackShownUnits, MoveTable)
{
    // Rack transpose, octave, scale, velocity (types 1, 0, 3, 4).
    struct Case
    {
        int from, to;
        std::vector<int> result;
        bool moved;
    };
    const Case cases[] = {
        { 0, 2, { 0, 3, 1, 4 }, true }, // transpose dropped on scale
        { 3, 1, { 1, 4, 0, 3 }, true }, // velocity dropped on octave
        { 0, 3, { 0, 3, 4, 1 }, true },
        { 2, 2, { 1, 0, 3, 4 }, false },
        { -1, 2, { 1, 0, 3, 4 }, false }, // a unit no longer in the rack
        { 1, 9, { 1, 0, 3, 4 }, false },
    };
    for (const auto& c : cases)
    {
        std::vector<int> list { 1, 0, 3, 4 };
        EXPECT_EQ (vykrack::moveEntry (list, c.from, c.to), c.moved);
        EXPECT_EQ (list, c.result) << c.from << " -> " << c.to;
    }
}
