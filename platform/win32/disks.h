#pragma once
// Drive letters and free space from the Win32 API.
#include <string>
#include <vector>

namespace kv::win32 {

// Bytes available to the caller on the drive or folder; false when the system cannot tell.
bool availableBytes(const std::wstring &path, unsigned long long &bytes);
// "A:\", "C:\", ... for every drive letter in use.
std::vector<std::wstring> driveRoots();
// Whether the drive has a medium and answers, without the system's "insert a disk" box.
bool driveReady(const std::wstring &root);

} // namespace kv::win32
