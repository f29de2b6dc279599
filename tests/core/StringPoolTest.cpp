#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

// Identifiers and XML names share one pooled text per name, however the name is given.
TEST (StringPool, EveryFormOfANameGivesThePooledText)
{
    auto& pool = juce::StringPool::getGlobalPool();
    const juce::String text ("pool_test_acid_pitch12_moddep1");
    const auto pooled = pool.getPooledString (text);
    const char* longer = "pool_test_acid_pitch12_moddep1_and_more";
    const char withZero[] = "pool_test_acid_pitch12_moddep1\0x"; // a range ends at a zero within it

    const juce::String forms[] = {
        pool.getPooledString (juce::String (text.toRawUTF8())), // another String of the same text
        pool.getPooledString (text.toRawUTF8()),
        pool.getPooledString (juce::StringRef (text)),
        pool.getPooledString (juce::CharPointer_UTF8 (longer), juce::CharPointer_UTF8 (longer + text.length())),
        pool.getPooledString (juce::CharPointer_UTF8 (withZero), juce::CharPointer_UTF8 (withZero + sizeof (withZero) - 1)),
        juce::Identifier (text).toString(),
        juce::XmlElement (text).getTagName(),
    };
    for (const auto& s : forms)
    {
        EXPECT_EQ (s, text);
        EXPECT_EQ (s.getCharPointer().getAddress(), pooled.getCharPointer().getAddress());
    }

    // Names that differ in their last character or length are other names.
    for (const char* other : { "pool_test_acid_pitch12_moddep2", "pool_test_acid_pitch12_moddep", "pool_test_acid_pitch12_moddep10" })
    {
        const auto s = pool.getPooledString (other);
        EXPECT_EQ (s, juce::String (other));
        EXPECT_NE (s.getCharPointer().getAddress(), pooled.getCharPointer().getAddress());
    }
    EXPECT_TRUE (pool.getPooledString ("").isEmpty());
}

TEST (StringPool, ACollectionKeepsTheNamesStillInUse)
{
    auto& pool = juce::StringPool::getGlobalPool();
    const juce::Identifier kept ("pool_test_kept_name");
    for (int i = 0; i < 400; ++i)
        juce::Identifier ("pool_test_dropped_" + juce::String (i));
    pool.garbageCollect();
    EXPECT_EQ (juce::Identifier ("pool_test_kept_name").getCharPointer().getAddress(), kept.getCharPointer().getAddress());
    EXPECT_EQ (pool.getPooledString ("pool_test_dropped_7"), "pool_test_dropped_7");
}
