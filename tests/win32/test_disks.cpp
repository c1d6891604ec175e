// Drive letters and free space from the Win32 API.
#include "platform/win32/disks.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

TEST(Win32Disks, SystemDriveIsListedReadyAndHasFreeSpace)
{
    wchar_t windows[MAX_PATH] = {};
    ASSERT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 2u);
    const std::wstring root = std::wstring(windows, 2) + L"\\";
    const auto roots = kv::win32::driveRoots();
    bool listed = false;
    for (const auto &r : roots)
        listed = listed || _wcsicmp(r.c_str(), root.c_str()) == 0;
    EXPECT_TRUE(listed);
    EXPECT_TRUE(kv::win32::driveReady(root));
    unsigned long long bytes = 0;
    EXPECT_TRUE(kv::win32::availableBytes(root, bytes));
    EXPECT_GT(bytes, 0ull);
    // A drive letter that is not in use is neither ready nor measurable, and no box asks for a disk.
    for (wchar_t letter = L'Z'; letter > L'D'; --letter) {
        const std::wstring free = std::wstring(1, letter) + L":\\";
        bool used = false;
        for (const auto &r : roots)
            used = used || r == free;
        if (used)
            continue;
        EXPECT_FALSE(kv::win32::driveReady(free));
        EXPECT_FALSE(kv::win32::availableBytes(free, bytes));
        break;
    }
}

TEST(Win32Disks, FreeSpaceOfCIsPlausible)
{
    unsigned long long available = 0;
    ASSERT_TRUE(kv::win32::availableBytes(L"C:\\", available));
    ULARGE_INTEGER total{}, free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(L"C:\\", nullptr, &total, &free));
    EXPECT_GT(available, 5ull * 1024 * 1024); // the installer's threshold; a test machine has more
    // The two readings are apart in time while other tests write and delete files on the same
    // disk: what was available can only exceed the free space read afterwards by what those
    // freed in between.
    constexpr unsigned long long kChurn = 256ull << 20;
    EXPECT_LE(available, free.QuadPart + kChurn);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    EXPECT_LT(total.QuadPart, 1ull << 50); // below a pebibyte
}

} // namespace
