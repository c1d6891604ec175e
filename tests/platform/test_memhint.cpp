// Large buffers: whole and intact whatever their size, while fresh ones are being mapped ahead.
#include "platform/largeallocator.h"
#include "platform/memhint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>

TEST(LargeBuffers, HoldTheirBytesAcrossSizesAndQuickReuse)
{
    // Sizes on both sides of where buffers get mappings of their own; each is taken, filled,
    // checked and given back at once, so later buffers reuse the addresses of earlier ones
    // while those may still be queued to be mapped ahead.
    for (int round = 0; round < 3; ++round) {
        for (const std::size_t bytes : {std::size_t(1), std::size_t(4096), std::size_t(1) << 20,
                                        (std::size_t(1) << 20) + 1, std::size_t(3) << 20, std::size_t(33) << 20}) {
            auto *p = static_cast<std::uint8_t *>(platform::allocateLarge(bytes));
            ASSERT_NE(p, nullptr) << bytes;
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
            for (std::size_t i = 0; i < bytes; i += 997)
                p[i] = std::uint8_t(i * 7 + round);
            p[bytes - 1] = 0x5a;
            for (std::size_t i = 0; i + 1 < bytes; i += 997)
                ASSERT_EQ(p[i], std::uint8_t(i * 7 + round)) << bytes << " at " << i;
            ASSERT_EQ(p[bytes - 1], 0x5a);
            platform::releaseLarge(p, bytes);
        }
    }
}

TEST(LargeBuffers, VectorsGrowAndShrinkKeepingTheirElements)
{
    platform::LargeVector<std::uint32_t> v;
    for (std::uint32_t i = 0; i < 3'000'000; ++i)
        v.push_back(i); // several moves to bigger buffers
    v.erase(v.begin(), v.begin() + 1'000'000);
    v.shrink_to_fit();
    ASSERT_EQ(v.size(), 2'000'000u);
    std::uint64_t sum = std::accumulate(v.begin(), v.end(), std::uint64_t(0));
    EXPECT_EQ(sum, (std::uint64_t(1'000'000) + 2'999'999) * 2'000'000 / 2);
    platform::LargeVector<std::uint32_t> copy = v;
    EXPECT_EQ(copy, v);
}

#if defined(__linux__) && defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>

namespace {
long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}
} // namespace

TEST(HeapRoom, TheNextBlockOfThatSizeIsAlreadyMapped)
{
    // A block of 8 MB, as a grid view's row records for a million rows: prepared, it is written
    // without faulting its 2,048 pages in one by one; what was in the heap before stays.
    constexpr std::size_t kBytes = std::size_t(8) << 20;
    auto *before = static_cast<char *>(std::malloc(1000));
    std::memset(before, 0x33, 1000);
    platform::prepareHeapRoom(kBytes);
    const long faults = minorFaults();
    auto *block = static_cast<char *>(std::malloc(kBytes));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5a, kBytes);
    EXPECT_LT(minorFaults() - faults, 200);
    EXPECT_EQ(block[kBytes - 1], 0x5a);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(before[i], 0x33);
    std::free(block);
    std::free(before);
}
#endif
