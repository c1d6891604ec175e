/*
 * Hands a path to ShellExecuteW and turns its answer into a bool.
 */
#include "platform/win32/shellopen.h"

#include <windows.h>

#include <shellapi.h>

namespace kv::win32 {

bool shellOpen(const std::wstring &path, void *owner)
{
    const HINSTANCE r = ShellExecuteW(static_cast<HWND>(owner), L"Open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // The returned HINSTANCE is no real handle: values above 32 mean success.
    return reinterpret_cast<INT_PTR>(r) > 32;
}

} // namespace kv::win32
