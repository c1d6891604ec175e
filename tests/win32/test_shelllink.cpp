// Shell links made by the shell's link object and read back: target and working directory.
#include "platform/win32/shelllink.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// The temp path already ends in a backslash, so the name follows directly. The result ends in one
// as well, and callers append file names to it.
std::wstring tempFolder(const wchar_t *name)
{
    wchar_t buf[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, buf);
    std::wstring dir = std::wstring(buf) + name + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// ASSERT needs a void function and leaves only this helper, so the calling test continues after a
// failure here.
void touch(const std::wstring &path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
}

TEST(ShellLink, WorkingDirectoryIsTheFolderPartUpToTheLastBackslash)
{
    // Everything up to and including the last backslash is kept: a folder path comes back
    // unchanged, and a bare file name gives an empty string.
    EXPECT_EQ(kv::win32::linkWorkingDir(L"C:\\Program Files\\Tarnell\\KV-37m\\KV-37m.exe"),
              L"C:\\Program Files\\Tarnell\\KV-37m\\");
    EXPECT_EQ(kv::win32::linkWorkingDir(L"D:\\Tarnell\\KV-37m\\Data\\"), L"D:\\Tarnell\\KV-37m\\Data\\");
    EXPECT_EQ(kv::win32::linkWorkingDir(L"KV-37m.exe"), L"");
}

TEST(ShellLink, ProgramAndFolderTargetsAreSavedAndReadBack)
{
    const std::wstring root = tempFolder(L"kv link test ");
    const std::wstring data = root + L"Data\\";
    CreateDirectoryW(data.c_str(), nullptr);
    touch(root + L"KV-37m.exe");
    struct Case {
        std::wstring target, link, dir;
    };
    const Case cases[] = {
        {root + L"KV-37m.exe", root + L"\x041A\x0412-37\x043C \x0441\x0432\x044F\x0437\x044C.lnk", root},
        {data, root + L"Data.lnk", data},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(kv::win32::createShellLink(c.target, c.link, L"", L""));
        std::wstring target, dir;
        ASSERT_TRUE(kv::win32::readShellLink(c.link, target, dir));
        // The shell may drop a folder's trailing backslash from the stored path.
        EXPECT_EQ(target.substr(0, c.target.size() - (c.target.back() == L'\\')),
                  c.target.substr(0, c.target.size() - (c.target.back() == L'\\')));
        EXPECT_EQ(dir, c.dir);
        DeleteFileW(c.link.c_str());
    }
    // The links are already gone, so deleting the file and then Data leaves the root empty, as
    // RemoveDirectoryW requires.
    DeleteFileW((root + L"KV-37m.exe").c_str());
    RemoveDirectoryW(data.c_str());
    RemoveDirectoryW(root.c_str());
}

TEST(ShellLink, MissingFolderGivesFalse)
{
    // The missing folder is the link's own, so there is nowhere to save it.
    EXPECT_FALSE(kv::win32::createShellLink(L"C:\\windows\\notepad.exe", L"C:\\no such folder\\x\\a.lnk", L"", L""));
}

} // namespace
