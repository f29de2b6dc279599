// The clock panel, the control strip's panels and selectors and the reset-count entry:
// which parameter each control binds, both ways, and the texts they show.
#include "tests/gui/SeqAreaTestSupport.h"
#include "support/EmptyProcessor.h"
#include "core/ParamText.h"
#include "gui/lookandfeel/ComboTabTickLooks.h"
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/midifx/MidiFxMainPanel.h"
#include "gui/sequencer/M5816Panel.h"
#include <limits>
#include <set>

using namespace vykseqtest;
using R = juce::Rectangle<int>;

using SeqControls = SeqAreaFixture;

namespace
{
// Checks the sequencer's control texts, parameter bindings, layouts and entry call-outs. The text
// tests call the formatting and parsing functions directly with tables of cases; the fixture tests
// mostly open an editor, drive a parameter through hostSets() and read the control, then drive the
// control and read the parameter through value(). Controls that follow the host on a timer are
// waited for before they are checked, while sliders and modulation circles are read at once.
// Layout tests build loose panels and only size them. Tests that open call-outs close them again,
// because openCallOut() finds whichever box is still a child of the editor.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// The call-out open in `editor` (call-outs open inside the editor), or nullptr.
juce::CallOutBox* openCallOut (juce::Component* editor)
{
    // A null editor counts as having no call-out. With several open, the first in child order is
    // returned, so callers that want a particular box must close the others first.
    if (editor != nullptr)
        for (auto* c : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (c))
                return box;
    return nullptr;
}

// Dismisses the open call-outs (they go asynchronously).
void closeCallOuts (juce::Component* editor)
{
    // The box is looked up afresh in every round, since the one dismissed before may have been
    // deleted while messages were pumped. Twenty rounds bound the loop, so a box that refuses to
    // go cannot hang the test.
    for (int tries = 0; tries < 20 && openCallOut (editor) != nullptr; ++tries)
    {
        openCallOut (editor)->dismiss();
        vykgui::pumpMessages (20);
    }
}

// Components on the desktop that are not `except`.
std::set<juce::Component*> onTheDesktop (const juce::Component* except = nullptr)
{
    // A set makes two snapshots comparable whatever the desktop order. The pointers serve as
    // identities only and are not dereferenced, so a snapshot may outlive the components in it.
    std::set<juce::Component*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent (i) != except)
            found.insert (desktop.getComponent (i));
    return found;
}
} // namespace

TEST (SeqValueTexts, KnobTextsOverTheirRanges)
{
    struct Case
    {
        std::function<juce::String (double)> text;
        double v;
        const char* shown;
    };
    // Many rows sit where formulas change or rounding shows. The clockMul rows fit 0.5 + v below
    // the centre (0.25 gives 0.75, and 0.499 gives 0.999, cut to 0.99) and 2v above it (0.75 gives
    // 1.5). Shuffle fits (v - 0.5) * 200 rounded, so 0.4375 gives -12.5 and reads -13%. The
    // midiValue and percent rows cut instead: 63.5 reads 63 and 88.5 reads 88%. Converting NaN or
    // infinity to an integer is undefined in C++, so those rows pin a fixed text.
    const Case cases[] = {
        { vykparamtext::clockMul, 0.5, "x1.0" },
        { vykparamtext::clockMul, 0.501, "x1" },
        { vykparamtext::clockMul, 0.499, "x0.99" },
        { vykparamtext::clockMul, 0.0, "x0.5" },
        { vykparamtext::clockMul, 0.25, "x0.75" },
        { vykparamtext::clockMul, 0.75, "x1.5" },
        { vykparamtext::clockMul, 1.0, "x2" },
        { vykparamtext::clockMul, notANumber, "x1.0" },
        { vykparamtext::shuffle, 0.5, "0%" },
        { vykparamtext::shuffle, 0.505, "+1%" },
        { vykparamtext::shuffle, 0.4975, "-1%" },
        { vykparamtext::shuffle, 1.0, "+100%" },
        { vykparamtext::shuffle, 0.0, "-100%" },
        { vykparamtext::shuffle, 0.4375, "-13%" },
        { vykparamtext::midiValue, 1.0, "127" },
        { vykparamtext::midiValue, 0.5, "63" },
        { vykparamtext::midiValue, 0.0, "0" },
        { vykparamtext::midiValue, infinite, "0" },
        { vykparamtext::levelPercent, 1.0, "100%" },
        { vykparamtext::levelPercent, 0.004, "0%" },
        { vykparamtext::levelPercent, 0.5, "50%" },
        { vykparamtext::levelPercent, 0.694, "70%" },
        { vykparamtext::levelPercent, notANumber, "0%" },
        { vykparamtext::percent, 1.0, "100%" },
        { vykparamtext::percent, 0.999, "99%" },
        { vykparamtext::percent, 0.885, "88%" },
        { vykparamtext::percent, 0.005, "0%" },
        { vykparamtext::semitones, -24.0, "-24st" },
        { vykparamtext::semitones, 0.0, "0st" },
        { vykparamtext::semitones, 12.0, "+12st" },
        { vykparamtext::octaveShift, -2.0, "-2 oct" },
        { vykparamtext::octaveShift, 0.0, "0 oct" },
        { vykparamtext::octaveShift, 1.0, "+1 oct" },
        { vykparamtext::octaveShift, notANumber, "0 oct" },
        { vykparamtext::stepNumber, 0.0, "1" },
        { vykparamtext::stepNumber, 15.0, "16" },
        { vykparamtext::stepPitch, 0.0, "C" },
        { vykparamtext::stepPitch, 1.0, "C#" },
        { vykparamtext::stepPitch, 11.0, "B" },
        { vykparamtext::stepPitch, 12.0, "C" },
        { vykparamtext::stepPitch, 6.4, "F#" },
        { vykparamtext::stepPitch, -3.0, "C" },
        { vykparamtext::stepPitch, notANumber, "C" },
        { vykparamtext::stepPitch, infinite, "C" },
        { vykparamtext::stepOctave, 2.0, "+2" },
        { vykparamtext::stepOctave, -1.0, "-1" },
        { vykparamtext::countFromOne, 0.0, "1" },
        { vykparamtext::countFromOne, 7.0, "8" },
        { VykCLAF_ChainerStepNumbBoxSliderl::valueText, 0.0, "1" },
        { VykCLAF_ChainerStepNumbBoxSliderl::valueText, 11.0, "12" },
        { VykCLAF_ChainerStepNumbBoxSliderl::valueText, 15.0, "16" },
        { VykCLAF_ChainerStepNumbBoxSliderl::valueText, notANumber, "1" },
        { ResetKnob::valueText, 0.0, "----" },
        { ResetKnob::valueText, 16.0, "16" },
        { ResetKnob::valueText, 1024.0, "1024" },
        { ResetKnob::valueText, notANumber, "----" },
        { ClockSetPanel::clockText, 7.0, "1/16" },
        { ClockSetPanel::clockText, 0.0, "8/1" },
        { ClockSetPanel::clockText, 9.0, "1/64" },
        { ClockSetPanel::clockText, 7.9, "1/16" },
        { ClockSetPanel::clockText, -3.0, "8/1" },
        { ClockSetPanel::clockText, 12.0, "1/64" },
        { ClockSetPanel::clockText, notANumber, "8/1" },
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure. The message adds only
    // the input value, so rows sharing a value are told apart by their expected text.
    for (const auto& c : cases)
        EXPECT_EQ (c.text (c.v), c.shown) << c.v;
}

TEST (SeqValueTexts, ResetCountEntries)
{
    struct Case
    {
        const char* text;
        double count;
    };
    // The leading number counts and trailing words are dropped, so "7 steps" gives 7; text without
    // a number gives 0. The result is held to 0..1024, which turns 2000 and 1e9 into 1024 and -5
    // into 0. Fractions survive here: 12.7 stays 12.7 and becomes whole only once it reaches the
    // parameter.
    const Case cases[] = { { "300", 300 }, { "2000", 1024 }, { "-5", 0 }, { "12.7", 12.7 }, { "abc", 0 }, { " 42 ", 42 }, { "1e9", 1024 }, { "7 steps", 7 }, { "nan", 0 }, { "-inf", 0 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (ResetKnob::parseCount (c.text), c.count) << c.text;
}

TEST_F (SeqControls, ClockPanelBindsBothWays)
{
    open();
    auto& clock = seq().clockPanel;

    hostSets ("seq_clock", 7.0f);
    EXPECT_EQ (clock.clockSlider.getValue(), 7.0);
    EXPECT_EQ (clock.clockSlider.getTextFromValue (clock.clockSlider.getValue()), "1/16");
    // The synchronous notification runs the slider's listeners before setValue() returns, so the
    // parameter can be read on the next line. An asynchronous one would leave the old value there
    // until messages are pumped.
    clock.clockSlider.setValue (3.0, juce::sendNotificationSync);
    EXPECT_EQ (value ("seq_clock"), 3.0f);

    // The parameter counts channels from 0 and the combo box IDs from 1, because JUCE keeps ID 0
    // for "nothing selected". Value 0 is therefore ID 1, and ID 16 writes 15.
    hostSets ("seq_midich", 0.0f);
    EXPECT_EQ (clock.midiChannel.getSelectedId(), 1);
    EXPECT_EQ (clock.midiChannel.getText(), "CH 1");
    clock.midiChannel.setSelectedId (16, juce::sendNotificationSync);
    EXPECT_EQ (value ("seq_midich"), 15.0f);
    EXPECT_EQ (clock.midiChannel.getNumItems(), 16);

    click (clock.hostSync);
    EXPECT_EQ (value ("seq_clkstrthostsync"), 1.0f);
    hostSets ("seq_clkstrthostsync", 0.0f);
    EXPECT_FALSE (clock.hostSync.getToggleState());

    // Clock type: a click writes at once, a host change shows within one timer period.
    auto& type = clock.clockType;
    click (type.getButton (1));
    EXPECT_EQ (value ("seq_clktype"), 1.0f);
    EXPECT_EQ (type.getLitButton(), 1);
    hostSets ("seq_clktype", 2.0f);
    // The wait only gives the selector's timer time to run. The check that follows decides the
    // result, and it also prints the button that was lit if the change never arrived.
    vyktest::waitUntil ([&]
                        { return type.getLitButton() == 2; });
    EXPECT_EQ (type.getLitButton(), 2);
    // A burst ends on its last value.
    hostSets ("seq_clktype", 0.0f);
    // No messages are pumped between the two writes, so the timer may never see the 0. What counts
    // is that the selector does not stay on 2 or stop at 0.
    hostSets ("seq_clktype", 1.0f);
    vyktest::waitUntil ([&]
                        { return type.getLitButton() == 1; });
    EXPECT_EQ (type.getLitButton(), 1);
}

TEST_F (SeqControls, RestartAndResyncAreLitWhilePressed)
{
    open();
    auto& clock = seq().clockPanel;
    for (auto* b : { &clock.restart, &clock.resync })
    {
        const juce::String id = b == &clock.restart ? "seq_restart" : "seq_resync";
        SCOPED_TRACE (id);
        const juce::Point<float> at (3.0f, 3.0f);
        // The handlers are called directly, so the state between press and release can be checked
        // without a real mouse. The parameter has to be 1 for exactly that time: set by the press,
        // cleared by the release.
        b->mouseDown (mouseAt (*b, at, juce::ModifierKeys::leftButtonModifier, at, false));
        EXPECT_TRUE (b->getToggleState());
        EXPECT_EQ (value (id), 1.0f);
        b->mouseUp (mouseAt (*b, at, juce::ModifierKeys(), at, false));
        EXPECT_FALSE (b->getToggleState());
        EXPECT_EQ (value (id), 0.0f);

        // Lit by the host, it goes off with the next release.
        hostSets (id, 1.0f);
        EXPECT_TRUE (b->getToggleState());
        // No mouseDown came before this one, so the release has to write 0 without relying on a
        // remembered press. Otherwise a parameter switched on by the host would stay at 1.
        b->mouseUp (mouseAt (*b, at, juce::ModifierKeys(), at, false));
        EXPECT_EQ (value (id), 0.0f);
    }
}

// The host sync caption at the clock panel's sizes in the editor at its design size and
// at half of it: two lines in one font, glyphs squeezed at most a little, both lines
// inside the box.
TEST_F (SeqControls, HostSyncCaptionReadsOnTwoLines)
{
    open();
    for (const float scale : { 1.0f, 0.5f })
    {
        // The casts give whole pixel sizes: 1140 x 650, then 570 x 325. Messages are pumped before
        // the button is measured, so that any layout work queued by the resize is done.
        editor->setSize ((int) (1140.0f * scale), (int) (650.0f * scale));
        pumpMessages (20);
        auto& sync = seq().clockPanel.hostSync;
        const int w = sync.getWidth(), h = sync.getHeight();
        ASSERT_GT (w, 0);
        // These lines work out the room for the caption: a tick area of 0.88 of the height plus 7
        // pixels on the left, and an end at 98 % of the width. For a 69 x 19 button, s is 16.72,
        // left is 17 + 7 = 24 and right is 67, which leaves 43 pixels. The jmin keeps that width
        // from going negative on very narrow buttons. The numbers have to match the look's own
        // drawing, or the test measures another box.
        const float s = (float) h * 0.8f * 1.1f;
        const int right = (int) ((float) w * 0.98f), left = juce::jmin (juce::roundToInt (s) + 7, right);
        const auto font = juce::Font ("Regular", (float) h * 0.55f, juce::Font::bold).withPointHeight ((float) h * 0.55f);
        const auto c = VykCLAF_TickButton::captionLayout (sync.getButtonText(), font, right - left, h);

        ASSERT_EQ (c.lines.size(), 2) << scale;
        // Joining the lines with a space must give back the whole caption, which shows that it was
        // broken between words and that nothing was dropped or shortened.
        EXPECT_EQ (c.lines.joinIntoString (" "), sync.getButtonText()) << scale;
        EXPECT_GE (c.horizontalScale, VykCLAF_TickButton::minCaptionScale) << scale;
        EXPECT_LE (c.font.getHeight() * 2.0f, (float) h + 0.01f) << scale;
        EXPECT_GE (c.font.getHeight(), (float) h * 0.4f) << scale; // not shrunk below the line's room
        // captionLayout() returns the squeeze apart from the font, so it has to be applied before
        // measuring. Without it the lines would be measured at full width and could seem too wide;
        // half a pixel is allowed for rounding.
        const auto squeezed = c.font.withHorizontalScale (c.horizontalScale);
        for (const auto& line : c.lines)
            EXPECT_LE (squeezed.getStringWidthFloat (line), (float) (right - left) + 0.5f) << line << " " << scale;
    }
    // A caption that fits stays on one line, unsqueezed.
    const juce::Font f ("Regular", 10.0f, juce::Font::bold);
    const auto one = VykCLAF_TickButton::captionLayout ("Sync", f, 200, 20);
    EXPECT_EQ (one.lines, juce::StringArray ("Sync"));
    EXPECT_EQ (one.horizontalScale, 1.0f);
}

TEST_F (SeqControls, ClockPanelLayout)
{
    // A loose panel without parameters is enough here, because the bounds depend only on the size
    // given to it.
    ClockSetPanel clock;
    clock.setSize (173, 54);
    EXPECT_EQ (clock.clockLabel.getBounds(), R (1, 5, 25, 19));
    EXPECT_EQ (clock.clockSlider.getBounds(), R (31, 4, 49, 21));
    EXPECT_EQ (clock.clockType.getBounds(), R (85, 4, 48, 21));
    EXPECT_EQ (clock.midiChannel.getBounds(), R (137, 4, 35, 21));
    EXPECT_EQ (clock.hostSync.getBounds(), R (1, 31, 69, 19));
    EXPECT_EQ (clock.restart.getBounds(), R (72, 31, 48, 19));
    EXPECT_EQ (clock.resync.getBounds(), R (124, 31, 48, 19));
    for (auto size : { juce::Point<int> (0, 0), { 2, 2 }, { 5, 300 } })
    {
        clock.setSize (size.x, size.y);
        for (auto* c : clock.getChildren())
            EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0);
    }
}

namespace
{
// `name` is the key for knobNamed(), and `id` is both the parameter and the stem of its modulation
// parameters, such as "seq_velo_moddep1". The probe has to be a value the parameter can hold,
// since it is read back to within 1e-6, and must differ from the knob's minimum, which is written
// afterwards.
struct KnobId
{
    const char* name;
    const char* id;
    double probe;
};
const KnobId knobIds[] = { { "Clk Mul", "seq_clkmul", 0.25 }, { "Shuffle", "seq_shuffle", 0.75 }, { "Start", "seq_strt", 3 }, { "Size", "seq_size", 7 }, { "Velo", "seq_velo", 0.3 }, { "Gate", "seq_gate", 0.6 }, { "Acc", "seq_acc", 0.2 }, { "Reset", "seq_reset", 16 }, { "P-Shift", "seq_pshift", -5 } };
} // namespace

TEST_F (SeqControls, EveryControlPanelBindsItsKnobsByName)
{
    open();
    auto& strip = seq().ctrlPanel;
    struct Panel
    {
        VykSeqCtrlPanelBase* panel;
        juce::StringArray names;
    };
    // The lists state what each panel must have and, through what they leave out, what it must not
    // have. Only the acid panel has all nine knobs: the M5816 panel lacks Acc, the hexa panel
    // Start and Size, and the step-16 and euclid panels all three.
    const Panel panels[] = {
        { &strip.acidPanel, { "Clk Mul", "Shuffle", "Start", "Size", "Velo", "Gate", "Acc", "Reset", "P-Shift" } },
        { &strip.m5816Panel, { "Clk Mul", "Shuffle", "Start", "Size", "Velo", "Gate", "Reset", "P-Shift" } },
        { &strip.step16Panel, { "Clk Mul", "Shuffle", "Velo", "Gate", "Reset", "P-Shift" } },
        { &strip.hexaPanel, { "Clk Mul", "Shuffle", "Velo", "Gate", "Acc", "Reset", "P-Shift" } },
        { &strip.euclidPanel, { "Clk Mul", "Shuffle", "Velo", "Gate", "Reset", "P-Shift" } },
    };
    for (const auto& p : panels)
    {
        for (const auto& k : knobIds)
        {
            SCOPED_TRACE (juce::String (k.name) + " in panel " + juce::String ((int) (&p - panels)));
            auto* knob = p.panel->knobNamed (k.name);
            // A name missing from the panel's list has to give nullptr, not some other knob. That
            // makes a knob added to a panel by mistake fail as well.
            if (! p.names.contains (k.name))
            {
                EXPECT_EQ (knob, nullptr);
                continue;
            }
            ASSERT_NE (knob, nullptr);
            const juce::String id (k.id);
            hostSets (id, (float) k.probe);
            EXPECT_NEAR (knob->knob.getValue(), k.probe, 1e-6);
            // The two depths differ in size and sign, so swapped circles would show up as a
            // failure.
            hostSets (id + "_moddep1", 0.5f);
            hostSets (id + "_moddep2", -0.25f);
            hostSets (id + "_modsrc2", 3.0f);
            EXPECT_NEAR (knob->circle1.getModDepVal(), 0.5, 1e-6);
            EXPECT_NEAR (knob->circle2.getModDepVal(), -0.25, 1e-6);
            EXPECT_EQ (knob->circle2.getModSrcVal(), 3.0);
            // Setting a JUCE slider to the value it already has sends no notification. The write
            // proves the binding only because the probe has just moved the knob away from its
            // minimum.
            knob->knob.setValue (knob->knob.getMinimum(), juce::sendNotificationSync);
            EXPECT_NEAR (value (id), knob->knob.getMinimum(), 1e-6);
            // All five panels are bound to the same parameters. Left at these values, the next
            // panel could already show them before the host writes, and its checks would pass
            // without any change having been followed.
            for (const char* suffix : { "_moddep1", "_moddep2", "_modsrc2" })
                hostSets (id + suffix, 0.0f);
        }
        // Texts come with the binding.
        EXPECT_EQ (p.panel->knobNamed ("Shuffle")->knob.getTextFromValue (0.5), "0%");
        // These names are in all five lists, so the ASSERT_NE above has already ended the test if
        // one of them is missing, and the pointers can be used without another check.
        EXPECT_EQ (p.panel->knobNamed ("Reset")->knob.getTextFromValue (0.0), "----");
        EXPECT_EQ (p.panel->knobNamed ("P-Shift")->knob.getTextFromValue (12.0), "+12st");
        EXPECT_EQ (p.panel->knobNamed ("Clk Mul")->knob.getTextFromValue (1.0), "x2");
        // The clock multiplier is bound but has no place.
        EXPECT_TRUE (p.panel->knobNamed ("Clk Mul")->getBounds().isEmpty());
    }
}

TEST_F (SeqControls, HexaAndEuclidPanelLayouts)
{
    // The expected bounds form a grid of two columns at x = 16 and 102 and three rows 97 apart: 85
    // for the knob and 12 for the gap, giving y = 22, 119 and 216.
    HexaSeq_CtrlPanel hexa;
    hexa.setSize (171, 326);
    EXPECT_EQ (hexa.shuffle.getBounds(), R (16, 22, 54, 85));
    EXPECT_EQ (hexa.pShift.getBounds(), R (102, 22, 53, 85)); // one narrower at an odd width
    EXPECT_EQ (hexa.velo.getBounds(), R (16, 119, 54, 85));
    EXPECT_EQ (hexa.gate.getBounds(), R (102, 119, 54, 85));
    EXPECT_EQ (hexa.acc.getBounds(), R (16, 216, 54, 85));
    EXPECT_EQ (hexa.reset.getBounds(), R (102, 216, 54, 85));
    EXPECT_TRUE (hexa.clkMul.getBounds().isEmpty());

    EuclidSeq_CtrlPanel euclid;
    euclid.setSize (171, 326);
    EXPECT_EQ (euclid.pShift.getWidth(), euclid.shuffle.getWidth());
    EXPECT_EQ (euclid.gateMode.getButton (1).getButtonText(), "Track");
    EXPECT_EQ ((int) euclid.gateMode.getButton (1).getProperties()["index"], 1);

    // The strip reads colour set 0 even inside an area of colour set 1.
    EXPECT_EQ (hexa.shuffle.knob.findColour (juce::Slider::backgroundColourId), juce::Colour (0xff1e2123));
    for (auto size : { juce::Point<int> (0, 0), { 1, 1 }, { 40, 3 } })
    {
        hexa.setSize (size.x, size.y);
        euclid.setSize (size.x, size.y);
        for (auto* c : hexa.getChildren())
            EXPECT_TRUE (c->getWidth() >= 0 && c->getHeight() >= 0);
    }
}

TEST_F (SeqControls, DirectionAndGlobalStepSelectorsBothWays)
{
    open();
    auto& acid = seq().ctrlPanel.acidPanel;
    auto& dir = acid.dir;
    // The casts give the braced list one common pointer type, which its elements would not have by
    // themselves. Each selector's first button must use the direction-button look.
    for (VykHiddenSliderSelector* sel : { (VykHiddenSliderSelector*) &dir, (VykHiddenSliderSelector*) &acid.dir,
                                          (VykHiddenSliderSelector*) &seq().clockPanel.clockType,
                                          (VykHiddenSliderSelector*) &seq().ctrlPanel.m5816Panel.veloMode })
        EXPECT_NE (dynamic_cast<VykCLAF_SeqDirButton*> (&sel->getButton (0).getLookAndFeel()), nullptr);
    click (dir.getButton (4));
    EXPECT_EQ (value ("seq_dir"), 4.0f);
    click (dir.getButton (4)); // already lit: nothing changes
    EXPECT_EQ (value ("seq_dir"), 4.0f);
    hostSets ("seq_dir", 2.0f);
    vyktest::waitUntil ([&]
                        { return dir.getLitButton() == 2; });
    EXPECT_EQ (dir.getLitButton(), 2);
    // Host values between steps snap to the parameter's steps.
    hostSets ("seq_dir", 2.9f);
    // A conversion that cut 2.9 down would light button 2, which is already lit from the step
    // before, so the wait is for 3.
    vyktest::waitUntil ([&]
                        { return dir.getLitButton() == 3; });
    EXPECT_EQ (dir.getLitButton(), 3);
    hostSets ("seq_dir_moddep2", 0.5f);
    hostSets ("seq_dir_modsrc1", 2.0f);
    EXPECT_NEAR (dir.modSlots.circle2.getModDepVal(), 0.5, 1e-6);
    EXPECT_EQ (dir.modSlots.circle1.getModSrcVal(), 2.0);

    auto& m5816 = seq().ctrlPanel.m5816Panel;
    click (m5816.veloMode.getButton (1));
    EXPECT_EQ (value ("seqctrl_velo_globalstep"), 1.0f);
    // The velocity and gate modes are separate parameters, so the click on one must leave the
    // other at 0.
    EXPECT_EQ (value ("seqctrl_gate_globalstep"), 0.0f);
    hostSets ("seqctrl_gate_globalstep", 1.0f);
    // One parameter drives the gate mode in both the M5816 and the euclid panel. The wait covers
    // both, because neither has to update in the same timer tick as the other.
    vyktest::waitUntil ([&]
                        { return m5816.gateMode.getLitButton() == 1 && (seq().ctrlPanel.euclidPanel.gateMode.getButton (1).getToggleState()) == true; });
    EXPECT_EQ (m5816.gateMode.getLitButton(), 1);
    EXPECT_EQ (seq().ctrlPanel.euclidPanel.gateMode.getButton (1).getToggleState(), true); // "Track"

    // 300 x 60: slot column 53 wide, cells 80 x 27 from (2, 2) inside the area.
    SeqDirButton d;
    // The cells run three to a row, so button 4 is the second cell of the second row: x = 3 + 80 =
    // 83 and y = 3 + 27 = 30.
    d.setSize (300, 60);
    EXPECT_EQ (d.getButton (0).getBounds(), R (3, 3, 80, 27));
    EXPECT_EQ (d.getButton (2).getBounds(), R (163, 3, 80, 27));
    EXPECT_EQ (d.getButton (4).getBounds(), R (83, 30, 80, 27));
    EXPECT_EQ (d.slotBounds, R (252, 2, 46, 56));
    GlobalStepButton gs;
    // Inside a margin of one pixel 29 rows are left, an odd number: the upper button gets 14 and
    // the lower one the remaining 15.
    gs.setSize (60, 31);
    EXPECT_EQ (gs.getButton (0).getBounds(), R (1, 1, 58, 14));
    EXPECT_EQ (gs.getButton (1).getBounds(), R (1, 15, 58, 15));
}

TEST_F (SeqControls, ResetCountWindowAppliesTheEntry)
{
    VYK_REQUIRE_DISPLAY();
    // On screen, as a user has it: the call-out takes the keyboard focus there.
    auto& e = open();
    e.addToDesktop (0);
    e.setVisible (true);
    hostSets ("seq_mode", 4.0f); // the Hexa control panel is shown
    auto& reset = seq().ctrlPanel.hexaPanel.reset;
    struct Case
    {
        const char* text;
        float count;
    };
    // The counts are what the parameter holds after the entry, not what parseCount() returns: 12.7
    // arrives as 13. The count in the row with empty text is not used, because that row expects
    // the old value.
    const Case cases[] = { { "300", 300 }, { "2000", 1024 }, { "-5", 0 }, { "12.7", 13 }, { "", 0 }, { "x", 0 } };
    hostSets ("seq_reset", 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // 77 is none of the expected counts, so an entry that was not applied cannot pass for one
        // that was.
        hostSets ("seq_reset", 77.0f);
        auto* box = reset.openResetCountWndw();
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (box->getParentComponent(), editor.get());
        pumpMessages();
        auto* window = dynamic_cast<VykResetCountWndw*> (box->getChildComponent (0));
        ASSERT_NE (window, nullptr);
        // 35 % by 18 % of the sequencer area's height (417).
        EXPECT_EQ (window->getWidth(), 145);
        EXPECT_EQ (window->getHeight(), 75);
        EXPECT_EQ (window->messageArea, R (4, 8, 137, 18));
        EXPECT_EQ (window->editorArea, R (31, 37, 83, 26));
        window->textEditor.setText (c.text);
        window->applyEntry();
        // An empty entry leaves the count as it was.
        EXPECT_EQ (value ("seq_reset"), *c.text == 0 ? 77.0f : c.count);
        pumpMessages (50);
        // Neither `box` nor `window` may be used after this, since dismissing the call-out deletes
        // them. Each case has to start without an open box.
        closeCallOuts (editor.get());
    }

    // Ctrl and right clicks open nothing; a click off the knob area opens nothing.
    const auto inKnob = reset.knobBounds.getCentre().toFloat();
    reset.mouseDown (mouseAt (reset, inKnob, juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier, inKnob, false));
    reset.mouseDown (mouseAt (reset, inKnob, juce::ModifierKeys::rightButtonModifier, inKnob, false));
    // A left click opens its call-out some time later, so messages are pumped before the check for
    // none. Checked at once, a box still on its way would go unnoticed.
    pumpMessages();
    EXPECT_EQ (openCallOut (editor.get()), nullptr);
    reset.mouseDown (mouseAt (reset, inKnob, juce::ModifierKeys::leftButtonModifier, inKnob, false));
    vyktest::waitUntil ([&]
                        { return openCallOut (editor.get()) != nullptr; });
    EXPECT_NE (openCallOut (editor.get()), nullptr);
    closeCallOuts (editor.get());

    // Outside a sequencer area the knob opens nothing.
    ResetKnob loose;
    EXPECT_EQ (loose.openResetCountWndw(), nullptr);
}

TEST_F (SeqControls, EveryPanelFindsAllItsParameters)
{
    auto& p = makeProcessor();
    auto& apvts = p.params().getValueTreeState();
    ClockSetPanel clock;
    CtrlPanel strip;
    VykMarq2_HexaPanel hexa (p.stepPosValue);
    ModeButton2 modes;
    EXPECT_TRUE (clock.setAttachments (apvts));
    EXPECT_TRUE (strip.setAttachments (apvts));
    EXPECT_TRUE (hexa.setAttachments (apvts));
    EXPECT_TRUE (modes.setAttachment (apvts, "seq_mode"));
    // A tree without these parameters leaves the controls unbound and says so.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> ("other", "Other", 0.0f, 1.0f, 0.5f));
    // The tree keeps a reference to its processor, so `bare` has to be declared first: locals are
    // destroyed in reverse order, and the tree goes before it.
    vyktest::EmptyProcessor bare;
    juce::AudioProcessorValueTreeState other (bare, nullptr, "T", std::move (layout));
    // The same panels that were just bound are handed the second tree, so this covers rebinding as
    // well as a first attempt with missing parameters.
    EXPECT_FALSE (clock.setAttachments (other));
    EXPECT_FALSE (strip.setAttachments (other));
    EXPECT_FALSE (hexa.setAttachments (other));
    EXPECT_FALSE (modes.setAttachment (other, "seq_mode"));
}

// The entry call-outs (reset count, record length, the M5816 step action editor) open
// inside the editor, so that they close with it: once the editor is closed, no window
// of theirs is left on the desktop to take typing nobody reads.
TEST_F (SeqControls, EntryCallOutsCloseWithTheEditor)
{
    VYK_REQUIRE_DISPLAY();
    struct Case
    {
        const char* name;
        std::function<void()> openCallOut;
    };
    // The lambdas capture the fixture and reach the panels only when called. They are built before
    // any editor exists, so they must not run before open().
    const Case cases[] = {
        { "reset count", [this]
          {
              hostSets ("seq_mode", 4.0f);
              seq().ctrlPanel.hexaPanel.reset.openResetCountWndw();
          } },
        { "record length", [this]
          { mainPanel().rack.recorderPanel.lengthKnob.openResetCountWndw(); } },
        { "M5816 step action", [this]
          {
              hostSets ("seq_mode", 2.0f);
              seq().m5816Editor().actionRow.units[4]->openPopup();
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Both snapshots are taken before the editor opens, so they hold only what was there
        // anyway, and the state after closing can be compared with them directly.
        const auto before = onTheDesktop();
        const int topLevelBefore = juce::TopLevelWindow::getNumTopLevelWindows();
        auto& e = open();
        // A component counts as showing only when it or a parent is on the desktop. Without this
        // the isShowing() check on the call-out would fail.
        e.addToDesktop (0);
        e.setTopLeftPosition (0, 0);
        e.setVisible (true);
        pumpMessages (30);

        c.openCallOut();
        pumpMessages (30);
        // The SafePointer turns null when the box is deleted. A plain pointer could not be tested
        // after close(), since it would still hold the old address.
        juce::Component::SafePointer<juce::CallOutBox> box (openCallOut (&e));
        ASSERT_NE (box.getComponent(), nullptr) << "no call-out in the editor";
        EXPECT_TRUE (box->isShowing());
        // The editor itself was put on the desktop after the snapshot, so it is left out here. A
        // call-out with a window of its own would appear as an extra entry.
        EXPECT_EQ (onTheDesktop (&e), before) << "a call-out of its own on the desktop";

        // From here on `e` refers to a deleted editor, so the later desktop snapshot is taken
        // without an exception.
        close();
        pumpMessages (50);
        EXPECT_EQ (box.getComponent(), nullptr);
        EXPECT_EQ (onTheDesktop(), before) << "a window outlived the editor";
        EXPECT_EQ (juce::TopLevelWindow::getNumTopLevelWindows(), topLevelBefore);
    }
}
