#include "support/EmptyProcessor.h"
#include <gtest/gtest.h>

// The framework's parameter value tree state as this plug-in builds it: parameters added
// one by one, then a tree with a child per parameter handed over.
namespace
{
struct Fixture
{
    Fixture()
    {
        for (const char* id : { "b_rate", "a_depth", "a_depth2", "z" })
            added.add (state.createAndAddParameter (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
                juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (0.0f, 10.0f), 1.0f)));
    }

    juce::ValueTree child (const juce::String& id, float value) const
    {
        juce::ValueTree c ("PARAM");
        c.setProperty ("id", id, nullptr);
        c.setProperty ("value", value, nullptr);
        return c;
    }

    vyktest::EmptyProcessor processor;
    juce::AudioProcessorValueTreeState state { processor, nullptr };
    juce::Array<juce::RangedAudioParameter*> added;
};
} // namespace

TEST (ParameterTree, AnIdAlreadyAddedIsRefusedAndTheFirstParameterKept)
{
    Fixture f;
    ASSERT_FALSE (f.added.contains (nullptr));
    auto* again = f.state.createAndAddParameter (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
        juce::ParameterID { "a_depth", 1 }, "other", juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f));
    EXPECT_EQ (again, nullptr);
    EXPECT_EQ (f.processor.getParameters().size(), 4);
    EXPECT_EQ (f.state.getParameter ("a_depth"), f.added[1]);
    EXPECT_EQ (f.state.getParameter ("a_depth")->getName (20), "a_depth");
}

TEST (ParameterTree, AHandedOverTreeConnectsEachChildToTheParameterOfItsId)
{
    // Children in any order, one for an ID no parameter has, one with no value, and one
    // parameter without a child (it gets one, with its value).
    Fixture f;
    juce::ValueTree tree ("STATE");
    tree.appendChild (f.child ("z", 7.0f), nullptr);
    tree.appendChild (f.child ("unknown", 3.0f), nullptr);
    tree.appendChild (f.child ("a_depth2", 2.5f), nullptr);
    juce::ValueTree noValue ("PARAM");
    noValue.setProperty ("id", "a_depth", nullptr);
    tree.appendChild (noValue, nullptr);
    f.state.state = tree;

    const struct
    {
        const char* id;
        float value;
    } expected[] = { { "z", 7.0f }, { "a_depth2", 2.5f }, { "a_depth", 1.0f }, { "b_rate", 1.0f } };
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        EXPECT_FLOAT_EQ (f.state.getRawParameterValue (e.id)->load(), e.value);
        const auto c = f.state.state.getChildWithProperty ("id", e.id);
        ASSERT_TRUE (c.isValid());
        EXPECT_FLOAT_EQ ((float) c["value"], e.value);
        // The parameter's value follows its child, and the child its parameter.
        auto value = f.state.getParameterAsValue (e.id);
        value = 4.0f;
        EXPECT_FLOAT_EQ (f.state.getParameter (e.id)->convertFrom0to1 (f.state.getParameter (e.id)->getValue()), 4.0f);
    }
    EXPECT_EQ (f.state.state.getNumChildren(), 5);
    EXPECT_EQ (f.state.getParameter ("unknown"), nullptr);
}
