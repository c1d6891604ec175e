#pragma once
// A standard allocator over allocateLarge: for the vectors that hold a whole table or series.
#include "platform/memhint.h"

#include <cstddef>
#include <new>
#include <vector>

namespace platform {

template <class T> struct LargeAllocator {
    using value_type = T;

    LargeAllocator() noexcept = default;
    template <class U> LargeAllocator(const LargeAllocator<U> &) noexcept {}

    T *allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        void *p = allocateLarge(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T *>(p);
    }
    void deallocate(T *p, std::size_t n) noexcept { releaseLarge(p, n * sizeof(T)); }

    template <class U> bool operator==(const LargeAllocator<U> &) const noexcept { return true; }
};

template <class T> using LargeVector = std::vector<T, LargeAllocator<T>>;

} // namespace platform
