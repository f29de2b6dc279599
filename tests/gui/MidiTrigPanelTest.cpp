// The MIDI trigger panel: power and mode buttons bound to their parameters, the mode
// texts and the trigger note from the note map.
#include "tests/gui/PerformanceTestSupport.h"
#include "gui/performance/MidiTrigPanel.h"

using namespace vyktest;
using R = juce::Rectangle<int>;

namespace
{
// Shows a trigger panel inside an editor and checks its layout and colours, its mode and power
// buttons in both directions between panel and parameters, and the note text it takes from the map
// tree. The constructor attaches the panel to the parameters, puts it in the editor and gives it
// the 1140 x 160 bounds on which the rectangles and pixels of the layout test depend. The tests
// then act on the panel by clicks, on the parameters through hostSet, or on the tree directly.
struct MidiTrigPanel : PerformanceFixture
{
    MidiTrigPanel()
    {
        panel.setAttachments (proc.params().getValueTreeState());
        makeEditor (proc).addAndMakeVisible (panel);
        panel.setBounds (0, 0, 1140, 160);
    }

    // The initialiser reads proc, which the base fixture has already constructed by then.
    VykMarq2_MidiTrigMainPanel panel { proc.settings().midiMapTree };
};
} // namespace

TEST_F (MidiTrigPanel, LayoutTextsAndColours)
{
    // W 1140, H 160: m 4, area 1138 x 152, left part 251, note column 177, row 52.
    EXPECT_EQ (panel.powerButton.getBounds(), R (79 - 78, 4, 52, 52));
    EXPECT_EQ (panel.titleLabel.getBounds(), R (79, 4, 189, 52));
    EXPECT_EQ (panel.modeButtons.getBounds(), R (2, 77, 249, 68));
    EXPECT_EQ (panel.captionLabel.getBounds(), R (252, 4, 177, 52));
    EXPECT_EQ (panel.noteLabel.getBounds(), R (252, 70, 177, 77));
    EXPECT_EQ (panel.modeTexts[0].getBounds(), R (453, 8, 686, 45));
    // The texts are stacked with a pitch of 45 + 4, so the third starts at 8 + 98 = 106.
    EXPECT_EQ (panel.modeTexts[2].getY(), 8 + 2 * (45 + 4));

    EXPECT_EQ (panel.titleLabel.getText(), "Midi Trigger");
    EXPECT_EQ (panel.captionLabel.getText(), "Trig Note");
    EXPECT_EQ (panel.modeTexts[0].getText(), "Mode1: The Trig note will start/stop the sequence");
    EXPECT_EQ (panel.modeTexts[1].getText(), "Mode2: When the trig note is held down, the sequence will play");
    EXPECT_EQ (panel.modeTexts[2].getText(), "Mode3: Each trig note increases the clock by one increment");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (panel.modeButtons.getButton (i)->getButtonText(), "Mode" + juce::String (i + 1));

    auto image = vykgui::renderAndSave (panel, 1140, 160, "midi_trig_panel");
    EXPECT_TRUE (vykgui::pixelNear (image, 0, 0, theme (vykcolor::panelBackground)));
    EXPECT_TRUE (vykgui::pixelNear (image, 440, 150, theme (vykcolor::panelBackground)));
    // Mode1 is on by default: filled in the on colour; Mode2 is off.
    const auto b0 = panel.modeButtons.getButton (0)->getBounds() + panel.modeButtons.getPosition();
    // Button bounds are relative to the group, so its position is added to get the panel
    // coordinates the image uses.
    const auto b1 = panel.modeButtons.getButton (1)->getBounds() + panel.modeButtons.getPosition();
    EXPECT_TRUE (vykgui::pixelNear (image, b0.getX() + 5, b0.getY() + 5, juce::Colour (0xffdddddd)));
    EXPECT_TRUE (vykgui::pixelNear (image, b1.getCentreX(), b1.getY() + 5, theme (vykcolor::panelBackground)));
}

TEST_F (MidiTrigPanel, ModeClicksAndHostFollow)
{
    ParamRecorder recorder (proc);
    click (*panel.modeButtons.getButton (1));
    // The button index is the parameter's plain value, and it has to reach the processor's
    // trigMode as well.
    EXPECT_FLOAT_EQ (plain ("miditrig_mode"), 1.0f);
    EXPECT_EQ (proc.midiTrigData.trigMode.load(), 1);

    recorder.clear();
    click (*panel.modeButtons.getButton (1));
    EXPECT_TRUE (recorder.changed.isEmpty());

    hostSet ("miditrig_mode", 2.0f);
    // Cleared after the host's own write, so anything recorded from here on would be the panel
    // writing back what it was told.
    recorder.clear();
    vyktest::waitUntil ([&]
                        { return panel.modeButtons.getButton (2)->getToggleState() && ! (panel.modeButtons.getButton (1)->getToggleState()) && recorder.changed.isEmpty() && recorder.begun.isEmpty(); });
    EXPECT_TRUE (panel.modeButtons.getButton (2)->getToggleState());
    EXPECT_FALSE (panel.modeButtons.getButton (1)->getToggleState());
    EXPECT_TRUE (recorder.changed.isEmpty());
    EXPECT_TRUE (recorder.begun.isEmpty());

    // Power both ways.
    click (panel.powerButton);
    EXPECT_FLOAT_EQ (plain ("miditrig_onoff"), 1.0f);
    hostSet ("miditrig_onoff", 0.0f);
    vyktest::waitUntil ([&]
                        { return ! panel.powerButton.getToggleState(); });
    EXPECT_FALSE (panel.powerButton.getToggleState());
}

TEST_F (MidiTrigPanel, TriggerNoteFollowsTheMap)
{
    struct Case
    {
        juce::var value;
        const char* text;
    };
    // Note 60 is named C3, so 48 is C2, and 127 = 60 + 5 * 12 + 7 is G8. Numbers from 128 up and
    // text that is no number show dashes.
    const Case cases[] = { { 48, "C2" }, { 61, "C#3" }, { 127, "G8" }, { 128, "--------" }, { 129, "--------" }, { 1000, "--------" }, { "abc", "--------" } };
    for (const auto& c : cases)
    {
        proc.settings().midiMapTree.setProperty ("midimap_trig", c.value, nullptr);
        // Read straight after the write with no messages pumped, so the label has to follow the
        // tree synchronously.
        EXPECT_EQ (panel.noteLabel.getText(), c.text) << c.value.toString();
    }
    proc.settings().midiMapTree.removeProperty ("midimap_trig", nullptr);
    EXPECT_EQ (panel.noteLabel.getText(), "--------");
}
