// Compound files through ole32: the stream reads back byte for byte (below and above the 4 KiB
// where small streams move out of the mini stream, and past one sheet of FAT sectors), an old file
// is replaced whole, failures leave what was there and no temporary file; files exchanged with
// the Linux writer (KV_XLS_EXCHANGE, set by ctest) carry the same Workbook stream both ways.
#include "platform/win32/compounddoc.h"
#include "support.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using kv::win32::writeCompoundFile;

namespace {

// The streams of a compound file in the order it lists them, read with the bare API.
struct Streams {
    bool opened = false;
    std::vector<std::pair<std::wstring, std::string>> items;
};

Streams readStreams(const std::wstring &path)
{
    Streams out;
    IStorage *root = nullptr;
    if (FAILED(StgOpenStorageEx(path.c_str(), STGM_READ | STGM_SHARE_EXCLUSIVE, STGFMT_STORAGE, 0, nullptr, nullptr,
                                IID_IStorage, reinterpret_cast<void **>(&root))))
        return out;
    out.opened = true;
    IEnumSTATSTG *list = nullptr;
    if (SUCCEEDED(root->EnumElements(0, nullptr, 0, &list))) {
        STATSTG st{};
        while (list->Next(1, &st, nullptr) == S_OK) {
            std::string bytes;
            IStream *s = nullptr;
            if (st.type == STGTY_STREAM &&
                SUCCEEDED(root->OpenStream(st.pwcsName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s))) {
                bytes.resize(std::size_t(st.cbSize.QuadPart));
                ULONG got = 0;
                if (!bytes.empty() && (FAILED(s->Read(bytes.data(), ULONG(bytes.size()), &got)) || got != bytes.size()))
                    bytes = "<short read>";
                s->Release();
            }
            out.items.emplace_back(st.type == STGTY_STREAM ? st.pwcsName : L"<storage>" + std::wstring(st.pwcsName),
                                   bytes);
            CoTaskMemFree(st.pwcsName);
        }
        list->Release();
    }
    root->Release();
    return out;
}

std::string fileBytes(const std::wstring &path)
{
    std::ifstream f(std::filesystem::path(path), std::ios::binary);
    return f ? std::string(std::istreambuf_iterator<char>(f), {}) : std::string();
}

bool writeBytes(const std::wstring &path, const std::string &bytes)
{
    std::ofstream f(std::filesystem::path(path), std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f.flush());
}

std::vector<std::wstring> filesIn(const std::wstring &dir)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW d;
    const HANDLE h = FindFirstFileW((dir + L"*").c_str(), &d);
    if (h == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (std::wstring(d.cFileName) != L"." && std::wstring(d.cFileName) != L"..")
            names.push_back(d.cFileName);
    } while (FindNextFileW(h, &d));
    FindClose(h);
    return kvtest::sorted(names);
}

// Bytes that show any shift or lost piece: a counter mixed with its own position.
std::string pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = char((i * 131 + i / 509) & 0xFF);
    return s;
}

std::wstring envVar(const wchar_t *name)
{
    wchar_t buf[4096];
    const DWORD n = GetEnvironmentVariableW(name, buf, DWORD(std::size(buf)));
    return n && n < std::size(buf) ? std::wstring(buf, n) : std::wstring();
}

// The system's words for a cause, not a bare error number.
bool isSentence(const std::wstring &cause)
{
    return cause.size() > 8 && cause.rfind(L"Error 0x", 0) == std::wstring::npos;
}

class CompoundFile : public ::testing::Test {
protected:
    kvtest::ScratchDir dir{L"KV37 книга xls"};
};

TEST_F(CompoundFile, StreamReadsBackByteForByte)
{
    // Empty; in the mini stream; at and past the 4 KiB cut-off; past 109 FAT sectors (the header's
    // own FAT list), so the container needs a DIFAT sector.
    const std::size_t sizes[] = {0, 1, 4095, 4096, 4097, (std::size_t(7) << 20) + 333};
    for (const std::size_t size : sizes) {
        const std::wstring path = dir.path() + L"Отчёт " + std::to_wstring(size) + L".xls";
        const std::string bytes = pattern(size);
        std::wstring cause;
        ASSERT_TRUE(writeCompoundFile(path, L"Workbook", bytes.data(), bytes.size(), &cause))
            << size << ": " << kvtest::toUtf8(cause);
        const Streams got = readStreams(path);
        ASSERT_TRUE(got.opened) << size;
        ASSERT_EQ(got.items.size(), 1u) << size;
        EXPECT_EQ(kvtest::toUtf8(got.items[0].first), "Workbook") << size;
        EXPECT_TRUE(got.items[0].second == bytes) << size << ": the stream differs";
    }
    EXPECT_EQ(filesIn(dir.path()).size(), std::size(sizes)) << "a temporary file was left behind";
}

TEST_F(CompoundFile, ReplacesAnOldFileWhole)
{
    const std::wstring path = dir.path() + L"report.xls";
    ASSERT_TRUE(writeBytes(path, std::string(300000, 'o'))); // longer than the new container
    const std::string bytes = pattern(5000);
    ASSERT_TRUE(writeCompoundFile(path, L"Workbook", bytes.data(), bytes.size(), nullptr));
    const Streams got = readStreams(path);
    ASSERT_TRUE(got.opened);
    ASSERT_EQ(got.items.size(), 1u);
    EXPECT_TRUE(got.items[0].second == bytes);
    EXPECT_LT(fileBytes(path).size(), 300000u) << "the old file's tail is still there";
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::wstring>{L"report.xls"});
}

TEST_F(CompoundFile, FailuresKeepWhatWasThereAndNameTheCause)
{
    const std::wstring folder = dir.path() + L"Папка.xls\\";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    ASSERT_TRUE(writeBytes(folder + L"inside.txt", "kept"));
    struct Case {
        const char *what;
        std::wstring path;
    } cases[] = {
        {"a missing folder", dir.path() + L"нет\\report.xls"},
        {"a folder in the file's place", dir.path() + L"Папка.xls"},
    };
    const std::string bytes = pattern(10000);
    for (const Case &c : cases) {
        std::wstring cause;
        EXPECT_FALSE(writeCompoundFile(c.path, L"Workbook", bytes.data(), bytes.size(), &cause)) << c.what;
        EXPECT_TRUE(isSentence(cause)) << c.what << ": " << kvtest::toUtf8(cause);
        EXPECT_EQ(cause.find(L".tmp"), std::wstring::npos) << c.what << ": " << kvtest::toUtf8(cause);
    }
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::wstring>{L"Папка.xls"}) << "a temporary file was left behind";
    EXPECT_EQ(fileBytes(folder + L"inside.txt"), "kept");
}

// KV_SMALL_DISK: a small tmpfs that run-under-wine.sh mounts for this case where it may.
TEST_F(CompoundFile, AFullDiskKeepsTheOldFileAndLeavesNoTemporary)
{
    std::wstring disk = envVar(L"KV_SMALL_DISK");
    if (disk.empty())
        GTEST_SKIP() << "no small disk: " << kvtest::toUtf8(envVar(L"KV_SMALL_DISK_WHY"));
    if (disk.back() != L'\\' && disk.back() != L'/')
        disk += L'\\';
    const std::wstring path = disk + L"Отчёт.xls";
    ASSERT_TRUE(writeBytes(path, "old"));
    ULARGE_INTEGER free{};
    ASSERT_TRUE(GetDiskFreeSpaceExW(disk.c_str(), &free, nullptr, nullptr));
    const std::string bytes = pattern(std::size_t(free.QuadPart) + (1 << 20));
    std::wstring cause;
    EXPECT_FALSE(writeCompoundFile(path, L"Workbook", bytes.data(), bytes.size(), &cause));
    wchar_t full[512] = {};
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_DISK_FULL, 0, full,
                   DWORD(std::size(full)), nullptr);
    EXPECT_EQ(kvtest::toUtf8(cause + L"\r\n"), kvtest::toUtf8(full)) << "the cause is not the full disk";
    EXPECT_EQ(fileBytes(path), "old");
    EXPECT_EQ(filesIn(disk), std::vector<std::wstring>{L"Отчёт.xls"});
}

// The Linux side (test_xls_wine) leaves <name>.bin, the Workbook stream of a table, and <name>.xls,
// its own writer's file of that table; this reads the Linux file and writes <name>-wine.xls for
// the Linux side to compare.
TEST(CompoundFileExchange, SameWorkbookStreamAsTheLinuxWriter)
{
    std::wstring dir = envVar(L"KV_XLS_EXCHANGE");
    if (dir.empty())
        GTEST_SKIP() << "KV_XLS_EXCHANGE is not set (ctest sets it)";
    dir += L'\\';
    for (const std::wstring name : {L"small", L"long"}) {
        const std::string bytes = fileBytes(dir + name + L".bin");
        ASSERT_FALSE(bytes.empty()) << kvtest::toUtf8(dir + name) << ".bin is missing";
        const Streams fromLinux = readStreams(dir + name + L".xls");
        ASSERT_TRUE(fromLinux.opened) << kvtest::toUtf8(name) << ".xls from the Linux writer does not open";
        ASSERT_EQ(fromLinux.items.size(), 1u);
        EXPECT_EQ(kvtest::toUtf8(fromLinux.items[0].first), "Workbook");
        EXPECT_TRUE(fromLinux.items[0].second == bytes) << kvtest::toUtf8(name) << ": the Linux file's stream differs";

        const std::wstring out = dir + name + L"-wine.xls";
        std::wstring cause;
        ASSERT_TRUE(writeCompoundFile(out, L"Workbook", bytes.data(), bytes.size(), &cause)) << kvtest::toUtf8(cause);
    }
}

} // namespace
