// A value typed into a VST3 host's parameter field, through the wrapper's string path
// (the edit controller's text from a value and value from a text): it reads in the units
// the field shows, and a text that is no value leaves the parameter as it was.
#include "HostSupport.h"

using namespace vykhosting;

// Every parameter of the plug-in's own (the wrapper's bypass and MIDI controller
// parameters are the framework's), at values over its range: the text of a value, read
// back, is the text of the value it gives.
TEST (Vst3TypedText, EveryTextReadsBackToItsOwnValue)
{
    auto p = load (formats[0]);
    ASSERT_NE (p, nullptr);
    const auto* bypass = p->getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    const int count = bypass->getParameterIndex();
    EXPECT_EQ (count, 2449);
    int failures = 0;
    for (int i = 0; i < count && failures < 20; ++i)
    {
        auto* param = p->getParameters()[i];
        for (int k = 0; k <= 40; ++k)
        {
            const float v = (float) k / 40.0f;
            const auto text = param->getText (v, 1024);
            const auto back = param->getText (param->getValueForText (text), 1024);
            if (back != text)
            {
                ++failures;
                ADD_FAILURE() << param->getName (1024) << " at " << v << ": \"" << text << "\" reads back as \"" << back << "\"";
            }
        }
    }
}

TEST (Vst3TypedText, TextsInTheShownUnitsNamesAndNonsense)
{
    auto p = load (formats[0]);
    ASSERT_NE (p, nullptr);
    struct Case
    {
        const char* parameter;
        const char* typed;
        const char* shown; // nullptr: the value stays as it was
    };
    const Case cases[] = {
        { "SEQ Gate", "37%", "37%" },
        { "SEQ Gate", "37", "37%" },
        { "SEQ Shuffle", "+2%", "+2%" },
        { "SEQ Shuffle", "-13%", "-13%" },
        { "Pitch Shift", "-3st", "-3st" },
        { "FX NEcho Delay STime", "1/16", "1/16" },
        { "FX NEcho Delay STime", "1/4", "1/4" },
        { "FX Harm Vel4", "x0.84", "x0.84" },
        { "SEQ Clock Mul", "x0.84", "x0.84" },
        { "SEQ Reset", "----", "----" },
        { "Mod1 LFO Wave", "Tri", "Tri" },
        { "Midi CH", "CH6", "CH 6" },
        { "Midi CH", "6", "CH 6" },
        { "SEQ Clock", "1/16", "1/16" },
        { "SEQ Velo", "64", "64" },
        { "Mod2 LFO Smth", "37%", "37%" },
        // As the editor shows them.
        { "Mod2 LFO Smth", "Smooth : 037 %", "37%" },
        { "FX TP", "-3 st", "-3st" },
        { "Mod1 SLFO Swg", "Swg   +012%", "+12%" },
        { "Mod1 LFO Rate", "0.44 Hz", "0.44 Hz" },
        { "Midi CH", "0", nullptr },
        { "SEQ Gate", "Sin", nullptr },
        { "Midi CH", "CH 17", nullptr },
        { "SEQ Mode", "abc", nullptr },
        { "SEQ Mode", "", nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " \"" + c.typed + "\"");
        auto* param = byName (*p, c.parameter);
        ASSERT_NE (param, nullptr);
        param->setValueNotifyingHost (0.2f);
        const float before = param->getValue();
        const float read = param->getValueForText (c.typed);
        if (c.shown == nullptr)
            EXPECT_EQ (read, before);
        else
            EXPECT_EQ (param->getText (read, 1024), c.shown);
    }
    // "37%" is 37 % of the gate's range, not its top.
    EXPECT_NEAR (byName (*p, "SEQ Gate")->getValueForText ("37%"), 0.37f, 1.0e-6f);
}
