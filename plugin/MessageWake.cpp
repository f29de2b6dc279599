/*
 * Carries a wake-up from any thread to the message thread through an eventfd. signal() writes to
 * the descriptor, the event loop sees it readable and calls drain(), which runs the callback. The
 * state is shared with the loop's lambdas, so it outlives the object until the descriptor is
 * unregistered.
 */
#include "plugin/MessageWake.h"

#if JUCE_LINUX || JUCE_BSD
#include <sys/eventfd.h>
#include <unistd.h>
#endif

MessageWake::MessageWake (std::function<void()> onMessageThread)
{
#if JUCE_LINUX || JUCE_BSD
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr)
        return;
    // Non-blocking, so neither the write in signal() nor the read in drain() can stall its thread.
    const int fd = ::eventfd (0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd < 0)
        return;

    state = std::make_shared<State>();
    state->fd = fd;
    state->callback = std::move (onMessageThread);

    auto registerOnLoop = [s = state]
    {
        juce::LinuxEventLoop::registerFdCallback (s->fd, [s] (int)
                                                  { s->drain(); });
    };
    if (mm->isThisTheMessageThread())
        registerOnLoop();
    else
        juce::MessageManager::callAsync (registerOnLoop);
#else
    juce::ignoreUnused (onMessageThread);
#endif
}

MessageWake::~MessageWake()
{
#if JUCE_LINUX || JUCE_BSD
    if (state == nullptr)
        return;

    {
        // Waits for a callback running on another thread. drain() holds this lock during the
        // callback, so the callback must not destroy its own MessageWake.
        const std::lock_guard<std::mutex> sl (state->callbackLock);
        state->callback = nullptr; // from now on a wake calls nothing
    }

    auto unregisterFromLoop = [s = state]
    {
        // Unregistered before closing, so the loop never watches a number the system may have
        // reused.
        juce::LinuxEventLoop::unregisterFdCallback (s->fd);
        ::close (s->fd);
    };
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    if (mm == nullptr || mm->isThisTheMessageThread())
        unregisterFromLoop();
    else
        juce::MessageManager::callAsync (unregisterFromLoop);
#endif
}

void MessageWake::signal() noexcept
{
#if JUCE_LINUX || JUCE_BSD
    // Just the signal that turns pending from false to true writes; later ones return until
    // drain() clears it.
    if (state == nullptr || state->pending.exchange (true))
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write (state->fd, &one, sizeof (one));
#endif
}

void MessageWake::State::drain()
{
#if JUCE_LINUX || JUCE_BSD
    uint64_t count = 0;
    // Reading resets the counter to 0; otherwise the descriptor stays readable.
    [[maybe_unused]] const auto got = ::read (fd, &count, sizeof (count));
#endif
    // Cleared before the callback: a signal from now on wakes it again.
    pending.store (false);
    const std::lock_guard<std::mutex> sl (callbackLock);
    if (callback)
        callback();
}
