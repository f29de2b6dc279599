/*
 * Implements the step editor as three stacked rows, velocity bars, on/off buttons and shift boxes,
 * inside a container that passes setup, state and layout on to them. The rows share one column
 * list, so the three controls of a step line up. Each row binds its controls to per-step
 * parameters and can also load them from a tree. The bars and buttons don't receive the mouse
 * themselves: their rows find the control under the pointer and drive it, which lets one stroke
 * edit several steps. The column list has to be set before the container is resized, since the
 * rows place their controls from it.
 */
#include "gui/midifx/NoteEchoStepCtrls.h"
#include "core/ParamText.h"
#include "core/UnitParams.h"

namespace
{
bool readDouble (const juce::ValueTree& tree, const juce::String& id, double& v)
{
    // On false v is left untouched, so callers test the result before using it. Text that is not a
    // number reads as 0, and NaN or infinity is replaced by 0 before it can reach a control.
    if (! tree.hasProperty (id))
        return false;
    v = tree.getProperty (id).toString().getDoubleValue();
    if (! std::isfinite (v))
        v = 0.0;
    return true;
}

// Control k of a row: the x of column k (0 without one), the first column's width.
juce::Rectangle<int> columnBounds (const juce::RectangleList<int>& columns, int k, int height)
{
    // The panel supplies eight equal columns or none, so the controls get either a column each or
    // a width of 0, which leaves nothing to paint or hit.
    const int x = k < columns.getNumRectangles() ? columns.getRectangle (k).getX() : 0;
    const int w = columns.getNumRectangles() > 0 ? columns.getRectangle (0).getWidth() : 0;
    return { x, 0, w, height };
}
} // namespace

//============================================================================== velocity bars
NoteEcho_MsliderPanel::NoteEcho_MsliderPanel()
{
    for (int i = 0; i < 8; ++i)
    {
        auto& s = bars[(size_t) i];
        addAndMakeVisible (s);
        s.setName (juce::String (i + 1));
        s.setLookAndFeel (&look.get());
        s.setOpaque (true);
        s.setSliderStyle (juce::Slider::LinearBarVertical);
        s.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        // The mouse passes through to the row, which calls the bars' handlers by hand. If a bar
        // took the mouse itself, JUCE would keep sending the drag to the bar where it began, and a
        // stroke could not cross several steps.
        s.setInterceptsMouseClicks (false, false);
        s.setColour (juce::Slider::backgroundColourId, fixedColor (vykcolor::fxStepBackground));
        s.setColour (juce::Slider::trackColourId, fixedColor (vykcolor::fxPanelBackground).brighter (0.9f));
        s.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
        s.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colour (0x00000000));
        s.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0x00000000));
    }
}

NoteEcho_MsliderPanel::~NoteEcho_MsliderPanel()
{
    attachments.clear();
    for (auto& s : bars)
        s.setLookAndFeel (nullptr);
}

void NoteEcho_MsliderPanel::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    attachments.clear();
    for (int i = 0; i < 8; ++i)
    {
        // Step ids count from 1 and array slots from 0, so bars[0] is bound to step 1.
        const auto id = vykparams::stepId (vykparams::rowOf<vykparams::NoteEcho> (vykparams::NoteEcho::stepVel), i + 1);
        if (state.getParameter (id) != nullptr)
            attachments.push_back (std::make_unique<vyk::SliderAttachment> (state, id, bars[(size_t) i]));
    }
}

// A step absent from the tree keeps its value. Columns outside the repeat count are loaded too,
// because setValue() does not look at the enabled flag.
void NoteEcho_MsliderPanel::loadStateFromVt (const juce::ValueTree& tree)
{
    double v = 0.0;
    for (int i = 0; i < 8; ++i)
        if (readDouble (tree, vykparams::stepId (vykparams::rowOf<vykparams::NoteEcho> (vykparams::NoteEcho::stepVel), i + 1), v))
            bars[(size_t) i].setValue (v, juce::sendNotificationSync);
}

// Only bounds are tested, so the result may be a disabled bar. It is null in the 1-pixel gaps
// between columns, which callers must allow for.
juce::Slider* NoteEcho_MsliderPanel::getSliderAtLocation (juce::Point<int> p)
{
    for (auto& s : bars)
        if (s.getBounds().contains (p))
            return &s;
    return nullptr;
}

void NoteEcho_MsliderPanel::calcGuiBaseStuff()
{
    for (int k = 0; k < 8; ++k)
        bars[(size_t) k].setBounds (columnBounds (columns, k, getHeight()));
    const int n = columns.getNumRectangles();
    // The limits lie one pixel inside the outer columns, as Rectangle::contains() excludes the
    // right edge: columns from 4 to 395 give 5 and 394. Without columns the pair is 1 and -1, an
    // inverted range that tells mouseDrag() not to clamp.
    dragLeft = n > 0 ? columns.getRectangle (0).getX() + 1 : 1;
    dragRight = n > 0 ? columns.getRectangle (n - 1).getRight() - 1 : -1;
}

void NoteEcho_MsliderPanel::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxStepBackground));
}

void NoteEcho_MsliderPanel::mouseEnter (const juce::MouseEvent& e)
{
    if (auto* s = getSliderAtLocation (e.getPosition()))
        s->mouseEnter (e.getEventRelativeTo (s));
}

void NoteEcho_MsliderPanel::mouseExit (const juce::MouseEvent& e)
{
    if (current != nullptr)
        current->mouseUp (e.getEventRelativeTo (current));
    current = nullptr;
    // The row does not record which bars it has sent a mouseEnter, so all of them are told that
    // the pointer has left.
    for (auto& s : bars)
    {
        s.mouseUp (e.getEventRelativeTo (&s));
        s.mouseExit (e.getEventRelativeTo (&s));
    }
}

void NoteEcho_MsliderPanel::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return; // a right button edits nothing: it asks for MIDI learn
    // A bar left over from an earlier press gets its mouseUp first, so that a slider drag once
    // begun is also ended.
    if (current != nullptr)
        current->mouseUp (e.getEventRelativeTo (current));
    current = getSliderAtLocation (e.getPosition());
    if (current != nullptr)
        current->mouseDown (e.getEventRelativeTo (current));
}

// Each event ends the press on the previous bar and starts a new one on the bar at the pointer's
// x, so a stroke draws a curve over the bars it meets. The forwarded event keeps the pointer's
// real height, which sets the value.
void NoteEcho_MsliderPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    if (current != nullptr)
        current->mouseUp (e.getEventRelativeTo (current));
    // Clamping x keeps the outer bar in hand when the pointer runs past either end. Taking y from
    // the middle of the bars does the same when it strays above or below the row.
    const int x = dragRight >= dragLeft ? juce::jlimit (dragLeft, dragRight, e.getPosition().x) : e.getPosition().x;
    const juce::Point<int> hit (x, bars[0].getY() + bars[0].getHeight() / 2);
    current = getSliderAtLocation (hit);
    if (current != nullptr)
        current->mouseDown (e.getEventRelativeTo (current));
}

void NoteEcho_MsliderPanel::mouseUp (const juce::MouseEvent& e)
{
    if (current != nullptr)
        current->mouseUp (e.getEventRelativeTo (current));
    current = nullptr;
}

void NoteEcho_MsliderPanel::mouseDoubleClick (const juce::MouseEvent& e)
{
    current = getSliderAtLocation (e.getPosition());
    if (current != nullptr)
    {
        current->mouseDoubleClick (e.getEventRelativeTo (current));
        // JUCE reports a double click after the second mouseDown, so the bar has a drag open that
        // this ends.
        current->mouseUp (e.getEventRelativeTo (current));
    }
}

//============================================================================== on/off buttons
NoteEcho_Buttonx16::NoteEcho_Buttonx16()
{
    for (int i = 0; i < 8; ++i)
    {
        auto& b = buttons[(size_t) i];
        addAndMakeVisible (b);
        b.setButtonText (juce::String (i + 1));
        b.setLookAndFeel (&look.get());
        b.setOpaque (true);
        // As with the bars, the row handles the mouse for its buttons, so it also has to set their
        // hover state by hand.
        b.setInterceptsMouseClicks (false, false);
        b.setClickingTogglesState (true);
        b.setTooltip ("Step On/Off: ");
        b.setColour (juce::TextButton::buttonColourId, fixedColor (vykcolor::fxStepButton));
        b.setColour (juce::TextButton::buttonOnColourId, fixedColor (vykcolor::fxStepButtonOn));
        b.setColour (juce::TextButton::textColourOffId, fixedColor (vykcolor::fxStepButtonOn).darker (0.3f));
        b.setColour (juce::TextButton::textColourOnId, fixedColor (vykcolor::fxStepButtonOn));
    }
}

NoteEcho_Buttonx16::~NoteEcho_Buttonx16()
{
    attachments.clear();
    for (auto& b : buttons)
        b.setLookAndFeel (nullptr);
}

void NoteEcho_Buttonx16::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    attachments.clear();
    for (int i = 0; i < 8; ++i)
    {
        const auto id = vykparams::stepId (vykparams::rowOf<vykparams::NoteEcho> (vykparams::NoteEcho::stepOn), i + 1);
        if (state.getParameter (id) != nullptr)
            attachments.push_back (std::make_unique<vyk::ButtonAttachment> (state, id, buttons[(size_t) i]));
    }
}

void NoteEcho_Buttonx16::loadStateFromVt (const juce::ValueTree& tree)
{
    double v = 0.0;
    for (int i = 0; i < 8; ++i)
        if (readDouble (tree, vykparams::stepId (vykparams::rowOf<vykparams::NoteEcho> (vykparams::NoteEcho::stepOn), i + 1), v))
            buttons[(size_t) i].setToggleState (v > 0.5, juce::sendNotificationSync);
}

juce::TextButton* NoteEcho_Buttonx16::getButtonAtLocation (juce::Point<int> p)
{
    for (auto& b : buttons)
        if (b.getBounds().contains (p))
            return &b;
    return nullptr;
}

void NoteEcho_Buttonx16::calcGuiBaseStuff()
{
    for (int k = 0; k < 8; ++k)
        buttons[(size_t) k].setBounds (columnBounds (columns, k, getHeight()));
}

void NoteEcho_Buttonx16::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxStepBackground));
}

void NoteEcho_Buttonx16::mouseEnter (const juce::MouseEvent& e)
{
    current = getButtonAtLocation (e.getPosition());
    if (current != nullptr)
    {
        current->setState (juce::Button::buttonOver);
        current->repaint();
    }
}

void NoteEcho_Buttonx16::mouseMove (const juce::MouseEvent& e)
{
    if (current != nullptr)
        current->setState (juce::Button::buttonNormal);
    current = getButtonAtLocation (e.getPosition());
    if (current != nullptr)
        current->setState (juce::Button::buttonOver);
}

void NoteEcho_Buttonx16::mouseExit (const juce::MouseEvent&)
{
    if (current != nullptr)
        current->setState (juce::Button::buttonNormal);
    current = nullptr;
}

void NoteEcho_Buttonx16::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return; // a right button edits nothing: it asks for MIDI learn
    current = getButtonAtLocation (e.getPosition());
    // Buttons outside the repeat count ignore the press. The state reached here becomes
    // paintState: pressing step 3 while it is on turns it off, and dragging on over 4 to 6 turns
    // those off too, whatever they were.
    if (current != nullptr && current->isEnabled())
    {
        current->setToggleState (! current->getToggleState(), juce::sendNotificationSync);
        paintState = current->getToggleState();
    }
}

void NoteEcho_Buttonx16::mouseDrag (const juce::MouseEvent& e)
{
    if (e.mods.isPopupMenu())
        return;
    // Only x follows the pointer; y comes from dragHitLine, so straying up or down does not change
    // which button is hit.
    auto* hit = getButtonAtLocation ({ e.getPosition().x, dragHitLine });
    if (current != nullptr)
        current->setState (juce::Button::buttonNormal);
    // Comparing with current keeps a button from being set again on each event while the pointer
    // stays on it.
    if (hit != nullptr && hit != current && hit->isEnabled())
        hit->setToggleState (paintState, juce::sendNotificationSync);
    current = hit;
}

void NoteEcho_Buttonx16::mouseUp (const juce::MouseEvent&)
{
    current = nullptr;
}

//============================================================================== shift boxes
juce::String NoteEcho_StepShiftPanel::shiftText (double v)
{
    return vykparamtext::echoShift (std::isfinite (v) ? (float) v : 0.0f);
}

NoteEcho_StepShiftPanel::NoteEcho_StepShiftPanel()
{
    for (int i = 0; i < 8; ++i)
    {
        auto& s = boxes[(size_t) i];
        addAndMakeVisible (s);
        s.setName (juce::String (i + 1));
        s.setLookAndFeel (&look.get());
        s.setOpaque (true);
        s.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        s.setTextBoxStyle (juce::Slider::NoTextBox, true, 20, 20);
        s.setRotaryParameters (4.08407f, 8.482301f, true);
        s.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        // Unlike the bars and buttons, the boxes take the mouse directly, so a drag stays with one
        // step. A double click returns it to no shift.
        s.setDoubleClickReturnValue (true, 0.0);
        s.setColour (juce::Slider::backgroundColourId, fixedColor (vykcolor::fxStepBackground));
        s.setColour (juce::Slider::rotarySliderOutlineColourId, fixedColor (vykcolor::fxStepButtonOn));
        s.setColour (juce::Slider::textBoxTextColourId, fixedColor (vykcolor::fxStepButtonOn));
        s.textFromValueFunction = [] (double v)
        { return shiftText (v); };
    }
}

NoteEcho_StepShiftPanel::~NoteEcho_StepShiftPanel()
{
    attachments.clear();
    for (auto& s : boxes)
        s.setLookAndFeel (nullptr);
}

void NoteEcho_StepShiftPanel::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    attachments.clear();
    for (int i = 0; i < 8; ++i)
    {
        const auto id = vykparams::stepId (vykparams::rowOf<vykparams::NoteEcho> (vykparams::NoteEcho::stepShift), i + 1);
        if (state.getParameter (id) != nullptr)
            attachments.push_back (std::make_unique<vyk::SliderAttachment> (state, id, boxes[(size_t) i]));
        // Bound, a box shows its parameter's own text (the signed percentage the host shows).
        boxes[(size_t) i].updateText();
    }
}

void NoteEcho_StepShiftPanel::loadStateFromVt (const juce::ValueTree& tree)
{
    double v = 0.0;
    for (int i = 0; i < 8; ++i)
        if (readDouble (tree, vykparams::stepId (vykparams::rowOf<vykparams::NoteEcho> (vykparams::NoteEcho::stepShift), i + 1), v))
            boxes[(size_t) i].setValue (v, juce::sendNotificationSync);
}

void NoteEcho_StepShiftPanel::calcGuiBaseStuff()
{
    for (int k = 0; k < 8; ++k)
        boxes[(size_t) k].setBounds (columnBounds (columns, k, getHeight()));
}

void NoteEcho_StepShiftPanel::paint (juce::Graphics& g)
{
    g.fillAll (fixedColor (vykcolor::fxStepBackground));
}

//============================================================================== container
NoteEcho_StepCtrlPanel::NoteEcho_StepCtrlPanel()
{
    addAndMakeVisible (velocityRow);
    addAndMakeVisible (onOffRow);
    addAndMakeVisible (shiftRow);
    setOpaque (true);
}

// All eight steps are reset, disabled ones included, so raising the repeat count later brings in
// steps at their defaults.
void NoteEcho_StepCtrlPanel::initialize()
{
    for (auto& s : velocityRow.bars)
        s.setValue (1.0, juce::sendNotificationSync);
    for (auto& b : onOffRow.buttons)
        b.setToggleState (true, juce::sendNotificationSync);
    for (auto& s : shiftRow.boxes)
        s.setValue (0.0, juce::sendNotificationSync);
}

// Only the enabled flags change, so a step keeps its values while it is outside the count. n = 4
// enables slots 0 to 3; 0 or less disables all of them, 8 or more enables all.
void NoteEcho_StepCtrlPanel::setStepSize (int n)
{
    for (int i = 0; i < 8; ++i)
    {
        const bool on = n >= i + 1;
        velocityRow.bars[(size_t) i].setEnabled (on);
        onOffRow.buttons[(size_t) i].setEnabled (on);
        shiftRow.boxes[(size_t) i].setEnabled (on);
    }
}

// This only stores the list. The controls move when resized() next runs, so a caller sets the list
// before the bounds.
void NoteEcho_StepCtrlPanel::setBaseBoundsList (const juce::RectangleList<int>& list)
{
    velocityRow.columns = list;
    onOffRow.columns = list;
    shiftRow.columns = list;
}

void NoteEcho_StepCtrlPanel::setAttachments (juce::AudioProcessorValueTreeState& state)
{
    velocityRow.setAttachments (state);
    onOffRow.setAttachments (state);
    shiftRow.setAttachments (state);
}

void NoteEcho_StepCtrlPanel::loadStateFromVt (const juce::ValueTree& tree)
{
    velocityRow.loadStateFromVt (tree);
    onOffRow.loadStateFromVt (tree);
    shiftRow.loadStateFromVt (tree);
}

void NoteEcho_StepCtrlPanel::paint (juce::Graphics& g)
{
    // The container is opaque, so the fill must cover it entirely; the rounded frame then leaves
    // its corners and the strip below it in the panel colour.
    g.fillAll (fixedColor (vykcolor::fxPanelBackground));
    g.setColour (fixedColor (vykcolor::fxStepBackground));
    g.fillRoundedRectangle (frame.toFloat(), 1.0f);
}

void NoteEcho_StepCtrlPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    // Heights are cut from the top, each share taken from what is left. With w = 400 and h = 124:
    // h2 = 122, iw = 396, ih = 118 and a = 69, so the bars span y 2 to 71. Then rest1 = 49, b = 19
    // and c = 6 put the buttons at 77 to 90, and rest2 = 30, d = 5 and rest3 = 25 put the boxes at
    // 95 to 118. The clamps keep a tiny panel from giving negative sizes.
    const int h2 = juce::jmin (h, (int) (0.99f * (float) h));
    frame = { 0.0, 0.0, (double) w, (double) h2 };
    const int iw = juce::roundToInt (juce::jmax (w - 4, 0)), ih = juce::roundToInt (juce::jmax (h2 - 4, 0));
    const int a = juce::jmin (ih, (int) (0.59f * (float) ih));
    velocityRow.setBounds (2, 2, iw, a);
    const int rest1 = ih - a;
    const int b = juce::jmin (rest1, (int) (0.4f * (float) rest1));
    const int c = juce::jmin (b, (int) (0.33f * (float) b));
    onOffRow.setBounds (2, 2 + a + c, iw, b - c);
    const int rest2 = rest1 - b;
    const int d = juce::jmin (rest2, (int) (0.19f * (float) rest2));
    const int rest3 = rest2 - d;
    shiftRow.setBounds (2, 2 + a + b + d, iw, juce::jmax (rest3 - (int) (0.1f * (float) rest3), 0));
    // The rows lay out their columns at their own resize; a new column list with the
    // same row size needs a nudge.
    velocityRow.calcGuiBaseStuff();
    onOffRow.calcGuiBaseStuff();
    shiftRow.calcGuiBaseStuff();
}
