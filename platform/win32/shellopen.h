#pragma once
// The shell's "Open" verb: a document goes to the program associated with its type, a
// program is started. No parameters and no working folder are passed.
#include <string>

namespace kv::win32 {

// owner: the HWND that owns any window the shell shows, or null. True when the shell
// reports success.
bool shellOpen(const std::wstring &path, void *owner = nullptr);

} // namespace kv::win32
