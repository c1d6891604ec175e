// Registry keys on Windows: HKEY_LOCAL_MACHINE itself, through platform/win32.
#include "registry.h"

#ifdef Q_OS_WIN

namespace platform {
namespace {

// Converts Qt text to the std::wstring that the win32 layer takes; toList() covers the way back
// for lists of names.
std::wstring wide(const QString &s)
{
    return s.toStdWString();
}

QStringList toList(const std::vector<std::wstring> &names)
{
    QStringList out;
    out.reserve(qsizetype(names.size()));
    for (const std::wstring &n : names)
        out << QString::fromStdWString(n);
    return out;
}

} // namespace

QString RegistryKey::storePath()
{
    // There is no store file here, so the path is empty.
    return {};
}

bool RegistryKey::open(const QString &key, bool create)
{
    // The old key is closed first, and key_ and open_ are set only after success, so a failed open
    // leaves the object closed.
    close();
    if (!win_.open(wide(key), create))
        return false;
    key_ = key;
    open_ = true;
    return true;
}

void RegistryKey::close()
{
    win_.close();
    open_ = false;
    key_.clear();
}

QStringList RegistryKey::valueNames() const
{
    // This and the other value methods pass straight to win_ without testing open_, so win_
    // decides what a closed key gives.
    return toList(win_.valueNames());
}

bool RegistryKey::hasValue(const QString &name) const
{
    return win_.hasValue(wide(name));
}

std::optional<QString> RegistryKey::readString(const QString &name) const
{
    // An empty optional from win_ stays empty; a string that exists but is empty is still returned
    // as a value.
    if (const auto s = win_.readString(wide(name)))
        return QString::fromStdWString(*s);
    return std::nullopt;
}

std::optional<quint32> RegistryKey::readDword(const QString &name) const
{
    if (const auto v = win_.readDword(wide(name)))
        return quint32(*v);
    return std::nullopt;
}

bool RegistryKey::writeString(const QString &name, const QString &data)
{
    return win_.writeString(wide(name), wide(data));
}

bool RegistryKey::writeDword(const QString &name, quint32 data)
{
    return win_.writeDword(wide(name), data);
}

bool RegistryKey::deleteValue(const QString &name)
{
    return win_.deleteValue(wide(name));
}

bool RegistryKey::keyExists(const QString &key)
{
    // Works from the full path through a static call, so no opened key is needed.
    return kv::win32::RegKey::exists(wide(key));
}

bool RegistryKey::deleteKey(const QString &key)
{
    return kv::win32::RegKey::deleteTree(wide(key));
}

QStringList RegistryKey::subKeys(const QString &key)
{
    return toList(kv::win32::RegKey::subKeys(wide(key)));
}

} // namespace platform

#endif
