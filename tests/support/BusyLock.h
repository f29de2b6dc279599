#pragma once

#include <juce_core/juce_core.h>
#include <thread>

namespace vyktest
{
// Holds a lock on another thread for its lifetime, as a message thread in the middle of
// a hand-over does; the lock is held once the constructor returns.
class BusyLock
{
public:
    explicit BusyLock (juce::CriticalSection& cs)
        : thread ([this, &cs]
                  {
              const juce::ScopedLock sl (cs);
              held.signal();
              release.wait (-1); })
    {
        held.wait (-1);
    }
    ~BusyLock()
    {
        release.signal();
        thread.join();
    }

private:
    juce::WaitableEvent held, release;
    std::thread thread;
};
} // namespace vyktest
