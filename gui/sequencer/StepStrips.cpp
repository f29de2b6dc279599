/*
 * Implements three kinds of 16-cell parameter rows (toggles, number boxes, probability knobs) and
 * the lock flags. The rows work alike: setBaseBoundsList stores the column list, resized turns it
 * into cells of the row's own height, setAttachments ties cell n to the parameter ID baseId + (n +
 * 1), and stepShift reads all 16 contents before writing them back rotated. The column list has to
 * be set before the resize that should use it. A changed lock toggle travels up the parents to a
 * VykStepLockHost.
 */
#include "gui/sequencer/StepStrips.h"
#include "core/UnitParams.h"

//============================================================================== lock flags
void VykStepLockFlags::set (int step, bool locked)
{
    // This also rejects negative steps, which the cast to size_t below would turn into huge
    // indices.
    if (! juce::isPositiveAndBelow (step, 16))
        return;
    const juce::ScopedLock sl (lock);
    flags[(size_t) step] = locked;
}

bool VykStepLockFlags::get (int step) const
{
    if (! juce::isPositiveAndBelow (step, 16))
        return false;
    const juce::ScopedLock sl (lock);
    return flags[(size_t) step];
}

juce::uint32 VykStepLockFlags::mask() const
{
    const juce::ScopedLock sl (lock);
    // With flags[0] and flags[4] set the result is 1 + 16 = 17. The lock is held for the whole
    // loop, so the mask is one consistent snapshot.
    juce::uint32 m = 0;
    for (size_t s = 0; s < 16; ++s)
        if (flags[s])
            m |= 1u << s;
    return m;
}

//============================================================================== toggle row
Buttonx16Panel::Buttonx16Panel (int modeIndex, const juce::String& text, const juce::String& tooltip)
    : mode (modeIndex)
{
    const bool isLockRow = text == "Lock" && (mode == 0 || mode == 2 || mode == 3);
    for (int n = 0; n < 16; ++n)
    {
        auto& b = buttons[(size_t) n];
        addAndMakeVisible (b);
        b.setButtonText (text);
        b.setLookAndFeel (&look.get());
        // Mouse events pass through to the panel, which needs them itself to paint across several
        // buttons in one drag. onClick therefore fires from setToggleState with a notification,
        // not from a mouse click on the button.
        b.setInterceptsMouseClicks (false, false);
        b.setClickingTogglesState (true);
        b.setTooltip (tooltip);
        b.setOpaque (true);
        if (isLockRow)
            b.onClick = [this, n]
            {
                // The host is looked up at each change, since the panel has no parent yet while it
                // is constructed. Hosts of another mode are passed over, and without a match
                // nothing is reported.
                for (auto* p = getParentComponent(); p != nullptr; p = p->getParentComponent())
                    if (auto* host = dynamic_cast<VykStepLockHost*> (p); host != nullptr && host->lockHostMode() == mode)
                    {
                        host->setLockState (n, buttons[(size_t) n].getToggleState());
                        return;
                    }
            };
    }
    setTooltip (tooltip);
    setOpaque (true);
}

Buttonx16Panel::~Buttonx16Panel()
{
    // The attachments are tied to the buttons and go first; then each button lets go of the look
    // before the panel's share of it is released.
    attachments.clear();
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
}

bool Buttonx16Panel::setAttachments (juce::AudioProcessorValueTreeState& apvts, const juce::String& baseId)
{
    // Old bindings go first, so binding again does not leave two attachments on one button. A
    // missing ID leaves its button unbound, but the remaining ones are still bound.
    attachments.clear();
    bool ok = true;
    for (int n = 0; n < 16; ++n)
    {
        const auto id = baseId + juce::String (n + 1);
        if (vykstep::hasParam (apvts, id))
            attachments.add (new vyk::ButtonAttachment (apvts, id, buttons[(size_t) n]));
        else
            ok = false;
    }
    return ok;
}

void Buttonx16Panel::setBaseBoundsList (const juce::RectangleList<int>& list)
{
    if (&list != &baseList)
        baseList = list;
}

void Buttonx16Panel::stepShift (int direction)
{
    // The states are copied first because writing in place would overwrite ones still to be read.
    // With only step 1 on, direction 0 turns on step 16 and direction 1 turns on step 2.
    std::array<int, 16> states;
    for (size_t n = 0; n < 16; ++n)
        states[n] = buttons[n].getToggleState() ? 1 : 0;
    const auto moved = vykstep::rotated (states, direction);
    // The notification also runs onClick, which keeps the host's lock flags in step with a shifted
    // lock row; a button whose state stays the same sends nothing.
    for (size_t n = 0; n < 16; ++n)
        buttons[n].setToggleState (moved[n] != 0, juce::sendNotification);
}

juce::TextButton* Buttonx16Panel::getButtonAtLocation (juce::Point<int> p)
{
    // The gaps between columns belong to no button, so null is a normal result and setHover
    // accepts it.
    for (auto& b : buttons)
        if (b.getBounds().contains (p))
            return &b;
    return nullptr;
}

void Buttonx16Panel::setHover (juce::TextButton* b, bool over)
{
    if (b == nullptr)
        return;
    b->setState (over ? juce::Button::buttonOver : juce::Button::buttonNormal);
    b->repaint();
}

void Buttonx16Panel::mouseEnter (const juce::MouseEvent& e)
{
    currentButton = getButtonAtLocation (e.getPosition());
    setHover (currentButton, true);
}

void Buttonx16Panel::mouseMove (const juce::MouseEvent& e)
{
    setHover (currentButton, false);
    currentButton = getButtonAtLocation (e.getPosition());
    setHover (currentButton, true);
}

void Buttonx16Panel::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return; // a right button edits nothing: it asks for MIDI learn
    currentButton = getButtonAtLocation (e.getPosition());
    if (currentButton == nullptr)
        return;
    currentButton->setToggleState (! currentButton->getToggleState(), juce::sendNotification);
    // The state after the toggle becomes the brush for the following drag: pressing a button that
    // is off turns it on, and dragging then turns others on.
    paintState = currentButton->getToggleState();
}

void Buttonx16Panel::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    // Only the pointer's x counts: y is fixed at mid-height, so the drag goes on painting when the
    // pointer strays above or below the row.
    auto* found = getButtonAtLocation ({ e.getPosition().x, dragLine });
    setHover (currentButton, false);
    if (found != nullptr && found != currentButton)
        found->setToggleState (paintState, juce::sendNotification);
    currentButton = found;
}

void Buttonx16Panel::mouseUp (const juce::MouseEvent&)
{
    // The row forgets the button, so it must not keep its hover face either.
    setHover (currentButton, false);
    currentButton = nullptr;
}

void Buttonx16Panel::mouseExit (const juce::MouseEvent&)
{
    setHover (currentButton, false);
    currentButton = nullptr;
}

void Buttonx16Panel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    rowList = VykStepColumns::rowList (baseList, getHeight());
    dragLine = getHeight() / 2;
}

void Buttonx16Panel::resized()
{
    calcGuiBaseStuff();
    // A missing cell comes back as an empty rectangle, so a row without columns collapses its
    // buttons instead of leaving them at their old bounds.
    for (int n = 0; n < 16; ++n)
        buttons[(size_t) n].setBounds (VykStepColumns::at (rowList, n));
}

void Buttonx16Panel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void Buttonx16Panel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (auto& b : buttons)
    {
        // The colours go on each button because the look object is shared with other rows.
        b.setColour (juce::TextButton::buttonOnColourId, accentColor);
        b.setColour (juce::TextButton::buttonColourId, themeColor (vykcolor::stepButton));
        b.setColour (juce::TextButton::textColourOffId, themeColor (vykcolor::stepButtonTextOff));
        b.setColour (juce::TextButton::textColourOnId, themeColor (vykcolor::stepButtonTextOn));
    }
    repaint();
}

//============================================================================== number-box row
NumbBox16Panel::NumbBox16Panel (const juce::String& name, const juce::String& tooltip)
    : rowName (name)
{
    for (auto& b : boxes)
    {
        // The other methods dereference the boxes without a null check, so all 16 have to exist
        // from here on.
        b = std::make_unique<VykModulatableNumbBox> (name, true, 1);
        addAndMakeVisible (*b);
        b->numbBox.setTooltip (tooltip);
    }
    setOpaque (true);
}

bool NumbBox16Panel::setAttachments (juce::AudioProcessorValueTreeState& apvts, const juce::String& baseId)
{
    bool ok = true;
    for (int n = 0; n < 16; ++n)
    {
        const auto id = baseId + juce::String (n + 1);
        // One slot: only slot 1's IDs exist for these rows.
        ok = vykstep::hasParam (apvts, id) && vykstep::hasParam (apvts, vykparams::sourceId (id, 1))
             && vykstep::hasParam (apvts, vykparams::depthId (id, 1)) && ok;
        // The box is handed its ID whatever the check gave; the check feeds the return value,
        // where one miss keeps ok false through the later steps.
        boxes[(size_t) n]->setAttachments (apvts, id);
    }
    return ok;
}

void NumbBox16Panel::setBaseBoundsList (const juce::RectangleList<int>& list)
{
    if (&list != &baseList)
        baseList = list;
}

void NumbBox16Panel::stepShift (int direction)
{
    std::array<VykModValues, 16> values;
    for (size_t n = 0; n < 16; ++n)
        boxes[n]->getAllVal (values[n]);
    const auto moved = vykstep::rotated (values, direction);
    for (size_t n = 0; n < 16; ++n)
        boxes[n]->setAllVals (moved[n]);
}

void NumbBox16Panel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    rowList = VykStepColumns::rowList (baseList, getHeight());
}

void NumbBox16Panel::resized()
{
    calcGuiBaseStuff();
    for (int n = 0; n < 16; ++n)
        boxes[(size_t) n]->setBounds (VykStepColumns::at (rowList, n));
}

void NumbBox16Panel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void NumbBox16Panel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (auto& b : boxes)
    {
        b->setBgColor (themeColor (vykcolor::rowBackground));
        b->setModknobOutlineColor (themeColor (vykcolor::modCircleOutline));
        b->setNumbBoxOutlineColor (themeColor (vykcolor::rowBackground).darker (0.48f));
        b->setNumbBoxTextColor (themeColor (vykcolor::numberBoxText));
    }
    repaint();
}

//============================================================================== probability row
StepProb16Panel::StepProb16Panel()
{
    const juce::String tip ("Sets the step trigger probability 0~100%");
    for (auto& k : knobs)
    {
        addAndMakeVisible (k);
        k.setName ({});
        k.setLookAndFeel (&look.get());
        k.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        k.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        // Angles run clockwise from the top, so 1.2 pi to 2.8 pi is a 288 degree sweep centred on
        // 2 pi: the middle position points straight up and the 72 degree gap lies at the bottom.
        k.setRotaryParameters (juce::MathConstants<float>::pi * 1.2f, juce::MathConstants<float>::pi * 2.8f, true);
        k.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        k.getProperties().set ("fontsize", 2.5);
        k.setTooltip (tip);
        k.setOpaque (true);
    }
    setTooltip (tip);
    setOpaque (true);
}

StepProb16Panel::~StepProb16Panel()
{
    attachments.clear();
    for (auto& k : knobs)
        k.setLookAndFeel (nullptr);
}

bool StepProb16Panel::setAttachments (juce::AudioProcessorValueTreeState& apvts, const juce::String& baseId)
{
    attachments.clear();
    bool ok = true;
    for (int n = 0; n < 16; ++n)
    {
        const auto id = baseId + juce::String (n + 1);
        if (vykstep::hasParam (apvts, id))
            attachments.add (new vyk::SliderAttachment (apvts, id, knobs[(size_t) n]));
        else
            ok = false;
    }
    return ok;
}

void StepProb16Panel::setBaseBoundsList (const juce::RectangleList<int>& list)
{
    if (&list != &baseList)
        baseList = list;
}

void StepProb16Panel::stepShift (int direction)
{
    std::array<double, 16> values;
    for (size_t n = 0; n < 16; ++n)
        values[n] = knobs[n].getValue();
    const auto moved = vykstep::rotated (values, direction);
    // The synchronous notification lets each knob's listeners run before the next knob is set.
    for (size_t n = 0; n < 16; ++n)
        knobs[n].setValue (moved[n], juce::sendNotificationSync);
}

void StepProb16Panel::setPopupDispState (bool)
{
    if (knobs[0].getCurrentPopupDisplay() != nullptr)
        return;
    auto* editor = findEditor();
    // Until the row sits inside an editor there is no parent for the pop-ups;
    // parentHierarchyChanged tries again at each change above the row.
    if (editor == nullptr)
        return;
    for (auto& k : knobs)
        k.setPopupDisplayEnabled (true, true, editor, 2000);
}

void StepProb16Panel::parentHierarchyChanged()
{
    VykMarquill2_GuiBase::parentHierarchyChanged();
    setPopupDispState (true);
}

void StepProb16Panel::calcGuiBaseStuff()
{
    guiBounds = getLocalBounds();
    guiBoundsF = guiBounds.toDouble();
    rowList = VykStepColumns::rowList (baseList, getHeight());
    // The side margin is 7 percent of the cell width, at least one pixel: a 58-pixel cell gives 4.
    knobInset = juce::jmax (1, (int) (0.07f * (float) VykStepColumns::at (rowList, 0).getWidth()));
}

void StepProb16Panel::resized()
{
    calcGuiBaseStuff();
    for (int n = 0; n < 16; ++n)
    {
        auto r = VykStepColumns::at (rowList, n);
        // The cap at half the width keeps the margin inside a very narrow cell. A 58-pixel cell
        // leaves a 50-pixel knob, while a one-pixel cell gets no margin.
        const int inset = juce::jmin (knobInset, r.getWidth() / 2);
        knobs[(size_t) n].setBounds (r.reduced (inset, 0));
    }
}

void StepProb16Panel::paint (juce::Graphics& g)
{
    g.fillAll (bgColor);
}

void StepProb16Panel::colorMapping()
{
    bgColor = themeColor (vykcolor::rowBackground);
    for (auto& k : knobs)
    {
        k.setColour (juce::Slider::rotarySliderOutlineColourId, themeColor (vykcolor::panelBackground).brighter (0.2f));
        k.setColour (juce::Slider::backgroundColourId, themeColor (vykcolor::panelBackground));
        k.setColour (juce::Slider::trackColourId, accentColor);
        k.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff202020));
    }
    repaint();
}
