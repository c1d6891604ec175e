#pragma once
// Memory for large arrays that are filled once, such as a whole file read or its index.
//
// Where the system offers huge pages, a large block comes whole from them, aligned to their
// size, so that filling 50 MB takes a few dozen page faults instead of some ten thousand.
// Smaller blocks come from the ordinary heap.
#include <cstddef>
#include <memory>
#include <new>

namespace platform {

// Uninitialised room for `bytes` bytes; null when the memory cannot be had.
void *allocateLarge(std::size_t bytes) noexcept;
// Frees a block from allocateLarge() of the same `bytes`.
void freeLarge(void *data, std::size_t bytes) noexcept;

// A block from allocateLarge(), freed with the last copy of the pointer; null when the memory
// cannot be had.
std::shared_ptr<char> allocateLargeBuffer(std::size_t bytes);

// For containers whose storage may grow large.
template <class T> struct LargeAllocator {
    using value_type = T;
    LargeAllocator() = default;
    template <class U> LargeAllocator(const LargeAllocator<U> &) noexcept {}
    T *allocate(std::size_t n)
    {
        if (void *p = allocateLarge(n * sizeof(T)))
            return static_cast<T *>(p);
        throw std::bad_alloc();
    }
    void deallocate(T *p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }
    friend bool operator==(const LargeAllocator &, const LargeAllocator &) { return true; }
};

} // namespace platform
