#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include "core/SnapshotTree.h"

// Unit readers find properties through a cursor that starts each look-up where the last
// one ended. Whatever the order of the look-ups, it must find what the tree's own look-up
// finds: the same value, or nothing.
namespace
{
juce::ValueTree fromXmlText (const char* text)
{
    auto xml = juce::parseXML (juce::String (text));
    return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
}

// " p0=\"0\" p1=\"1\" ..." as attribute text.
juce::String manyPropertiesText (int count)
{
    juce::MemoryOutputStream text;
    for (int i = 0; i < count; ++i)
        text << " p" << i << "=\"" << i << "\"";
    return text.toString();
}

juce::ValueTree manyProperties (int count)
{
    juce::ValueTree t ("snap1");
    for (int i = 0; i < count; ++i)
        t.setProperty ("p" + juce::String (i), i, nullptr);
    return t;
}
} // namespace

TEST (PropertyCursor, FindsWhatTheTreeFindsInAnyOrder)
{
    const struct
    {
        const char* what;
        juce::ValueTree tree;
    } cases[] = {
        { "empty", juce::ValueTree ("snap1") },
        { "one", fromXmlText ("<snap1 a=\"1\"/>") },
        { "several", fromXmlText ("<snap1 a=\"1\" b=\"2\" c=\"x\" d=\"\" e=\"-3.5\"/>") },
        // A decoded binary attribute takes its name without the prefix: it can repeat a
        // name, and the tree finds the first of the two.
        { "a name twice, binary first", fromXmlText ("<snap1 a=\"1\" base64:b=\"AQI=\" b=\"2\" c=\"3\"/>") },
        { "a name twice, binary last", fromXmlText ("<snap1 b=\"2\" a=\"1\" base64:b=\"AQI=\"/>") },
        { "a name twice from a list", juce::ValueTree ("snap1", { { "a", 1 }, { "b", 2 }, { "a", 3 }, { "c", 4 } }) },
        { "more than are checked for repeats", manyProperties (1500) },
        { "a name twice among more than are checked", []
          {
             auto xml = juce::parseXML (juce::String (R"(<snap1 base64:p7="AQI=" )") + manyPropertiesText (1500) + "/>");
             return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree(); }() },
        { "hundreds", manyProperties (500) },
    };

    std::mt19937 random (7);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<juce::Identifier> names { "missing", "A", "snap1" };
        for (int i = 0; i < c.tree.getNumProperties(); ++i)
            names.push_back (c.tree.getPropertyName (i));

        auto forward = names;
        auto backward = names;
        std::reverse (backward.begin(), backward.end());
        auto shuffled = names;
        std::shuffle (shuffled.begin(), shuffled.end(), random);
        auto twice = names;
        twice.insert (twice.end(), names.begin(), names.end());

        for (const auto* order : { &forward, &backward, &shuffled, &twice })
        {
            const vykdata::PropertyCursor cursor (c.tree);
            for (const auto& name : *order)
            {
                const auto* expected = c.tree.getPropertyPointer (name);
                const auto* found = cursor.find (name);
                ASSERT_EQ (found == nullptr, expected == nullptr) << name.toString();
                if (expected != nullptr)
                {
                    EXPECT_EQ (found, expected) << name.toString();
                    EXPECT_EQ (found->toString(), expected->toString()) << name.toString();
                }
                EXPECT_EQ (cursor.contains (name), c.tree.hasProperty (name));
            }
        }
    }
}
