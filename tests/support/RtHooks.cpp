/*
 * Counts the allocations, frees and blocking locks of a thread between beginCounting and
 * endCounting, and can print where the first of them came from. Calls arrive by two routes: the
 * __wrap_ functions stand in for the C allocator and pthread calls, and the replaced operator new
 * and delete go through allocate, allocateAligned and release. Both routes first call a note
 * function, which does nothing unless the thread's counting flag is set, and then hand the work to
 * the __real_ function. Flag and counters are per thread, so other threads don't disturb a
 * measurement; the trace budget is shared by the process.
 */
#include "support/RtHooks.h"
#include <cstdlib>
#include <new>
#include <pthread.h>
#include <execinfo.h>
#include <unistd.h>

// Plain thread-local integers: no constructor, so they are usable from the very first
// allocation of a thread.
namespace
{
thread_local bool counting = false;
thread_local long allocCount = 0, freeCount = 0, lockCount = 0;

// With VYK_RT_TRACE set, the first few counted events print a stack trace, which
// names the code that allocated or locked.
int tracesLeft = -1;

// Called only while counting is on, which is why it can set the flag back to true at the end
// without saving it.
void trace (const char* what) noexcept
{
    // -1 means the environment has not been read yet. The first counted event reads it once; any
    // value, even an empty one, allows eight traces, and a later change has no effect.
    if (tracesLeft < 0)
        tracesLeft = std::getenv ("VYK_RT_TRACE") != nullptr ? 8 : 0;
    if (tracesLeft == 0)
        return;
    --tracesLeft;
    // Left on, an allocation inside backtrace would come back through noteAlloc into this function
    // and be added to the measured counts.
    counting = false; // the trace itself may allocate
    void* frames[40];
    const int n = backtrace (frames, 40);
    (void) ! write (2, what, __builtin_strlen (what));
    // Writes straight to the descriptor, where backtrace_symbols would return its strings in
    // malloc'd memory.
    backtrace_symbols_fd (frames, n, 2);
    counting = true;
}

inline void noteAlloc() noexcept
{
    if (counting)
    {
        ++allocCount;
        trace ("\n== allocation in the block call\n");
    }
}
inline void noteFree() noexcept
{
    if (counting)
    {
        ++freeCount;
        trace ("\n== free in the block call\n");
    }
}
inline void noteLock() noexcept
{
    if (counting)
    {
        ++lockCount;
        trace ("\n== blocking lock in the block call\n");
    }
}
} // namespace

namespace vykrt
{
// Measurements do not nest: a second begin on the same thread discards what the first had counted,
// and the next end stops counting for both.
void beginCounting() noexcept
{
    allocCount = freeCount = lockCount = 0;
    counting = true;
}

Counts endCounting() noexcept
{
    counting = false;
    return { allocCount, freeCount, lockCount };
}
} // namespace vykrt

//============================================================================== C allocator and locks
extern "C"
{
    // The linker's --wrap option sends calls of malloc to __wrap_malloc and binds __real_malloc to
    // the original. The names must match exactly, hence the C linkage.
    void* __real_malloc (size_t);
    void* __real_calloc (size_t, size_t);
    void* __real_realloc (void*, size_t);
    void __real_free (void*);
    int __real_posix_memalign (void**, size_t, size_t);
    void* __real_aligned_alloc (size_t, size_t);
    int __real_pthread_mutex_lock (pthread_mutex_t*);
    int __real_pthread_rwlock_rdlock (pthread_rwlock_t*);
    int __real_pthread_rwlock_wrlock (pthread_rwlock_t*);
    int __real_pthread_cond_wait (pthread_cond_t*, pthread_mutex_t*);
    int __real_pthread_cond_timedwait (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);

    void* __wrap_malloc (size_t n)
    {
        // Noted before the call, so a request that fails counts as well.
        noteAlloc();
        return __real_malloc (n);
    }
    void* __wrap_calloc (size_t n, size_t s)
    {
        noteAlloc();
        return __real_calloc (n, s);
    }
    void* __wrap_realloc (void* p, size_t n)
    {
        // One allocation whether the block grows, shrinks or moves; no free is counted for the old
        // block.
        noteAlloc();
        return __real_realloc (p, n);
    }
    void __wrap_free (void* p)
    {
        // Freeing null does nothing, so it is not counted.
        if (p != nullptr)
            noteFree();
        __real_free (p);
    }
    int __wrap_posix_memalign (void** p, size_t a, size_t n)
    {
        noteAlloc();
        return __real_posix_memalign (p, a, n);
    }
    void* __wrap_aligned_alloc (size_t a, size_t n)
    {
        noteAlloc();
        return __real_aligned_alloc (a, n);
    }

    int __wrap_pthread_mutex_lock (pthread_mutex_t* m)
    {
        noteLock();
        return __real_pthread_mutex_lock (m);
    }
    int __wrap_pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        noteLock();
        return __real_pthread_rwlock_rdlock (l);
    }
    int __wrap_pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        noteLock();
        return __real_pthread_rwlock_wrlock (l);
    }
    int __wrap_pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
    {
        // A wait counts as one lock event because it can block the thread.
        noteLock();
        return __real_pthread_cond_wait (c, m);
    }
    int __wrap_pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
    {
        noteLock();
        return __real_pthread_cond_timedwait (c, m, t);
    }
}

//============================================================================== operator new / delete
namespace
{
void* allocate (std::size_t n)
{
    // Going to __real_malloc directly keeps one new at one count; plain malloc would be wrapped
    // and count it again.
    noteAlloc();
    // malloc (0) may return null, which would look like a failure here, while new must return a
    // non-null pointer for size zero.
    if (auto* p = __real_malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t n, std::align_val_t a)
{
    noteAlloc();
    void* p = nullptr;
    // posix_memalign refuses alignments below the size of a pointer: with 8-byte pointers, a
    // request for 4 becomes 8, and 64 stays 64.
    const auto align = static_cast<std::size_t> (a) < sizeof (void*) ? sizeof (void*) : static_cast<std::size_t> (a);
    if (__real_posix_memalign (&p, align, n == 0 ? align : n) != 0 || p == nullptr)
        throw std::bad_alloc();
    return p;
}

// Serves every form of delete, since free takes memory from both malloc and posix_memalign; size
// and alignment are not needed.
void release (void* p) noexcept
{
    if (p != nullptr)
        noteFree();
    __real_free (p);
}
} // namespace

void* operator new (std::size_t n) { return allocate (n); }
void* operator new[] (std::size_t n) { return allocate (n); }
void* operator new (std::size_t n, const std::nothrow_t&) noexcept
{
    // This form reports failure as null, so the bad_alloc from allocate must not leave the
    // noexcept function, which would terminate the program.
    try
    {
        return allocate (n);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t n, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (n);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t n, std::align_val_t a) { return allocateAligned (n, a); }
void* operator new[] (std::size_t n, std::align_val_t a) { return allocateAligned (n, a); }
void* operator new (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned (n, a);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept
{
    try
    {
        return allocateAligned (n, a);
    }
    catch (...)
    {
        return nullptr;
    }
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { release (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { release (p); }
