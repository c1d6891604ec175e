/*
 * Support code for the Win32 tests: it starts the helper program that sits beside the test binary,
 * gives it names and folders that do not collide, and reads back what it leaves. Names come from
 * one process-wide counter in uniqueName, which ScratchDir and NamedEvent both draw on. Those two
 * release what they made in their destructors, while the process handle from startHelper belongs
 * to the caller and can be passed to waitExit first. Text is UTF-16 towards the API and UTF-8 in
 * files, so readLines converts each line on the way in.
 */
#include "support.h"

#include <algorithm>
#include <cstdio>

namespace kvtest {

std::wstring programDir()
{
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), DWORD(buf.size()));
        // A truncated path returns the full buffer size, so only a smaller count is a complete
        // path; otherwise the buffer doubles, 260 to 520 and so on.
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(buf.size() * 2);
    }
    return buf.substr(0, buf.find_last_of(L'\\') + 1);
}

std::wstring helperPath()
{
    return programDir() + L"kvwin32_helper.exe";
}

std::wstring fromUtf8(const std::string &s)
{
    // The API rejects a length of 0, so empty text never reaches it.
    if (s.empty())
        return {};
    // The first call only measures. With an explicit length no terminator is counted, so the
    // string gets exactly its characters.
    std::wstring out(MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), out.data(), int(out.size()));
    return out;
}

std::string toUtf8(const std::wstring &s)
{
    if (s.empty())
        return {};
    std::string out(WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0, nullptr, nullptr), '\0');
    WideCharToMultiByte(CP_UTF8, 0, s.data(), int(s.size()), out.data(), int(out.size()), nullptr, nullptr);
    return out;
}

std::wstring uniqueName(const std::wstring &stem)
{
    // The process id separates processes and the counter separates calls: stem "ev" in process
    // 1234 could give ev-1234-1, then ev-1234-2.
    static int counter = 0;
    return stem + L"-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter);
}

ScratchDir::ScratchDir(const std::wstring &name)
{
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // Always a folder of its own: Wine numbers processes alike from run to run, and a folder an
    // earlier run could not remove (a helper still starting or ending) keeps its name.
    do
        path_ = std::wstring(temp) + uniqueName(name) + L"\\";
    while (!CreateDirectoryW(path_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

// Expects a trailing backslash, because names are appended directly. Contents go first, since
// RemoveDirectoryW only removes an empty folder.
static void removeTree(const std::wstring &dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = fd.cFileName;
            // Following these entries would recurse into the same folder or climb into its parent.
            if (name == L"." || name == L"..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                removeTree(dir + name + L"\\");
            else
                DeleteFileW((dir + name).c_str());
        } while (FindNextFileW(h, &fd));
        // An open search keeps the folder in use, so it must end before the removal below.
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

ScratchDir::~ScratchDir()
{
    removeTree(path_);
}

// The name is declared before the handle and is therefore ready when the event is created. Manual
// reset keeps a signal that arrives before the test begins waiting.
NamedEvent::NamedEvent(const std::wstring &stem)
    : name_(uniqueName(stem)), handle_(CreateEventW(nullptr, TRUE, FALSE, name_.c_str()))
{
}

NamedEvent::~NamedEvent()
{
    CloseHandle(handle_);
}

HANDLE startHelper(const std::vector<std::wstring> &args)
{
    const std::wstring exe = helperPath();
    // The program path is repeated as the first argument, so the helper finds args from argv[1]
    // on.
    std::wstring cmd = L"\"" + exe + L"\"";
    for (const std::wstring &a : args)
        cmd += L" \"" + a + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return nullptr;
    CloseHandle(pi.hThread);
    return pi.hProcess;
}

long waitExit(HANDLE process)
{
    if (WaitForSingleObject(process, 60000) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    return long(code);
}

std::vector<std::wstring> enumeratedValueNames(HKEY root, const std::wstring &path)
{
    std::vector<std::wstring> names;
    HKEY h = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return names;
    wchar_t name[16384];
    for (DWORD i = 0;; ++i) {
        // The call overwrites len with the name's length, so the full capacity is restored on each
        // pass.
        DWORD len = 16384;
        if (RegEnumValueW(h, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, len);
    }
    RegCloseKey(h);
    return names;
}

std::vector<std::wstring> sorted(std::vector<std::wstring> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::wstring> readLines(const std::wstring &path)
{
    std::vector<std::wstring> lines;
    FILE *f = _wfopen(path.c_str(), L"rb");
    if (!f)
        return lines;
    std::string text;
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        text.append(buf, n);
    fclose(f);
    size_t start = 0;
    // A final newline adds no empty line: "a\nb\n" and "a\nb" both give two lines.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(fromUtf8(text.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

} // namespace kvtest
