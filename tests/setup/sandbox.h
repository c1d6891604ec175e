#pragma once
// A scratch machine for installer tests: HOME, the XDG folders and the registry store all
// live in a temporary folder, so no test touches the real home, desktop or registry.
#include "platform/registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <map>

class Sandbox {
public:
    Sandbox()
    {
        for (const char *name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "KV_REGISTRY_FILE"})
            saved_[name] = qgetenv(name);
        QDir().mkpath(path("home"));
        qputenv("HOME", path("home").toLocal8Bit());
        qputenv("XDG_DATA_HOME", path("data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", path("config").toLocal8Bit());
        qputenv("KV_REGISTRY_FILE", path("registry.reg").toLocal8Bit());
    }
    ~Sandbox()
    {
        for (const auto &[name, value] : saved_)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    QString path(const QString &rel = {}) const { return rel.isEmpty() ? dir_.path() : dir_.filePath(rel); }
    QString mkdir(const QString &rel) const
    {
        QDir().mkpath(path(rel));
        return path(rel);
    }
    static void setValue(const QString &key, const QString &name, const QString &data)
    {
        platform::RegistryKey k;
        k.open(key, true);
        k.writeString(name, data);
    }

private:
    QTemporaryDir dir_;
    std::map<const char *, QByteArray> saved_;
};
