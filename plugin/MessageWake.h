#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

// Wakes the message thread from any thread, the audio thread included, without a lock
// or an allocation: the waking side writes to an event descriptor that the message
// thread's event loop watches, and the callback runs there. Lets timers stay stopped
// while there is nothing to hand over.
//
// Where the event loop cannot watch a descriptor (other platforms, no message manager),
// isAvailable() is false and the owner has to poll instead.
class MessageWake
{
public:
    explicit MessageWake (std::function<void()> onMessageThread);
    ~MessageWake();

    bool isAvailable() const noexcept { return state != nullptr; }

    // Any thread. Several signals before the callback runs wake it once.
    void signal() noexcept;

private:
    // Shared with the event loop's callback, which may run until the descriptor is
    // unregistered on the message thread (registering from another thread would wait
    // for the loop's lock, which a sleeping loop holds).
    struct State
    {
        int fd = -1;
        std::atomic<bool> pending { false };
        std::mutex callbackLock; // message thread and the destroying thread only
        std::function<void()> callback;
        void drain();
    };

    std::shared_ptr<State> state;

    JUCE_DECLARE_NON_COPYABLE (MessageWake)
};
