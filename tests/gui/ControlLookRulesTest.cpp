// Value rules of the control looks and controls: texts, angles, snapping and sizes.
#include <gtest/gtest.h>
#include "gui/lookandfeel/NumberBoxLooks.h"
#include "gui/lookandfeel/ModKnobLooks.h"
#include "gui/lookandfeel/SliderLooks.h"
#include "gui/lookandfeel/ComboTabTickLooks.h"
#include "gui/lookandfeel/LookDrawing.h"
#include "gui/base/ModulatableKnob.h"
#include <limits>

namespace
{
constexpr double pi = juce::MathConstants<double>::pi;
// NaN never compares equal, so it can serve as an input here but not as an expected value; the
// tables pair it with a finite result or a text.
const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinite = std::numeric_limits<double>::infinity();
} // namespace

// Snapping by name takes the open interval 0.49 to 0.51 onto 0.5: 0.4901 moves, while 0.49 itself
// comes back untouched. Names match by exact case, so "shuffle" and unlisted names pass their
// value through. The comparison is exact, so an unsnapped value must be returned without any
// arithmetic that could change its last bit.
TEST (ControlRules, BipolarNamesSnapToTheCentre)
{
    juce::SharedResourcePointer<FxUnitShared> shared;
    struct Case
    {
        const char* name;
        double in, out;
    };
    const Case cases[] = {
        { "Shuffle", 0.495, 0.5 },
        { "Shuffle", 0.4901, 0.5 },
        { "Shuffle", 0.5099, 0.5 },
        { "Shuffle", 0.49, 0.49 },
        { "Shuffle", 0.51, 0.51 },
        { "Oct", 0.505, 0.5 },
        { "TP", 0.5, 0.5 },
        { "Shift", 0.495, 0.5 },
        { "PB", 0.495, 0.5 },
        { "P-Shift", 0.495, 0.5 },
        { "Clk Mul", 0.495, 0.5 },
        { "Velo", 0.495, 0.495 },
        { "shuffle", 0.495, 0.495 },
        { "----", 0.495, 0.495 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FxKnob::snapForName (*shared, c.name, c.in), c.out) << c.name << " " << c.in;
    // StringArray equality depends on order and case, so adding, renaming or reordering a bipolar
    // name has to be mirrored here.
    EXPECT_EQ (shared->getBipolarNames(), juce::StringArray ({ "Oct", "TP", "Shift", "PB", "Shuffle", "P-Shift", "Clk Mul" }));

    // The depth circles snap strictly inside 0.495 .. 0.505.
    const std::pair<double, double> depths[] = { { 0.4951, 0.5 }, { 0.5049, 0.5 }, { 0.495, 0.495 }, { 0.505, 0.505 }, { -0.5, -0.5 } };
    // This window is half as wide as the one used for names: 0.495 snaps as a "Shuffle" value but
    // stays put as a depth.
    for (auto [in, out] : depths)
        EXPECT_EQ (FxModKnob::PopupSlider::snapDepth (in), out) << in;
}

TEST (ControlRules, ModulationSourcesOfDescriptions)
{
    // Sources are numbered 1 to 4 for the Mods and 5 to 12 for the Macros, so Macro8 gives 8 + 4 =
    // 12. Anything that isn't an exact match gives 0, including a trailing space, other case or a
    // number past the end of its group.
    const std::pair<const char*, int> cases[] = { { "Mod1", 1 }, { "Mod4", 4 }, { "Macro1", 5 }, { "Macro8", 12 }, { "Mod3", 3 }, { "Macro9", 0 }, { "Mod5", 0 }, { "mod1", 0 }, { "Sin", 0 }, { "", 0 }, { "Mod1 ", 0 } };
    for (auto [d, s] : cases)
        EXPECT_EQ (FxModKnob::sourceForDescription (d), s) << d;
    // The label is the number within the group, so source 12 shows 12 - 4 = 8, and sources 1 and 5
    // both show "1". Numbers outside 1 to 12 give an empty label.
    const std::pair<int, const char*> labels[] = { { 0, "" }, { 1, "1" }, { 4, "4" }, { 5, "1" }, { 12, "8" }, { 13, "" }, { -1, "" } };
    for (auto [s, l] : labels)
        EXPECT_EQ (FxModKnob::sourceLabel (s), l) << s;
}

TEST (ControlRules, RingEndAngles)
{
    struct Case
    {
        double angle, depth, lo, hi, end;
    };
    // The end is angle + depth * (hi - lo), held within lo and hi. With a sweep of 1.6 pi, a depth
    // of 0.25 from 2.0 pi adds 0.4 pi and ends at 2.4 pi; a depth of 1.0 would reach 3.6 pi and
    // stops at 2.8 pi. A depth that isn't finite returns the pointer angle, so infinity isn't
    // clamped to hi as a large depth would be.
    const Case cases[] = {
        { 2.0 * pi, 0.25, 1.2 * pi, 2.8 * pi, 2.4 * pi }, // pointer at twelve o'clock
        { 2.0 * pi, 1.0, 1.2 * pi, 2.8 * pi, 2.8 * pi },
        { 2.0 * pi, -1.0, 1.2 * pi, 2.8 * pi, 1.2 * pi },
        { 1.2 * pi, 0.5, 1.2 * pi, 2.8 * pi, 2.0 * pi }, // at the minimum, half the sweep
        { 1.2 * pi, -0.5, 1.2 * pi, 2.8 * pi, 1.2 * pi }, // clamped onto the start: no ring
        { 2.0 * pi, 1.0, 1.45 * pi, 2.55 * pi, 2.55 * pi }, // Hexa limits
        { 2.0 * pi, notANumber, 1.2 * pi, 2.8 * pi, 2.0 * pi },
        { 2.0 * pi, infinite, 1.2 * pi, 2.8 * pi, 2.0 * pi },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (vyklook::modRingEnd (c.angle, c.depth, c.lo, c.hi), c.end, 1.0e-9) << c.depth;

    // Depth pies from twelve o'clock with a gap of 0.1 rad.
    const float span = (float) (1.6 * pi);
    // The middle value 0.5 is zero depth and gives an empty pie, without the gap.
    EXPECT_EQ (VykCLAF_ModKnob2::pieAngles (0.5f, span), std::make_pair (0.0f, 0.0f));
    EXPECT_EQ (VykCLAF_ModKnob2::pieAngles (0.75f, span).first, 0.1f);
    // The sweep is measured from the middle: (0.75 - 0.5) * 1.6 pi = 0.4 pi. The gap moves the
    // start and isn't added to the end.
    EXPECT_NEAR (VykCLAF_ModKnob2::pieAngles (0.75f, span).second, 0.4 * pi, 1.0e-5);
    EXPECT_EQ (VykCLAF_ModKnob2::pieAngles (0.0f, span).first, -0.1f);
    EXPECT_NEAR (VykCLAF_ModKnob2::pieAngles (0.0f, span).second, -0.8 * pi, 1.0e-5);
    // NaN starts the pie where 0.0 does, not at the empty pair that 0.5 gives.
    EXPECT_EQ (VykCLAF_ModKnob2::pieAngles (std::numeric_limits<float>::quiet_NaN(), span).first, -0.1f);
}

TEST (ControlRules, RingDepthFollowsTheDepthCurve)
{
    // The property a knob look reads is the shaped gain of the stored depth.
    VykModulatableKnob knob;
    // The expected values come from the same curve object, so this test ties the property to the
    // curve without fixing the curve's shape.
    auto curve = Scurve<double>::acquire();
    for (double d : { 0.0, 0.25, -0.25, 0.5, 1.0, -1.0 })
    {
        // Slots count from 0 while the property names count from 1. The two slots get opposite
        // signs so that a mix-up between them would show.
        knob.setModValProp (0, d);
        knob.setModValProp (1, -d);
        EXPECT_EQ ((double) knob.knob.getProperties()["Mod1"], curve->calcModDep (d)) << d;
        EXPECT_EQ ((double) knob.knob.getProperties()["Mod2"], curve->calcModDep (-d)) << d;
    }
    // The loop leaves the gain of -1.0 in this slot, so reading 0.0 shows that NaN overwrites the
    // old value instead of being skipped.
    knob.setModValProp (0, notANumber);
    EXPECT_EQ ((double) knob.knob.getProperties()["Mod1"], 0.0);
    knob.setModValProp (2, 0.5); // no third slot
    EXPECT_FALSE (knob.knob.getProperties().contains ("Mod3"));
}

TEST (ControlRules, NumberBoxTexts)
{
    struct Case
    {
        const char* name;
        double v;
        const char* text;
        float factor;
    };
    // Percent texts drop the fraction (0.555 gives 55%) yet tolerate float error, while "Velo"
    // rounds: 0.5 * 127 = 63.5 shows 64. Names are case-sensitive, so "gate" gets the 0.6 factor
    // of unlisted names. The sign of a pitch shift comes from the value before its fraction is
    // dropped, hence "-0st" for -0.4. Huge finite values are capped, but infinity and NaN show as
    // zero.
    const Case cases[] = {
        { "Gate", 0.555, "55%", 0.7f }, // whole percents reached, as the host's text
        { "Gate", 0.999, "99%", 0.7f },
        { "Gate", 0.88, "88%", 0.7f },
        { "Gate", (double) 0.88f, "88%", 0.7f }, // a float parameter's 0.88 lies just below
        { "Gate", 1.0, "100%", 0.7f },
        { "Unlisted", 0.25, "25%", 0.6f },
        { "Unlisted", 0.999, "99%", 0.6f },
        { "Range", 0.999, "99", 0.6f },
        { "Velo", 1.0, "127", 0.7f },
        { "Velo", 0.5, "64", 0.7f }, // the velocity sent
        { "Range", 0.333, "33", 0.6f },
        { "VeloRatio", 0.75, "x75", 0.6f },
        { "Oct", 2.0, "+2", 0.79f },
        { "Oct", 0.0, "0", 0.79f },
        { "Oct", -1.0, "-1", 0.79f },
        { "PitchShift", 7.0, "+7st", 0.6f },
        { "PitchShift", -7.0, "-7st", 0.6f },
        { "PitchShift", 0.0, "0st", 0.6f },
        { "PitchShift", -0.4, "-0st", 0.6f },
        { "Clock", 0.3, "own", 0.7f },
        { "Chainer Size", 3.0, "own", 0.7f },
        { "RecLeng", 3.0, "own", 0.7f },
        { "Pitch Rnd", 0.42, "42%", 0.6f },
        { "gate", 0.5, "50%", 0.6f },
        { "Gate", notANumber, "0%", 0.7f },
        { "Velo", infinite, "0", 0.7f },
        { "Gate", 1.0e30, "100%", 0.7f },
    };
    for (const auto& c : cases)
    {
        // The third argument is the control's own text, which "Clock", "Chainer Size" and
        // "RecLeng" return in place of a formatted value.
        const auto vt = VykCLAF_NumbBoxSliderNoLabel::valueText (c.name, c.v, "own");
        EXPECT_EQ (vt.text, c.text) << c.name << " " << c.v;
        EXPECT_EQ (vt.heightFactor, c.factor) << c.name;
    }

    // The number is padded to three digits and its fraction dropped, so 0.005 (half a percent)
    // still reads 000. Negative values and NaN read as zero.
    const std::pair<double, const char*> smooth[] = { { 0.005, "000 %" }, { 0.999, "099 %" }, { 1.0, "100 %" }, { 0.5, "050 %" }, { -0.5, "000 %" }, { (double) 0.29f, "029 %" }, { notANumber, "000 %" } };
    for (auto [v, t] : smooth)
        EXPECT_EQ (VykCLAF_SmthSlider::percentText (v), t) << v;

    // The cell is the value plus 2, rounded down: 2.5 gives 4. Rounding down matters below the
    // range, where -2.5 becomes -1; truncating -0.5 towards zero would select cell 0.
    const std::pair<double, int> cells[] = { { 0.0, 2 }, { -2.0, 0 }, { 2.0, 4 }, { 2.5, 4 }, { 3.0, -1 }, { -2.5, -1 }, { notANumber, -1 } };
    for (auto [v, cell] : cells)
        EXPECT_EQ (VykCLAF_OctSlider::selectedCell (v), cell) << v;
}

TEST (ControlRules, StepSliderThumbAndTabWidths)
{
    // The thumb stays inside the frame at both ends.
    const float th = 10.0f;
    EXPECT_FLOAT_EQ (VykCLAF_Step16StepSlider::thumbCentre (0.0f, 120, th), 1.0f + 5.05f);
    EXPECT_FLOAT_EQ (VykCLAF_Step16StepSlider::thumbCentre (120.0f, 120, th), 120.0f - 5.05f - 1.0f);
    // With no length the two limits cross (6.05 against -6.05), and the lower one wins.
    EXPECT_FLOAT_EQ (VykCLAF_Step16StepSlider::thumbCentre (1.0f, 0, th), 6.05f);

    EXPECT_EQ (VykCLAF_TabbedComp::bestWidthFor (-2.0f, 20), 60); // empty text: 3 x depth
    EXPECT_EQ (VykCLAF_TabbedComp::bestWidthFor (1000.0f, 20), 200); // long text: 10 x depth
    // Between the two limits the fraction is dropped, not rounded.
    EXPECT_EQ (VykCLAF_TabbedComp::bestWidthFor (75.5f, 20), 75);
}

//==============================================================================
#include "gui/lookandfeel/FxKnobLooks.h"
#include "gui/lookandfeel/SeqCtrlKnobLook.h"
#include "gui/lookandfeel/IconButtonLooks.h"
#include "gui/lookandfeel/StepButtonLooks.h"

// Tiny and empty controls, odd positions and properties draw without failing.
TEST (ControlRules, LooksDrawDegenerateControls)
{
    // These pointers keep the looks alive for the whole test; the arrays below hold plain
    // addresses into them.
    juce::SharedResourcePointer<VykCLAF_FxKnob4> fx4;
    juce::SharedResourcePointer<VykCLAF_FxKnobFlat> flat;
    juce::SharedResourcePointer<VykCLAF_NoLabelKnob> noLabel;
    juce::SharedResourcePointer<VykCLAF_SeqCtrlKnob> seq;
    juce::SharedResourcePointer<VykCLAF_HexaKnob> hexa;
    juce::SharedResourcePointer<VykCLAF_MacroKnob> macro;
    juce::SharedResourcePointer<VykCLAF_ModKnob2> mod2;
    juce::SharedResourcePointer<VykCLAF_ModKnob3> mod3;
    juce::SharedResourcePointer<VykCLAF_SmthSlider> smooth;
    juce::SharedResourcePointer<VykCLAF_NumbBoxSliderNoLabel> named;
    juce::SharedResourcePointer<VykCLAF_MinMaxNumbBoxSlider> minMax;
    juce::SharedResourcePointer<VykCLAF_ChainerStepNumbBoxSliderl> chainer;
    juce::SharedResourcePointer<VykCLAF_NoteEchoNumbBox> echo;
    juce::SharedResourcePointer<VykCLAF_ProbSlider> prob;
    juce::SharedResourcePointer<VykCLAF_Step16StepSlider> step;
    juce::SharedResourcePointer<VykCLAF_MixLevSlider> mixLev;
    juce::SharedResourcePointer<VykCLAF_HoriSlider> hori;
    juce::SharedResourcePointer<VykCLAF_OctSlider> oct;
    juce::SharedResourcePointer<VykCLAF_ProbLFO_ProbSlider> probLfo;
    juce::SharedResourcePointer<VykCLAF_MSlider> mSlider;
    juce::SharedResourcePointer<VykCLAF_LockButton2> lock;
    juce::SharedResourcePointer<VykCLAF_SvgIconButton> svgIcon;
    juce::SharedResourcePointer<VykCLAF_WaveformButton> wave;
    juce::SharedResourcePointer<VykCLAF_RecButton> rec;
    juce::SharedResourcePointer<VykCLAF_StepButton> stepButton;
    juce::SharedResourcePointer<VykCLAF_Step16StepActButton> stepAction;

    juce::LookAndFeel_V4* rotary[] = { &fx4.get(), &flat.get(), &noLabel.get(), &seq.get(), &hexa.get(), &macro.get(),
                                       &mod2.get(), &mod3.get(), &smooth.get(), &named.get(), &minMax.get(),
                                       &chainer.get(), &echo.get(), &prob.get() };
    juce::LookAndFeel_V4* linear[] = { &step.get(), &mixLev.get(), &hori.get(), &oct.get(), &probLfo.get(), &mSlider.get() };
    juce::LookAndFeel_V4* buttons[] = { &lock.get(), &svgIcon.get(), &wave.get(), &rec.get(), &stepButton.get(), &stepAction.get() };
    // Rotary looks take these as a proportion and linear looks as a pixel position, so the same
    // list covers values out of range for both.
    const float badPositions[] = { 0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3.0f };

    juce::Image image (juce::Image::ARGB, 8, 8, true);
    // One graphics context serves every call without saving its state, so colours or fonts set by
    // one look carry over to the next.
    juce::Graphics g (image);
    for (int side : { 0, 1, 2, 4 })
    {
        juce::Slider s ("Shuffle");
        s.setSize (side, side);
        // The properties are deliberately of the wrong type or size: text where a number is
        // expected, an infinite depth, and a "reduce" of 10 that exceeds even the largest side, 4.
        s.getProperties().set ("Mod1", "not a number");
        s.getProperties().set ("Mod2", std::numeric_limits<double>::infinity());
        s.getProperties().set ("Pitch", "C#");
        s.getProperties().set ("reduce", 10.0);
        s.setTextValueSuffix ("3");
        for (float p : badPositions)
        {
            for (auto* look : rotary)
                look->drawRotarySlider (g, 0, 0, side, side, p, 1.2f, 2.8f, s);
            for (auto* look : linear)
                look->drawLinearSlider (g, 0, 0, side, side, p, 0.0f, (float) side, juce::Slider::LinearVertical, s);
        }
        for (const char* text : { "", "Lock", "x1", "Nope" })
        {
            juce::TextButton b (text);
            b.setSize (side, side);
            // The index is stored as text and is negative, so it covers both the conversion and a
            // lookup below the first entry.
            b.getProperties().set ("iconindex", "-7");
            b.getProperties().set ("reduce", -2.0);
            for (auto* look : buttons)
            {
                look->drawButtonBackground (g, b, {}, true, true);
                look->drawButtonText (g, b, true, true);
            }
        }
    }
    // No pixels are checked; reaching this line without a crash is the result.
    SUCCEED();
}
