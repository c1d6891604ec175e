// Starting a program detached: a copy of this test program in a folder with spaces notes its
// working folder and command line, then ends before any test runs.
#include "platform/win32/process.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// The space matters: an unquoted command line would split this name.
constexpr wchar_t kProbeName[] = L"probe copy.exe";

std::wstring ownPath()
{
    wchar_t buf[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, buf, MAX_PATH);
    return buf;
}

void writeText(const std::wstring &path, const std::wstring &text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(h, text.data(), DWORD(text.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(h);
}

// Returns empty both when the file cannot be opened and when it holds nothing, which lets the test
// poll for it.
std::wstring readText(const std::wstring &path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return {};
    wchar_t buf[1024] = {};
    DWORD got = 0;
    ReadFile(h, buf, sizeof buf - sizeof(wchar_t), &got, nullptr);
    CloseHandle(h);
    return std::wstring(buf, got / sizeof(wchar_t));
}

// Runs before main: the probe copy writes what it saw and ends.
const bool probe = [] {
    const std::wstring self = ownPath();
    // Only the copy's name ends this way, so the normal test run gets false and goes on. The size
    // check comes first because the unsigned subtraction would wrap on a shorter path.
    if (self.size() < wcslen(kProbeName) ||
        self.compare(self.size() - wcslen(kProbeName), std::wstring::npos, kProbeName) != 0)
        return false;
    wchar_t cwd[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, cwd);
    const std::wstring folder = self.substr(0, self.find_last_of(L'\\') + 1);
    // Written under another name and then renamed, so the polling test never reads a half-written
    // seen.txt.
    writeText(folder + L"seen.tmp", std::wstring(cwd) + L"\n" + GetCommandLineW());
    MoveFileW((folder + L"seen.tmp").c_str(), (folder + L"seen.txt").c_str());
    // Ending during static initialization means main is not reached, so the copy cannot run the
    // tests and start further copies.
    ExitProcess(0);
}();

TEST(StartProgram, PathWithSpacesRunsFromItsFolder)
{
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    const std::wstring folder = std::wstring(tmp) + L"Program Files " + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring copy = folder + kProbeName;
    ASSERT_TRUE(CopyFileW(ownPath().c_str(), copy.c_str(), FALSE));

    ASSERT_TRUE(kv::win32::startProgram(copy));
    std::wstring seen;
    for (int i = 0; i < 1000 && seen.empty(); ++i) { // waits for the probe, up to 20 s
        seen = readText(folder + L"seen.txt");
        if (seen.empty())
            Sleep(20);
    }
    // The working folder is the first line of the report and may come with or without its trailing
    // backslash; both forms are accepted, anchored at position 0.
    const std::wstring folderNoSlash = folder.substr(0, folder.size() - 1);
    EXPECT_TRUE(seen.rfind(folder, 0) == 0 || seen.rfind(folderNoSlash + L"\n", 0) == 0);
    EXPECT_NE(seen.find(L"\"" + copy + L"\""), std::wstring::npos); // one quoted argument, never split

    EXPECT_FALSE(kv::win32::startProgram(folder + L"missing program.exe"));
    DeleteFileW((folder + L"seen.txt").c_str());
    // The report appears before the probe has ended, and a running executable cannot be deleted,
    // so this retries for about 2 seconds. The folder can go only after the copy.
    for (int i = 0; i < 100 && !DeleteFileW(copy.c_str()); ++i)
        Sleep(20);
    RemoveDirectoryW(folder.c_str());
}

} // namespace
