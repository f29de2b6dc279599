/*
 * Checks the modulation sources' building blocks against literal numbers: tempo-synced rates, wave
 * shape functions, the tables built from those shapes, and the cyclic lookup table. The rate and
 * shape tests loop over case tables, and a scoped trace names the row that failed. The table tests
 * get a shared provider from acquire() and hand it to makeWaveTables, so they cover ownership and
 * sharing as well as values.
 */
#include "ModTestRig.h"

namespace
{
// Normalised value whose truncated index is `index`.
float normFor (int index) { return (index + 0.5f) / 26.9999f; }

struct RateCase
{
    int index;
    float bpm;
    const char* text;
    float hz;
};

// Rows 0 to 26 run from slowest to fastest at 120 bpm, where a quarter note is 2 Hz. A D entry is
// the plain rate times 0.666667 (1/4D: 1.333334) and a T entry is it times 1.5 (1/4T: 3). The last
// three rows change the tempo, which scales the rate in proportion: 1/4 at 60 bpm gives 1 Hz.
const RateCase rateCases[] = {
    { 0, 120, "16/1", 0.03125f },
    { 1, 120, "8/1", 0.0625f },
    { 2, 120, "4/1", 0.125f },
    { 3, 120, "2/1D", 0.1666668f },
    { 4, 120, "4/1T", 0.1875f },
    { 5, 120, "2/1", 0.25f },
    { 6, 120, "1/1D", 0.3333335f },
    { 7, 120, "2/1T", 0.375f },
    { 8, 120, "1/1", 0.5f },
    { 9, 120, "1/2D", 0.666667f },
    { 10, 120, "1/1T", 0.75f },
    { 11, 120, "1/2", 1.0f },
    { 12, 120, "1/4D", 1.333334f },
    { 13, 120, "1/2T", 1.5f },
    { 14, 120, "1/4", 2.0f },
    { 15, 120, "1/8D", 2.666668f },
    { 16, 120, "1/4T", 3.0f },
    { 17, 120, "1/8", 4.0f },
    { 18, 120, "1/16D", 5.333336f },
    { 19, 120, "1/8T", 6.0f },
    { 20, 120, "1/16", 8.0f },
    { 21, 120, "1/32D", 10.66667f },
    { 22, 120, "1/16T", 12.0f },
    { 23, 120, "1/32", 16.0f },
    { 24, 120, "1/64D", 21.33334f },
    { 25, 120, "1/32T", 24.0f },
    { 26, 120, "1/64", 32.0f },
    { 14, 60, "1/4", 1.0f },
    { 8, 90, "1/1", 0.375f },
    { 26, 240, "1/64", 64.0f },
};

TEST (SyncedRates, EveryEntryGivesItsNoteLength)
{
    for (const auto& c : rateCases)
    {
        SCOPED_TRACE (juce::String (c.index) + " " + c.text + " at " + juce::String (c.bpm));
        EXPECT_STREQ (VykSyncedRates::entry (c.index).text, c.text);
        // The tolerance is relative because the expected rates span 0.03125 to 64 Hz.
        EXPECT_NEAR (VykSyncedRates::rateHz (normFor (c.index), c.bpm), c.hz, c.hz * 1e-5f);
    }
}

TEST (SyncedRates, BoundaryAndBadInputs)
{
    struct Case
    {
        float norm, bpm, hz;
    };
    // The norm is scaled by 26.9999 and truncated, so 1.0 still lands on index 26 and 0.5 gives
    // 13.49995, index 13. An index outside the table, or a non-finite norm, yields 26.9999 as the
    // rate itself.
    const Case cases[] = {
        { 0.0f, 120, 0.03125f }, // 16/1
        { 1.0f, 120, 32.0f }, // 1/64
        { 0.5f, 120, 1.5f }, // 1/2T
        { -0.01f, 120, 0.03125f }, // small negative values truncate to index 0
        { -0.1f, 120, 26.9999f }, // index below the table
        { 1.1f, 120, 26.9999f }, // index beyond the table
        { std::numeric_limits<float>::quiet_NaN(), 120, 26.9999f },
        { std::numeric_limits<float>::infinity(), 120, 26.9999f },
        { 0.5f, 0.0f, 1.5f }, // no tempo counts as 120
        { 0.5f, std::numeric_limits<float>::quiet_NaN(), 1.5f },
        { 0.5f, -60.0f, 1.5f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.norm) + " at " + juce::String (c.bpm));
        EXPECT_NEAR (VykSyncedRates::rateHz (c.norm, c.bpm), c.hz, 1e-4f);
    }
}

struct ShapeCase
{
    int id;
    float x, expected;
};

// Several shapes are one minus another: 3 of 2, 9 of 6, 10 of 7 and 13 of 12. Shape 1 is not one
// minus shape 0, since both give 0.42 at 0.25. The rows at 0.5 and 0.51 pin which side of its step
// shape 15 takes at the midpoint.
const ShapeCase shapeCases[] = {
    { 0, 0.0f, 0.0f },
    { 0, 0.25f, 0.42f },
    { 0, 0.5f, 1.0f },
    { 0, 1.0f, 0.0f },
    { 1, 0.0f, 1.0f },
    { 1, 0.5f, 0.0f },
    { 1, 0.25f, 0.42f },
    { 2, 0.25f, 0.5f },
    { 2, 0.5f, 1.0f },
    { 2, 0.75f, 0.5f },
    { 3, 0.0f, 1.0f },
    { 3, 0.25f, 0.5f },
    { 3, 0.5f, 0.0f },
    { 3, 0.75f, 0.5f },
    { 6, 0.3f, 0.3f },
    { 9, 0.3f, 0.7f },
    { 7, 0.25f, 0.0717905f },
    { 7, 0.5f, 0.5f },
    { 7, 0.75f, 0.9282095f },
    { 10, 0.25f, 0.9282095f },
    { 10, 0.75f, 0.0717905f },
    { 12, 0.2f, 0.371428f },
    { 12, 0.5f, 0.5f },
    { 12, 0.8f, 0.628572f },
    { 13, 0.2f, 0.628572f },
    { 13, 0.5f, 0.5f },
    { 13, 0.8f, 0.371428f },
    { 14, 0.0f, 0.5f },
    { 14, 0.25f, 0.00318f },
    { 14, 0.75f, 0.99682f },
    { 15, 0.25f, 1.0f },
    { 15, 0.5f, 1.0f },
    { 15, 0.51f, 0.0f },
    { 16, 0.0f, 1.0f },
    { 16, 0.7f, 1.0f },
    { 17, 0.3f, 0.0f },
    { 17, 0.5f, 0.5f },
    { 17, 0.7f, 1.0f },
    { 18, 0.2f, 0.0f },
    { 18, 0.4f, 0.333333f },
    { 18, 0.6f, 0.666666f },
    { 18, 0.9f, 1.0f },
};

TEST (WaveShapes, ValuesAtGivenPhases)
{
    auto provider = vykWavetableHandler::acquire();
    for (const auto& c : shapeCases)
    {
        SCOPED_TRACE ("id " + juce::String (c.id) + " at " + juce::String (c.x));
        EXPECT_NEAR (provider->getWavetableFunc (c.id) (c.x), c.expected, 2e-4f);
    }
}

TEST (WaveShapes, ProviderIsSharedAndReleased)
{
    std::weak_ptr<vykWavetableHandler> weak;
    {
        auto a = vykWavetableHandler::acquire();
        auto b = vykWavetableHandler::acquire();
        EXPECT_EQ (a, b);
        weak = a;
    }
    // A weak pointer adds no owner, so it expires here only if acquire() keeps no strong reference
    // of its own.
    EXPECT_TRUE (weak.expired());
}

TEST (WaveShapes, TablesInterpolateAndStayInRange)
{
    auto provider = vykWavetableHandler::acquire();
    // Tables come back in the order of the requested ids: tables[0] is shape 0, tables[1] is shape
    // 2.
    auto tables = makeWaveTables (*provider, { 0, 2 });
    const auto& bell = tables[0];
    EXPECT_NEAR (bell (0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR (bell (1.0f), 0.0f, 1e-3f);
    EXPECT_NEAR (bell (0.5f), 1.0f, 1e-3f);
    // Shape 2 climbs from 0 to 1 over the first half cycle, so 0.3 gives 0.6.
    EXPECT_NEAR (tables[1](0.3f), 0.6f, 2e-3f);
    // Out-of-range and non-finite phases read the table's ends instead of past them.
    EXPECT_NEAR (tables[1](-3.0f), 0.0f, 1e-6f);
    EXPECT_NEAR (tables[1](7.0f), 0.0f, 1e-3f);
    EXPECT_TRUE (std::isfinite (tables[1](std::numeric_limits<float>::quiet_NaN())));
}

TEST (WaveShapes, EnginesAskingForTheSameShapesShareOneSetOfTables)
{
    // Every modulation unit of every instance asks for its tables: they are built once.
    auto provider = vykWavetableHandler::acquire();
    const auto first = makeWaveTables (*provider, { 0, 2, 6 });
    const auto again = makeWaveTables (*provider, { 0, 2, 6 });
    const auto otherOrder = makeWaveTables (*provider, { 6, 0 });
    ASSERT_EQ (first.size(), 3u);
    ASSERT_EQ (otherOrder.size(), 2u);
    EXPECT_EQ (&first[0], &again[0]);
    // Both are shape 0, but the id list { 6, 0 } gets a set of its own.
    EXPECT_NE (&first[0], &otherOrder[1]);
    for (float phase : { 0.0f, 0.3f, 0.75f })
    {
        EXPECT_EQ (otherOrder[1](phase), first[0](phase));
        EXPECT_EQ (otherOrder[0](phase), first[2](phase));
    }
}

TEST (CyclicTable, GuardEntryRepeatsTheFirstValue)
{
    vyk::vykdsp::VykLookupTable<float> t;
    t.initialise (4);
    EXPECT_EQ (t.size(), 5);
    const float values[] = { 0.2f, 0.4f, 0.6f, 0.8f };
    t.setTableFromArray (values, 4);
    EXPECT_FLOAT_EQ (t[4], 0.2f);
    EXPECT_FLOAT_EQ (t.get (0.0f), 0.2f);
    // Lookup spans the four values and not the guard entry: 0.5 * 3 = 1.5, halfway between 0.4 and
    // 0.6.
    EXPECT_NEAR (t.get (0.5f), 0.5f, 1e-6f); // position 1.5 of scale 3
    EXPECT_FLOAT_EQ (t.get (1.0f), 0.8f);
    EXPECT_FLOAT_EQ (t.get (5.0f), 0.8f);
}
} // namespace
