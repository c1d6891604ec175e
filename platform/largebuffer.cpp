#include "platform/largebuffer.h"

#include <cstdint>
#include <new>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

std::shared_ptr<char> allocateLargeBuffer(std::size_t bytes)
{
    if (bytes == 0)
        bytes = 1;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHuge = std::size_t(2) << 20;
    // Below a few huge pages the ordinary heap is as quick.
    if (bytes >= 2 * kHuge) {
        // Mapped with one huge page of slack, so that the part used can start on a huge page
        // boundary; the rest is unmapped at once.
        const std::size_t size = (bytes + kHuge - 1) & ~(kHuge - 1);
        void *map = mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            return nullptr;
        char *const base = static_cast<char *>(map);
        char *const begin =
            reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(base) + kHuge - 1) & ~(kHuge - 1));
        if (begin > base)
            munmap(base, std::size_t(begin - base));
        if (const std::size_t tail = std::size_t(base + size + kHuge - (begin + size)); tail > 0)
            munmap(begin + size, tail);
        madvise(begin, size, MADV_HUGEPAGE);
        return std::shared_ptr<char>(begin, [size](char *p) { munmap(p, size); });
    }
#endif
    return std::shared_ptr<char>(new (std::nothrow) char[bytes], std::default_delete<char[]>());
}

} // namespace platform
