/*
 * Checks the colour table entry by entry against literal ARGB values, then its answer to a bad
 * index and the lifetime of its shared instance, and finally two text lookups of FxUnitShared. The
 * expected colours are split between `groups`, where four neighbouring entries hold one colour per
 * set, and `singles` for the rest. The coverage test counts both lists together, so a change to
 * the table's size or grouping has to be made in them too. The tests build their own objects and
 * can run in any order.
 */
#include <gtest/gtest.h>
#include "gui/base/ColorTheme.h"
#include "gui/lookandfeel/FxUnitShared.h"

namespace
{
// Entry first + set holds the colour of that set, so the row starting at 73 puts 0xfff29f8f at
// entry 74.
struct GroupCase
{
    int first;
    juce::uint32 set[4];
};

// One row per group of four (one colour per colour set).
const GroupCase groups[] = {
    { 1, { 0xff616263, 0xff616263, 0xff616263, 0xff616263 } },
    { 5, { 0xff1e2123, 0xff1e2123, 0xff1e2123, 0xff1e2123 } },
    { 9, { 0xffdcdcdc, 0xff30353c, 0xffdcdcdc, 0xffdcdcdc } },
    { 13, { 0xffb4b4b4, 0xff4f5359, 0xffb4b4b4, 0xffb4b4b4 } },
    { 17, { 0xff929292, 0xff52565c, 0xff929292, 0xff929292 } },
    { 21, { 0xff4b4b4b, 0xff999b9f, 0xff1e2123, 0xff1e2123 } },
    { 25, { 0xff979797, 0xff696c71, 0xffb0b0b0, 0xffb0b0b0 } },
    { 29, { 0xff929292, 0xff1a1d21, 0xff929292, 0xff929292 } },
    { 33, { 0xffdcdcdc, 0xff30353c, 0xffdcdcdc, 0xffdcdcdc } },
    { 37, { 0xffdcdcdc, 0xff23272c, 0xffdcdcdc, 0xffdcdcdc } },
    { 41, { 0xff929292, 0xff5f6369, 0xff929292, 0xff929292 } },
    { 45, { 0xffc8c8c8, 0xff282c32, 0xffc8c8c8, 0xffc8c8c8 } },
    { 49, { 0xff4b4b4b, 0xff85888c, 0xff1e2123, 0xff1e2123 } },
    { 53, { 0xff737373, 0xff75787d, 0xff7a7a7a, 0xff7a7a7a } },
    { 57, { 0xff7a7a7a, 0xff65696e, 0xff7a7a7a, 0xff7a7a7a } },
    { 61, { 0xffdcdcdc, 0xff8c8e92, 0xffdcdcdc, 0xffdcdcdc } },
    { 65, { 0xffdcdcdc, 0xff8c8e92, 0xffdcdcdc, 0xffdcdcdc } },
    { 69, { 0xffe1e1e1, 0xff52565c, 0xffe1e1e1, 0xffe1e1e1 } },
    { 73, { 0xfffed770, 0xfff29f8f, 0xfffb7552, 0xff47908e } },
    { 77, { 0xfffed770, 0xfff29f8f, 0xfffb7552, 0xff47908e } },
    { 81, { 0xfffed770, 0xfff29f8f, 0xfffb7552, 0xff47908e } },
    { 85, { 0xfffed770, 0xfff29f8f, 0xfffb7552, 0xff47908e } },
    { 90, { 0xffbfc0c0, 0xffbfc0c0, 0xffbfc0c0, 0xffbfc0c0 } },
    { 94, { 0xff0073a8, 0xff00885a, 0xffb5a42e, 0xffaf0082 } },
    { 98, { 0xff0073a8, 0xff00885a, 0xffbbac41, 0xffb20c87 } },
    { 102, { 0xff0073a8, 0xff00885a, 0xffb5a42e, 0xffaf0082 } },
    { 106, { 0xffe74236, 0xffe74236, 0xffe74236, 0xffe74236 } },
};

// Entries outside the groups of four, such as 89, which lies between the groups starting at 85 and
// 90. These 14 entries and the 27 groups add up to 14 + 27 × 4 = 122.
const std::pair<int, juce::uint32> singles[] = {
    { 0, 0xff202020 },
    { 89, 0xff1e2123 },
    { 110, 0xff585a5c },
    { 111, 0xff46494a },
    { 112, 0xff383a3b },
    { 113, 0xff5b5e5f },
    { 114, 0xff232425 },
    { 115, 0xffa2a4a4 },
    { 116, 0xff383b3c },
    { 117, 0xff1f2121 },
    { 118, 0xff858585 },
    { 119, 0xff636567 },
    { 120, 0xff414b64 },
    { 121, 0xffccced4 },
};
} // namespace

TEST (ColorTheme, EveryGroupHoldsOneColourPerSet)
{
    VykMarquill2_ColorTheme theme;
    for (const auto& g : groups)
        for (int set = 0; set < 4; ++set)
            EXPECT_EQ (theme.getColor (g.first + set).getARGB(), g.set[set])
                << "entry " << g.first << " + set " << set;
}

TEST (ColorTheme, SingleEntriesAndCoverage)
{
    VykMarquill2_ColorTheme theme;
    for (const auto& [index, argb] : singles)
        EXPECT_EQ (theme.getColor (index).getARGB(), argb) << "entry " << index;

    // The groups and singles above cover all 122 entries exactly once.
    std::vector<int> seen (VykMarquill2_ColorTheme::numColors, 0);
    // Counting rather than flagging shows both mistakes: an entry missing from the lists stays at
    // 0 and one listed twice reaches 2.
    for (const auto& g : groups)
        for (int set = 0; set < 4; ++set)
            ++seen[(size_t) (g.first + set)];
    for (const auto& s : singles)
        ++seen[(size_t) s.first];
    for (int i = 0; i < VykMarquill2_ColorTheme::numColors; ++i)
        EXPECT_EQ (seen[(size_t) i], 1) << "entry " << i;

    // Every entry is opaque.
    for (int i = 0; i < VykMarquill2_ColorTheme::numColors; ++i)
        EXPECT_TRUE (theme.getColor (i).isOpaque()) << "entry " << i;
}

TEST (ColorTheme, IndexOutsideTheTableGivesBlack)
{
    VykMarquill2_ColorTheme theme;
    // 122 is the first index past the end. Clamping to the nearest entry would fail here, because
    // neither entry 0 nor entry 121 is pure black.
    for (int index : { -1, 122, 1000, std::numeric_limits<int>::min() })
        EXPECT_EQ (theme.getColor (index).getARGB(), 0xff000000u) << index;
}

TEST (ColorTheme, SharedInstanceLivesWhileHeldAndIsRebuiltAfterwards)
{
    const VykMarquill2_ColorTheme* first = nullptr;
    {
        juce::SharedResourcePointer<VykMarquill2_ColorTheme> a;
        juce::SharedResourcePointer<VykMarquill2_ColorTheme> b;
        EXPECT_EQ (&a.get(), &b.get());
        // The count includes every holder in the process, so this holds only while nothing else
        // keeps the shared theme alive.
        EXPECT_EQ (a.getReferenceCount(), 2);
        // Used only inside this block. The object is deleted when a and b go out of scope, so the
        // pointer must not be followed afterwards.
        first = &a.get();
        ASSERT_NE (first, nullptr);
    }
    // A count of 1 shows that the two earlier holders have let go. The address is not compared
    // with `first`, because a new object may be placed in the same memory.
    juce::SharedResourcePointer<VykMarquill2_ColorTheme> again;
    EXPECT_EQ (again.getReferenceCount(), 1);
    EXPECT_EQ (again->getColor (94).getARGB(), 0xff0073a8u);
    EXPECT_EQ (again->getColor (120).getARGB(), 0xff414b64u);
}

TEST (FxUnitShared, SyncedRateTextsFollowTheTruncatedIndex)
{
    FxUnitShared shared;
    // The cases fit an index of v × 26.9999 cut to a whole number, with texts for 0 to 26. So 0.52
    // gives 14.04 and index 14, 1.0 gives 26, and -0.01 gives -0.27, which becomes 0. By contrast
    // -0.04 gives -1 and 1.01 gives 27, both outside the list. The huge, infinite and NaN inputs
    // have no valid conversion to int, so they need to be caught before the cast.
    const std::pair<double, const char*> cases[] = {
        { 0.0, "16/1" },
        { 1.0, "1/64" },
        { 14.0 / 26.9999, "1/4" },
        { 0.52, "1/4" },
        { 13.99 / 26.9999, "1/2T" },
        { -0.01, "16/1" }, // truncation towards zero
        { -0.04, "" },
        { 1.01, "" },
        { 1.0e300, "" },
        { std::nan (""), "" },
        { std::numeric_limits<double>::infinity(), "" },
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ (shared.getLfoSyncedRateDisp (v), juce::String (text)) << v;
}

TEST (FxUnitShared, BipolarNamesAreExact)
{
    FxUnitShared shared;
    // The comparison covers order and letter case as well as the names themselves.
    EXPECT_EQ (shared.getBipolarNames(), juce::StringArray ({ "Oct", "TP", "Shift", "PB", "Shuffle", "P-Shift", "Clk Mul" }));
    EXPECT_TRUE (shared.isBipolarName ("Clk Mul"));
    // Differs from "Oct" only in its first letter, so the lookup must be case-sensitive.
    EXPECT_FALSE (shared.isBipolarName ("oct"));
}
