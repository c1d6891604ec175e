#include "platform/win32/movefile.h"

#include <windows.h>

namespace kv::win32 {

bool moveReplacing(const std::wstring &from, const std::wstring &to, std::wstring &error)
{
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    const DWORD code = GetLastError();
    wchar_t *text = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    error = n ? std::wstring(text, n) : L"Error " + std::to_wstring(code);
    if (text)
        LocalFree(text);
    while (!error.empty() && (error.back() == L'\n' || error.back() == L'\r' || error.back() == L'.'))
        error.pop_back();
    return false;
}

} // namespace kv::win32
