/*
 * Joins a value slider to two modulation circles, shows their depths on the slider and computes
 * where the three parts go. A circle's depth reaches the knob in two ways: the shared Value
 * objects trigger a repaint, and setModValProp() stores the curved depth as a property of the
 * knob. setAttachments() binds the parts and then refreshes both properties. Layout runs from
 * resized() through resize_guiBounds() to the static computeLayout(), whose results are kept in
 * knobBounds and circleBounds.
 */
#include "gui/base/ModulatableKnob.h"
#include <cmath>
#include "core/UnitParams.h"

//==============================================================================
FxKnob::FxKnob() : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    // These Values later share their source with the circles' depth sliders; listening here is
    // what turns a depth change into a repaint.
    modDepth1.addListener (this);
    modDepth2.addListener (this);
}

FxKnob::~FxKnob()
{
    modDepth1.removeListener (this);
    modDepth2.removeListener (this);
    setLookAndFeel (nullptr);
}

double FxKnob::snapForName (const FxUnitShared& shared, const juce::String& name, double value) noexcept
{
    // Both limits are exclusive: 0.495 becomes 0.5 for a bipolar name, while exactly 0.49 or 0.51
    // stays as it is.
    return (shared.isBipolarName (name) && value > 0.49 && value < 0.51) ? 0.5 : value;
}

double FxKnob::snapValue (double value, DragMode)
{
    // The slider asks for snapping on user input only; setValue() does not pass through here, so
    // values set by code are kept as given.
    return snapForName (*fxUnitShared, getName(), value);
}

void FxKnob::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        juce::Slider::mouseDown (e);
}

void FxKnob::mouseDrag (const juce::MouseEvent& e)
{
    // Drag and release test the same modifier as the press, so the base slider is not handed the
    // later part of a gesture whose start it never saw.
    if (! e.mods.isPopupMenu())
        juce::Slider::mouseDrag (e);
}

void FxKnob::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        juce::Slider::mouseUp (e);
}

void FxKnob::valueChanged (juce::Value&)
{
    // This overload serves the two depth Values; the one without arguments is the slider's hook
    // for its own value.
    repaint();
}

void FxKnob::valueChanged()
{
    // A value that is not a number (from a broken host or state) shows as the minimum.
    if (! std::isfinite (getValue()))
        setValue (getMinimum(), juce::dontSendNotification);
}

//==============================================================================
VykModulatableKnob::VykModulatableKnob() : depthCurve (Scurve<double>::acquire())
{
    makePanelKnob (knob, *fxKnobFlatLook, "----", "FX Knob  :  ", false, nullptr);
    knob.setColour (juce::Slider::thumbColourId, juce::Colour (0xffb4b4b4));
    knob.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    // This colour and the track colour below serve as the rings of slots 0 and 1. Their alpha is
    // zero, so the rings stay invisible until setModRingColour() supplies a colour.
    knob.setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0x0000a1e9));
    knob.setColour (juce::Slider::trackColourId, juce::Colour (0x00e4007f));
    knob.setColour (0x1001c00, themeColor (vykcolor::panelBackground));
    knob.setColour (juce::Slider::backgroundColourId, background);

    addAndMakeVisible (circle1);
    circle1.slotIndex = 0;
    // From here on the knob's Value and the circle's depth slider share one source, so no copying
    // between them is needed.
    knob.modDepth1.referTo (circle1.depthKnob.getValueObject());
    addAndMakeVisible (circle2);
    circle2.slotIndex = 1;
    knob.modDepth2.referTo (circle2.depthKnob.getValueObject());

    setOpaque (true);
}

VykModulatableKnob::~VykModulatableKnob()
{
    knobAttachment.reset();
}

bool VykModulatableKnob::setAttachments (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    knobAttachment.reset();
    const bool haveValue = apvts.getParameter (id) != nullptr;
    if (haveValue)
        knobAttachment = std::make_unique<vyk::SliderAttachment> (apvts, id, knob);
    const bool slot1 = circle1.setAttachments (apvts, vykparams::sourceId (id, 1), vykparams::depthId (id, 1));
    const bool slot2 = circle2.setAttachments (apvts, vykparams::sourceId (id, 2), vykparams::depthId (id, 2));
    // The circles' depths may be unchanged by binding: show them on the knob now.
    setModValProp (0, circle1.getModDepVal());
    setModValProp (1, circle2.getModDepVal());
    return haveValue && slot1 && slot2;
}

void VykModulatableKnob::setModValProp (int slot, double depth)
{
    if (slot != 0 && slot != 1)
        return;
    // Setting a property does not redraw a component, hence the explicit repaint. The property
    // holds the depth after the curve, not the raw depth.
    knob.getProperties().set (slot == 0 ? "Mod1" : "Mod2", depthCurve->calcModDep (depth));
    knob.repaint();
}

void VykModulatableKnob::setModRingColour (int slot, juce::Colour colour)
{
    if (slot == 0)
        knob.setColour (juce::Slider::textBoxHighlightColourId, colour);
    else if (slot == 1)
        knob.setColour (juce::Slider::trackColourId, colour);
    knob.repaint();
}

void VykModulatableKnob::getAllVal (VykModValues& v) const
{
    v = { knob.getValue(), circle1.getModSrcVal(), circle1.getModDepVal(), circle2.getModSrcVal(),
          circle2.getModDepVal() };
}

void VykModulatableKnob::setAllVals (const VykModValues& v)
{
    knob.setValue (std::get<0> (v), juce::sendNotificationSync);
    circle1.setSrcVal (std::get<1> (v));
    circle1.setValue (std::get<2> (v));
    circle2.setSrcVal (std::get<3> (v));
    circle2.setValue (std::get<4> (v));
}

void VykModulatableKnob::setKnobVal (int which, float v)
{
    // A depth is dropped without notice while its slot's source is zero, so a caller that sets
    // both must set the source first. setAllVals() has no such test.
    if (which == 0)
        knob.setValue (v, juce::sendNotificationSync);
    else if (which == 1 && circle1.getModSrcVal() > 0.0)
        circle1.setValue (v);
    else if (which == 2 && circle2.getModSrcVal() > 0.0)
        circle2.setValue (v);
}

void VykModulatableKnob::initKnobUnit (double v)
{
    knob.setValue (v, juce::sendNotificationSync);
    circle1.depthKnob.setValue (0.0, juce::sendNotificationSync);
    circle1.sourceSlider.setValue (0.0, juce::sendNotificationSync);
    circle2.depthKnob.setValue (0.0, juce::sendNotificationSync);
    circle2.sourceSlider.setValue (0.0, juce::sendNotificationSync);
}

void VykModulatableKnob::setNoLabelType (bool b)
{
    noLabelType = b;
    // The size has not changed, so JUCE would not call resized() by itself.
    resized();
}

void VykModulatableKnob::setBgColor (juce::Colour c)
{
    background = c;
    knob.setColour (juce::Slider::backgroundColourId, c);
    circle1.setBgColor (c);
    circle2.setBgColor (c);
    repaint();
}

void VykModulatableKnob::setTrkBgColor (juce::Colour c)
{
    knob.setColour (juce::Slider::rotarySliderOutlineColourId, c);
}

void VykModulatableKnob::enablementChanged()
{
    // This overwrites the circles' own enabled flags: a circle disabled separately is enabled
    // again along with the knob.
    circle1.setEnabled (isEnabled());
    circle2.setEnabled (isEnabled());
}

void VykModulatableKnob::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

int VykModulatableKnob::fitSide (int s, int L) noexcept
{
    // If both squares fit, t is 1 and s is returned unchanged. For s 30 and L 50, t is 61 - 47 =
    // 14 and the side 23, so two take 46 of the 47 pixels available. A very small L can give a
    // negative side, which computeLayout() discards.
    const int t = (2 * s + 1) - juce::jmin (2 * s, L - 3);
    return s - t / 2;
}

void VykModulatableKnob::computeLayout (int W, int H, int layoutType, bool noLabel, bool verticalBar,
                                        juce::Rectangle<int>& knobRect, std::vector<juce::Rectangle<int>>& circles)
{
    W = juce::jmax (0, W);
    H = juce::jmax (0, H);
    knobRect = { 0, 0, W, H };
    circles.clear();
    juce::Rectangle<int> c1, c2;

    if (layoutType == 0)
    {
        const int kh = noLabel ? (verticalBar ? (int) (H * 0.78) : W) : (int) (W * 1.13);
        const int lim = (int) (H * 0.99);
        // What the knob leaves of the usable height goes to the circles. At 100 x 50 with a label
        // the knob wants 113, so a is 0 and no circles appear.
        const int a = juce::jmax (0, lim - kh);
        int s;
        if (! noLabel)
        {
            const int s0 = juce::jmin (a, juce::jmax (0, (int) (H * 0.275)));
            s = juce::jmax (0, s0 - 2 * (int) (s0 * 0.1));
        }
        else
        {
            s = juce::jmax (0, a - 2 * (int) (a * 0.05));
        }
        const int side = fitSide (s, W);
        const int y = juce::jmin (kh, lim) + a / 2 - side / 2;
        const int t = (2 * s + 1) - juce::jmin (2 * s, W - 3);
        // Here e equals the width left beside the two squares; about a quarter of it goes to each
        // edge and half between them. At 60 x 114 with a label the side is 25, e is 10 and dx is
        // 2, which puts the circles at x 2 and 33, y 77.
        const int e = (t & ~1) - 2 * s + W;
        const int dx = (int) (((W - 2 * side) - (int) (e * 0.5)) * 0.5);
        // The knob keeps its own height, so its caption sits above the circles.
        knobRect.setHeight (juce::jmin (kh, H));
        c1 = { dx, y, side, side };
        c2 = { W - dx - side, y, side, side };
    }
    else
    {
        const int c = juce::jmin (W, (int) (W * 0.32));
        knobRect = { 0, 0, W - c, H };
        const int m = juce::jmin (c, (int) (c * 0.13));
        const int u = c - m < 1 ? 0 : c - m - 1;
        const int p = juce::jmax (1, (int) (u * 0.05));
        const int s = juce::jmax (0, u - 2 * p);
        const int v = (int) (H * 0.07);
        const int h = juce::jmax (0, H - 2 * v);
        // Only the height shrinks to fit; the width stays s. At 110 x 50, s is 28 and h is 44, so
        // each circle is 28 wide and 20 high.
        const int side = fitSide (s, h);
        const int t = (2 * s + 1) - juce::jmin (2 * s, h - 3);
        const int e = (t & ~1) - 2 * s + H;
        const int dy = (int) (((H - 2 * side) - (int) (e * 0.333333)) * 0.5);
        c1 = { W - c + m + p, v + dy, s, side };
        c2 = { W - c + m + p, H - dy - side, s, side };
    }

    auto hasArea = [] (juce::Rectangle<int> r)
    { return r.getWidth() > 0 && r.getHeight() > 0; };
    // Both rectangles have the same size, so the list ends up empty or with two entries.
    if (hasArea (c1))
    {
        circles.push_back (c1);
        if (hasArea (c2))
            circles.push_back (c2);
    }
}

void VykModulatableKnob::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    // The slider style, layoutType and noLabelType are read only here, so changing the style or
    // layoutType directly takes effect at the next resized().
    computeLayout (getWidth(), getHeight(), layoutType, noLabelType,
                   knob.getSliderStyle() == juce::Slider::LinearVertical
                       || knob.getSliderStyle() == juce::Slider::LinearBarVertical,
                   knobBounds, circleBounds);
}

void VykModulatableKnob::resized()
{
    // This must come first, as it fills the rectangles used below. A missing circle gets empty
    // bounds and so disappears without being removed.
    resize_guiBounds();
    knob.setBounds (knobBounds);
    circle1.setBounds (circleBounds.size() > 0 ? circleBounds[0] : juce::Rectangle<int>());
    circle2.setBounds (circleBounds.size() > 1 ? circleBounds[1] : juce::Rectangle<int>());
}
