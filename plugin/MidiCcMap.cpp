/*
 * Holds the controller assignments and passes a learned controller between threads through
 * atomics. arm() opens a request, catchForLearning() closes it with the first controller, and
 * takeLearned() collects the result once.
 */
#include "plugin/MidiCcMap.h"

VykMidiCcMap::VykMidiCcMap()
{
    // -1 marks no assignment, since 0 is a valid parameter index.
    for (auto& t : targets)
        t.store (-1);
    for (auto& p : pending)
        p.store (-1);
}

void VykMidiCcMap::setTarget (int controller, int paramIndex)
{
    if (juce::isPositiveAndBelow (controller, numControllers))
        targets[(size_t) controller].store (paramIndex >= 0 ? paramIndex : -1, std::memory_order_release);
}

int VykMidiCcMap::getTarget (int controller) const noexcept
{
    return juce::isPositiveAndBelow (controller, numControllers) ? targets[(size_t) controller].load() : -1;
}

void VykMidiCcMap::arm() noexcept
{
    // Cleared before arming, so an earlier catch is not taken for this request's.
    learned.store (-1, std::memory_order_release);
    armed.store (true, std::memory_order_release);
}

void VykMidiCcMap::disarm() noexcept
{
    armed.store (false, std::memory_order_release);
}

bool VykMidiCcMap::catchForLearning (int cc, int value) noexcept
{
    bool expected = true;
    if (! armed.load (std::memory_order_acquire)
        || ! armed.compare_exchange_strong (expected, false, std::memory_order_acq_rel))
        return false;
    // Both numbers travel in one atomic: controller 7 at value 100 gives 1892, which takeLearned()
    // splits into 1892 >> 8 = 7 and 1892 & 0xff = 100.
    learned.store (cc * 256 + value, std::memory_order_release);
    return true;
}

int VykMidiCcMap::takeLearned (int& value) noexcept
{
    const int v = learned.exchange (-1, std::memory_order_acq_rel);
    if (v < 0)
        return -1;
    value = v & 0xff;
    return v >> 8;
}
