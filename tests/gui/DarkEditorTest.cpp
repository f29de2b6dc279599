// The Dark editor: step buttons both ways, the running-step LEDs across both banks, the
// randomise and shift requests per bank, row and lock, the layout of the banks, the
// control panel's selectors, and a click on a step button that the rendered MIDI follows.
#include "tests/gui/SeqAreaTestSupport.h"
#include "tools/HeadlessHost.h"
#include "tests/support/WaitUntil.h"
#include <cmath>
#include <set>

using namespace vykseqtest;
using R = juce::Rectangle<int>;

namespace
{
struct DarkEditor : public SeqAreaFixture
{
    VykMarq2_DarkPanel& openDark()
    {
        auto& e = open();
        e.addToDesktop (0);
        e.setVisible (true);
        hostSets ("seq_mode", 1.0f);
        pumpMessages (20);
        return seq().darkEditor();
    }

    juce::String step (const char* base, int n) { return base + juce::String (n); }
};

void pressR (VykRndRstButton& b, juce::ModifierKeys mods)
{
    const auto saved = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = mods;
    const juce::Point<float> p (2.0f, 2.0f);
    b.mouseDown (mouseAt (b, p, mods, p, false));
    juce::ModifierKeys::currentModifiers = saved;
}

// The lit LEDs of both banks as step indexes.
std::set<int> litLeds (VykMarq2_DarkPanel& page)
{
    std::set<int> lit;
    for (auto* bank : { &page.upperBank, &page.lowerBank })
        for (auto& u : bank->units)
            if (u.led.state)
                lit.insert (u.stepIndex);
    return lit;
}

std::vector<int> noteOns (const vykhost::Result& r)
{
    std::vector<int> notes;
    for (const auto& e : r.events)
        if (e.message.isNoteOn())
            notes.push_back (e.message.getNoteNumber());
    return notes;
}
} // namespace

TEST (DarkStepButtons, ButtonsAndSlidersFollowEachOther)
{
    DarkSeq_StepButton b;
    for (auto& button : b.buttons)
        EXPECT_FALSE (button.getToggleState()); // nothing lit before a value arrives

    // A click sets its group's slider; a second click on the lit button changes nothing.
    int changes = 0;
    b.sliderA.onValueChange = [&]
    { ++changes; b.groupSliderChanged (0); };
    b.button (0, 2).triggerClick();
    vyktest::waitUntil ([&]
                        { return b.sliderA.getValue() == 2.0 && b.button (0, 2).getToggleState(); });
    EXPECT_EQ (b.sliderA.getValue(), 2.0);
    EXPECT_TRUE (b.button (0, 2).getToggleState());
    b.button (0, 2).triggerClick();
    vykgui::pumpMessages (10);
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (b.button (0, 2).getToggleState());

    // A slider change lights its button without telling the button listeners.
    int clicks = 0;
    b.button (1, 1).onClick = [&]
    { ++clicks; };
    struct Case
    {
        int group;
        double value;
        int lit;
    };
    const Case cases[] = { { 1, 1.0, 1 }, { 1, 2.0, 2 }, { 1, 1.9, 1 }, { 0, 0.0, 0 }, { 0, 7.0, 0 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        b.slider (c.group).setValue (c.value, juce::sendNotificationSync);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ (b.button (c.group, i).getToggleState(), i == c.lit);
    }
    EXPECT_EQ (clicks, 0);
    // The groups are independent: "Off" and "Stop" together.
    b.sliderA.setValue (1.0, juce::sendNotificationSync);
    b.sliderB.setValue (2.0, juce::sendNotificationSync);
    EXPECT_TRUE (b.button (0, 1).getToggleState());
    EXPECT_TRUE (b.button (1, 2).getToggleState());

    // Layout: a centred grid of two columns and three rows.
    b.setSize (100, 62);
    EXPECT_EQ (b.button (0, 0).getBounds(), R (1, 2, 49, 19));
    EXPECT_EQ (b.button (0, 2).getBounds(), R (1, 40, 49, 19));
    EXPECT_EQ (b.button (1, 1).getBounds(), R (50, 21, 49, 19));
    EXPECT_EQ (b.buttons[DarkSeq_StepButton::stop].getButtonText(), "Stop");
}

TEST_F (DarkEditor, StepControlsBindTheirParameters)
{
    auto& page = openDark();
    for (int n : { 1, 8, 9, 16 })
    {
        SCOPED_TRACE (n);
        auto& unit = (n <= 8 ? page.upperBank : page.lowerBank).units[(size_t) ((n - 1) % 8)];
        EXPECT_EQ (unit.stepIndex, n - 1);
        EXPECT_EQ (unit.stepLabel.getText(), juce::String (n));
        // The value a state brought is shown at once.
        EXPECT_TRUE (unit.stepButtons.button (0, 0).getToggleState());
        EXPECT_TRUE (unit.stepButtons.button (1, 0).getToggleState());

        hostSets (step ("darkseq_pitch", n), 0.25f);
        EXPECT_NEAR (unit.pitch.knob.getValue(), 0.25, 1e-6);
        hostSets (step ("darkseq_pitch", n) + "_modsrc2", 4.0f);
        EXPECT_EQ (unit.pitch.circle2.getModSrcVal(), 4.0);

        click (unit.stepButtons.button (0, 2)); // "Skip"
        EXPECT_EQ (value (step ("darkseq_buttona", n)), 2.0f);
        click (unit.stepButtons.button (1, 1)); // "Jump"
        EXPECT_EQ (value (step ("darkseq_buttonb", n)), 1.0f);
        hostSets (step ("darkseq_buttonb", n), 2.0f);
        EXPECT_TRUE (unit.stepButtons.button (1, 2).getToggleState());
        EXPECT_FALSE (unit.stepButtons.button (1, 1).getToggleState());
    }

    // The note label names the pitch class the engine plays for the pitch and knob range.
    auto& unit = page.lowerBank.units[3];
    struct Case
    {
        float range, pitch;
        const char* name;
    };
    const Case cases[] = { { 0, 0.0f, "C" }, { 0, 0.5f, "F#" }, { 0, 1.0f, "C" }, { 4, 0.15f, "A" }, { 1, 0.5f, "C" }, { 4, 1.0f, "C" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        hostSets ("darkseq_knobrng", c.range);
        hostSets ("darkseq_pitch12", c.pitch);
        vyktest::waitUntil ([&]
                            { return unit.noteLabel.getText() == c.name; },
                            1000);
        EXPECT_EQ (unit.noteLabel.getText(), c.name);
    }
    EXPECT_EQ (DarkSeq_StepUnit::semitonesFor (std::nan (""), 2), 0);
    EXPECT_EQ (DarkSeq_StepUnit::semitonesFor (1.0, 4), 60);
}

TEST_F (DarkEditor, LedsFollowTheRunningStepAcrossBothBanks)
{
    VYK_REQUIRE_DISPLAY();
    juce::Value stepPos (-1);
    VykMarq2_DarkPanel page (stepPos);
    page.setSize (900, 330);
    page.addToDesktop (0);
    page.setVisible (true);
    EXPECT_TRUE (litLeds (page).empty());

    struct Case
    {
        juce::var step;
        std::set<int> lit;
    };
    const Case cases[] = {
        { 5, { 5 } }, { 6, { 6 } }, { 7, { 7 } }, { 8, { 8 } }, // across the boundary
        { 15, { 15 } },
        { 0, { 0 } },
        { 0, { 0 } }, // wrap; the same step twice
        { -1, {} },
        { -1, {} },
        { 12, { 12 } }, // off; first step after off
        { 40, { 15 } },
        { "x", { 0 } },
        { -7, {} }, // above 15, not a number, negative
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.step.toString());
        stepPos = c.step;
        vyktest::waitUntil ([&]
                            { return litLeds (page) == c.lit; },
                            1000);
        EXPECT_EQ (litLeds (page), c.lit);
    }
    // Step 7 then 8: upper LED 8 off, lower LED 1 on.
    stepPos = 7;
    vyktest::waitUntil ([&]
                        { return page.previousStep == 7; },
                        1000);
    stepPos = 8;
    vyktest::waitUntil ([&]
                        { return page.previousStep == 8; },
                        1000);
    EXPECT_FALSE (page.upperBank.units[7].led.state);
    EXPECT_TRUE (page.lowerBank.units[0].led.state);

    // Hidden: ignored; shown again, the next step switches off the one remembered.
    page.setVisible (false);
    stepPos = 3;
    pumpMessages (10);
    page.setVisible (true);
    EXPECT_EQ (litLeds (page), std::set<int> { 8 });
    stepPos = 2;
    vyktest::waitUntil ([&]
                        { return page.previousStep == 2; },
                        1000);
    EXPECT_EQ (litLeds (page), std::set<int> { 2 });
}

TEST_F (DarkEditor, LedsFollowThePlayingSequence)
{
    VYK_REQUIRE_DISPLAY();
    auto& page = openDark();
    std::set<int> seen;
    for (int i = 0; i < 12; ++i)
    {
        vykhost::Options o;
        o.lengthSeconds = 0.15;
        o.startPpq = 0.3 * i;
        o.messageLoopMsPerBlock = 2;
        vykhost::render (*proc, o);
        pumpMessages (20);
        vyktest::waitUntil ([&]
                            { return litLeds (page) == std::set<int> { (int) proc->stepPosValue.getValue() }; },
                            1000);
        const int running = (int) proc->stepPosValue.getValue();
        ASSERT_TRUE (running >= 0 && running <= 15) << running;
        EXPECT_EQ (litLeds (page), std::set<int> { running });
        seen.insert (running);
    }
    EXPECT_TRUE (*seen.begin() < 8 && *seen.rbegin() >= 8) << "both banks";
}

TEST_F (DarkEditor, RandomiseTargetsItsBankAndRowAndKeepsLockedSteps)
{
    auto& page = openDark();
    auto setAll = [this]
    {
        for (int n = 1; n <= 16; ++n)
        {
            hostSets (step ("darkseq_pitch", n), 0.5f);
            hostSets (step ("darkseq_pitch", n) + "_modsrc1", 3.0f);
            hostSets (step ("darkseq_buttona", n), 1.0f);
            hostSets (step ("darkseq_buttonb", n), 1.0f);
        }
    };
    auto changedSteps = [this] (const char* base, float was)
    {
        std::set<int> changed;
        for (int n = 1; n <= 16; ++n)
            if (value (step (base, n)) != was)
                changed.insert (n);
        return changed;
    };
    using M = juce::ModifierKeys;
    auto& lowerR = page.lowerBank.rndPanel.rndButtons;
    auto& upperR = page.upperBank.rndPanel.rndButtons;

    // Left click on the lower bank's "Pitch": only steps 9-16 draw new pitches, except step
    // 10, whose lock is on; the slots stay.
    setAll();
    page.lowerBank.units[1].lock.setToggleState (true, juce::dontSendNotification);
    pressR (lowerR[0], M (M::leftButtonModifier));
    const auto pitches = changedSteps ("darkseq_pitch", 0.5f);
    EXPECT_FALSE (pitches.empty());
    for (int n : pitches)
        EXPECT_TRUE (n >= 9 && n != 10) << n;
    EXPECT_TRUE (changedSteps ("darkseq_buttona", 1.0f).empty());
    EXPECT_EQ (value ("darkseq_pitch12_modsrc1"), 3.0f);

    // "Button1" and "Button2" of the upper bank: their row in steps 1-8 only. (A draw may
    // repeat a value, so the changed steps are a subset.)
    for (int row : { 1, 2 })
    {
        setAll();
        for (int i = 0; i < 3; ++i)
            pressR (upperR[(size_t) row], M (M::leftButtonModifier));
        const auto changed = changedSteps (row == 1 ? "darkseq_buttona" : "darkseq_buttonb", 1.0f);
        EXPECT_FALSE (changed.empty());
        for (int n : changed)
            EXPECT_LE (n, 8);
        EXPECT_TRUE (changedSteps (row == 1 ? "darkseq_buttonb" : "darkseq_buttona", 1.0f).empty());
    }

    // Ctrl click on the upper bank's "All": every row of steps 1-8 goes back to 0, locked
    // steps and slots included; steps 9-16 keep theirs.
    setAll();
    pressR (upperR[3], M (M::leftButtonModifier | M::ctrlModifier));
    for (int n = 1; n <= 16; ++n)
    {
        const bool upper = n <= 8;
        EXPECT_EQ (value (step ("darkseq_pitch", n)), upper ? 0.0f : 0.5f) << n;
        EXPECT_EQ (value (step ("darkseq_pitch", n) + "_modsrc1"), upper ? 0.0f : 3.0f) << n;
        EXPECT_EQ (value (step ("darkseq_buttona", n)), upper ? 0.0f : 1.0f) << n;
        EXPECT_EQ (value (step ("darkseq_buttonb", n)), upper ? 0.0f : 1.0f) << n;
    }
    EXPECT_TRUE (page.upperBank.units[1].stepButtons.button (1, 0).getToggleState()); // the controls follow
    // A left click on it draws new pitches for steps 1-8 only.
    setAll();
    pressR (upperR[3], M (M::leftButtonModifier));
    for (int n = 9; n <= 16; ++n)
        EXPECT_EQ (value (step ("darkseq_pitch", n)), 0.5f) << n;
    EXPECT_GE (changedSteps ("darkseq_pitch", 0.5f).size(), 6u);
    // A right click on the lower "Button2" initialises steps 9-16 of that row only.
    setAll();
    pressR (lowerR[2], M (M::rightButtonModifier));
    EXPECT_EQ (changedSteps ("darkseq_buttonb", 1.0f), (std::set<int> { 9, 10, 11, 12, 13, 14, 15, 16 }));

    // Outside an editor a press does nothing.
    DarkSeq_RndPanel loose (true);
    setAll();
    pressR (loose.rndButtons[3], M (M::rightButtonModifier));
    EXPECT_EQ (value ("darkseq_pitch1"), 0.5f);
}

TEST_F (DarkEditor, ShiftButtonsRotateAllSteps)
{
    auto& page = openDark();
    for (int n = 1; n <= 16; ++n)
        hostSets (step ("darkseq_pitch", n), (float) n / 16.0f);
    hostSets ("darkseq_buttona3", 2.0f);
    auto& rnd = page.lowerBank.rndPanel;
    click (rnd.shiftRight);
    EXPECT_NEAR (value ("darkseq_pitch1"), 1.0f, 1e-6); // step 16's value
    EXPECT_NEAR (value ("darkseq_pitch2"), 1.0f / 16.0f, 1e-6);
    EXPECT_EQ (value ("darkseq_buttona4"), 2.0f);
    click (rnd.shiftLeft);
    click (rnd.shiftLeft);
    EXPECT_NEAR (value ("darkseq_pitch1"), 2.0f / 16.0f, 1e-6);
    EXPECT_EQ (value ("darkseq_buttona2"), 2.0f);
    // Only the lower bank shows them; only the upper bank shows "All".
    EXPECT_TRUE (page.upperBank.rndPanel.shiftLeft.getBounds().isEmpty());
    EXPECT_TRUE (page.lowerBank.rndPanel.rndButtons[3].getBounds().isEmpty());
    EXPECT_FALSE (page.upperBank.rndPanel.rndButtons[3].getBounds().isEmpty());
}

TEST_F (DarkEditor, PageLayout)
{
    Proc p;
    VykMarq2_DarkPanel page (p.stepPosValue);
    page.setSize (1000, 400);
    // Frames: 5 in from the sides, 5 from the top of each half; banks 2 inside them.
    EXPECT_EQ (page.upperBank.getBounds(), R (7, 7, 986, 186));
    EXPECT_EQ (page.lowerBank.getBounds(), R (7, 207, 986, 186));
    auto& bank = page.upperBank;
    EXPECT_EQ (bank.rndPanel.getBounds(), R (7, 7, 68, 172));
    EXPECT_EQ (bank.units[0].getBounds().getY(), 7);
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ (bank.units[(size_t) i].getX() - bank.units[(size_t) i - 1].getX(),
                   bank.units[1].getX() - bank.units[0].getX());
    EXPECT_GT (bank.units[0].getX(), bank.rndPanel.getRight());
    EXPECT_LE (bank.units[7].getRight(), bank.getWidth());
    // Inside a step column: LED and lock on the left, knob on the right, buttons below.
    auto& u = bank.units[0];
    EXPECT_LT (u.led.getBottom(), u.lock.getY() + 1);
    EXPECT_LE (u.lock.getBottom(), u.noteLabel.getY());
    EXPECT_GE (u.pitch.getX(), u.led.getRight());
    EXPECT_GE (u.stepButtons.getY(), u.pitch.getBottom());
    for (auto size : { juce::Point<int> (0, 0), { 3, 2 }, { 40, 1000 } })
    {
        page.setSize (size.x, size.y);
        for (auto* c : u.getChildren())
            EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0);
    }
}

TEST_F (DarkEditor, ControlPanelSelectors)
{
    makeProcessor();
    DarkSeq_CtrlPanel panel;
    ASSERT_TRUE (panel.setAttachments (params()));
    panel.setSize (193, 400);
    EXPECT_EQ (panel.dir1.getButton (1).getButtonText(), "<");
    EXPECT_EQ (panel.oct2.getButton (2).getButtonText(), "+1");
    EXPECT_EQ (panel.oct1.getButton (0).getTooltip(), "Sets the row octave +/- 1octave");
    EXPECT_EQ (panel.oct2.getLitButton(), 1); // default octave "0"

    click (panel.dir1.getButton (1));
    EXPECT_EQ (value ("darkseq_dir1"), 1.0f);
    click (panel.dir1.getButton (1));
    EXPECT_EQ (value ("darkseq_dir1"), 1.0f);
    hostSets ("darkseq_oct2", 2.0f);
    vyktest::waitUntil ([&]
                        { return panel.oct2.getLitButton() == 2; },
                        2000);
    EXPECT_EQ (panel.oct2.getLitButton(), 2);
    hostSets ("darkseq_knobrng", 1.0f);
    hostSets ("darkseq_knobrng", 3.0f);
    vyktest::waitUntil ([&]
                        { return panel.knobRangeSelector.getLitButton() == 3; },
                        2000);
    EXPECT_EQ (panel.knobRangeSelector.getLitButton(), 3);
    EXPECT_EQ (panel.knobRange.knob.getTextFromValue (3.0), "4oct");
    DarkSeqDirTpButton unbound; // a value between the steps (a bound slider snaps it)
    unbound.hiddenSlider.setRange (0.0, 2.0);
    unbound.hiddenSlider.setValue (1.7, juce::sendNotificationSync);
    vyktest::waitUntil ([&]
                        { return unbound.getLitButton() == 1; },
                        2000);
    EXPECT_EQ (unbound.getLitButton(), 1);
    hostSets ("darkseq_dir2_moddep1", 0.5f);
    EXPECT_NEAR (panel.dir2.modSlots.circle1.getModDepVal(), 0.5, 1e-6);
    // Switching a selector's mode back and forth.
    panel.dir2.setDirTpFlag (false);
    EXPECT_EQ (panel.dir2.getButton (0).getButtonText(), "-1");
    panel.dir2.setDirTpFlag (true);
    EXPECT_EQ (panel.dir2.getButton (2).getButtonText(), "?");
    EXPECT_EQ (panel.dir2.getButton (2).getTooltip(), "Changes the running direction");

    // Knobs: "P-Shift" one pixel narrower with an odd width; the unplaced children unseen.
    EXPECT_EQ (panel.pShift.getWidth() + 1, panel.gate.getWidth());
    EXPECT_EQ (panel.shuffle.getX(), (int) (0.11f * (193 - 96)));
    for (juce::Component* c : { (juce::Component*) &panel.clkMul, (juce::Component*) &panel.knobRangeSelector,
                                (juce::Component*) &panel.octLabel1, (juce::Component*) &panel.knobRangeLabel })
        EXPECT_TRUE (c->getBounds().isEmpty());
    EXPECT_GT (panel.oct1.getY(), panel.dir1.getBottom() - 1);
    EXPECT_GT (panel.dir2.getY(), panel.oct1.getBottom());
    EXPECT_GT (panel.shuffle.getY(), panel.oct2.getBottom());
    hostSets ("seq_reset", 16.0f);
    EXPECT_EQ (panel.reset.knob.getValue(), 16.0);
}

TEST_F (DarkEditor, ClickedStepButtonsChangeTheRenderedNotes)
{
    VYK_REQUIRE_DISPLAY();
    auto& page = openDark();
    // Distinct notes: with a five-octave knob range step n plays 48 + 3 n.
    hostSets ("darkseq_knobrng", 4.0f);
    for (int n = 1; n <= 16; ++n)
        hostSets (step ("darkseq_pitch", n), 0.05f * (float) n);

    auto render = [this]
    {
        vykhost::Options o;
        o.lengthSeconds = 4.0; // 32 steps of 1/16 at 120 BPM
        return noteOns (vykhost::render (*proc, o));
    };
    const auto before = render();
    const std::set<int> playedBefore (before.begin(), before.end());
    EXPECT_EQ (playedBefore.size(), 16u);
    EXPECT_EQ (playedBefore.count (57), 1u); // step 3

    auto& unit3 = page.upperBank.units[2];
    click (unit3.stepButtons.button (0, DarkSeq_StepButton::skip));
    EXPECT_EQ (value ("darkseq_buttona3"), 2.0f);
    const auto skipped = render();
    EXPECT_EQ (std::count (skipped.begin(), skipped.end(), 57), 0);
    EXPECT_FALSE (skipped.empty());

    click (unit3.stepButtons.button (0, DarkSeq_StepButton::on));
    auto& unit6 = page.upperBank.units[5];
    click (unit6.stepButtons.button (1, 1)); // "Jump" on step 6
    EXPECT_EQ (value ("darkseq_buttonb6"), 1.0f);
    const auto jumped = render();
    EXPECT_NE (jumped, before);
}
