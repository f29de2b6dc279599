/*
 * Mouse events in the bar's window keep a poll timer running. Each tick looks up the tip under the
 * pointer, updates the label and counts towards stopping the timer. When the bar's parent
 * hierarchy changes, the listener moves to the new window, which also counts as activity.
 */
#include "gui/shell/TooltipComponent.h"

TooltipComponent::TooltipComponent (const TooltipProvider* p)
    : juce::Label ("tooltip", {}), provider (p)
{
    pointerActivity();
}

TooltipComponent::~TooltipComponent()
{
    // The window can outlive the bar, so it must let go of the watcher first.
    watchWindow (nullptr);
    stopTimer();
}

void TooltipComponent::pointerActivity()
{
    restingTicks = 0;
    if (! isTimerRunning() && juce::Desktop::getInstance().getMainMouseSource().canHover())
        startTimer (pollIntervalMs);
}

void TooltipComponent::watchWindow (juce::Component* window)
{
    if (window == watchedWindow.getComponent())
        return;
    if (auto* old = watchedWindow.getComponent())
        old->removeMouseListener (&watcher);
    watchedWindow = window;
    if (window != nullptr)
        window->addMouseListener (&watcher, true);
}

void TooltipComponent::parentHierarchyChanged()
{
    juce::Label::parentHierarchyChanged();
    auto* top = getTopLevelComponent();
    // A bar without a parent is its own top level and then watches nothing.
    watchWindow (top != this ? top : nullptr);
    pointerActivity();
}

void TooltipComponent::timerCallback()
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    juce::Component* under = source.isMouse() ? source.getComponentUnderMouse() : nullptr;
    const auto tip = getTipFor (under);
    // Only a changed text repaints the bar: an idle editor draws nothing here.
    const bool changed = tip != getText();
    if (changed)
        setText (tip, juce::dontSendNotification);

    // Nothing can change under a pointer that rests: sleep until the next mouse event.
    const auto pointer = source.getScreenPosition();
    // Eight unchanged ticks in a row, 8 x 123 = 984 ms, end the poll; one change starts the count
    // again.
    restingTicks = (changed || pointer != lastPointer) ? 0 : restingTicks + 1;
    lastPointer = pointer;
    if (restingTicks >= restingTicksBeforeStop)
        stopTimer();
}

juce::String TooltipComponent::getTipFor (juce::Component* c)
{
    if (provider != nullptr)
    {
        // Asked even when c is null or blocked by a modal component.
        const auto text = provider->getTooltip (c);
        if (text.isNotEmpty())
            return text;
    }
    if (c == nullptr || c->isCurrentlyBlockedByAnotherModalComponent())
        return {};
    if (auto* client = dynamic_cast<juce::TooltipClient*> (c))
        return client->getTooltip();
    return {};
}
