#include "platform/win32/regularfile.h"

#include <windows.h>

namespace kv::win32 {

namespace {

bool isMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

OpenedHandle failure(DWORD error)
{
    OpenedHandle out;
    out.kind = isMissing(error) ? FileKind::Missing : FileKind::Failed;
    out.error = error;
    return out;
}

} // namespace

OpenedHandle openRegularFile(const std::wstring &path, void (*beforeOpen)(void *), void *context)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Devices such as NUL have no attributes on every system: the open below decides.
        const DWORD error = GetLastError();
        if (isMissing(error))
            return failure(error);
    } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        return {FileKind::Directory, nullptr, 0, 0};
    }
    if (beforeOpen)
        beforeOpen(context);
    // Opening a pipe or a device does not wait; what was opened is asked of the handle.
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return failure(GetLastError());
    FileKind kind = FileKind::Regular;
    switch (GetFileType(h)) {
    case FILE_TYPE_DISK:
        break;
    case FILE_TYPE_PIPE:
        kind = FileKind::Pipe;
        break;
    case FILE_TYPE_CHAR:
        kind = FileKind::Device;
        break;
    default:
        kind = FileKind::Other;
        break;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (kind == FileKind::Regular) {
        if (!GetFileInformationByHandle(h, &info)) {
            const DWORD error = GetLastError();
            CloseHandle(h);
            return failure(error);
        }
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            kind = FileKind::Directory;
    }
    if (kind != FileKind::Regular) {
        CloseHandle(h);
        return {kind, nullptr, 0, 0};
    }
    return {FileKind::Regular, h, (static_cast<unsigned long long>(info.nFileSizeHigh) << 32) | info.nFileSizeLow, 0};
}

} // namespace kv::win32
