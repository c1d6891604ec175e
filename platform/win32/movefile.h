#pragma once
// Moving a file onto a name that may already be taken, from the Win32 API.
#include <string>

namespace kv::win32 {

// Moves `from` to `to` in one step, replacing a file (or a link, not what it points at) standing
// there. False with the system's error text in `error` when it fails.
bool moveReplacing(const std::wstring &from, const std::wstring &to, std::wstring &error);

} // namespace kv::win32
