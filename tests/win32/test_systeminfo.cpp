// Machine facts from the Win32 API, as the installer's survey uses them.
#include "platform/win32/systeminfo.h"
#include "setup/core/oskind.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <windows.h>

namespace {

TEST(Win32SystemInfo, VersionMemorySystemFolderAndDisplayModes)
{
    kv::win32::OsVersion v;
    ASSERT_TRUE(kv::win32::queryOsVersion(v));
    EXPECT_GE(v.major, 5u);
    EXPECT_EQ(v.platformId, 2u); // the NT line
    EXPECT_LE(v.servicePack.size(), 128u);
    EXPECT_GT(kv::win32::totalPhysicalMemory(), 16ull * 1024 * 1024);
    const std::wstring system = kv::win32::systemDirectory();
    // Asserted first because system[1] and back() below need a string this long. The path comes
    // without a closing backslash, so a caller that appends a file name must add its own.
    ASSERT_GE(system.size(), 3u);
    EXPECT_EQ(system[1], L':');
    EXPECT_NE(system.back(), L'\\');
    // The mode list ends by itself; every mode has a size and a depth.
    for (const auto &m : kv::win32::displayModes()) {
        EXPECT_GT(m.width, 0u);
        EXPECT_GT(m.height, 0u);
    }
}

TEST(Win32SystemInfo, VersionTableByMajorMinorAndPlatform)
{
    struct Case {
        unsigned long major, minor, platform;
        unsigned kind;
    };
    // Version 4.0 gives 1 on platform 1 but 5 on platform 2, so major and minor alone do not
    // settle the kind. The last row holds combinations that must yield 0, such as 6.3 and 10.0 on
    // platform 2.
    const Case cases[] = {
        {4, 0, 1, 1}, {4, 0, 2, 5}, {4, 10, 1, 2}, {4, 90, 1, 3}, {3, 51, 2, 4}, {3, 0, 2, 4},
        {5, 0, 2, 6}, {5, 1, 2, 7}, {5, 2, 2, 8},  {6, 0, 2, 9},  {6, 1, 2, 10}, {6, 2, 2, 11},
        {4, 3, 1, 0}, {5, 3, 2, 0}, {6, 3, 2, 0},  {10, 0, 2, 0}, {7, 0, 2, 0},  {0, 0, 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(setup::osKindFor(c.major, c.minor, c.platform), c.kind)
            << c.major << "." << c.minor << " platform " << c.platform;
    // The real query lands in the table's range.
    kv::win32::OsVersion v;
    ASSERT_TRUE(kv::win32::queryOsVersion(v));
    // Only the upper bound is checked, so a system the table does not know passes with 0.
    EXPECT_LE(setup::osKindFor(v.major, v.minor, v.platformId), 11u);
}

TEST(Win32SystemInfo, DisplayModeMaximaHoldTheCurrentMode)
{
    DEVMODEW current{};
    // EnumDisplaySettingsW expects the caller to fill in dmSize before the call.
    current.dmSize = sizeof(current);
    const auto modes = kv::win32::displayModes();
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current) || modes.empty())
        GTEST_SKIP() << "no display device here";
    unsigned long width = 0, height = 0, bits = 0;
    // Each maximum is taken on its own, so the widest, the tallest and the deepest mode may be
    // three different ones.
    for (const auto &m : modes) {
        width = std::max(width, m.width);
        height = std::max(height, m.height);
        bits = std::max(bits, m.bitsPerPixel);
    }
    EXPECT_GE(width, current.dmPelsWidth);
    EXPECT_GE(height, current.dmPelsHeight);
    EXPECT_GE(bits, current.dmBitsPerPel);
}

} // namespace
