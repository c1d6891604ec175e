#pragma once
// Opening a file for reading only when it is a regular file on disk, asked of the open handle.
#include <string>

namespace kv::win32 {

enum class FileKind { Regular, Missing, Directory, Pipe, Device, Other, Failed };

struct OpenedHandle {
    FileKind kind = FileKind::Failed;
    void *handle = nullptr;      // a HANDLE the caller closes, when Regular
    unsigned long long size = 0; // bytes, when Regular
    unsigned long error = 0;     // GetLastError(), when Failed or Missing
};

// `beforeOpen` runs between the look at the name and the open (tests swap the file there).
OpenedHandle openRegularFile(const std::wstring &path, void (*beforeOpen)(void *context) = nullptr,
                             void *context = nullptr);

} // namespace kv::win32
