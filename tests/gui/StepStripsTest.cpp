// The shared 16-step rows: the column rule, drag painting of toggle rows, step shift of
// every row type, the lock callback, the octave selector and the LED strip.
#include "tests/gui/SeqAreaTestSupport.h"
#include "gui/sequencer/StepStrips.h"
#include "gui/sequencer/StepLedPanel.h"
#include "gui/sequencer/OctSlider.h"

using namespace vykseqtest;
using R = juce::Rectangle<int>;

namespace
{
// A stand-in mode editor that records the lock calls of the rows inside it.
struct LockRecorder : public juce::Component, public VykStepLockHost
{
    explicit LockRecorder (int m) : mode (m) {}
    int lockHostMode() const noexcept override { return mode; }
    void setLockState (int step, bool locked) override { calls.push_back ({ step, locked }); }
    int mode;
    std::vector<std::pair<int, bool>> calls;
};

// A toggle row of 16 columns 20 wide with 1-pixel gaps, 30 high.
void layOut (Buttonx16Panel& row)
{
    juce::RectangleList<int> cols;
    for (int n = 0; n < 16; ++n)
        cols.addWithoutMerging ({ n * 21, 0, 20, 30 });
    row.setBaseBoundsList (cols);
    row.setBounds (0, 0, 340, 30);
}

juce::MouseEvent at (juce::Component& c, float x, float y, bool dragged = false)
{
    return mouseAt (c, { x, y }, juce::ModifierKeys::leftButtonModifier, { x, y }, dragged);
}

juce::String states (Buttonx16Panel& row)
{
    juce::String s;
    for (auto& b : row.buttons)
        s << (b.getToggleState() ? "1" : "0");
    return s;
}
} // namespace

TEST (StepColumns, RuleAtTwoWidths)
{
    // 800 wide: inner 798, trimmed 794; randomise column 30; step area 764; columns 46.
    const auto c = VykStepColumns::compute (800, 400, 0.059f);
    EXPECT_EQ (c.inner, R (1, 1, 794, 394));
    EXPECT_EQ (c.rndColumn, R (1, 1, 30, 394));
    EXPECT_EQ (c.stepArea.getX(), 31);
    EXPECT_EQ (c.stepArea.getWidth(), 764);
    ASSERT_EQ (c.columns.getNumRectangles(), 16);
    EXPECT_EQ (c.columns.getRectangle (0), R (37, 24, 46, 371)); // 6 right of the step area
    EXPECT_EQ (c.columns.getRectangle (15).getRight() - c.columns.getRectangle (0).getX(), 751);
    for (int n = 1; n < 16; ++n)
        EXPECT_EQ (c.columns.getRectangle (n).getX(), c.columns.getRectangle (n - 1).getRight() + 1);
    EXPECT_EQ (c.relative.getRectangle (0), R (6, 0, 46, 371));
    EXPECT_EQ (c.ledStrip, R (37, 2, 751, 21));

    // The mode page at the design size (1140 x 650 editor): every column the same width.
    const auto d = VykStepColumns::compute (920, 424, 0.053f);
    ASSERT_EQ (d.columns.getNumRectangles(), 16);
    EXPECT_EQ (d.columns.getRectangle (0).getWidth(), (int) (0.0615f * (float) d.stepArea.getWidth()));
    EXPECT_GT (d.columns.getRectangle (0).getX(), d.rndColumn.getRight());

    // No width: no columns, and a row lays every control out empty at x = 0.
    const auto z = VykStepColumns::compute (0, 300, 0.059f);
    EXPECT_EQ (z.columns.getNumRectangles(), 0);
    Buttonx16Panel row (0, "Acc", "");
    row.setBaseBoundsList (z.relative);
    row.setBounds (0, 0, 0, 30);
    for (auto& b : row.buttons)
        EXPECT_EQ (b.getBounds(), R());
}

TEST (Buttonx16Panel, DragPainting)
{
    Buttonx16Panel row (0, "Acc", "tip");
    layOut (row);
    EXPECT_EQ (row.buttons[3].getBounds(), R (63, 0, 20, 30));
    EXPECT_EQ (row.dragLine, 15);
    int clicks = 0;
    for (auto& b : row.buttons)
        b.onClick = [&clicks]
        { ++clicks; };

    struct Case
    {
        const char* name;
        juce::String before;
        float downX;
        std::vector<juce::Point<float>> drags;
        juce::String after;
        int clicks;
    };
    const Case cases[] = {
        // A press on an off button turns it on; the drag turns on every crossed button.
        { "paint on", "0000000000000000", 5, { { 25, 15 }, { 47, 15 }, { 70, 15 } }, "1111000000000000", 4 },
        // Buttons already in the paint state fire nothing.
        { "skip set", "0110000000000000", 5, { { 25, 15 }, { 47, 15 }, { 70, 15 } }, "1111000000000000", 2 },
        // A press on an on button clears, and the pointer may leave the row up or down.
        { "clear", "1111111100000000", 5, { { 25, -80 }, { 47, 200 }, { 70, 15 } }, "0000111100000000", 4 },
        // Past the right end nothing is found; gaps are crossed without effect.
        { "right end", "0000000000000000", 320, { { 335.5f, 15 }, { 500, 15 } }, "0000000000000001", 1 },
        { "gap", "0000000000000000", 5, { { 20.5f, 15 }, { 41.5f, 15 }, { 47, 15 } }, "1010000000000000", 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        for (int n = 0; n < 16; ++n)
            row.buttons[(size_t) n].setToggleState (c.before[n] == '1', juce::dontSendNotification);
        clicks = 0;
        row.mouseDown (at (row, c.downX, 15));
        for (auto p : c.drags)
            row.mouseDrag (at (row, p.x, p.y, true));
        row.mouseUp (at (row, c.drags.back().x, 15, true));
        EXPECT_EQ (states (row), c.after);
        EXPECT_EQ (clicks, c.clicks);
        EXPECT_EQ (row.currentButton, nullptr);
    }

    // A drag that starts between two buttons paints with the previous press's state
    // (on, from the last case), and the press itself changes nothing.
    for (auto& b : row.buttons)
        b.setToggleState (false, juce::dontSendNotification);
    row.mouseDown (at (row, 20.5f, 15));
    EXPECT_EQ (states (row), "0000000000000000");
    row.mouseDrag (at (row, 30, 15, true));
    EXPECT_EQ (states (row), "0100000000000000");

    // Before any press the paint state is off.
    Buttonx16Panel fresh (0, "Acc", "");
    layOut (fresh);
    fresh.buttons[2].setToggleState (true, juce::dontSendNotification);
    fresh.mouseDown (at (fresh, 20.5f, 15));
    fresh.mouseDrag (at (fresh, 47, 15, true));
    EXPECT_EQ (states (fresh), "0000000000000000");
}

TEST (Buttonx16Panel, LockRowReportsEveryChangedStep)
{
    LockRecorder acid (0), other (2);
    Buttonx16Panel lockRow (0, "Lock", ""), accRow (0, "Acc", ""), loose (0, "Lock", "");
    acid.addAndMakeVisible (lockRow);
    acid.addAndMakeVisible (accRow);
    other.addAndMakeVisible (loose); // an editor of another mode does not take Acid locks
    layOut (lockRow);
    layOut (accRow);
    layOut (loose);

    lockRow.mouseDown (at (lockRow, 47, 15)); // lock step 3
    lockRow.mouseUp (at (lockRow, 47, 15));
    ASSERT_EQ (acid.calls.size(), 1u);
    EXPECT_EQ (acid.calls[0], std::make_pair (2, true));

    acid.calls.clear();
    lockRow.stepShift (1); // step 3 -> 4: (2, false) and (3, true)
    ASSERT_EQ (acid.calls.size(), 2u);
    EXPECT_EQ (acid.calls[0], std::make_pair (2, false));
    EXPECT_EQ (acid.calls[1], std::make_pair (3, true));

    acid.calls.clear();
    accRow.mouseDown (at (accRow, 5, 15)); // other texts report nothing
    loose.mouseDown (at (loose, 5, 15));
    EXPECT_TRUE (acid.calls.empty());
    EXPECT_TRUE (other.calls.empty());
    EXPECT_TRUE (loose.buttons[0].getToggleState());
}

TEST (StepRows, ShiftLeftThenRightRestoresEveryRow)
{
    Buttonx16Panel toggles (0, "Acc", "");
    NumbBox16Panel boxes ("Oct", "");
    StepProb16Panel probs;
    for (int n = 0; n < 16; ++n)
    {
        toggles.buttons[(size_t) n].setToggleState (n % 3 == 0, juce::dontSendNotification);
        boxes.boxes[(size_t) n]->setAllVals ({ n / 16.0, (double) (n % 5), -0.5 + n / 32.0, 0.0, 0.0 });
        probs.knobs[(size_t) n].setValue (n / 15.0);
    }
    const auto before = states (toggles);
    VykModValues v3;
    boxes.boxes[3]->getAllVal (v3);

    toggles.stepShift (0);
    boxes.stepShift (0);
    probs.stepShift (0);
    // Left: step n holds what step n + 1 held, step 16 what step 1 held.
    EXPECT_EQ (states (toggles), before.substring (1) + before.substring (0, 1));
    VykModValues moved;
    boxes.boxes[2]->getAllVal (moved);
    EXPECT_EQ (moved, v3);
    EXPECT_NEAR (probs.knobs[15].getValue(), 0.0, 1e-9);
    EXPECT_NEAR (probs.knobs[0].getValue(), 1.0 / 15.0, 1e-9);

    toggles.stepShift (1);
    boxes.stepShift (1);
    probs.stepShift (1);
    EXPECT_EQ (states (toggles), before);
    boxes.boxes[3]->getAllVal (moved);
    EXPECT_EQ (moved, v3);
    for (int n = 0; n < 16; ++n)
        EXPECT_NEAR (probs.knobs[(size_t) n].getValue(), n / 15.0, 1e-9);
}

TEST (OctSlider, CellsSelectionAndClicks)
{
    OctSlider s;
    s.setSize (50, 20);
    ASSERT_EQ (s.cells.getNumRectangles(), 5);
    EXPECT_EQ (s.barOf (2), juce::Rectangle<float> (20.5f, 0.0f, 9.0f, 20.0f)); // the middle bar is full height
    EXPECT_EQ (s.barOf (0), juce::Rectangle<float> (0.5f, 4.0f, 9.0f, 12.0f));

    struct Case
    {
        double value;
        int cell;
    };
    for (auto c : { Case { -2, 0 }, { -1, 1 }, { 0, 2 }, { 1, 3 }, { 2, 4 }, { 7, 4 }, { -9, 0 } })
        EXPECT_EQ (OctSlider::selectedCell (c.value), c.cell) << c.value;

    // Value 1: the fourth bar in the thumb colour, the others outlined on the fill.
    s.setValue (1.0);
    s.setColour (juce::Slider::backgroundColourId, juce::Colours::black);
    s.setColour (juce::Slider::thumbColourId, juce::Colours::blue);
    s.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::black);
    s.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::red);
    const auto img = s.createComponentSnapshot (s.getLocalBounds());
    EXPECT_TRUE (vykgui::pixelNear (img, 35, 10, juce::Colours::blue));
    EXPECT_TRUE (vykgui::pixelNear (img, 25, 10, juce::Colours::black));
    EXPECT_TRUE (vykgui::pixelNear (img, 45, 10, juce::Colours::black));
    EXPECT_GT (vykgui::countPixels (img, { 0, 0, 30, 20 }, juce::Colours::red, 140), 20); // outlines

    s.mouseDown (at (s, 25, 10)); // middle cell
    EXPECT_EQ (s.getValue(), 0.0);
    s.mouseDown (at (s, 5, 10));
    EXPECT_EQ (s.getValue(), -2.0);
    s.mouseDrag (at (s, 45, 10, true)); // no dragging
    EXPECT_EQ (s.getValue(), -2.0);
    s.mouseDown (at (s, 25, 30)); // outside every cell
    EXPECT_EQ (s.getValue(), -2.0);
}

TEST (StepLedPanel, LitCellFollowsTheStep)
{
    VYK_REQUIRE_DISPLAY();
    juce::Value step (-1);
    M5816Seq_StepLedPanel led (step);
    juce::RectangleList<int> cols;
    for (int n = 0; n < 16; ++n)
        cols.addWithoutMerging ({ 6 + n * 21, 0, 20, 300 });
    led.setBaseBoundsList (cols);
    led.colorMapping();
    led.setBounds (0, 1100, 336, 20); // away from where other tests hover their controls
    led.addToDesktop (0);
    led.setVisible (true);
    ASSERT_EQ (led.cells.getNumRectangles(), 16);
    EXPECT_EQ (led.cells.getRectangle (1), R (21, 2, 20, 18));
    const auto lit = led.accentColor.withAlpha (0.8f);

    struct Case
    {
        int value;
        int lit;
    };
    for (auto c : { Case { -1, -1 }, { 0, 0 }, { 15, 15 }, { 40, 15 }, { -7, -1 }, { 5, 5 } })
    {
        SCOPED_TRACE (c.value);
        step = c.value;
        vyktest::waitUntil ([&]
                            { return led.litStep == c.lit; });
        EXPECT_EQ (led.litStep, c.lit);
        const auto img = led.ledImage;
        for (int n : { 0, 5, 15 })
        {
            const auto p = led.cells.getRectangle (n).getTopLeft() + juce::Point<int> (2, 2);
            const auto colour = img.getPixelAt (p.x, p.y);
            EXPECT_EQ (vykgui::colourDistance (colour, led.bgColor.overlaidWith (lit)) <= 3, n == c.lit) << n;
        }
    }
    // Hidden: the image keeps the last step.
    led.setVisible (false);
    step = 2;
    vyktest::waitUntil ([&]
                        { return led.litStep == 5; });
    EXPECT_EQ (led.litStep, 5);
}

// A state with values outside their ranges: every 16-step editor shows the nearest
// value it can, and nothing is left half set.
using StepEditors = SeqAreaFixture;

TEST_F (StepEditors, OutOfRangeValuesFromAState)
{
    open();
    auto& proc = *this->proc;

    juce::XmlElement state ("x");
    proc.saveStateToXML (state);
    state.setAttribute ("seq_oct3", 9);
    state.setAttribute ("seq_pitch4", -7);
    state.setAttribute ("step16_stepact2", -5);
    state.setAttribute ("step16_stepact3", 40);
    state.setAttribute ("m5816_scount4", 40);
    state.setAttribute ("m5816_velo5", 3.5);
    proc.loadStateFromXML (&state);
    vykgui::pumpMessages (50);

    auto& seq = this->seq();
    EXPECT_EQ (seq.acidEditor().pitchColumn.octaves[2].getValue(), 2.0);
    EXPECT_EQ (OctSlider::selectedCell (seq.acidEditor().pitchColumn.octaves[2].getValue()), 4);
    EXPECT_EQ (seq.acidEditor().pitchColumn.knobs[3]->knob.getValue(), 0.0);
    EXPECT_EQ (seq.step16Editor().actionRow.units[1].litButton(), 0);
    EXPECT_EQ (seq.step16Editor().actionRow.units[2].litButton(), 7);
    EXPECT_EQ (seq.m5816Editor().actionRow.units[3]->countItem(), 7);
    EXPECT_EQ (seq.m5816Editor().veloRow.boxes[4]->numbBox.getValue(), 1.0);
}
