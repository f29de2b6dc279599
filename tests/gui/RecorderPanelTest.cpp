#include "tests/gui/RackTestSupport.h"
#include "gui/midifx/RecorderPanel.h"
#include "tools/HeadlessHost.h"

using namespace vykgui;

TEST (RecorderPanel, FollowsTheRecorderStates)
{
    MidiRecData data;
    data.stateValue = 0;
    VykMarq2_RecorderPanel panel (data);
    panel.setSize (240, 170);
    auto& rec = panel.recButton;
    auto& icon = panel.exportItem;
    auto settle = []
    { pumpMessages (20); };

    // Just built: off and visible, no icon.
    EXPECT_TRUE (rec.isVisible());
    EXPECT_FALSE (rec.getToggleState());
    EXPECT_FALSE (icon.isVisible());
    EXPECT_FALSE (panel.hintLabel.isVisible());

    // Arm, with an earlier take around: the icon stays until the transport starts.
    data.hasTake = true;
    icon.setVisible (true);
    rec.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (data.recArmed.load());
    data.stateValue = 1;
    settle();
    EXPECT_TRUE (rec.isVisible());
    EXPECT_FALSE (icon.isVisible());

    // The take ends: the engine disarms and stores it; the poll turns the button off.
    data.hasTake = true;
    data.recArmed = false;
    data.stateValue = 0;
    vyktest::waitUntil ([&]
                        { return ! rec.getToggleState() && rec.isVisible() && icon.isVisible() && panel.hintLabel.isVisible(); });
    EXPECT_FALSE (rec.getToggleState());
    EXPECT_TRUE (rec.isVisible());
    EXPECT_TRUE (icon.isVisible());
    EXPECT_TRUE (panel.hintLabel.isVisible());

    // The transport runs without arming: no button; it comes back when stopped.
    data.stateValue = 1;
    settle();
    EXPECT_FALSE (rec.isVisible());
    data.stateValue = 0;
    settle();
    EXPECT_TRUE (rec.isVisible());

    // Arm and disarm without playing: the icon shows whether a take exists.
    data.hasTake = false;
    rec.setToggleState (true, juce::sendNotificationSync);
    rec.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (data.recArmed.load());
    vyktest::waitUntil ([&]
                        { return ! icon.isVisible() && ! panel.hintLabel.isVisible(); });
    EXPECT_FALSE (icon.isVisible());
    EXPECT_FALSE (panel.hintLabel.isVisible());
}

TEST (RecorderPanel, OpenedWhileTheHostPlaysHidesTheButtonAfterASecond)
{
    MidiRecData data;
    data.stateValue = 1;
    auto panel = std::make_unique<VykMarq2_RecorderPanel> (data);
    EXPECT_TRUE (panel->recButton.isVisible());
    vyktest::waitUntil ([&]
                        { return ! panel->recButton.isVisible(); });
    EXPECT_FALSE (panel->recButton.isVisible());

    // A panel gone before the second has passed is not touched.
    panel = std::make_unique<VykMarq2_RecorderPanel> (data);
    panel.reset();
    pumpMessages (1200);
}

TEST (RecorderPanel, LengthTextsAndTypedLengths)
{
    struct Shown
    {
        double value;
        const char* text;
    };
    for (auto s : { Shown { 0, "----" }, Shown { 1, "1 Bar" }, Shown { 8, "8 Bar" }, Shown { 128, "128 Bar" } })
        EXPECT_EQ (VykMarq2_RecorderPanel::lengthText (s.value), s.text);

    struct Typed
    {
        const char* text;
        double value;
    };
    for (auto t : { Typed { "-5", 0 }, Typed { "300", 128 }, Typed { "2.6", 2.6 }, Typed { "letters", 0 },
                    Typed { "12abc", 12 }, Typed { " 7 ", 7 }, Typed { "1e999", 128 } })
    {
        const auto v = RecLengKnob::parseTypedLength (t.text);
        ASSERT_TRUE (v.has_value()) << t.text;
        EXPECT_DOUBLE_EQ (*v, t.value) << t.text;
    }
    EXPECT_FALSE (RecLengKnob::parseTypedLength ("").has_value());
}

struct RecorderInEditor : RackFixture
{
};

TEST_F (RecorderInEditor, TypedLengthReachesTheParameter)
{
    auto& knob = rack().recorderPanel.lengthKnob;
    EXPECT_EQ (knob.getTextFromValue (knob.getValue()), "----");

    struct Case
    {
        const char* typed;
        float expected;
    };
    for (auto c : { Case { "2.6", 3.0f }, Case { "300", 128.0f }, Case { "-5", 0.0f }, Case { "xyz", 0.0f } })
    {
        VykRecLengCountWndw window ("Enter the record length (0~128)", juce::Colours::black, juce::Colours::white, knob);
        window.setSize (160, 80);
        window.editor.setText (c.typed);
        window.returnPressed();
        EXPECT_EQ (param ("record_leng"), c.expected) << c.typed;
    }

    // An empty field changes nothing.
    setParam ("record_leng", 8.0f);
    VykRecLengCountWndw window ("t", juce::Colours::black, juce::Colours::white, knob);
    window.returnPressed();
    EXPECT_EQ (param ("record_leng"), 8.0f);
    EXPECT_EQ (knob.getTextFromValue (knob.getValue()), "8 Bar");
}

// The call-out opens inside the editor: Return applies the typed length, and a host that
// closes the editor while it is open closes it too.
TEST_F (RecorderInEditor, CallOutAppliesTheLengthAndClosesWithTheEditor)
{
    // On screen, as a user has it: the call-out takes the keyboard focus there.
    editor->addToDesktop (0);
    editor->setVisible (true);
    setParam ("record_leng", 8.0f);
    auto findBox = [this]() -> juce::CallOutBox*
    {
        if (editor != nullptr)
            for (auto* c : editor->getChildren())
                if (auto* b = dynamic_cast<juce::CallOutBox*> (c))
                    return b;
        return nullptr;
    };
    rack().recorderPanel.lengthKnob.openResetCountWndw();
    ASSERT_NE (findBox(), nullptr);
    auto* window = dynamic_cast<VykRecLengCountWndw*> (findBox()->getChildComponent (0));
    ASSERT_NE (window, nullptr);
    window->editor.setText ("3");
    window->returnPressed();
    EXPECT_EQ (param ("record_leng"), 3.0f);
    vyktest::waitUntil ([&]
                        { return findBox() == nullptr; });
    EXPECT_EQ (findBox(), nullptr);

    rack().recorderPanel.lengthKnob.openResetCountWndw();
    juce::Component::SafePointer<juce::CallOutBox> box (findBox());
    ASSERT_NE (box.getComponent(), nullptr);
    close();
    pumpMessages (50);
    EXPECT_EQ (box.getComponent(), nullptr);
    EXPECT_EQ (param ("record_leng"), 3.0f);
}

// The record button of an editor opened after the host prepared the plug-in, a second
// later: only blocks that play hide it. A host that prepares and then sends no block, or
// only stopped ones, has not started its transport.
TEST_F (EditorFixture, RecordButtonAfterOpeningFollowsOnlyAPlayingTransport)
{
    struct Case
    {
        const char* before;
        int blocks;
        bool playing;
        bool buttonShown;
    };
    const Case cases[] = {
        { "no block", 0, false, true },
        { "stopped blocks", 4, false, true },
        { "playing blocks", 4, true, false },
    };
    for (const auto& c : cases)
    {
        makeProcessor();
        vykhost::PlayHead head;
        head.info.setBpm (120.0);
        head.info.setIsPlaying (c.playing);
        head.info.setPpqPosition (0.0);
        proc->setPlayHead (&head);
        proc->setRateAndBufferSizeDetails (48000.0, 512);
        proc->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < c.blocks; ++b)
        {
            midi.clear();
            proc->processBlock (audio, midi);
        }

        open();
        auto& button = mainPanel().rack.recorderPanel.recButton;
        pumpMessages (1300);
        EXPECT_EQ (button.isVisible(), c.buttonShown) << c.before;
        EXPECT_FALSE (button.getToggleState()) << c.before;
        close();
        proc->setPlayHead (nullptr);
    }
}
