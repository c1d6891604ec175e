// Registry keys under HKEY_LOCAL_MACHINE through the Win32 API: a round trip of strings
// (Cyrillic included) and DWORDs, value order, deletion of values and trees, and the
// serial-port key.
#include "platform/win32/registry.h"
#include "support.h"

#include <gtest/gtest.h>

#include <optional>

using kv::win32::RegKey;

namespace {

// A new fixture is built for each test, so each gets a root key of its own. TearDown also runs
// after a failed ASSERT, which keeps leftovers out of the registry.
class Registry : public ::testing::Test {
protected:
    const std::wstring root = L"SOFTWARE\\" + kvtest::uniqueName(L"KV37-test");
    void TearDown() override { RegKey::deleteTree(root); }
};

TEST_F(Registry, RoundTripKeepsTextOrderAndTypes)
{
    const std::vector<std::pair<std::wstring, std::wstring>> strings = {
        {L"DisplayName", L"КВ-37м связь"},
        {L"Путь", L"C:\\Program Files\\Tarnell\\KV-37m\\"},
        {L"UninstallString", L"\"C:\\Program Files\\Tarnell\\KV-37m\\Setup.exe\""},
        {L"Empty", L""},
        {L"\\Device\\VCP0", L"COM5"},
    };
    const std::wstring sub = L"\\" + root + L"\\Ярлыки\\"; // leading and trailing backslashes are ignored
    RegKey w;
    // This must come before the creating call, while the key is still absent; it shows that a
    // plain open reports failure instead of making the key.
    EXPECT_FALSE(w.open(sub)) << "opening without create makes nothing";
    ASSERT_TRUE(w.open(sub, true));
    for (const auto &[name, data] : strings)
        ASSERT_TRUE(w.writeString(name, data)) << kvtest::toUtf8(name);
    ASSERT_TRUE(w.writeDword(L"~MHz", 0xFFFFFFFFu));
    ASSERT_TRUE(w.writeDword(L"Zero", 0));
    // The second write replaces the data and adds no entry, so the name is expected once below and
    // reads back as D:\.
    ASSERT_TRUE(w.writeString(L"Путь", L"D:\\")); // rewritten in place
    w.close();

    RegKey r;
    ASSERT_TRUE(r.open(root + L"\\ярлыки")); // key names ignore case, Cyrillic too
    std::vector<std::wstring> expectedNames = {L"~MHz", L"Zero"};
    for (const auto &s : strings)
        expectedNames.push_back(s.first);
    // The order is the registry's own (insertion order on Windows, sorted under Wine).
    const std::vector<std::wstring> names = r.valueNames();
    // Compared unsorted with the bare API, which checks the order; the sorted comparison after it
    // checks that no name is missing or extra.
    EXPECT_EQ(names, kvtest::enumeratedValueNames(HKEY_LOCAL_MACHINE, root + L"\\Ярлыки"));
    EXPECT_EQ(kvtest::sorted(names), kvtest::sorted(expectedNames));
    // The value named Empty must come back as a present, zero-length string, not as a missing one,
    // because the comparison is with an optional.
    for (const auto &[name, data] : strings)
        EXPECT_EQ(r.readString(name), name == L"Путь" ? L"D:\\" : data) << kvtest::toUtf8(name);
    EXPECT_EQ(r.readDword(L"~MHz"), 0xFFFFFFFFu);
    EXPECT_EQ(r.readDword(L"Zero"), 0u);
    EXPECT_FALSE(r.readString(L"~MHz").has_value()) << "a DWORD is not a string";
    EXPECT_FALSE(r.readDword(L"DisplayName").has_value()) << "a string is not a DWORD";
    EXPECT_FALSE(r.readString(L"Missing").has_value());
    EXPECT_TRUE(r.hasValue(L"displayname"));

    // Other readers see ordinary terminated REG_SZ data.
    wchar_t raw[64];
    DWORD type = 0, size = sizeof raw;
    // Any type is accepted here so that the type itself can be checked. The size is in bytes and
    // includes the terminator: 12 characters give 13 * 2 = 26.
    ASSERT_EQ(
        RegGetValueW(HKEY_LOCAL_MACHINE, (root + L"\\Ярлыки").c_str(), L"DisplayName", RRF_RT_ANY, &type, raw, &size),
        ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    EXPECT_EQ(std::wstring(raw), L"КВ-37м связь");
    EXPECT_EQ(size, (std::wstring(L"КВ-37м связь").size() + 1) * sizeof(wchar_t));

    // Deleting the same name twice shows that the result tells a removed value from an absent one.
    // Of the 7 names, 2 DWORDs and 5 strings, 6 remain.
    EXPECT_TRUE(r.deleteValue(L"Empty"));
    EXPECT_FALSE(r.deleteValue(L"Empty"));
    EXPECT_FALSE(r.hasValue(L"Empty"));
    EXPECT_EQ(r.valueNames().size(), expectedNames.size() - 1);
}

TEST_F(Registry, StringsWrittenByOthersReadBack)
{
    RegKey k;
    ASSERT_TRUE(k.open(root, true));
    // A second, raw handle to the same key writes the data, bypassing RegKey, so that byte layouts
    // can be stored which writeString need not produce.
    HKEY h = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, root.c_str(), 0, KEY_SET_VALUE, &h), ERROR_SUCCESS);
    struct Case {
        const wchar_t *name;
        DWORD type;
        std::wstring bytes; // stored as is, terminator or not
        std::optional<std::wstring> expected;
    };
    // Explicit lengths keep embedded nulls that conversion from a plain literal would cut off: 6
    // characters store COM8 and both terminators. Expandable text is expected back with its
    // variable unexpanded, and a multi-string is expected to give no value.
    const Case cases[] = {
        {L"unterminated", REG_SZ, L"COM7", L"COM7"},
        {L"two terminators", REG_SZ, std::wstring(L"COM8\0\0", 6), L"COM8"},
        {L"expandable", REG_EXPAND_SZ, std::wstring(L"%SystemRoot%\\x\0", 14), L"%SystemRoot%\\x"},
        {L"multi", REG_MULTI_SZ, std::wstring(L"a\0b\0\0", 5), std::nullopt},
    };
    // The registry stores exactly the byte count given, so COM7 goes in as 8 bytes without a
    // terminator.
    for (const Case &c : cases)
        ASSERT_EQ(RegSetValueExW(h, c.name, 0, c.type, reinterpret_cast<const BYTE *>(c.bytes.data()),
                                 DWORD(c.bytes.size() * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    RegCloseKey(h);
    for (const Case &c : cases)
        EXPECT_EQ(k.readString(c.name), c.expected) << kvtest::toUtf8(c.name);
}

TEST_F(Registry, TreesAndSubKeys)
{
    // A single creating open has to make the missing parents too, as with deep and deeper.
    for (const wchar_t *path :
         {L"\\KV37\\A", L"\\KV37\\Б\\deep\\deeper", L"\\Uninstall\\KV37", L"\\Content Type\\application/pdf"}) {
        RegKey k;
        ASSERT_TRUE(k.open(root + path, true));
        ASSERT_TRUE(k.writeString(L"x", L"y"));
    }
    // Only direct children are expected, so neither deep nor the inner KV37 shows up here.
    EXPECT_EQ(kvtest::sorted(RegKey::subKeys(root)),
              (std::vector<std::wstring>{L"Content Type", L"KV37", L"Uninstall"}));
    EXPECT_EQ(RegKey::subKeys(root + L"\\Content Type"), std::vector<std::wstring>{L"application/pdf"})
        << "a slash is part of a key name";
    EXPECT_EQ(RegKey::subKeys(root + L"\\KV37"), (std::vector<std::wstring>{L"A", L"Б"}));
    EXPECT_TRUE(RegKey::subKeys(root + L"\\Missing").empty());

    // Opened before the deletion and also ending in KV37, so it shows that the tree is chosen by
    // its full path and that a handle elsewhere stays usable.
    RegKey open;
    ASSERT_TRUE(open.open(root + L"\\Uninstall\\KV37"));
    EXPECT_TRUE(RegKey::deleteTree(root + L"\\KV37"));
    EXPECT_FALSE(RegKey::exists(root + L"\\KV37"));
    EXPECT_FALSE(RegKey::deleteTree(root + L"\\KV37")) << "nothing left to delete";
    EXPECT_EQ(kvtest::sorted(RegKey::subKeys(root)), (std::vector<std::wstring>{L"Content Type", L"Uninstall"}));
    EXPECT_EQ(open.readString(L"x"), L"y") << "a sibling tree stays";

    // With backslashes ignored, each of these paths is empty and would mean HKEY_LOCAL_MACHINE
    // itself, so deleteTree must refuse them.
    for (const wchar_t *hive : {L"", L"\\", L"\\\\"})
        EXPECT_FALSE(RegKey::deleteTree(hive)) << "the hive itself is never removed";
    EXPECT_TRUE(RegKey::exists(L"SOFTWARE"));
}

TEST(SerialComm, ValuesAddedAppearInOrderWithTheirPorts)
{
    // The key may already list the machine's real ports. Whether it existed decides both if it is
    // created here and if it is deleted at the end.
    const bool existed = RegKey::exists(kv::win32::kSerialCommKey);
    RegKey k;
    ASSERT_TRUE(k.open(kv::win32::kSerialCommKey, !existed));
    const std::vector<std::wstring> before = k.valueNames();
    // An empty stem leaves a tag such as -1234-5, so the added names cannot collide with real
    // devices or another run.
    const std::wstring tag = kvtest::uniqueName(L"");
    const std::vector<std::pair<std::wstring, std::wstring>> added = {
        {L"\\Device\\VCP" + tag + L"a", L"COM5"},
        {L"\\Device\\Serial" + tag, L"COM1"},
        {L"\\Device\\VCP" + tag + L"b", L"COM12"},
    };
    for (const auto &[name, port] : added)
        ASSERT_TRUE(k.writeString(name, port));

    // A second handle, opened by the spelled-out path with a leading backslash, must see what was
    // written through the first.
    RegKey r;
    ASSERT_TRUE(r.open(L"\\HARDWARE\\DEVICEMAP\\SERIALCOMM"));
    const std::vector<std::wstring> names = r.valueNames();
    EXPECT_EQ(names, kvtest::enumeratedValueNames(HKEY_LOCAL_MACHINE, kv::win32::kSerialCommKey));
    std::vector<std::wstring> expected = before;
    for (const auto &[name, port] : added) {
        expected.push_back(name);
        EXPECT_EQ(r.readString(name), port);
    }
    EXPECT_EQ(kvtest::sorted(names), kvtest::sorted(expected));

    // Only the added values are removed. The list must then equal the earlier one unsorted, so the
    // existing entries also keep their order.
    for (const auto &[name, port] : added)
        EXPECT_TRUE(k.deleteValue(name));
    EXPECT_EQ(r.valueNames(), before);
    // Both handles are closed before the key is deleted, and that happens only if this test
    // created it.
    k.close();
    r.close();
    if (!existed)
        RegKey::deleteTree(kv::win32::kSerialCommKey);
}

} // namespace
