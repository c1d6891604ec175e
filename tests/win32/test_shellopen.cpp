// The shell's "Open" verb: a program in a folder with spaces and Cyrillic in its path starts,
// a document reaches the program registered for its type, a missing file fails.
#include "platform/win32/shellopen.h"
#include "support.h"

#include <gtest/gtest.h>

#include <objbase.h>

using kv::win32::shellOpen;

namespace {

class ShellOpen : public ::testing::Test {
protected:
    kvtest::ScratchDir dir{L"KV37 shell open"};
    kvtest::NamedEvent done{L"KV37-done"};
    std::wstring reportPath = dir.path() + L"report.txt";

    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        SetEnvironmentVariableW(L"KV_HELPER_REPORT", reportPath.c_str());
        SetEnvironmentVariableW(L"KV_HELPER_DONE", done.name().c_str());
    }
    void TearDown() override { CoUninitialize(); }

    // What the helper saw: its working folder, then its arguments.
    std::vector<std::wstring> helperReport()
    {
        if (WaitForSingleObject(done.handle(), 60000) != WAIT_OBJECT_0)
            return {};
        return kvtest::readLines(reportPath);
    }
};

TEST_F(ShellOpen, StartsAProgramWhosePathHasSpaces)
{
    const std::wstring folder = dir.path() + L"Программа с пробелом\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring exe = folder + L"KV-37m связь.exe";
    ASSERT_TRUE(CopyFileW(kvtest::helperPath().c_str(), exe.c_str(), FALSE));

    ASSERT_TRUE(shellOpen(exe));
    const auto report = helperReport();
    ASSERT_EQ(report.size(), 1u) << "started with no arguments: the path was not split";
}

TEST_F(ShellOpen, DocumentGoesToItsRegisteredProgram)
{
    // A document type of our own (an extension of letters and digits, as the shell expects).
    const std::wstring ext = L".kv" + std::to_wstring(GetCurrentProcessId());
    const std::wstring progId = L"KV37Test" + ext;
    const std::wstring command = L"\"" + kvtest::helperPath() + L"\" \"%1\"";
    auto setDefault = [](const std::wstring &key, const std::wstring &data) {
        return RegSetKeyValueW(HKEY_CLASSES_ROOT, key.c_str(), nullptr, REG_SZ, data.c_str(),
                               DWORD((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    };
    ASSERT_TRUE(setDefault(ext, progId));
    ASSERT_TRUE(setDefault(progId + L"\\shell\\open\\command", command));

    const std::wstring doc = dir.path() + L"Руководство программы" + ext;
    CloseHandle(CreateFileW(doc.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    const bool opened = shellOpen(doc);
    const auto report = opened ? helperReport() : std::vector<std::wstring>{};
    RegDeleteTreeW(HKEY_CLASSES_ROOT, ext.c_str());
    RegDeleteTreeW(HKEY_CLASSES_ROOT, progId.c_str());

    ASSERT_TRUE(opened);
    ASSERT_EQ(report.size(), 2u);
    EXPECT_EQ(CompareStringOrdinal(report[1].c_str(), -1, doc.c_str(), -1, TRUE), CSTR_EQUAL)
        << kvtest::toUtf8(report[1]);
}

TEST_F(ShellOpen, MissingFileFails)
{
    for (const std::wstring &path : {dir.path() + L"Program manual.pdf", dir.path() + L"нет\\KV-37m.exe"})
        EXPECT_FALSE(shellOpen(path)) << kvtest::toUtf8(path);
}

} // namespace
