#include "gui/shell/MidiLearnClickHook.h"

namespace
{
// How long the mark's timer waits for a learn request after a right-click (the pop-up
// may stay open that long), in ticks.
constexpr int maxIdleTicks = 60000 / VykMidiLearnClickHook::markPollMs;
const juce::Colour markColour (0xffff9a2e);

bool namesParameter (const juce::Component& c)
{
    return vyk::boundParameterId (&c).isNotEmpty();
}

// The deepest bound component under `point` (in `c`'s coordinates) among c's children.
juce::Component* boundChildAt (juce::Component& c, juce::Point<int> point)
{
    for (int i = c.getNumChildComponents(); --i >= 0;)
    {
        auto* child = c.getChildComponent (i);
        if (child == nullptr || ! child->isVisible() || ! child->getBounds().contains (point))
            continue;
        if (auto* deeper = boundChildAt (*child, point - child->getPosition()))
            return deeper;
        if (child->getProperties().contains (vyk::parameterIdProperty))
            return child;
    }
    return nullptr;
}
} // namespace

VykMidiLearnClickHook::LearnMark::LearnMark()
{
    setInterceptsMouseClicks (false, false);
    // The floating modulation window and the MIDI map window stay on top of the editor's
    // other children: the mark must show over the controls in them too.
    setAlwaysOnTop (true);
}

void VykMidiLearnClickHook::LearnMark::paint (juce::Graphics& g)
{
    const auto r = getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (markColour.withAlpha (0.18f));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (markColour);
    g.drawRoundedRectangle (r, 3.0f, 2.0f);
}

VykMidiLearnClickHook::VykMidiLearnClickHook (juce::Component& w, VykMidiLearnHandler& h) : window (&w), handler (h)
{
    w.addMouseListener (this, true);
    w.addChildComponent (mark);
}

VykMidiLearnClickHook::~VykMidiLearnClickHook()
{
    stopTimer();
    if (auto* w = window.getComponent())
    {
        w->removeMouseListener (this);
        w->removeChildComponent (&mark);
    }
}

juce::Component* VykMidiLearnClickHook::findTarget (const juce::MouseEvent& event)
{
    auto* clicked = event.eventComponent;
    if (clicked == nullptr || clicked->getProperties().contains (vyk::parameterIdProperty)
        || clicked->getProperties().contains (vyk::ownRightClickProperty))
        return clicked;
    // A part of a bound control (a combo box's text, a row's button) stands for the
    // control: the pop-up is the control's, which screen readers then read too.
    if (namesParameter (*clicked))
        return clicked->getParentComponent();
    if (auto* bound = boundChildAt (*clicked, event.getPosition()))
        return bound;
    return clicked;
}

void VykMidiLearnClickHook::mouseMove (const juce::MouseEvent& event)
{
    auto* target = event.eventComponent != nullptr ? findTarget (event) : nullptr;
    auto* slider = dynamic_cast<juce::Slider*> (target);
    hovered = slider;
    if (slider == nullptr)
        return;
    if (slider->isTwoValue() || slider->isThreeValue())
    {
        hoveredMin = slider->getMinValue();
        hoveredMax = slider->getMaxValue();
    }
    else
        hoveredValue = slider->getValue();
}

void VykMidiLearnClickHook::mouseDrag (const juce::MouseEvent&)
{
    // A button follows the pointer while a mouse button is down; a right one never
    // presses it, so it goes back up at once.
    if (auto* b = rightPressed.getComponent(); b != nullptr && b->getState() == juce::Button::buttonDown)
        b->setState (juce::Button::buttonNormal);
}

void VykMidiLearnClickHook::mouseUp (const juce::MouseEvent& event)
{
    mouseDrag (event);
    rightPressed = nullptr;
}

void VykMidiLearnClickHook::mouseDown (const juce::MouseEvent& event)
{
    rightPressed = nullptr;
    if (! event.mods.isPopupMenu() || event.eventComponent == nullptr)
        return;

    // A right button presses no button, learnable or not: the one under it goes back up
    // before the release could click it. (A button that acts on a right press itself,
    // such as "R", does so in its own mouseDown.)
    for (auto* c = event.eventComponent; c != nullptr && c != window.getComponent(); c = c->getParentComponent())
        if (auto* b = dynamic_cast<juce::Button*> (c))
        {
            rightPressed = b;
            mouseDrag (event);
            break;
        }

    auto* target = findTarget (event);
    const auto inTarget = event.getEventRelativeTo (target);
    const auto learnId = handler.findLearnableId (target, inTarget.getPosition());
    const bool learnable = learnId.isNotEmpty();

    // The right-click opens the learn pop-up only: a bar it moved goes back, and a
    // slider's own pop-up menu makes way for it.
    if (learnable)
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (target))
        {
            // Any menu open now is the one the slider itself just opened.
            const bool ownMenu = juce::PopupMenu::dismissAllActiveMenus();
            if (! ownMenu && slider == hovered.getComponent())
            {
                if (slider->isTwoValue() || slider->isThreeValue())
                {
                    if (slider->getMinValue() != hoveredMin || slider->getMaxValue() != hoveredMax)
                        slider->setMinAndMaxValues (hoveredMin, hoveredMax, juce::sendNotificationSync);
                }
                else if (slider->getValue() != hoveredValue)
                    slider->setValue (hoveredValue, juce::sendNotificationSync);
            }
        }
    }

    handler.handleRightClick (inTarget, target->getLocalBounds());
    if (! learnable)
        return;
    learnControl = target;
    learnControlId = learnId;
    idleTicks = 0;
    startTimer (markPollMs);
}

void VykMidiLearnClickHook::timerCallback()
{
    auto* w = window.getComponent();
    auto* control = learnControl.getComponent();
    const bool waiting = handler.isLearning && w != nullptr && control != nullptr && control->isShowing()
                         && handler.learnTargetId == learnControlId;
    if (waiting)
    {
        idleTicks = 0;
        const auto area = w->getLocalArea (control, control->getLocalBounds()).expanded (3);
        if (mark.getBounds() != area)
            mark.setBounds (area);
        showMark (true);
        return;
    }
    showMark (false);
    if (handler.isLearning)
        return;
    if (++idleTicks > maxIdleTicks)
        stopTimer();
}

void VykMidiLearnClickHook::showMark (bool shouldShow)
{
    if (mark.isVisible() == shouldShow)
        return;
    mark.setVisible (shouldShow);
    if (shouldShow)
        mark.toFront (false);
    if (onLearnStateChange)
        onLearnStateChange();
}

juce::String VykMidiLearnClickHook::getTooltip (juce::Component* c) const
{
    if (handler.isLearning && mark.isVisible())
        return "Midi Learn: waiting for a MIDI controller";
    if (c == nullptr)
        return {};
    const int cc = handler.getAssignedController (handler.findLearnableId (c));
    if (cc < 0)
        return {};
    juce::String own;
    for (auto* t = c; t != nullptr && own.isEmpty() && t != window.getComponent(); t = t->getParentComponent())
        if (auto* client = dynamic_cast<juce::TooltipClient*> (t))
            own = client->getTooltip();
    const auto controller = "MIDI CC " + juce::String (cc);
    return own.isEmpty() ? controller : own + "  [" + controller + "]";
}
