#pragma once
// Drives and free space. Windows: drive letters ("C:\"). Elsewhere: the mounted file systems
// that hold real storage ("/", "/home", "/media/usb"), a "drive" being a mount point.
#include <QString>
#include <QStringList>
#include <optional>

namespace platform {

// Bytes available to the current user on the file system holding path; nullopt when unknown.
std::optional<quint64> availableBytes(const QString &path);
// The drive roots of this machine in their usual order.
QStringList driveRoots();
// The drive root that holds path ("D:\" for D:\Data; the mount point on Linux).
QString driveOf(const QString &path);
// Whether the drive can be opened now (medium present, readable).
bool driveReady(const QString &root);

} // namespace platform
