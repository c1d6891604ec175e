#pragma once
// Machine facts from the Win32 API: version query, memory status, display modes, system folder.
#include <string>
#include <vector>

namespace kv::win32 {

struct OsVersion {
    unsigned long major = 0;
    unsigned long minor = 0;
    unsigned long platformId = 0;
    std::wstring servicePack; // at most 128 characters
};

// The version query as the system answers it; false when it fails.
bool queryOsVersion(OsVersion &out);
unsigned long long totalPhysicalMemory();
// The system folder (a buffer of 255 characters, as the installer has always asked).
std::wstring systemDirectory();

struct DisplayMode {
    unsigned long width = 0;
    unsigned long height = 0;
    unsigned long bitsPerPixel = 0;
};
// Every mode of the current display device, index 0 upwards until the list ends.
std::vector<DisplayMode> displayModes();

} // namespace kv::win32
