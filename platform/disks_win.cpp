// Drives on Windows: the Win32 answers in Qt types.
#include "disks.h"

#ifdef Q_OS_WIN

#include "win32/disks.h"

#include <QDir>

namespace platform {

std::optional<quint64> availableBytes(const QString &path)
{
    unsigned long long bytes = 0;
    // Failure shows in the call's result, not in the count, so a full drive comes back as 0 and
    // stays distinct from nullopt.
    if (!kv::win32::availableBytes(QDir::toNativeSeparators(path).toStdWString(), bytes))
        return std::nullopt;
    return quint64(bytes);
}

QStringList driveRoots()
{
    QStringList out;
    for (const std::wstring &r : kv::win32::driveRoots())
        out << QString::fromStdWString(r);
    return out;
}

QString driveOf(const QString &path)
{
    const QString p = QDir::toNativeSeparators(path);
    // The root is rebuilt from the letter, so "d:/Data" and a bare "d:" both give "D:\"; the size
    // test keeps p[1] inside shorter paths.
    return p.size() >= 2 && p[1] == QLatin1Char(':') ? p.left(2).toUpper() + QLatin1Char('\\') : p.left(3);
}

bool driveReady(const QString &root)
{
    return kv::win32::driveReady(QDir::toNativeSeparators(root).toStdWString());
}

} // namespace platform

#endif
