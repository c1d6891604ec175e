// Drive letters and free space from the Win32 API.
#include "disks.h"

#include <windows.h>

namespace kv::win32 {
namespace {

// Keeps the system from asking for a disk while an empty drive is probed.
class QuietErrors {
public:
    QuietErrors() : old_(SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX)) {}
    ~QuietErrors() { SetErrorMode(old_); }

private:
    UINT old_;
};

} // namespace

bool availableBytes(const std::wstring &path, unsigned long long &bytes)
{
    QuietErrors quiet;
    ULARGE_INTEGER available{};
    if (!GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr))
        return false;
    bytes = available.QuadPart;
    return true;
}

std::vector<std::wstring> driveRoots()
{
    std::vector<std::wstring> roots;
    const DWORD mask = GetLogicalDrives();
    for (int i = 0; i < 26; ++i)
        if (mask & (1u << i))
            roots.push_back(std::wstring(1, wchar_t(L'A' + i)) + L":\\");
    return roots;
}

bool driveReady(const std::wstring &root)
{
    QuietErrors quiet;
    DWORD serial = 0, maxName = 0, flags = 0;
    return GetVolumeInformationW(root.c_str(), nullptr, 0, &serial, &maxName, &flags, nullptr, 0) != 0;
}

} // namespace kv::win32
