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

namespace {

// Kernel, image and system-run file systems are not places to install to. A memory file system
// (tmpfs) is one where the user mounted it, but not the system's own below /dev, /run and /sys.
bool isInstallPlace(const QStorageInfo &v)
{
    const QByteArray fs = v.fileSystemType();
    const QString root = v.rootPath();
    auto below = [&](const char *top) {
        const QString t = QLatin1String(top);
        return root == t || root.startsWith(t + QLatin1Char('/'));
    };
    if (!v.isValid() || fs == "devtmpfs" || fs == "overlay" || fs == "squashfs" || fs.startsWith("fuse.") ||
        below("/snap") || below("/boot"))
        return false;
    if (fs == "tmpfs" || fs == "ramfs")
        return !below("/dev") && !below("/run") && !below("/sys") && !below("/proc");
    return true;
}

} // namespace

QStringList driveRoots()
{
    QStringList roots;
    for (const QStorageInfo &v : QStorageInfo::mountedVolumes())
        if (isInstallPlace(v) && !roots.contains(v.rootPath()))
            roots << v.rootPath();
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
