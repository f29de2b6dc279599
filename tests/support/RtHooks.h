#pragma once

// Allocation and lock counters for the real-time checks. The program replaces every
// form of operator new/delete and is linked with the C allocator and the blocking
// pthread locks wrapped (-Wl,--wrap=...), so every allocation, free and blocking lock
// on a thread that is counting is seen, wherever it comes from (our code, the
// framework's HeapBlock/realloc, std::function, std::vector ...). Try-locks are not
// counted: they never block.
namespace vykrt
{
struct Counts
{
    long allocations = 0; // new, new[], malloc, calloc, realloc, aligned allocations
    long frees = 0; // delete, delete[], free
    long locks = 0; // pthread_mutex_lock, rwlock read/write locks, condition waits
};

// Starts counting on the calling thread (counters reset).
void beginCounting() noexcept;
// Stops counting on the calling thread and returns what was counted since begin.
Counts endCounting() noexcept;

// RAII form: counts while alive and adds into `into` when destroyed.
class ScopedCount
{
public:
    explicit ScopedCount (Counts& into) noexcept : target (into) { beginCounting(); }
    ~ScopedCount()
    {
        const auto c = endCounting();
        target.allocations += c.allocations;
        target.frees += c.frees;
        target.locks += c.locks;
    }

private:
    Counts& target;
};
} // namespace vykrt
