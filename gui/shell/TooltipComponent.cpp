#include "gui/shell/TooltipComponent.h"

TooltipComponent::TooltipComponent (const TooltipProvider* p)
    : juce::Label ("tooltip", {}), provider (p)
{
    if (juce::Desktop::getInstance().getMainMouseSource().canHover())
        startTimer (pollIntervalMs);
}

TooltipComponent::~TooltipComponent()
{
    stopTimer();
}

void TooltipComponent::timerCallback()
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    juce::Component* under = source.isMouse() ? source.getComponentUnderMouse() : nullptr;
    const auto tip = getTipFor (under);
    // Only a changed text repaints the bar: an idle editor draws nothing here.
    if (tip != getText())
        setText (tip, juce::dontSendNotification);
}

juce::String TooltipComponent::getTipFor (juce::Component* c)
{
    if (provider != nullptr)
    {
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
