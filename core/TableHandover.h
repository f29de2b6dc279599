#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

namespace vykdata
{
// A table that crosses between the message thread and the audio thread: one shared
// copy under a lock, and a mark that says a new one waits. The side that may wait
// (the message thread) locks; the audio side only tries the lock and, when it is busy,
// keeps what it has for one more block. The functions given to the audio-side calls
// run under the lock and must neither allocate nor wait (copy into reserved storage,
// or swap).
template <typename Table>
class TableHandover
{
public:
    TableHandover() = default;
    explicit TableHandover (Table initial, bool markedNew = false) : table (std::move (initial)), fresh (markedNew) {}

    //==============================================================================
    // Sides that may wait.

    // Edits the shared table under the lock and marks it new.
    template <typename Edit>
    void post (Edit&& edit)
    {
        access ([this, &edit] (Table& t)
                { editAndMark (edit, t); });
    }

    // When a new table waits, hands it to `use` under the lock and clears the mark.
    template <typename Use>
    bool take (Use&& use)
    {
        if (! isNew())
            return false;
        const juce::ScopedLock sl (lock);
        use (table);
        fresh.store (false, std::memory_order_release);
        return true;
    }

    // Reads or edits the shared table under the lock; the mark stays as it is.
    template <typename Use>
    decltype (auto) access (Use&& use)
    {
        const juce::ScopedLock sl (lock);
        return use (table);
    }

    template <typename Use>
    decltype (auto) access (Use&& use) const
    {
        const juce::ScopedLock sl (lock);
        return use (table);
    }

    //==============================================================================
    // The audio side: the same, never waiting. Each returns false, doing nothing, when
    // the lock is busy (and the taking one when no new table waits).

    template <typename Edit>
    bool tryPost (Edit&& edit) noexcept
    {
        return tryAccess ([this, &edit] (Table& t)
                          { editAndMark (edit, t); });
    }

    template <typename Use>
    bool tryTake (Use&& use) noexcept
    {
        if (! isNew())
            return false;
        const juce::ScopedTryLock sl (lock);
        if (! sl.isLocked())
            return false;
        use (table);
        fresh.store (false, std::memory_order_release);
        return true;
    }

    template <typename Use>
    bool tryAccess (Use&& use) noexcept
    {
        const juce::ScopedTryLock sl (lock);
        if (! sl.isLocked())
            return false;
        use (table);
        return true;
    }

    //==============================================================================
    // A new table waits.
    bool isNew() const noexcept { return fresh.load (std::memory_order_acquire); }
    // Drops the mark without taking the table (a reset that makes it stale).
    void clearMark() noexcept { fresh.store (false, std::memory_order_release); }

    // The lock, for a caller that holds it across several calls (tests that stand in
    // for a busy message thread).
    juce::CriticalSection& getLock() const noexcept { return lock; }

private:
    template <typename Edit>
    void editAndMark (Edit& edit, Table& t)
    {
        edit (t);
        fresh.store (true, std::memory_order_release);
    }

    mutable juce::CriticalSection lock;
    Table table {};
    std::atomic<bool> fresh { false };
};
} // namespace vykdata
