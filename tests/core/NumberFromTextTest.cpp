#include <gtest/gtest.h>
#include <cstring>
#include <random>
#include "core/SnapshotTree.h"

// The state readers' number conversion must give, to the bit, what the framework's string
// conversion gives: a loaded value that differs in its last bit plays and saves differently.
namespace
{
std::uint64_t bitsOf (double d)
{
    std::uint64_t b;
    std::memcpy (&b, &d, sizeof b);
    return b;
}

void expectFrameworksValue (const std::string& text)
{
    const double expected = juce::String::fromUTF8 (text.data(), (int) text.size()).getDoubleValue();
    const double got = vykdata::numberFromText (text.c_str());
    if (std::isnan (expected))
        EXPECT_TRUE (std::isnan (got)) << "\"" << text << "\"";
    else
        EXPECT_EQ (bitsOf (got), bitsOf (expected)) << "\"" << text << "\": " << got << " / " << expected;
}
} // namespace

TEST (NumberFromText, ReadsWhatTheFrameworksConversionReads)
{
    const char* cases[] = {
        // Zero and its sign, which the framework keeps or drops by the text's form.
        "0",
        "-0",
        "+0",
        "-0.0",
        "-.0",
        "-0.",
        "0.",
        ".",
        "-",
        "+",
        "",
        "00",
        "-000.000",
        // Plain decimals as states hold them.
        "1",
        "-1",
        "0.5",
        "-0.25",
        "12.75",
        ".5",
        "5.",
        "-.5",
        "007.5",
        "0.05",
        "0.3",
        "0.30000000000000004",
        "0.23622047244094488",
        "-0.9921259842519685",
        "123456789012345678",
        // Around the 18 figures the framework keeps, and beyond.
        "0.123456789012345678",
        "0.1234567890123456789",
        "1.23456789012345678",
        "12345678901234567.8",
        "1234567890123456789",
        "0.000000000000000000012345",
        "99999999999999999999999",
        "1.7976931348623157e308",
        "1e309",
        "4.9e-324",
        "2.5e-400",
        "-1e-5",
        "1E3",
        "1e",
        "1e+",
        "2.5e+2x",
        // What follows or precedes the number.
        "  0.5",
        "\t\n-3.25",
        "0.5abc",
        "1.2.3",
        "--1",
        "+-1",
        "-+1",
        " + 1",
        "1 2",
        "nan",
        "NaN",
        "-nan",
        "inf",
        "-inf",
        "Infinity",
        "abc",
        "0x1A",
        "\xc2\xa0"
        "1",
    };
    for (const auto* text : cases)
        expectFrameworksValue (text);

    // Doubles written the ways our states and other programs write them.
    std::mt19937_64 random (47);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    std::uniform_int_distribution<int> exponent (-12, 12);
    char buffer[64];
    for (int i = 0; i < 20000; ++i)
    {
        const double d = unit (random) * std::pow (10.0, exponent (random));
        expectFrameworksValue (juce::String (d).toStdString());
        expectFrameworksValue (juce::String (d, 1 + i % 20).toStdString());
        for (const auto* format : { "%.17g", "%.15g", "%.18f", "%.9f" })
        {
            std::snprintf (buffer, sizeof buffer, format, d);
            expectFrameworksValue (buffer);
        }
        expectFrameworksValue (std::to_string ((float) d));
    }
}

// Typed numbers (the headless host's options) must be a number and nothing else: text that
// merely starts with one ("1-2", "12.0.5", "44100-48000") is a mistake, not its first number.
TEST (NumberFromText, TypedTextIsANumberOnlyWhenItIsNothingElse)
{
    const char* numbers[] = { "0", "-0", "+0", "120", "+120", "-1", "0.5", ".5", "5.", "-.25", "007.5", "1e3", "1E3",
                              "2.5e-2", "-2.5E+2", "1e-400", "0.30000000000000004", "123456789012345678901234" };
    for (const auto* text : numbers)
    {
        const auto got = vykdata::wholeNumberFromText (text);
        ASSERT_TRUE (got.has_value()) << "\"" << text << "\"";
        EXPECT_EQ (bitsOf (*got), bitsOf (vykdata::numberFromText (text))) << "\"" << text << "\"";
    }

    const char* notNumbers[] = { "", " ", "-", "+", ".", "-.", "e3", ".e3", "1e", "1e+", "1e-", "1-2", "12.0.5",
                                 "44100-48000", "--1", "+-1", "1 ", " 1", "\t1", "1\n", "0x10", "1,5", "1_000", "5%",
                                 "nan", "NaN", "-nan", "inf", "-inf", "Infinity", "1e309", "-1e400", "1e3.5",
                                 "\xc2\xa0"
                                 "1",
                                 "1\xc2\xa0" };
    for (const auto* text : notNumbers)
        EXPECT_FALSE (vykdata::wholeNumberFromText (text).has_value()) << "\"" << text << "\"";
    EXPECT_FALSE (vykdata::wholeNumberFromText (nullptr).has_value());
}
