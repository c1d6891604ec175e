// The shell's folders through SHGetFolderPathW (present from Windows 2000 on, and in Wine).
#include "shellfolders.h"

#include <shlobj.h>
#include <windows.h>

namespace kv::win32 {

std::wstring shellFolder(ShellFolder which)
{
    int csidl = CSIDL_PROGRAM_FILES;
    if (which == ShellFolder::CommonDesktop)
        csidl = CSIDL_COMMON_DESKTOPDIRECTORY;
    else if (which == ShellFolder::CommonPrograms)
        csidl = CSIDL_COMMON_PROGRAMS;
    wchar_t buf[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buf)))
        return {};
    std::wstring path(buf);
    if (path.size() > 3 && path.back() == L'\\')
        path.pop_back();
    return path;
}

} // namespace kv::win32
