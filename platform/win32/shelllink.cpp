#include "shelllink.h"
#include "com.h"

#include <objbase.h>
#include <objidl.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <windows.h>

#include <iterator>

namespace kv::win32 {
std::wstring linkWorkingDir(const std::wstring &target)
{
    // "C:\KV\KV-37m.exe" gives "C:\KV\"; a name without a separator gives an empty folder.
    const auto cut = target.find_last_of(L"\\/");
    return cut == std::wstring::npos ? std::wstring() : target.substr(0, cut + 1);
}

bool createShellLink(const std::wstring &target, const std::wstring &linkFile, const std::wstring &description,
                     const std::wstring &arguments)
{
    // Declared first so that COM is shut down only on leaving the function, after the interfaces
    // have been released.
    ComScope com;
    IShellLinkW *link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&link))))
        return false; // no link class: the caller goes on without the shortcut
    link->SetArguments(arguments.c_str());
    link->SetDescription(description.c_str());
    link->SetPath(target.c_str());
    link->SetWorkingDirectory(linkWorkingDir(target).c_str());
    IPersistFile *file = nullptr;
    bool saved = false;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))))
        saved = SUCCEEDED(file->Save(linkFile.c_str(), FALSE));
    release(file);
    release(link);
    return saved;
}

bool readShellLink(const std::wstring &linkFile, std::wstring &target, std::wstring &workingDir)
{
    ComScope com;
    IShellLinkW *link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void **>(&link))))
        return false;
    IPersistFile *file = nullptr;
    bool ok = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&file))) &&
              SUCCEEDED(file->Load(linkFile.c_str(), STGM_READ));
    // The outputs are left untouched unless the file was loaded. If reading the path fails, the
    // folder is not asked for and workingDir becomes empty.
    if (ok) {
        wchar_t buf[MAX_PATH * 4] = {};
        // SLGP_RAWPATH: the path as stored, without expanding environment strings.
        ok = SUCCEEDED(link->GetPath(buf, int(std::size(buf)), nullptr, SLGP_RAWPATH));
        target = buf;
        wchar_t dir[MAX_PATH * 4] = {};
        ok = ok && SUCCEEDED(link->GetWorkingDirectory(dir, int(std::size(dir))));
        workingDir = dir;
    }
    release(file);
    release(link);
    return ok;
}

} // namespace kv::win32
