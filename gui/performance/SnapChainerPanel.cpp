/*
 * Shows the snapshot chainer: a control row, a row of step knobs and a bar marking the current
 * step. The main panel works out one set of step rectangles and hands it to both the knob row and
 * the bar, so the marker lines up with its knob. The size knob decides how many step knobs are
 * enabled. The position comes through a shared juce::Value that the bar listens to, drawing a new
 * image on each change. The knobs and the power button drive parameters only after setAttachments.
 */
#include "gui/performance/SnapChainerPanel.h"
#include "core/ParamText.h"
#include "core/UnitParams.h"

namespace
{
// The knob style shared by the chainer's number boxes.
void setUpChainerKnob (juce::Slider& s, juce::LookAndFeel& look, const juce::String& name, const juce::String& tooltip,
                       const VykMarquill2_GuiBase& owner)
{
    s.setLookAndFeel (&look);
    s.setName (name);
    s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    s.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
    // Start and end angles in radians, a sweep of about 252 degrees; the last argument makes a
    // drag stop at the ends instead of wrapping round.
    s.setRotaryParameters (4.08407f, 8.482301f, true);
    s.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    s.setColour (juce::Slider::backgroundColourId, owner.themeColor (vykcolor::panelBackground));
    s.setColour (juce::Slider::textBoxTextColourId, owner.themeColor (vykcolor::fxPanelBackground).brighter (1.3f));
    s.setColour (juce::Slider::textBoxOutlineColourId, owner.themeColor (vykcolor::fxPanelBackground).brighter (0.1f));
    s.setOpaque (true);
    s.setTooltip (tooltip);
}

// Cuts off the fraction, so 3.9 gives 3 and -0.5 gives 0. The limits come before the cast because
// converting a double outside the range of int is undefined; NaN and infinity give 0.
int wholeValue (double v)
{
    return std::isfinite (v) ? (int) juce::jlimit (-1.0e6, 1.0e6, v) : 0;
}
} // namespace

//============================================================================== position bar
VykMarq2_ChainerPlayPosBar::VykMarq2_ChainerPlayPosBar (juce::Colour bg, juce::Colour mk, const juce::Value& chainerPos)
    : background (bg), marker (mk)
{
    // referTo makes this member share the caller's value source, so changes made there reach the
    // listener. A plain assignment would copy the value once.
    position.referTo (chainerPos);
    position.addListener (this);
    setOpaque (true);
    setBufferedToImage (true);
}

VykMarq2_ChainerPlayPosBar::~VykMarq2_ChainerPlayPosBar()
{
    position.removeListener (this);
}

void VykMarq2_ChainerPlayPosBar::setStepRects (const juce::Array<juce::Rectangle<int>>& rects)
{
    stepRects = rects;
}

void VykMarq2_ChainerPlayPosBar::valueChanged (juce::Value&)
{
    const juce::var v = position.getValue();
    // An unset position counts as -1, which draws no marker. A position of 20 is held at 15, and
    // -3 becomes -1.
    const double d = v.isVoid() ? -1.0 : (double) v;
    int p = wholeValue (d);
    p = juce::jmin (p, 15);
    if (p < 0)
        p = -1;
    createImg (p);
    repaint();
}

void VykMarq2_ChainerPlayPosBar::createImg (int p)
{
    shownPosition = p;
    const auto rects = stepRects;
    // At least one pixel each way, so a bar that has no size yet still gets a valid image.
    juce::Image img (juce::Image::RGB, juce::jmax (1, getWidth()), juce::jmax (1, getHeight()), true);
    juce::Graphics g (img);
    g.fillAll (background);
    if (p != -1)
    {
        const int i = juce::jlimit (0, 15, p);
        g.setColour (marker);
        // The rectangles are made for the knob row and are taller than the bar; the image edge
        // cuts them off, so mainly their horizontal place matters. A step without a rectangle
        // draws nothing.
        g.fillRect (i < rects.size() ? rects[i] : juce::Rectangle<int>());
    }
    image = img;
}

void VykMarq2_ChainerPlayPosBar::paint (juce::Graphics& g)
{
    g.fillAll (background);
    // The image is stretched to the bounds, so after a change of size it looks distorted until
    // createImg runs again.
    if (image.isValid())
        g.drawImage (image, getLocalBounds().toFloat());
}

//============================================================================== step row
VykMarq2_ChainerStepPanel::VykMarq2_ChainerStepPanel()
{
    for (auto& s : steps)
    {
        addAndMakeVisible (s);
        setUpChainerKnob (s, stepLook.get(), "ChainerStep", "Set the snapshot of this step", *this);
    }
    setOpaque (true);
}

VykMarq2_ChainerStepPanel::~VykMarq2_ChainerStepPanel()
{
    // The attachments are tied to the knobs, so they go while the knobs still exist.
    attachments.clear();
    for (auto& s : steps)
        s.setLookAndFeel (nullptr);
}

void VykMarq2_ChainerStepPanel::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    attachments.clear();
    for (int n = 1; n <= numSteps; ++n)
    {
        // Step IDs count from 1 and the array from 0: step 1 drives steps[0]. A missing parameter
        // skips its own knob and the rest are still bound.
        const juce::String id (vykparams::stepId (vykparams::rowOf<vykparams::SnapChainer> (vykparams::SnapChainer::steps), n));
        if (state.getParameter (id) == nullptr)
        {
            jassertfalse;
            continue;
        }
        attachments.add (new vyk::SliderAttachment (state, id, steps[(size_t) n - 1]));
    }
}

void VykMarq2_ChainerStepPanel::setStepSize (int size)
{
    for (int i = 0; i < numSteps; ++i)
        steps[(size_t) i].setEnabled (i <= size);
}

void VykMarq2_ChainerStepPanel::setStepRects (const juce::Array<juce::Rectangle<int>>& rects)
{
    stepRects = rects;
}

void VykMarq2_ChainerStepPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
}

void VykMarq2_ChainerStepPanel::resized()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    // A knob without a rectangle gets empty bounds and so cannot be seen, which is also the state
    // before setStepRects has been called.
    for (int i = 0; i < numSteps; ++i)
        steps[(size_t) i].setBounds (i < stepRects.size() ? stepRects[i] : juce::Rectangle<int>());
}

//============================================================================== panel
VykMarq2_SnapChainerMainPanel::VykMarq2_SnapChainerMainPanel (const juce::Value& chainerPos)
    : posBar (themeColor (vykcolor::panelBackground), juce::Colour (0xffbbbbbb), chainerPos)
{
    const std::pair<juce::Label*, const char*> labels[] = {
        { &titleLabel, "Snapshot Chainer" }, { &sizeLabel, "Step Size" }, { &stepIncLabel, "Step Inc Every" }
    };
    for (auto [label, text] : labels)
    {
        addAndMakeVisible (label);
        label->setText (text, juce::dontSendNotification);
        label->setLookAndFeel (&labelLook.get());
        label->setJustificationType (juce::Justification::centred);
        label->setColour (juce::Label::backgroundColourId, themeColor (vykcolor::panelBackground));
        label->setColour (juce::Label::textColourId, themeColor (vykcolor::fxPanelBackground).brighter (1.3f));
        label->setOpaque (true);
    }

    addAndMakeVisible (powerButton);
    powerButton.setLookAndFeel (&powerLook.get());
    powerButton.setClickingTogglesState (true);
    powerButton.setTooltip ("Set the snapshot chainer on/off");
    powerButton.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::panelBackground));
    powerButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xffdddddd));
    powerButton.setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::panelBackground).brighter (0.2f));
    powerButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffdddddd));
    powerButton.setOpaque (true);

    addAndMakeVisible (sizeKnob);
    setUpChainerKnob (sizeKnob, knobLook.get(), "Chainer Size", "Set the step size of snapshot chainer", *this);
    addAndMakeVisible (stepIncKnob);
    setUpChainerKnob (stepIncKnob, knobLook.get(), "Chainer StepInc", "Set the step increments interval of snapshot chainer", *this);

    addAndMakeVisible (stepPanel);
    addAndMakeVisible (posBar);
    setOpaque (true);
}

VykMarq2_SnapChainerMainPanel::~VykMarq2_SnapChainerMainPanel()
{
    // Attachments and the size handler go before the knobs lose their looks, so no late value
    // change reaches the step row during destruction.
    powerAttachment.reset();
    knobAttachments.clear();
    sizeKnob.onValueChange = nullptr;
    for (auto* label : { &titleLabel, &sizeLabel, &stepIncLabel })
        label->setLookAndFeel (nullptr);
    powerButton.setLookAndFeel (nullptr);
    sizeKnob.setLookAndFeel (nullptr);
    stepIncKnob.setLookAndFeel (nullptr);
}

juce::String VykMarq2_SnapChainerMainPanel::sizeText (double value)
{
    return vykparamtext::countFromOne ((float) wholeValue (value));
}

juce::String VykMarq2_SnapChainerMainPanel::stepIncText (double value)
{
    return vykparamtext::stepIncrement ((float) wholeValue (value));
}

void VykMarq2_SnapChainerMainPanel::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    using SliderAttachment = vyk::SliderAttachment;
    stepPanel.setAttachments (state);

    powerAttachment.reset();
    if (state.getParameter (vykparams::idOf<vykparams::SnapChainer> (vykparams::SnapChainer::onoff)) != nullptr)
        powerAttachment = std::make_unique<vyk::ButtonAttachment> (state, vykparams::idOf<vykparams::SnapChainer> (vykparams::SnapChainer::onoff), powerButton);
    else
        jassertfalse;

    for (auto [knob, id] : { std::pair<juce::Slider*, juce::String> { &sizeKnob, vykparams::idOf<vykparams::SnapChainer> (vykparams::SnapChainer::size) },
                             std::pair<juce::Slider*, juce::String> { &stepIncKnob, vykparams::idOf<vykparams::SnapChainer> (vykparams::SnapChainer::stepInc) } })
    {
        if (state.getParameter (id) != nullptr)
            knobAttachments.add (new SliderAttachment (state, id, *knob));
        else
            jassertfalse;
    }

    // The handler set next hears only later changes, so the value the knob already holds is
    // applied by hand.
    stepPanel.setStepSize (wholeValue (sizeKnob.getValue()));
    sizeKnob.onValueChange = [this]
    { stepPanel.setStepSize (wholeValue (sizeKnob.getValue())); };
    // Installed after the attachments are made, so these functions are the ones in force when the
    // text is refreshed below.
    sizeKnob.textFromValueFunction = [] (double v)
    { return sizeText (v); };
    stepIncKnob.textFromValueFunction = [] (double v)
    { return stepIncText (v); };
    // A new text function does not change text already shown, so both knobs are told to rebuild
    // theirs.
    sizeKnob.updateText();
    stepIncKnob.updateText();
    repaint();
}

void VykMarq2_SnapChainerMainPanel::paint (juce::Graphics& g)
{
    g.fillAll (themeColor (vykcolor::panelBackground));
}

void VykMarq2_SnapChainerMainPanel::resized()
{
    calcGuiBaseStuff();
}

void VykMarq2_SnapChainerMainPanel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();

    // At 802 x 202 the inside is 800 x 200. The lower part takes 120 rows, 18 of them for the
    // position bar, and the controls above get 76 of the remaining 80. The jmax before each
    // subtraction keeps the sizes from going negative.
    const int w = juce::jmax (getWidth(), 2) - 2, h = juce::jmax (getHeight(), 2) - 2;
    const int B = juce::jmin (h, (int) (0.6 * h));
    const int b = juce::jmin (B, (int) (0.15 * B));
    const int lowerY = 1 + h - B;
    const int upper = h - B;
    const int r = juce::jmax (0, upper - juce::jmax ((int) (0.05 * upper), 1));

    // Control row, left to right.
    int x = 1, rest = w;
    // Moves the left edge and shrinks the remaining width together. Slots are capped by rest, so
    // it does not fall below 0. The later fractions apply to what is left, not to the full width,
    // so changing one slot moves and resizes those after it.
    auto take = [&] (int slot)
    { x += slot; rest -= slot; };

    const int p = juce::jmin (w, (int) (1.5 * r));
    powerButton.setBounds (2, 2, juce::jmax (p, 2) - 2, juce::jmax (r, 2) - 2);
    take (p);
    take (juce::jmin (rest, (int) (0.5 * r)));

    // In the 802 example 648 pixels remain here: the title slot is 168 wide, of which the label
    // uses 135 and the other 33 stay free as a gap.
    const int t = juce::jmin (rest, (int) (0.26 * rest));
    titleLabel.setBounds (x, 1, t - (int) (0.2 * t), r);
    take (t);

    const int s = juce::jmin (rest, (int) (0.23 * rest));
    const int o = juce::jmin (s, (int) (0.15 * r));
    sizeLabel.setBounds (x + o, 1, s - o, r);
    take (s);

    // The knob's width follows that of its label: a label of 99 gives a slot of 69, less one pixel
    // at the left.
    const int z = juce::jmin (rest, (int) (0.7 * (s - o)));
    sizeKnob.setBounds (x + juce::jmin (z, 1), 1, z - juce::jmin (z, 1), r);
    take (z);

    const int e = juce::jmin (rest, (int) (0.58 * rest));
    const int eo = juce::jmin (e, (int) (0.18 * r));
    stepIncLabel.setBounds (x + eo, 1, e - eo, r);
    take (e);

    const int k = juce::jmin (rest, (int) (0.85 * rest));
    stepIncKnob.setBounds (x + juce::jmin (k, 1), 1, k - juce::jmin (k, 1), r);

    // Step rectangles, relative to the step row.
    const int sw = (int) (0.062 * w);
    // With 800 inside, a step is 49 wide and the 16 steps fill 784, so the first starts at 8 and
    // the last ends at 792. Both rows below start at the same x, which keeps the two in line.
    const int firstX = (int) ((w - 16 * sw) * 0.5);
    stepRects.clearQuick();
    for (int i = 0; i < VykMarq2_ChainerStepPanel::numSteps; ++i)
        stepRects.add ({ firstX + i * sw, 1, juce::jmax (sw, 0), juce::jmax (B - b, 2) - 2 });

    // The rectangles have to arrive before setBounds, whose resized callback places the knobs by
    // them.
    stepPanel.setStepRects (stepRects);
    posBar.setStepRects (stepRects);
    stepPanel.setBounds (1, lowerY + b, w, B - b);
    // setBounds does not call resized when the size stays the same, so it is called directly to
    // apply the new rectangles in that case too.
    stepPanel.resized();
    posBar.setBounds (1, lowerY + 1, w, juce::jmax (b, 2) - 2);
    // The bar's image still has the old size and rectangles; running the change handler with the
    // current position draws it anew.
    posBar.valueChanged (posBar.getPositionValue());
}
