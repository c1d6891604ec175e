// The shell's folders for the installer, and the registry values the installer reads for them.
#include "platform/win32/registry.h"
#include "platform/win32/shellfolders.h"
#include "support.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace {

using kv::win32::ShellFolder;

bool isFolder(const std::wstring &path)
{
    const DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(Win32ShellFolders, DesktopProgramsAndProgramFilesAreFoldersWhereTheRegistrySays)
{
    struct Case {
        ShellFolder which;
        const wchar_t *key, *value;
    };
    const Case cases[] = {
        {ShellFolder::CommonDesktop, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
         L"Common Desktop"},
        {ShellFolder::CommonPrograms, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
         L"Common Programs"},
        {ShellFolder::ProgramFiles, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion", L"ProgramFilesDir"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(kvtest::toUtf8(c.value));
        const std::wstring folder = kv::win32::shellFolder(c.which);
        ASSERT_GE(folder.size(), 4u);
        EXPECT_EQ(folder[1], L':');
        EXPECT_NE(folder.back(), L'\\');
        EXPECT_TRUE(isFolder(folder));
        // Where the registry holds the value (Windows keeps it for old programs), it names the same folder.
        kv::win32::RegKey key;
        if (key.open(c.key))
            if (const auto stored = key.readString(c.value))
                EXPECT_EQ(_wcsicmp(stored->c_str(), folder.c_str()), 0) << kvtest::toUtf8(*stored);
    }
    EXPECT_NE(kv::win32::shellFolder(ShellFolder::CommonPrograms).find(L"Programs"), std::wstring::npos);
}

} // namespace
