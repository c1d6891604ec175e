#include "largebuffer.h"

#include <cstdint>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace platform {

namespace {

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr std::size_t kHuge = std::size_t(2) << 20;

// Below one huge page the ordinary heap is as quick.
bool fromHugePages(std::size_t bytes)
{
    return bytes >= kHuge;
}

std::size_t hugeRounded(std::size_t bytes)
{
    return (bytes + kHuge - 1) & ~(kHuge - 1);
}
#endif

} // namespace

void *allocateLarge(std::size_t bytes) noexcept
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (fromHugePages(bytes)) {
        // Mapped with one huge page of slack, so that the block can start on a huge page
        // boundary; the slack is unmapped at once.
        const std::size_t size = hugeRounded(bytes);
        void *map = mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            return nullptr;
        char *const base = static_cast<char *>(map);
        char *const begin =
            reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(base) + kHuge - 1) & ~(kHuge - 1));
        if (begin > base)
            munmap(base, std::size_t(begin - base));
        if (char *const end = begin + size; end < base + size + kHuge)
            munmap(end, std::size_t(base + size + kHuge - end));
        madvise(begin, size, MADV_HUGEPAGE);
        return begin;
    }
#endif
    return ::operator new(bytes == 0 ? 1 : bytes, std::nothrow);
}

void freeLarge(void *data, std::size_t bytes) noexcept
{
    if (!data)
        return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (fromHugePages(bytes)) {
        munmap(data, hugeRounded(bytes));
        return;
    }
#endif
    (void)bytes;
    ::operator delete(data);
}

std::shared_ptr<char> allocateLargeBuffer(std::size_t bytes)
{
    char *const data = static_cast<char *>(allocateLarge(bytes));
    if (!data)
        return nullptr;
    return std::shared_ptr<char>(data, [bytes](char *p) { freeLarge(p, bytes); });
}

} // namespace platform
