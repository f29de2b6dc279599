#include "plugin/VykParameter.h"
#include "support/EmptyProcessor.h"
#include <gtest/gtest.h>
#include <deque>
#include <thread>

// The shared-description parameter against the framework's float parameter built from the
// same declaration: what a host reads of it must be the same, value for value.
namespace
{
juce::String percentText (float v) { return juce::String (juce::roundToInt (v)) + "%"; }

struct Case
{
    const char* what;
    juce::NormalisableRange<float> range;
    float defaultValue;
    vykparamtext::TextFunction text;
    bool discrete = false; // whole numbers a step apart: stepped, where the framework's float is not
};

juce::NormalisableRange<float> skewed()
{
    juce::NormalisableRange<float> r (0.0f, 100.0f, 0.5f);
    r.setSkewForCentre (20.0f);
    return r;
}

juce::NormalisableRange<float> skewedWholeSteps()
{
    juce::NormalisableRange<float> r (0.0f, 100.0f, 1.0f);
    r.setSkewForCentre (20.0f);
    return r;
}

const Case cases[] = {
    { "continuous", { 0.0f, 1.0f }, 0.3f, nullptr },
    { "whole steps", { 0.0f, 11.0f, 1.0f }, 7.0f, nullptr, true },
    { "whole steps below zero", { -2.0f, 2.0f, 1.0f }, 0.0f, nullptr, true },
    { "a switch", { 0.0f, 1.0f, 1.0f }, 0.0f, nullptr, true },
    { "whole numbers, steps of two", { 0.0f, 10.0f, 2.0f }, 4.0f, nullptr },
    { "fine steps", { -2.0f, 2.0f, 0.01f }, 0.25f, nullptr },
    { "default off the grid", { 0.0f, 10.0f, 3.0f }, 4.0f, nullptr },
    { "skewed", skewed(), 20.0f, nullptr },
    { "skewed whole steps: not evenly spread", skewedWholeSteps(), 20.0f, nullptr },
    { "own text", { 0.0f, 100.0f, 1.0f }, 50.0f, percentText, true },
};
} // namespace

TEST (VykParameterTest, AHostReadsWhatTheFrameworksFloatParameterWouldShow)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const VykParameter::Description description ("p_id", "P Name, cut short", "P Label", c.range, c.defaultValue, true, c.text);
        VykParameter oursParameter (description);
        // Read as a host does, through the base class.
        juce::RangedAudioParameter& ours = oursParameter;

        auto attributes = juce::AudioProcessorValueTreeStateParameterAttributes().withLabel ("P Label");
        if (c.text != nullptr)
            attributes = attributes.withStringFromValueFunction ([t = c.text] (float v, int)
                                                                 { return t (v); });
        juce::AudioProcessorValueTreeState::Parameter theirsParameter (juce::ParameterID { "p_id", 1 }, "P Name, cut short", c.range,
                                                                       c.defaultValue, attributes);
        juce::RangedAudioParameter& theirs = theirsParameter;

        EXPECT_EQ (ours.getParameterID(), theirs.getParameterID());
        // Every length a host may ask for: none, shorter than the name (the VST3 short title
        // is 8), the name's own and more.
        for (const int length : { -1, 0, 3, 8, 16, 17, 18, 128 })
            EXPECT_EQ (ours.getName (length), theirs.getName (length)) << length;
        EXPECT_EQ (ours.getLabel(), theirs.getLabel());
        EXPECT_EQ (ours.getVersionHint(), theirs.getVersionHint());
        EXPECT_EQ (ours.getNumSteps(), theirs.getNumSteps());
        // A host offers the steps of a parameter of whole steps: the VST3 its step count,
        // the LV2 description its values as scale points.
        EXPECT_EQ (ours.isDiscrete(), c.discrete);
        EXPECT_FALSE (theirs.isDiscrete());
        EXPECT_EQ (ours.isBoolean(), theirs.isBoolean());
        EXPECT_EQ (ours.isAutomatable(), theirs.isAutomatable());
        EXPECT_EQ (ours.getCategory(), theirs.getCategory());
        EXPECT_EQ (ours.getDefaultValue(), theirs.getDefaultValue());
        EXPECT_EQ (ours.getValue(), theirs.getValue());

        for (float v : { 0.0f, 0.013f, 0.25f, 0.5f, 0.61803f, 0.999f, 1.0f, -0.5f, 1.5f })
        {
            SCOPED_TRACE (v);
            ours.setValue (v);
            theirs.setValue (v);
            EXPECT_EQ (ours.getValue(), theirs.getValue());
            EXPECT_EQ (ours.getCurrentValueAsText(), theirs.getCurrentValueAsText());
            EXPECT_EQ (ours.getText (v, 0), theirs.getText (v, 0));
            EXPECT_EQ (ours.getText (v, 4), theirs.getText (v, 4));
            // A number reads back as the framework reads it; a text of the parameter's own
            // reads in its own units (see the typed-text tests).
            const auto text = theirs.getText (v, 0);
            if (c.text == nullptr)
            {
                EXPECT_EQ (ours.getValueForText (text), theirs.getValueForText (text));
            }
        }
        // A text that is no value leaves the value as it is.
        EXPECT_EQ (ours.getValueForText ("abc"), ours.getValue());
    }
}

TEST (VykParameterTest, NonAutomatableStaysSo)
{
    const juce::NormalisableRange<float> range (0.0f, 1.0f);
    const VykParameter::Description description ("p", "P", "", range, 0.0f, false, nullptr);
    EXPECT_FALSE (VykParameter (description).isAutomatable());
}

// The plug-in's router, the value tree state's adapter (and through it the state's own
// listeners) and the host hear of a value in that order, each as the value was given; a
// value set without notifying the host still reaches the first two. Once the value tree
// state is gone, a value set reaches only the router.
TEST (VykParameterTest, ItsListenersHearEachValueInTurn)
{
    struct Heard : juce::AudioProcessorParameter::Listener,
                   juce::AudioProcessorValueTreeState::Listener,
                   juce::AudioProcessorListener
    {
        void parameterValueChanged (int, float v) override { log.push_back ("router " + juce::String (v)); }
        void parameterGestureChanged (int, bool) override {}
        void parameterChanged (const juce::String&, float v) override { log.push_back ("state " + juce::String (v)); }
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float v) override { log.push_back ("host " + juce::String (v)); }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<juce::String> log;
    } heard;

    const VykParameter::Description description ("p_id", "P", "", cases[1].range, 7.0f, true, nullptr);
    vyktest::EmptyProcessor processor;
    auto state = std::make_unique<juce::AudioProcessorValueTreeState> (processor, nullptr);
    auto made = std::make_unique<VykParameter> (description);
    made->firstListener = &heard;
    auto* p = state->createAndAddParameter (std::move (made));
    ASSERT_NE (p, nullptr);
    state->addParameterListener ("p_id", &heard);
    processor.addListener (&heard);

    p->setValueNotifyingHost (p->convertTo0to1 (3.0f));
    const auto three = juce::String (p->convertTo0to1 (3.0f));
    EXPECT_EQ (heard.log, (std::vector<juce::String> { "router " + three, "state 3", "host " + three }));

    heard.log.clear();
    p->setValue (p->convertTo0to1 (5.0f));
    const auto five = juce::String (p->convertTo0to1 (5.0f));
    EXPECT_EQ (heard.log, (std::vector<juce::String> { "router " + five, "state 5" }));

    heard.log.clear();
    state.reset();
    p->setValue (p->convertTo0to1 (4.0f));
    EXPECT_EQ (heard.log, (std::vector<juce::String> { "router " + juce::String (p->convertTo0to1 (4.0f)) }));
    EXPECT_FLOAT_EQ (p->convertFrom0to1 (p->getValue()), 4.0f);
    processor.removeListener (&heard);
}

// A parameter's own listener list is made when its first listener comes, so the listeners
// of a parameter nothing listened to before must all be kept, however they arrive: both
// of two listeners added at once from two threads hear its values and gestures, a removed
// one hears nothing more, and without any the processor's listeners still hear it all.
TEST (VykParameterTest, ListenersThatComeLaterAreAllKept)
{
    struct Counted : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { ++values; }
        void parameterGestureChanged (int, bool) override { ++gestures; }
        std::atomic<int> values { 0 }, gestures { 0 };
    };
    struct Host : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++values; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }
        int values = 0, gestures = 0;
    } host;

    // A processor's parameters have distinct IDs: each round's parameter its own. The
    // descriptions outlive the processor that owns the parameters.
    std::deque<VykParameter::Description> descriptions;
    vyktest::EmptyProcessor processor;
    processor.addListener (&host);
    for (int round = 0; round < 200; ++round)
    {
        const auto& description = descriptions.emplace_back ("p_" + juce::String (round), "P", "", cases[1].range, 7.0f, true, nullptr);
        auto* p = new VykParameter (description);
        processor.addParameter (p);

        p->removeListener (nullptr); // nothing to remove from a list not made yet
        p->beginChangeGesture();
        p->setValueNotifyingHost (0.5f);
        p->endChangeGesture();

        Counted a, b;
        std::thread other ([&]
                           { p->addListener (&b); });
        p->addListener (&a);
        other.join();

        p->beginChangeGesture();
        p->setValueNotifyingHost (0.25f);
        p->endChangeGesture();
        p->removeListener (&a);
        p->setValueNotifyingHost (0.75f);
        p->removeListener (&b);

        ASSERT_EQ (a.values, 1) << "round " << round;
        ASSERT_EQ (a.gestures, 2) << "round " << round;
        ASSERT_EQ (b.values, 2) << "round " << round;
        ASSERT_EQ (b.gestures, 2) << "round " << round;
    }
    EXPECT_EQ (host.values, 200 * 3);
    EXPECT_EQ (host.gestures, 200 * 4);
    processor.removeListener (&host);
}

// Value strings are listed for a stepped parameter (made the first time they are asked
// for, the same each time after) and for no other.
TEST (VykParameterTest, ValueStringsOfSteppedParametersOnly)
{
    const juce::StringArray expected { "Low", "Mid", "High" };
    juce::AudioParameterChoice stepped (juce::ParameterID { "c", 1 }, "C", expected, 1);
    EXPECT_EQ (stepped.getAllValueStrings(), expected);
    EXPECT_EQ (stepped.getAllValueStrings(), expected);

    juce::AudioParameterFloat continuous (juce::ParameterID { "f", 1 }, "F", 0.0f, 1.0f, 0.5f);
    EXPECT_TRUE (continuous.getAllValueStrings().isEmpty());
}
