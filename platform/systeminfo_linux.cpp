// Machine facts off Windows: os-release, /proc/meminfo, a system folder of our own.
#include "systeminfo.h"

#ifndef Q_OS_WIN

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace platform {

// A machine off Windows has no Windows version to report, so nullopt here is the normal answer and
// not a failure.
std::optional<OsVersion> queryOsVersion()
{
    return std::nullopt;
}

// Tries the two files in order. PRETTY_NAME wins wherever it stands in a file; NAME is only
// remembered and used once the whole file has been read without it. With neither, the next file is
// tried, then "Linux" is returned.
QString osReleaseName()
{
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile f(QString::fromLatin1(path));
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString name;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
            // Section 1 runs to the end of the line, so a value that itself contains '=' stays
            // whole.
            QString value = line.section(QLatin1Char('='), 1).trimmed();
            if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
                value = value.mid(1, value.size() - 2);
            if (key == QLatin1String("PRETTY_NAME"))
                return value;
            if (key == QLatin1String("NAME"))
                name = value;
        }
        if (!name.isEmpty())
            return name;
    }
    return QStringLiteral("Linux");
}

quint64 totalPhysicalMemory()
{
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("MemTotal:"))
            return line.mid(9).trimmed().split(' ').value(0).toULongLong() * 1024;
    return 0;
}

QString systemDirectory()
{
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kv37m/system");
    // mkpath makes missing parents too and accepts a folder that already exists.
    QDir().mkpath(dir);
    return dir;
}

} // namespace platform

#endif
