#include "platform/win32/singleinstance.h"

#include <windows.h>

namespace kv::win32 {

SingleInstance::~SingleInstance()
{
    if (handle_)
        CloseHandle(handle_);
}

bool SingleInstance::acquire()
{
    if (held_)
        return true;
    // An existing mutex of that name means another copy runs.
    if (HANDLE other = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, name_.c_str())) {
        CloseHandle(other);
        return false;
    }
    // The object exists but belongs to someone we may not open: another copy as well.
    if (GetLastError() == ERROR_ACCESS_DENIED)
        return false;
    HANDLE h = CreateMutexW(nullptr, FALSE, name_.c_str());
    const DWORD error = GetLastError();
    if (h && error == ERROR_ALREADY_EXISTS) { // another copy made it just after our open
        CloseHandle(h);
        return false;
    }
    if (!h && error == ERROR_ACCESS_DENIED)
        return false;
    handle_ = h;
    held_ = true;
    return true;
}

} // namespace kv::win32
