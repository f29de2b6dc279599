/*
 * Ties a slider and up to two modulation circles to one parameter's value, sources and depths, and
 * divides the control's area between them. setAttachments() binds all three parts through IDs
 * derived from the value's ID, and the getters and setters then work on the controls, not on the
 * parameters. resized() first has computeLayout() fill knobBounds and circleBounds through
 * resize_guiBounds(), then places the children from them. The circle count is fixed at
 * construction and decides both which circles become children and how the width is split.
 */
#include "gui/base/ModNumberBox.h"
#include <cmath>
#include "core/UnitParams.h"

void VykNumbBoxSlider::valueChanged()
{
    // Replacing the value without a notification keeps this hook from being called again from
    // inside itself.
    if (! std::isfinite (getValue()))
        setValue (getMinimum(), juce::dontSendNotification);
}

VykModulatableNumbBox::VykModulatableNumbBox (juce::String name, bool f, int count)
    : flag (f), boxName (name), circleCount (count)
{
    addAndMakeVisible (numbBox);
    numbBox.setLookAndFeel (&namedBoxLook.get());
    numbBox.setName (boxName);
    numbBox.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    numbBox.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // The rotary range runs from 234 to 486 degrees clockwise from the top, a sweep of 252
    // degrees, and stops at its ends.
    numbBox.setRotaryParameters (juce::MathConstants<float>::pi * 1.3f, juce::MathConstants<float>::pi * 2.7f, true);
    numbBox.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    numbBox.setPopupMenuEnabled (true);
    numbBox.setOpaque (true);
    numbBox.setColour (juce::Slider::backgroundColourId, themeColor (vykcolor::panelBackground));
    numbBox.setColour (0x1001b00, juce::Colour (0x50ffffff));

    FxModKnob* circles[] = { &circle1, &circle2 };
    // The limit of 2 keeps the index inside the array for larger counts; a count of zero or less
    // adds nothing. A circle left out here still exists and is still bound by setAttachments().
    for (int i = 0; i < juce::jmin (circleCount, 2); ++i)
    {
        addAndMakeVisible (circles[i]);
        circles[i]->setBgColor (themeColor (vykcolor::panelBackground));
    }
    setOpaque (true);
}

VykModulatableNumbBox::~VykModulatableNumbBox()
{
    valueAttachment.reset();
}

bool VykModulatableNumbBox::setAttachments (juce::AudioProcessorValueTreeState& apvts, const juce::String& id)
{
    // The old binding goes first, so an unknown ID leaves the slider unbound instead of tied to
    // its former parameter. The slots are bound in statements of their own, so one failure does
    // not skip the rest.
    valueAttachment.reset();
    const bool haveValue = apvts.getParameter (id) != nullptr;
    if (haveValue)
        valueAttachment = std::make_unique<vyk::SliderAttachment> (apvts, id, numbBox);
    const bool slot1 = circle1.setAttachments (apvts, vykparams::sourceId (id, 1), vykparams::depthId (id, 1));
    const bool slot2 = circle2.setAttachments (apvts, vykparams::sourceId (id, 2), vykparams::depthId (id, 2));
    return haveValue && slot1 && slot2;
}

void VykModulatableNumbBox::changeLnf (int which)
{
    if (which == 0)
        numbBox.setLookAndFeel (&namedBoxLook.get());
    else if (which == 1)
        numbBox.setLookAndFeel (&minMaxBoxLook.get());
}

void VykModulatableNumbBox::getAllVal (VykModValues& v) const
{
    v = { numbBox.getValue(), circle1.getModSrcVal(), circle1.getModDepVal(), circle2.getModSrcVal(),
          circle2.getModDepVal() };
}

void VykModulatableNumbBox::setAllVals (const VykModValues& v)
{
    numbBox.setValue (std::get<0> (v), juce::sendNotificationSync);
    circle1.setSrcVal (std::get<1> (v));
    circle1.setValue (std::get<2> (v));
    circle2.setSrcVal (std::get<3> (v));
    circle2.setValue (std::get<4> (v));
}

void VykModulatableNumbBox::setValue (int which, float v)
{
    // The numbering differs from the order in VykModValues: 1 is the depth of circle 1 here, while
    // element 1 of the tuple is its source.
    switch (which)
    {
        case 0:
            numbBox.setValue (v, juce::sendNotificationSync);
            break;
        case 1:
            circle1.setValue (v);
            break;
        case 2:
            circle2.setValue (v);
            break;
        case 3:
            circle1.setSrcVal (v);
            break;
        case 4:
            circle2.setSrcVal (v);
            break;
        default:
            break;
    }
}

void VykModulatableNumbBox::initKnobUnit (float v)
{
    numbBox.setValue (v, juce::sendNotificationSync);
    circle1.reset();
    circle2.reset();
}

void VykModulatableNumbBox::setNumbBoxTextColor (juce::Colour c) { numbBox.setColour (juce::Slider::textBoxTextColourId, c); }
void VykModulatableNumbBox::setTextColor (juce::Colour c) { numbBox.setColour (juce::Slider::textBoxTextColourId, c); }
void VykModulatableNumbBox::setNumbBoxOutlineColor (juce::Colour c) { numbBox.setColour (juce::Slider::textBoxOutlineColourId, c); }
void VykModulatableNumbBox::setBoxBgColor (const juce::Colour& c) { numbBox.setColour (juce::Slider::backgroundColourId, c); }

void VykModulatableNumbBox::setBgColor (juce::Colour c)
{
    // The colour goes to the slider and both circles as well as to the own fill, whereas
    // setBoxBgColor() changes the slider alone.
    background = c;
    numbBox.setColour (juce::Slider::backgroundColourId, c);
    circle1.setBgColor (c);
    circle2.setBgColor (c);
    repaint();
}

void VykModulatableNumbBox::setModknobOutlineColor (juce::Colour c)
{
    circle1.setOutlineColor (c);
    circle2.setOutlineColor (c);
}

void VykModulatableNumbBox::paint (juce::Graphics& g)
{
    g.fillAll (background);
}

void VykModulatableNumbBox::computeLayout (int W, int H, int count, juce::Rectangle<int>& box,
                                           std::vector<juce::Rectangle<int>>& circles)
{
    W = juce::jmax (0, W);
    H = juce::jmax (0, H);
    box = { 0, 0, W, H };
    circles.clear();
    if (count == 1)
    {
        // The circle's side is limited by the height and by the width less one pixel. At 80 x 20,
        // c is 20 and r is 59, so the box becomes 57 wide and the circle 18 x 18 at x 60.
        const int c = juce::jmin (juce::jmax (0, W - 1), H);
        const int r = juce::jmax (0, W - 1) - c;
        box.setWidth (r - (int) (r * 0.05));
        circles.push_back ({ W - c, 1, juce::jmax (c, 2) - 2, juce::jmax (H, 2) - 2 });
    }
    else if (count == 2)
    {
        // Both circles share a strip 1.9 times as wide as the height. At 100 x 24 the strip is 45
        // wide and the box 55; each circle is 19 wide, at x 57 and 77.
        const int cw = juce::jmin (W, (int) (H * 1.9));
        box.setWidth (W - cw);
        const int cwid = juce::jmax (0, (int) ((juce::jmax (cw, 2) - 2) * 0.45));
        const juce::Rectangle<int> first (W - cw + 2, 1, cwid, juce::jmax (H, 2) - 2);
        circles.push_back (first);
        circles.push_back (first.translated (cwid + 1, 0));
    }
}

void VykModulatableNumbBox::resize_guiBounds()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    computeLayout (getWidth(), getHeight(), circleCount, knobBounds, circleBounds);
}

void VykModulatableNumbBox::resized()
{
    resize_guiBounds();
    numbBox.setBounds (knobBounds);
    FxModKnob* circles[] = { &circle1, &circle2 };
    for (int i = 0; i < juce::jmin (circleCount, 2); ++i)
        circles[i]->setBounds (i < (int) circleBounds.size() ? circleBounds[(size_t) i] : juce::Rectangle<int>());
}
