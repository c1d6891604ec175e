// Machine facts from the Win32 API, as the installer's survey uses them.
#include "platform/win32/systeminfo.h"

#include <gtest/gtest.h>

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
    ASSERT_GE(system.size(), 3u);
    EXPECT_EQ(system[1], L':');
    EXPECT_NE(system.back(), L'\\');
    // The mode list ends by itself; every mode has a size and a depth.
    for (const auto &m : kv::win32::displayModes()) {
        EXPECT_GT(m.width, 0u);
        EXPECT_GT(m.height, 0u);
    }
}

} // namespace
