#pragma once
// Keys under HKEY_LOCAL_MACHINE through the Win32 registry API. Paths are relative to the
// hive; leading and trailing backslashes are ignored ("\SOFTWARE\KV37" == "SOFTWARE\KV37").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::win32 {

inline constexpr wchar_t kSerialCommKey[] = L"HARDWARE\\DEVICEMAP\\SERIALCOMM";

// The path as the registry functions want it: no leading or trailing backslashes.
std::wstring hivePath(std::wstring_view key);

class RegKey {
public:
    RegKey() = default;
    ~RegKey();
    RegKey(RegKey &&other) noexcept;
    RegKey &operator=(RegKey &&other) noexcept;
    RegKey(const RegKey &) = delete;
    RegKey &operator=(const RegKey &) = delete;

    // Opens the key with full access; with create, makes it and its parents first. Where full
    // access is refused (an ordinary user on HKLM\HARDWARE), an existing key opens read-only.
    bool open(std::wstring_view key, bool create = false);
    void close();
    bool isOpen() const { return handle_ != nullptr; }

    // Value names in the order the registry enumerates them.
    std::vector<std::wstring> valueNames() const;
    bool hasValue(const std::wstring &name) const;
    // REG_SZ or REG_EXPAND_SZ data (unexpanded); nullopt when missing or of another type.
    std::optional<std::wstring> readString(const std::wstring &name) const;
    std::optional<std::uint32_t> readDword(const std::wstring &name) const;

    bool writeString(const std::wstring &name, const std::wstring &data);
    bool writeDword(const std::wstring &name, std::uint32_t data);
    bool deleteValue(const std::wstring &name);

    static bool exists(std::wstring_view key);
    // Removes the key with all its subkeys and values; false when there was no such key.
    // The hive itself (an empty path) is never removed.
    static bool deleteTree(std::wstring_view key);
    // Names of the direct subkeys, in enumeration order.
    static std::vector<std::wstring> subKeys(std::wstring_view key);

private:
    void *handle_ = nullptr; // HKEY
};

} // namespace kv::win32
