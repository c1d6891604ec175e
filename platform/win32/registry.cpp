/*
 * Reads, writes, enumerates and deletes registry keys and values below the local machine hive. An
 * open key lives in one RegKey, which owns its handle and closes it on destruction, on reopening
 * or when another key is moved in. The value methods work on that handle and, with no key open,
 * answer false, nullopt or an empty list. The static functions need no RegKey: they take a path,
 * open the key for themselves and close it before returning. Paths from callers pass through
 * hivePath first.
 */
#include "platform/win32/registry.h"

#include <windows.h>

namespace kv::win32 {
namespace {

// The handle is kept as void * so that the header does without windows.h; the cast back happens
// here.
HKEY hkey(void *h)
{
    return static_cast<HKEY>(h);
}

} // namespace

// "\SOFTWARE\KV37\" becomes "SOFTWARE\KV37". A path of nothing but backslashes becomes empty,
// which to the registry functions means the hive itself.
std::wstring hivePath(std::wstring_view key)
{
    // Only backslashes separate keys: a slash is an ordinary character of a key name
    // ("...\\Content Type\\application/pdf").
    while (!key.empty() && key.front() == L'\\')
        key.remove_prefix(1);
    while (!key.empty() && key.back() == L'\\')
        key.remove_suffix(1);
    return std::wstring(key);
}

RegKey::~RegKey()
{
    close();
}

RegKey::RegKey(RegKey &&other) noexcept : handle_(other.handle_)
{
    // The source gives up the handle; otherwise both destructors would close it.
    other.handle_ = nullptr;
}

RegKey &RegKey::operator=(RegKey &&other) noexcept
{
    // Without this test a self-move would close the handle and lose the key.
    if (this != &other) {
        close();
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

bool RegKey::open(std::wstring_view key, bool create)
{
    // The old key goes first, so after a failed open the object is closed and never still points
    // at the previous key.
    close();
    const std::wstring path = hivePath(key);
    HKEY h = nullptr;
    LONG rc;
    if (create)
        rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                             nullptr, &h, nullptr);
    else
        rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &h);
    // The retry only opens and never creates, so a refused create of a missing key still fails.
    // After a read-only open isOpen() is true, yet the write and delete methods return false.
    if (rc == ERROR_ACCESS_DENIED)
        rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &h);
    if (rc != ERROR_SUCCESS)
        return false;
    handle_ = h;
    return true;
}

void RegKey::close()
{
    if (handle_)
        RegCloseKey(hkey(handle_));
    handle_ = nullptr;
}

std::vector<std::wstring> RegKey::valueNames() const
{
    std::vector<std::wstring> names;
    if (!handle_)
        return names;
    DWORD count = 0, longest = 0;
    if (RegQueryInfoKeyW(hkey(handle_), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count, &longest, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return names;
    names.reserve(count);
    // The reported longest name leaves out the terminator, hence one character more.
    std::wstring buf(longest + 1, L'\0');
    for (DWORD i = 0;; ++i) {
        // The call overwrites len with the length it found, so the full buffer size must be set
        // again on each round.
        DWORD len = DWORD(buf.size());
        const LONG rc = RegEnumValueW(hkey(handle_), i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_MORE_DATA) { // a longer name appeared meanwhile
            buf.resize(buf.size() * 2 + 256);
            // Cancels the loop's ++i so that the same index is read again with the larger buffer.
            // At index 0 the unsigned counter wraps round and comes back to 0.
            --i;
            continue;
        }
        if (rc != ERROR_SUCCESS)
            break;
        names.emplace_back(buf.data(), len);
    }
    return names;
}

bool RegKey::hasValue(const std::wstring &name) const
{
    return handle_ &&
           RegQueryValueExW(hkey(handle_), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

std::optional<std::wstring> RegKey::readString(const std::wstring &name) const
{
    if (!handle_)
        return std::nullopt;
    std::wstring buf;
    // Each attempt asks for the size first and then reads. Four misses in a row give nullopt, so a
    // value that keeps growing cannot hold the caller here.
    for (int attempt = 0; attempt < 4; ++attempt) { // the value may grow between size and read
        DWORD type = 0, size = 0;
        if (RegQueryValueExW(hkey(handle_), name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
            (type != REG_SZ && type != REG_EXPAND_SZ))
            return std::nullopt;
        // Sizes are in bytes, and one character is added as spare. "COM3" stored with its
        // terminator is 10 bytes: the buffer gets 6 characters, is cut to the 5 that were read,
        // and ends as 4 once the terminator is stripped.
        buf.assign(size / sizeof(wchar_t) + 1, L'\0');
        size = DWORD(buf.size() * sizeof(wchar_t));
        const LONG rc =
            RegQueryValueExW(hkey(handle_), name.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(buf.data()), &size);
        if (rc == ERROR_MORE_DATA)
            continue;
        if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return std::nullopt;
        // Stored data need not end in a terminator, and may carry several.
        buf.resize(size / sizeof(wchar_t));
        while (!buf.empty() && buf.back() == L'\0')
            buf.pop_back();
        return buf;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> RegKey::readDword(const std::wstring &name) const
{
    if (!handle_)
        return std::nullopt;
    DWORD type = 0, value = 0, size = sizeof value;
    // Type and size must both match; data longer than four bytes already fails in the call.
    if (RegQueryValueExW(hkey(handle_), name.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(&value), &size) !=
            ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return std::nullopt;
    return std::uint32_t(value);
}

bool RegKey::writeString(const std::wstring &name, const std::wstring &data)
{
    // The byte count includes the terminator, as REG_SZ data should: "COM3" is written as 10
    // bytes.
    return handle_ &&
           RegSetValueExW(hkey(handle_), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(data.c_str()),
                          DWORD((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegKey::writeDword(const std::wstring &name, std::uint32_t data)
{
    const DWORD value = data;
    return handle_ && RegSetValueExW(hkey(handle_), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&value),
                                     sizeof value) == ERROR_SUCCESS;
}

bool RegKey::deleteValue(const std::wstring &name)
{
    return handle_ && RegDeleteValueW(hkey(handle_), name.c_str()) == ERROR_SUCCESS;
}

// Asks for read access only, so it also works for users who may not write. A key that may not be
// read counts as absent.
bool RegKey::exists(std::wstring_view key)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, hivePath(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

bool RegKey::deleteTree(std::wstring_view key)
{
    const std::wstring path = hivePath(key);
    // The empty path needs its own test: exists() finds the hive itself, and RegDeleteTreeW would
    // then empty it.
    if (path.empty() || !exists(path))
        return false;
    // Given a subkey name, RegDeleteTreeW removes that key too; some systems leave the emptied
    // key behind, so it is removed explicitly when still there.
    if (RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str()) != ERROR_SUCCESS)
        return false;
    if (exists(path))
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
    // The key's absence decides the result, so the return code of RegDeleteKeyW is not needed.
    return !exists(path);
}

// The list is empty both for a key without subkeys and for one that cannot be opened.
std::vector<std::wstring> RegKey::subKeys(std::wstring_view key)
{
    std::vector<std::wstring> out;
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, hivePath(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return out;
    DWORD count = 0, longest = 0;
    if (RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, &count, &longest, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr) == ERROR_SUCCESS) {
        out.reserve(count);
        std::wstring buf(longest + 1, L'\0');
        for (DWORD i = 0;; ++i) {
            DWORD len = DWORD(buf.size());
            const LONG rc = RegEnumKeyExW(h, i, buf.data(), &len, nullptr, nullptr, nullptr, nullptr);
            // Reads the same index again with a larger buffer, as in valueNames().
            if (rc == ERROR_MORE_DATA) {
                buf.resize(buf.size() * 2 + 256);
                --i;
                continue;
            }
            if (rc != ERROR_SUCCESS)
                break;
            out.emplace_back(buf.data(), len);
        }
    }
    RegCloseKey(h);
    return out;
}

} // namespace kv::win32
