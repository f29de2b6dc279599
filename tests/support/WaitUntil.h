#pragma once

#include <juce_events/juce_events.h>

namespace vyktest
{
// Runs the message loop (timers, async updates) until `condition` holds, for at most
// `timeoutMs`. Returns whether it holds. Use it instead of a fixed wait: it returns as
// soon as the work is done, and the bound is generous enough for a loaded machine.
template <typename Condition>
bool waitUntil (Condition&& condition, int timeoutMs = 5000)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return condition();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
    return true;
}
} // namespace vyktest
