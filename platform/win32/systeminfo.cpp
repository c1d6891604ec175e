// Machine facts from the Win32 API.
#include "systeminfo.h"

#include <windows.h>

namespace kv::win32 {

bool queryOsVersion(OsVersion &out)
{
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
#if defined(_MSC_VER)
#pragma warning(suppress : 4996)
#endif
    if (!GetVersionExW(&info))
        return false;
    out.major = info.dwMajorVersion;
    out.minor = info.dwMinorVersion;
    out.platformId = info.dwPlatformId;
    out.servicePack.assign(info.szCSDVersion, wcsnlen(info.szCSDVersion, 128));
    return true;
}

unsigned long long totalPhysicalMemory()
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return 0;
    return status.ullTotalPhys;
}

std::wstring systemDirectory()
{
    wchar_t buffer[255] = {};
    const UINT n = GetSystemDirectoryW(buffer, 255);
    if (n == 0 || n >= 255)
        return {};
    return std::wstring(buffer, n);
}

std::vector<DisplayMode> displayModes()
{
    std::vector<DisplayMode> modes;
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    // The list ends where the driver says so; the cap only guards against a driver that never does.
    for (DWORD i = 0; i < 65536 && EnumDisplaySettingsW(nullptr, i, &mode); ++i)
        modes.push_back({mode.dmPelsWidth, mode.dmPelsHeight, mode.dmBitsPerPel});
    return modes;
}

} // namespace kv::win32
