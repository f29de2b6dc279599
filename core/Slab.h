#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace vyk
{
// One block of memory that an object's fixed-capacity lists take their storage from, so
// that reserving them costs one allocation instead of one each: the allocator marks the
// memory right after every block it hands out, which makes a page resident per list even
// while the list itself is still empty. The owner sizes the slab for the reserves it
// makes (room()); a request beyond what is left comes from the heap as usual. Message
// thread (the reserves); the lists' memory is then used from any one thread.
class Slab
{
public:
    static constexpr std::size_t alignment = alignof (std::max_align_t);

    // Bytes a reserve of n values of T takes from a slab.
    template <typename T>
    static constexpr std::size_t room (std::size_t n) noexcept
    {
        static_assert (alignof (T) <= alignment);
        return (n * sizeof (T) + alignment - 1) / alignment * alignment;
    }

    explicit Slab (std::size_t bytes)
        : storage (new std::max_align_t[(bytes + alignment - 1) / alignment]),
          capacity ((bytes + alignment - 1) / alignment * alignment)
    {
    }
    Slab (const Slab&) = delete;
    Slab& operator= (const Slab&) = delete;

    void* take (std::size_t bytes)
    {
        const auto size = (bytes + alignment - 1) / alignment * alignment;
        if (size <= capacity - used)
        {
            auto* p = reinterpret_cast<unsigned char*> (storage.get()) + used;
            used += size;
            return p;
        }
        return ::operator new (bytes);
    }

    // Slab memory comes back with the slab itself; heap memory goes back at once.
    void give (void* p) noexcept
    {
        const auto* begin = reinterpret_cast<const unsigned char*> (storage.get());
        const auto* q = static_cast<const unsigned char*> (p);
        if (! (q >= begin && q < begin + capacity))
            ::operator delete (p);
    }

private:
    std::unique_ptr<std::max_align_t[]> storage;
    std::size_t capacity = 0, used = 0;
};

// A standard allocator over a slab; the slab must outlive every container that uses it
// (declare it before them).
template <typename T>
struct SlabAllocator
{
    using value_type = T;

    explicit SlabAllocator (Slab& s) noexcept : slab (&s) {}
    template <typename U>
    SlabAllocator (const SlabAllocator<U>& other) noexcept : slab (other.slab)
    {
    }

    T* allocate (std::size_t n) { return static_cast<T*> (slab->take (n * sizeof (T))); }
    void deallocate (T* p, std::size_t) noexcept { slab->give (p); }

    template <typename U>
    bool operator== (const SlabAllocator<U>& other) const noexcept
    {
        return slab == other.slab;
    }
    template <typename U>
    bool operator!= (const SlabAllocator<U>& other) const noexcept
    {
        return slab != other.slab;
    }

    Slab* slab;
};
} // namespace vyk
