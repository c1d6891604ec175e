// Only a regular file on disk opens for reading; a pipe, a device or a folder is told apart
// by the open handle, without waiting.
#include "platform/win32/regularfile.h"
#include "support.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

using kv::win32::FileKind;

void writeFile(const std::wstring &path, const char *bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(h, bytes, DWORD(strlen(bytes)), &written, nullptr);
    CloseHandle(h);
}

TEST(Win32RegularFile, TellsFilesFromPipesDevicesAndFolders)
{
    kvtest::ScratchDir dir(L"kv regular файл ");
    const std::wstring file = dir.path() + L"данные.csv";
    writeFile(file, "12:00:00;01,23\r\n");

    const auto regular = kv::win32::openRegularFile(file);
    ASSERT_EQ(regular.kind, FileKind::Regular);
    EXPECT_EQ(regular.size, 16u);
    char buf[32] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(regular.handle, buf, sizeof buf, &got, nullptr));
    EXPECT_EQ(got, 16u);
    CloseHandle(regular.handle);

    // A pipe with a server waiting: opening it as a client returns at once, and is refused.
    const std::wstring pipeName = L"\\\\.\\pipe\\" + kvtest::uniqueName(L"kvregular");
    HANDLE server =
        CreateNamedPipeW(pipeName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 512, 512, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    struct Case {
        std::wstring path;
        FileKind kind;
    } cases[] = {
        {pipeName, FileKind::Pipe},
        {L"NUL", FileKind::Device},
        {dir.path(), FileKind::Directory},
        {dir.path().substr(0, dir.path().size() - 1), FileKind::Directory},
        {dir.path() + L"нет такого.csv", FileKind::Missing},
    };
    for (const Case &c : cases) {
        const auto opened = kv::win32::openRegularFile(c.path);
        EXPECT_EQ(opened.kind, c.kind) << kvtest::toUtf8(c.path);
        EXPECT_EQ(opened.handle, nullptr);
    }
    CloseHandle(server);
}

} // namespace
