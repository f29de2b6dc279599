#include "plugin/MidiCcMap.h"

VykMidiCcMap::VykMidiCcMap()
{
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

void VykMidiCcMap::clearTargets()
{
    for (auto& t : targets)
        t.store (-1, std::memory_order_release);
}

void VykMidiCcMap::arm() noexcept
{
    learned.store (-1, std::memory_order_release);
    armed.store (true, std::memory_order_release);
}

void VykMidiCcMap::disarm() noexcept
{
    armed.store (false, std::memory_order_release);
}

void VykMidiCcMap::processIncoming (const juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
    {
        const auto* d = metadata.data;
        if (metadata.numBytes < 3 || (d[0] & 0xf0) != 0xb0)
            continue;
        const int cc = d[1] & 0x7f, value = d[2] & 0x7f;
        if (cc >= firstModeController)
            continue;

        // The first controller after a learn request is the one learned.
        bool expected = true;
        if (armed.load (std::memory_order_acquire)
            && armed.compare_exchange_strong (expected, false, std::memory_order_acq_rel))
        {
            learned.store (cc * 256 + value, std::memory_order_release);
            continue;
        }

        if (targets[(size_t) cc].load (std::memory_order_relaxed) >= 0)
        {
            pending[(size_t) cc].store (value, std::memory_order_release);
            valuesPending.store (true, std::memory_order_release);
        }
    }
}

int VykMidiCcMap::takeLearned (int& value) noexcept
{
    const int v = learned.exchange (-1, std::memory_order_acq_rel);
    if (v < 0)
        return -1;
    value = v & 0xff;
    return v >> 8;
}
