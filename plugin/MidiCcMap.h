#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <atomic>

// The audio thread's side of MIDI learn: which parameter each controller moves, a
// learn request waiting for the next controller, and the latest controller values for
// the message thread to apply. Atomics only: the audio thread never locks or allocates.
class VykMidiCcMap
{
public:
    static constexpr int numControllers = 128;
    // Controllers 120..127 are channel-mode messages (all notes off, reset...): never learned.
    static constexpr int firstModeController = 120;

    VykMidiCcMap();

    // Message thread.
    void setTarget (int controller, int paramIndex); // -1 clears
    int getTarget (int controller) const noexcept;
    void clearTargets();
    void arm() noexcept;
    void disarm() noexcept;
    bool isArmed() const noexcept { return armed.load (std::memory_order_acquire); }

    // Audio thread: looks at the incoming controllers of a block.
    void processIncoming (const juce::MidiBuffer& midi) noexcept;

    // True while a caught controller or controller values wait for the message thread.
    bool hasPending() const noexcept
    {
        return learned.load (std::memory_order_acquire) >= 0 || valuesPending.load (std::memory_order_acquire);
    }

    // Message thread: the controller a learn request caught (and its value), or -1.
    int takeLearned (int& value) noexcept;
    // Message thread: calls f (paramIndex, value 0..127) for each controller moved since
    // the last call, latest value only.
    template <typename Fn>
    void takeValues (Fn&& f)
    {
        if (! valuesPending.exchange (false, std::memory_order_acq_rel))
            return;
        for (int cc = 0; cc < numControllers; ++cc)
        {
            const int v = pending[(size_t) cc].exchange (-1, std::memory_order_acq_rel);
            const int target = targets[(size_t) cc].load (std::memory_order_acquire);
            if (v >= 0 && target >= 0)
                f (target, v);
        }
    }

private:
    std::array<std::atomic<int>, numControllers> targets;
    std::array<std::atomic<int>, numControllers> pending;
    std::atomic<bool> armed { false }, valuesPending { false };
    std::atomic<int> learned { -1 }; // controller * 256 + value
};
