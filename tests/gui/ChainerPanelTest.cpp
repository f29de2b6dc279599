// The snapshot chainer panel: layout, knob texts, step enablement by the chain size and
// the bar that marks the playing chainer step.
#include "tests/gui/PerformanceTestSupport.h"
#include "gui/performance/SnapChainerPanel.h"

using namespace vyktest;
using R = juce::Rectangle<int>;

namespace
{
// Gives each test a panel bound to the processor's parameters but driven by a position that the
// test owns, so the mark moves only when the test says so. The playback test at the end makes its
// own panel instead.
struct ChainerPanel : PerformanceFixture
{
    ChainerPanel()
    {
        panel.setAttachments (proc.params().getValueTreeState());
        // The pixel positions in these tests hold for this size.
        panel.setSize (726, 150);
    }

    // The processor's timer publishes the engine's position into its own value; these
    // tests set the position themselves.
    juce::Value position { juce::var (-1) };
    // Must stay below `position`: members are built in order of declaration and the panel takes
    // that value in its constructor. It is also destroyed first, while the value and the processor
    // still exist.
    VykMarq2_SnapChainerMainPanel panel { position };
};
} // namespace

TEST_F (ChainerPanel, Layout)
{
    EXPECT_EQ (panel.powerButton.getBounds(), R (2, 2, 83, 55));
    EXPECT_EQ (panel.titleLabel.getBounds(), R (114, 1, 127, 57));
    EXPECT_EQ (panel.sizeLabel.getBounds(), R (280, 1, 96, 57));
    EXPECT_EQ (panel.sizeKnob.getBounds(), R (377, 1, 66, 57));
    EXPECT_EQ (panel.stepIncLabel.getBounds(), R (453, 1, 153, 57));
    EXPECT_EQ (panel.stepIncKnob.getBounds(), R (607, 1, 100, 57));
    EXPECT_EQ (panel.stepPanel.getBounds(), R (1, 74, 724, 75));
    EXPECT_EQ (panel.posBar.getBounds(), R (1, 62, 724, 11));
    // Sixteen steps of 44 pixels after a margin of 10 end at x = 714, inside the step panel's
    // width of 724.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ (panel.stepPanel.getStep (i).getBounds(), R (10 + 44 * i, 1, 44, 73)) << i;

    EXPECT_EQ (panel.titleLabel.getText(), "Snapshot Chainer");
    EXPECT_EQ (panel.sizeLabel.getText(), "Step Size");
    EXPECT_EQ (panel.stepIncLabel.getText(), "Step Inc Every");
    EXPECT_EQ (panel.sizeKnob.getName(), "Chainer Size");
    EXPECT_EQ (panel.stepIncKnob.getName(), "Chainer StepInc");

    // Tiny sizes lay out without negative sizes.
    for (auto [w, h] : { std::pair { 0, 0 }, std::pair { 3, 2 }, std::pair { 40, 9 } })
    {
        // These sizes are smaller than the panel's margins, so a plain subtraction in the layout
        // would go below zero.
        panel.setSize (w, h);
        for (auto* c : panel.getChildren())
            EXPECT_GE (juce::jmin (c->getWidth(), c->getHeight()), 0);
    }
}

TEST_F (ChainerPanel, KnobTextsAndStepEnablement)
{
    struct Case
    {
        float size;
        const char* sizeText;
        int enabled;
    };
    // The size parameter counts from 0, so the value 3 reads "4" and enables the steps with index
    // 0 to 3.
    for (const auto& c : { Case { 0, "1", 1 }, Case { 3, "4", 4 }, Case { 15, "16", 16 } })
    {
        hostSet ("snapshot_chainer_size", c.size);
        // The result of the wait is not used. The expectation after it repeats the condition, so a
        // wait that runs out fails with the actual text in the message.
        vyktest::waitUntil ([&]
                            { return (panel.sizeKnob.getTextFromValue (panel.sizeKnob.getValue())) == c.sizeText; });
        EXPECT_EQ (panel.sizeKnob.getTextFromValue (panel.sizeKnob.getValue()), c.sizeText);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (panel.stepPanel.getStep (i).isEnabled(), i < c.enabled) << c.size << " step " << i;
    }

    struct IncCase
    {
        float value;
        const char* text;
    };
    // The three cases fit 4 × 2^value: 0 gives 4, 2 gives 16 and 4 gives 64.
    for (const auto& c : { IncCase { 0, "4 step" }, IncCase { 2, "16 step" }, IncCase { 4, "64 step" } })
    {
        hostSet ("snapshot_chainer_stepinc", c.value);
        vyktest::waitUntil ([&]
                            { return (panel.stepIncKnob.getTextFromValue (panel.stepIncKnob.getValue())) == c.text; });
        EXPECT_EQ (panel.stepIncKnob.getTextFromValue (panel.stepIncKnob.getValue()), c.text);
    }

    // The step knobs and the power button write their parameters.
    panel.stepPanel.getStep (4).setValue (7.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (plain ("snapshot_chainer_step5"), 7.0f);
    click (panel.powerButton);
    EXPECT_FLOAT_EQ (plain ("snapshot_chainer_onoff"), 1.0f);
    // The opposite direction: the host changes the parameter and the button has to follow.
    hostSet ("snapshot_chainer_onoff", 0.0f);
    vyktest::waitUntil ([&]
                        { return ! panel.powerButton.getToggleState(); });
    EXPECT_FALSE (panel.powerButton.getToggleState());
}

TEST_F (ChainerPanel, PositionBarFollowsTheChainer)
{
    const auto marker = juce::Colour (0xffbbbbbb);
    struct Case
    {
        juce::var position;
        int shown;
    };
    // Negative positions show no mark, reported as -1, and positions above 15 stay on the last
    // step. Text without a number converts to 0 as an integer and so marks the first step.
    const Case cases[] = { { -1, -1 }, { 0, 0 }, { 5, 5 }, { 15, 15 }, { 20, 15 }, { -7, -1 }, { "junk", 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.position.toString());
        position = c.position;
        vyktest::waitUntil ([&]
                            { return panel.posBar.getShownPosition() == c.shown; });
        EXPECT_EQ (panel.posBar.getShownPosition(), c.shown);

        auto image = vykgui::renderAndSave (panel, 726, 150, "chainer_panel");
        // Bar strip: y 62 .. 72; step i spans x 1 + 10 + 44 i .. + 44 in the panel.
        for (int i : { 0, 5, 15 })
        {
            // The middle of step i: the bar starts at 1, the steps at 10 within it, and half a
            // step is 22. For step 5 this gives x = 253.
            const int x = 1 + 10 + 44 * i + 22;
            EXPECT_TRUE (vykgui::pixelNear (image, x, 67, i == c.shown ? marker : theme (vykcolor::panelBackground)));
        }
    }
}

TEST_F (ChainerPanel, MarkStaysOnItsStepAfterAResize)
{
    // The mark is placed and shown before the size changes, so the test covers moving an existing
    // mark and not just drawing a new one.
    position = 3;
    vykgui::pumpMessages (20);
    auto image = vykgui::snapshot (panel, 1452, 300);
    // At twice the size the mark lies under step 4 again, not under another step.
    const auto& rect = panel.stepPanel.getStep (3).getBounds();
    // The step's bounds are relative to the step panel. Adding the bar's x works because the bar
    // and the step panel share the same left edge.
    const int x = panel.posBar.getX() + rect.getCentreX();
    EXPECT_TRUE (vykgui::pixelNear (image, x, panel.posBar.getBounds().getCentreY(), juce::Colour (0xffbbbbbb)));
    const int other = panel.posBar.getX() + panel.stepPanel.getStep (5).getBounds().getCentreX();
    EXPECT_TRUE (vykgui::pixelNear (image, other, panel.posBar.getBounds().getCentreY(), theme (vykcolor::panelBackground)));
}

TEST_F (ChainerPanel, FollowsPlaybackThroughTheProcessor)
{
    // Bound to the processor's own position value instead of the fixture's, so the mark is driven
    // by the engine.
    VykMarq2_SnapChainerMainPanel shown (proc.chainerPosValue);
    shown.setAttachments (proc.params().getValueTreeState());
    shown.setSize (726, 150);
    // The engine publishes the playing chainer step; the bar follows within a moment.
    hostSet ("snapshot_chainer_onoff", 1.0f);
    // The value 3 means four chainer steps, which is why the positions at the end must lie between
    // -1 and 3.
    hostSet ("snapshot_chainer_size", 3.0f);
    hostSet ("snapshot_chainer_stepinc", 0.0f); // 4 sequencer steps per chainer step
    proc.prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    struct PlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (120.0);
            info.setIsPlaying (true);
            info.setPpqPosition (ppq);
            // At 48000 Hz and 120 BPM a quarter note lasts 24000 samples, so both time fields
            // describe the same moment.
            info.setTimeInSamples ((juce::int64) (ppq * 24000.0));
            return info;
        }
        double ppq = 0.0;
    } head;
    proc.setPlayHead (&head);

    juce::Array<int> seen;
    for (int block = 0; block < 400; ++block)
    {
        proc.processBlock (audio, midi);
        // The processor may leave its output in this buffer, and without clearing it would be fed
        // back as input to the next block.
        midi.clear();
        // Each block advances about 0.0213 quarter notes, so 400 blocks cover about 8.5. With
        // sixteenth steps a chainer step lasts one quarter, or about 47 blocks, so reading the bar
        // every 20 blocks meets each step at least twice.
        head.ppq += 512.0 / 24000.0;
        if (block % 20 == 0)
        {
            // The position reaches the panel through the message loop, which does not run while
            // blocks are processed in this loop.
            vykgui::pumpMessages (15);
            seen.addIfNotAlreadyThere (shown.posBar.getShownPosition());
        }
    }
    // The play head is local to this test while the processor belongs to the fixture and lives
    // longer, so the pointer is removed first.
    proc.setPlayHead (nullptr);
    // With -1 possibly among them, three different values prove that the mark was on at least two
    // real steps.
    EXPECT_GE (seen.size(), 3) << "positions seen: " << seen.size();
    for (int p : seen)
        EXPECT_TRUE (p >= -1 && p <= 3) << p;
}
