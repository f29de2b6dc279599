#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <atomic>

// The audio thread's side of MIDI learn: which parameter each controller moves, a
// learn request waiting for the next controller, and the latest controller values for
// the message thread to tell the host of. Atomics only: the audio thread reads the
// assignments without locking or allocating, and an assignment changed on the message
// thread acts from the next controller the audio thread looks at.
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
    void arm() noexcept;
    void disarm() noexcept;
    bool isArmed() const noexcept { return armed.load (std::memory_order_acquire); }

    // Audio thread: looks at the incoming controllers of a block. The first one after a
    // learn request is caught for the message thread; each assigned one is handed at once,
    // in the block that carries it, to `apply (paramIndex, value 0..127)`, and its latest
    // value waits for the message thread to tell the host.
    template <typename Apply>
    void processIncoming (const juce::MidiBuffer& midi, Apply&& apply) noexcept
    {
        for (const auto metadata : midi)
        {
            const auto* d = metadata.data;
            if (metadata.numBytes < 3 || (d[0] & 0xf0) != 0xb0)
                continue;
            const int cc = d[1] & 0x7f, value = d[2] & 0x7f;
            if (cc >= firstModeController)
                continue;
            if (catchForLearning (cc, value))
                continue;

            const int target = targets[(size_t) cc].load (std::memory_order_acquire);
            if (target >= 0)
            {
                apply (target, value);
                pending[(size_t) cc].store (target * 256 + value, std::memory_order_release);
                valuesPending.store (true, std::memory_order_release);
            }
        }
    }

    // True while a caught controller or controller values wait for the message thread.
    bool hasPending() const noexcept
    {
        return learned.load (std::memory_order_acquire) >= 0 || valuesPending.load (std::memory_order_acquire);
    }

    // Message thread: the controller a learn request caught (and its value), or -1.
    int takeLearned (int& value) noexcept;
    // Message thread: calls f (paramIndex, value 0..127) for each controller moved since
    // the last call, latest value only (to tell the host: the audio side applied them).
    template <typename Fn>
    void takeValues (Fn&& f)
    {
        if (! valuesPending.exchange (false, std::memory_order_acq_rel))
            return;
        for (int cc = 0; cc < numControllers; ++cc)
        {
            const int v = pending[(size_t) cc].exchange (-1, std::memory_order_acq_rel);
            if (v >= 0)
                f (v >> 8, v & 0xff);
        }
    }

private:
    // A learn request waits: takes `cc` for it.
    bool catchForLearning (int cc, int value) noexcept;

    std::array<std::atomic<int>, numControllers> targets;
    std::array<std::atomic<int>, numControllers> pending; // parameter index * 256 + value, or -1
    std::atomic<bool> armed { false }, valuesPending { false };
    std::atomic<int> learned { -1 }; // controller * 256 + value
};
