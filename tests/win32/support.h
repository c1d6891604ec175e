#pragma once
// Small helpers shared by the Win32 tests: paths, a scratch folder, the helper program.
#include <windows.h>

#include <string>
#include <vector>

namespace kvtest {

// The folder of the running test program, with a trailing backslash.
std::wstring programDir();
// kvwin32_helper.exe beside the test program.
std::wstring helperPath();
std::wstring fromUtf8(const std::string &s);
std::string toUtf8(const std::wstring &s);
// A name unique to this process, for mutexes, events and keys.
std::wstring uniqueName(const std::wstring &stem);

// A fresh folder under %TEMP% whose name may hold spaces and Cyrillic; removed with its contents.
class ScratchDir {
public:
    explicit ScratchDir(const std::wstring &name);
    ~ScratchDir();
    const std::wstring &path() const { return path_; } // with a trailing backslash

private:
    std::wstring path_;
};

// A manual-reset event that the helper sets by name when it is ready or done.
class NamedEvent {
public:
    explicit NamedEvent(const std::wstring &stem);
    ~NamedEvent();
    const std::wstring &name() const { return name_; }
    HANDLE handle() const { return handle_; }

private:
    std::wstring name_;
    HANDLE handle_;
};

// Starts the helper with arguments (each quoted); the caller closes the handle.
HANDLE startHelper(const std::vector<std::wstring> &args);
// Exit code of a process after waiting for its end; -1 when it does not end within a minute.
long waitExit(HANDLE process);

// Value names of a key as the registry enumerates them, read with the bare API.
std::vector<std::wstring> enumeratedValueNames(HKEY root, const std::wstring &path);
// The same names in a fixed order, for comparing sets.
std::vector<std::wstring> sorted(std::vector<std::wstring> names);

// Lines of a UTF-8 text file ("" when missing).
std::vector<std::wstring> readLines(const std::wstring &path);

} // namespace kvtest
