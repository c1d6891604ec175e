// Registry keys on Windows: HKEY_LOCAL_MACHINE itself.
#include "registry.h"

#ifdef Q_OS_WIN

#include <windows.h>

namespace platform {
namespace {

std::wstring wide(QString key)
{
    while (key.startsWith(QLatin1Char('\\')))
        key.remove(0, 1);
    return key.toStdWString();
}

HKEY handle(void *h)
{
    return static_cast<HKEY>(h);
}

} // namespace

QString RegistryKey::storePath()
{
    return {};
}

bool RegistryKey::open(const QString &key, bool create)
{
    close();
    HKEY h = nullptr;
    const std::wstring path = wide(key);
    LONG rc;
    if (create)
        rc = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &h,
                             nullptr);
    else
        rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ | (KEY_WRITE & ~KEY_CREATE_SUB_KEY), &h);
    if (rc != ERROR_SUCCESS && !create)
        rc = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &h);
    if (rc != ERROR_SUCCESS)
        return false;
    hkey_ = h;
    key_ = key;
    open_ = true;
    return true;
}

void RegistryKey::close()
{
    if (hkey_)
        RegCloseKey(handle(hkey_));
    hkey_ = nullptr;
    open_ = false;
    key_.clear();
}

QStringList RegistryKey::valueNames() const
{
    QStringList names;
    if (!open_)
        return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[16384];
        DWORD len = 16384;
        if (RegEnumValueW(handle(hkey_), i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names << QString::fromWCharArray(name, int(len));
    }
    return names;
}

bool RegistryKey::hasValue(const QString &name) const
{
    return open_ && RegQueryValueExW(handle(hkey_), name.toStdWString().c_str(), nullptr, nullptr, nullptr, nullptr) ==
                        ERROR_SUCCESS;
}

std::optional<QString> RegistryKey::readString(const QString &name) const
{
    if (!open_)
        return std::nullopt;
    const std::wstring n = name.toStdWString();
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(handle(hkey_), n.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::nullopt;
    std::wstring buf(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(handle(hkey_), n.c_str(), nullptr, &type, reinterpret_cast<BYTE *>(buf.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    buf.resize(size / sizeof(wchar_t));
    while (!buf.empty() && buf.back() == L'\0')
        buf.pop_back();
    return QString::fromStdWString(buf);
}

std::optional<quint32> RegistryKey::readDword(const QString &name) const
{
    if (!open_)
        return std::nullopt;
    DWORD type = 0, v = 0, size = sizeof v;
    if (RegQueryValueExW(handle(hkey_), name.toStdWString().c_str(), nullptr, &type, reinterpret_cast<BYTE *>(&v),
                         &size) != ERROR_SUCCESS ||
        type != REG_DWORD)
        return std::nullopt;
    return quint32(v);
}

bool RegistryKey::writeString(const QString &name, const QString &data)
{
    if (!open_)
        return false;
    const std::wstring d = data.toStdWString();
    return RegSetValueExW(handle(hkey_), name.toStdWString().c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE *>(d.c_str()),
                          DWORD((d.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool RegistryKey::writeDword(const QString &name, quint32 data)
{
    if (!open_)
        return false;
    const DWORD v = data;
    return RegSetValueExW(handle(hkey_), name.toStdWString().c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE *>(&v),
                          sizeof v) == ERROR_SUCCESS;
}

bool RegistryKey::deleteValue(const QString &name)
{
    return open_ && RegDeleteValueW(handle(hkey_), name.toStdWString().c_str()) == ERROR_SUCCESS;
}

bool RegistryKey::keyExists(const QString &key)
{
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return false;
    RegCloseKey(h);
    return true;
}

bool RegistryKey::deleteKey(const QString &key)
{
    // RegDeleteTreeW given a subkey name removes that key too; RegDeleteKeyW covers systems where
    // it only empties it, and finding nothing left is then success.
    const std::wstring path = wide(key);
    if (RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str()) != ERROR_SUCCESS)
        return false;
    const LONG rc = RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

QStringList RegistryKey::subKeys(const QString &key)
{
    QStringList out;
    HKEY h = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, wide(key).c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return out;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD len = 256;
        if (RegEnumKeyExW(h, i, name, &len, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        out << QString::fromWCharArray(name, int(len));
    }
    RegCloseKey(h);
    return out;
}

} // namespace platform

#endif
