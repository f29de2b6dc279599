#include "support/EmptyProcessor.h"
#include <gtest/gtest.h>
#include <map>

// The framework's parameter value tree state as this plug-in builds it: parameters added
// one by one, then a tree handed over. A parameter gets its child in the tree when it is
// asked for as a value; until then its changes go to the undo history without one.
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

    void set (const juce::String& id, float value)
    {
        auto* p = state.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    }

    float value (const juce::String& id) const { return state.getRawParameterValue (id)->load(); }

    vyktest::EmptyProcessor processor;
    juce::UndoManager undo;
    juce::AudioProcessorValueTreeState state { processor, &undo };
    juce::Array<juce::RangedAudioParameter*> added;
};

// Counts what the state tree tells its listeners.
struct TreeEvents : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { ++count; }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { ++count; }
    int count = 0;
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

    // By index, in the order they were added; the refused one has none.
    for (int i = -1; i <= 4; ++i)
    {
        SCOPED_TRACE (i);
        const auto* expected = f.added[i];
        EXPECT_EQ (f.state.getParameterAtIndex (i), expected);
        EXPECT_EQ (f.state.getRawParameterValueAtIndex (i),
                   expected != nullptr ? f.state.getRawParameterValue (expected->paramID) : nullptr);
    }
}

TEST (ParameterTree, AHandedOverTreeConnectsEachChildToTheParameterOfItsId)
{
    // Children in any order, one for an ID no parameter has, one with no value, and one
    // parameter without a child (it gets one, with its value, when asked for as a value).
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
        bool hasChild;
    } expected[] = { { "z", 7.0f, true }, { "a_depth2", 2.5f, true }, { "a_depth", 1.0f, true }, { "b_rate", 1.0f, false } };
    for (const auto& e : expected)
    {
        SCOPED_TRACE (e.id);
        EXPECT_FLOAT_EQ (f.state.getRawParameterValue (e.id)->load(), e.value);
        EXPECT_EQ (f.state.state.getChildWithProperty ("id", e.id).isValid(), e.hasChild);
        // The parameter's value follows its child, and the child its parameter.
        auto value = f.state.getParameterAsValue (e.id);
        const auto c = f.state.state.getChildWithProperty ("id", e.id);
        ASSERT_TRUE (c.isValid());
        EXPECT_FLOAT_EQ ((float) c["value"], e.value);
        EXPECT_FLOAT_EQ ((float) value.getValue(), e.value);
        value = 4.0f;
        EXPECT_FLOAT_EQ (f.state.getParameter (e.id)->convertFrom0to1 (f.state.getParameter (e.id)->getValue()), 4.0f);
    }
    EXPECT_EQ (f.state.state.getNumChildren(), 5);
    EXPECT_EQ (f.state.getParameter ("unknown"), nullptr);
}

TEST (ParameterTree, ChangesUndoWithoutTheParametersChildAndWithOneMadeOnTheWay)
{
    Fixture f;
    juce::ValueTree tree ("STATE");
    TreeEvents events;
    tree.addListener (&events);
    f.state.state = tree;

    f.undo.beginNewTransaction();
    f.set ("a_depth", 3.0f);
    f.state.copyState(); // copyState flushes the parameters' values into the tree
    // A second transaction: two flushed changes of one parameter (one step to undo) and
    // another parameter's first.
    f.undo.beginNewTransaction();
    f.set ("a_depth", 4.0f);
    f.state.copyState();
    f.set ("a_depth", 5.0f);
    f.set ("z", 8.0f);
    f.state.copyState();
    EXPECT_EQ (f.state.state.getNumChildren(), 0);
    EXPECT_EQ (events.count, 0);

    // A child made now holds the parameter's value and takes over its undo and redo.
    auto z = f.state.getParameterAsValue ("z");
    EXPECT_EQ (f.state.state.getNumChildren(), 1);
    EXPECT_FLOAT_EQ ((float) z.getValue(), 8.0f);
    // A flush with nothing changed since the last tells nobody anything.
    const int withChild = events.count;
    f.state.copyState();
    EXPECT_EQ (events.count, withChild);

    const struct
    {
        bool undo;
        float aDepth, z;
    } steps[] = { { true, 3.0f, 1.0f }, { true, 1.0f, 1.0f }, { false, 3.0f, 1.0f }, { false, 5.0f, 8.0f } };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.undo ? "undo to " : "redo to ") + juce::String (step.aDepth));
        EXPECT_TRUE (step.undo ? f.undo.undo() : f.undo.redo());
        EXPECT_FLOAT_EQ (f.value ("a_depth"), step.aDepth);
        EXPECT_FLOAT_EQ (f.value ("z"), step.z);
        EXPECT_FLOAT_EQ ((float) z.getValue(), step.z);
        EXPECT_FLOAT_EQ (f.value ("b_rate"), 1.0f);
    }
    EXPECT_EQ (f.state.state.getNumChildren(), 1);
}

TEST (ParameterTree, AnUntouchedParameterAsAValueHoldsItsValueAndSetsItUndoably)
{
    Fixture f;
    f.state.state = juce::ValueTree ("STATE");
    f.set ("a_depth2", 6.0f); // changed, not flushed yet: its child, once made, starts from the value before
    const struct
    {
        const char* id;
        float before;
    } cases[] = { { "b_rate", 1.0f }, { "a_depth2", 1.0f } };
    for (const auto& [id, before] : cases)
    {
        SCOPED_TRACE (id);
        f.undo.beginNewTransaction();
        auto value = f.state.getParameterAsValue (id);
        EXPECT_FLOAT_EQ ((float) value.getValue(), before);
        value = 9.0f;
        EXPECT_FLOAT_EQ (f.value (id), 9.0f);
        EXPECT_TRUE (f.undo.undo());
        EXPECT_FLOAT_EQ (f.value (id), before);
    }
    // An ID no parameter has gives a value tied to nothing.
    auto unknown = f.state.getParameterAsValue ("unknown");
    unknown = 3.0f;
    EXPECT_EQ (f.state.state.getNumChildren(), 2);
}

// Value tree states of a process follow the IDs an earlier one shared when its tree was
// handed over, for as long as their parameters come with the same IDs in the same order,
// and make their own from the first that does not: each finds just the parameters it
// has, and refuses an ID it already has.
TEST (ParameterTree, LaterStatesFindTheirOwnParametersWhateverTheirIds)
{
    {
        Fixture shared;
        shared.state.state = juce::ValueTree ("S");
    }
    struct Case
    {
        const char* what;
        std::vector<const char*> ids;
        std::vector<const char*> refused, absent;
    };
    const Case cases[] = {
        { "the same IDs", { "b_rate", "a_depth", "a_depth2", "z" }, {}, { "y" } },
        { "the first two", { "b_rate", "a_depth" }, {}, { "a_depth2", "z" } },
        { "one more", { "b_rate", "a_depth", "a_depth2", "z", "y" }, {}, {} },
        { "another second", { "b_rate", "q", "a_depth2" }, {}, { "a_depth", "z" } },
        { "another order", { "a_depth", "b_rate" }, {}, { "a_depth2" } },
        { "the first twice", { "b_rate", "b_rate", "a_depth" }, { "b_rate" }, { "z" } },
        { "a later one again", { "b_rate", "a_depth", "a_depth2", "a_depth" }, { "a_depth" }, { "z" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        vyktest::EmptyProcessor processor;
        juce::AudioProcessorValueTreeState state (processor, nullptr);
        std::map<juce::String, juce::RangedAudioParameter*> kept;
        std::vector<juce::String> refused;
        for (const char* id : c.ids)
        {
            auto* p = state.createAndAddParameter (std::make_unique<juce::AudioProcessorValueTreeState::Parameter> (
                juce::ParameterID { id, 1 }, id, juce::NormalisableRange<float> (0.0f, 1.0f), 0.0f));
            if (p == nullptr)
                refused.push_back (id);
            else
                kept[id] = p;
        }
        EXPECT_EQ (refused, std::vector<juce::String> (c.refused.begin(), c.refused.end()));
        for (const auto& [id, p] : kept)
            EXPECT_EQ (state.getParameter (id), p) << id;
        for (const char* id : c.absent)
            EXPECT_EQ (state.getParameter (id), nullptr) << id;
        state.state = juce::ValueTree ("S");
    }
}

// A parameter's state listeners and its child in the tree are kept together, made when
// either is first needed: each keeps working whichever came first, and through a tree
// handed over that drops the child.
TEST (ParameterTree, AParametersListenersAndItsChildKeepEachOther)
{
    struct Heard : juce::AudioProcessorValueTreeState::Listener
    {
        void parameterChanged (const juce::String& id, float v) override { log.add (id + " " + juce::String (v)); }
        juce::StringArray log;
    } heard;

    Fixture f;
    f.state.addParameterListener ("z", &heard);
    f.state.addParameterListener ("b_rate", &heard);
    juce::ValueTree tree ("STATE");
    tree.appendChild (f.child ("z", 7.0f), nullptr);
    tree.appendChild (f.child ("a_depth", 2.0f), nullptr);
    f.state.state = tree;
    f.state.addParameterListener ("a_depth", &heard);
    EXPECT_EQ (heard.log, juce::StringArray ({ "z 7" }));

    heard.log.clear();
    f.state.state.getChildWithProperty ("id", "z").setProperty ("value", 3.0f, nullptr);
    f.state.state.getChildWithProperty ("id", "a_depth").setProperty ("value", 5.0f, nullptr);
    auto rate = f.state.getParameterAsValue ("b_rate");
    rate = 6.0f;
    EXPECT_EQ (heard.log, juce::StringArray ({ "z 3", "a_depth 5", "b_rate 6" }));
    EXPECT_FLOAT_EQ ((float) f.state.state.getChildWithProperty ("id", "b_rate")["value"], 6.0f);

    // A tree without z's child: z keeps its value and its listener.
    heard.log.clear();
    juce::ValueTree next ("STATE");
    next.appendChild (f.child ("a_depth", 8.0f), nullptr);
    f.state.state = next;
    f.set ("z", 9.0f);
    f.state.removeParameterListener ("a_depth", &heard);
    f.set ("a_depth", 1.0f);
    EXPECT_EQ (heard.log, juce::StringArray ({ "a_depth 8", "z 9" }));
    EXPECT_FLOAT_EQ (f.value ("z"), 9.0f);
    EXPECT_FALSE (f.state.state.getChildWithProperty ("id", "z").isValid());
    f.state.removeParameterListener ("z", &heard);
    f.state.removeParameterListener ("b_rate", &heard);
}
