// Mount points stand for drives off Windows.
#include "disks.h"

#ifndef Q_OS_WIN

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace platform {

std::optional<quint64> availableBytes(const QString &path)
{
    const QStorageInfo info(path);
    if (!info.isValid() || !info.isReady())
        return std::nullopt;
    return quint64(info.bytesAvailable());
}

QStringList driveRoots()
{
    QStringList roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes()) {
        const QByteArray fs = v.fileSystemType();
        // Kernel and memory file systems are not places to install to.
        if (!v.isValid() || fs == "tmpfs" || fs == "devtmpfs" || fs == "overlay" || fs == "squashfs" ||
            fs.startsWith("fuse.") || v.rootPath().startsWith(QLatin1String("/snap/")) ||
            v.rootPath().startsWith(QLatin1String("/boot")))
            continue;
        if (!roots.contains(v.rootPath()))
            roots << v.rootPath();
    }
    if (!roots.contains(QStringLiteral("/")))
        roots.prepend(QStringLiteral("/"));
    roots.sort();
    return roots;
}

QString driveOf(const QString &path)
{
    QString p = QFileInfo(path).absoluteFilePath();
    while (!QFileInfo::exists(p) && p != QLatin1String("/"))
        p = QFileInfo(p).absolutePath();
    const QStorageInfo info(p);
    return info.isValid() ? info.rootPath() : QStringLiteral("/");
}

bool driveReady(const QString &root)
{
    const QFileInfo fi(root);
    return fi.isDir() && fi.isReadable() && fi.isExecutable() && QDir(root).exists();
}

} // namespace platform

#endif
