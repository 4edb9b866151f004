#pragma once
// Memory for pixel buffers: frames the size of the window, decoded images.
// On Linux the kernel is asked to back them with huge pages where it can: a
// block of a megabyte or more is mapped on its own, smaller ones (down to a
// few kilobytes) share chunks of one huge page that are given back with
// their last block. A window-sized frame then costs a few page faults
// instead of some hundreds, and a surface's images a few instead of
// thousands: on a virtual machine a page fault can take ten microseconds,
// and the pictures an editor fills when it opens would hold the host's
// call for tens of milliseconds. Elsewhere, and for the smallest blocks, the
// ordinary heap.
//
// Any thread.

#include <cstddef>
#include <new>
#include <vector>

namespace platform {

// The largest block given: more than any picture a window or an image of
// the GUI can take.
constexpr unsigned long long kMaxPixelMemoryBytes = 4ull << 30;

// A block of at least bytes, or null when there is no memory for it (or it
// would be larger than the largest).
void* allocatePixelMemory(size_t bytes) noexcept;
// Gives back a block of allocatePixelMemory with the size it was asked for.
void freePixelMemory(void* memory, size_t bytes) noexcept;

template <class T> class PixelAllocator {
public:
    using value_type = T;

    PixelAllocator() noexcept = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(size_t count)
    {
        if (count > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void* memory = allocatePixelMemory(count * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, size_t count) noexcept
    {
        freePixelMemory(memory, count * sizeof(T));
    }

    template <class U> bool operator==(const PixelAllocator<U>&) const noexcept { return true; }
};

// The bytes of a picture.
using PixelBytes = std::vector<unsigned char, PixelAllocator<unsigned char>>;

} // namespace platform
