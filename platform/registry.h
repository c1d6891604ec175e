#pragma once
// Keys under HKEY_LOCAL_MACHINE, read by the application and written by the installer.
//
// On Windows this is the real registry. Elsewhere the keys live in a store file in the
// layout of a .reg export, named by the environment variable KV_REGISTRY_FILE (default:
// <generic data dir>/kv37m/registry.reg), merged with live values the system provides:
// for "\HARDWARE\DEVICEMAP\SERIALCOMM" every USB serial port whose USB vendor is FTDI
// (0403) appears as a value "\Device\VCP<n>" whose data is the port name (ttyUSB0).
// Other programs (the instrument simulator) may change the store while we run; every
// read sees the file as it is now, and writes are atomic under a lock.
//
// Key paths are relative to HKEY_LOCAL_MACHINE; a leading backslash is optional and
// case does not matter ("\HARDWARE\DEVICEMAP\SERIALCOMM").
#include <QString>
#include <QStringList>
#include <optional>
#ifdef Q_OS_WIN
#include "platform/win32/registry.h"
#endif

namespace platform {

inline constexpr char16_t kSerialCommKey[] = u"\\HARDWARE\\DEVICEMAP\\SERIALCOMM";

class RegistryKey {
public:
    // The store file in use off Windows (empty on Windows).
    static QString storePath();

    // Opens an existing key; with create, makes it (and its parents) first.
    // False when the key does not exist (and create is false) or cannot be made.
    bool open(const QString &key, bool create = false);
    void close();
    bool isOpen() const { return open_; }
    QString path() const { return key_; }

    // Value names in the order the registry lists them; empty when closed.
    QStringList valueNames() const;
    bool hasValue(const QString &name) const;
    // String (REG_SZ) data of a value; nullopt when missing or not a string.
    std::optional<QString> readString(const QString &name) const;
    std::optional<quint32> readDword(const QString &name) const;

    bool writeString(const QString &name, const QString &data);
    bool writeDword(const QString &name, quint32 data);
    bool deleteValue(const QString &name);

    // Static helpers for keys as a whole.
    static bool keyExists(const QString &key);
    // Removes a key with everything below it.
    static bool deleteKey(const QString &key);
    // Names of the direct subkeys.
    static QStringList subKeys(const QString &key);

private:
    bool open_ = false;
    QString key_;
#ifdef Q_OS_WIN
    kv::win32::RegKey win_;
#endif
};

} // namespace platform
