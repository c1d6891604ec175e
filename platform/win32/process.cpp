/*
 * Launches a program with one CreateProcessW call and lets go of it at once, reporting only
 * whether the process was created.
 */
#include "process.h"

#include <vector>
#include <windows.h>

namespace kv::win32 {

bool startProgram(const std::wstring &path)
{
    // The cut keeps the separator: "C:\KV\a.exe" gives "C:\KV\". A bare file name gives an empty
    // dir, passed as null so that the child starts in our current directory.
    const auto cut = path.find_last_of(L"\\/");
    const std::wstring dir = cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
    // CreateProcessW may write into the command line, so it gets a buffer of its own.
    const std::wstring quoted = L"\"" + path + L"\"";
    std::vector<wchar_t> cmd(quoted.begin(), quoted.end());
    cmd.push_back(L'\0');

    STARTUPINFOW si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNOACTIVATE;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(path.c_str(), cmd.data(), nullptr, nullptr, TRUE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                        dir.empty() ? nullptr : dir.c_str(), &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

} // namespace kv::win32
