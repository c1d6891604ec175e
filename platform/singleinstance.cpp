// Single-instance guard on Linux: a lock file held with flock().
#include "platform/singleinstance.h"

#ifndef Q_OS_WIN

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

QString runtimeDirectory()
{
    QString dir = qEnvironmentVariable("KV_INSTANCE_DIR");
    if (dir.isEmpty())
        dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty())
        dir = QDir::tempPath() + QStringLiteral("/kv37m-") + QString::number(getuid());
    QDir().mkpath(dir);
    return dir;
}

SingleInstanceGuard::SingleInstanceGuard(const QString &name)
    : path_(runtimeDirectory() + QLatin1Char('/') + name + QStringLiteral(".lock"))
{
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock; the file stays for the next start
}

bool SingleInstanceGuard::acquire()
{
    if (fd_ >= 0)
        return true;
    const QByteArray p = QFile::encodeName(path_);
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return true; // no place for a lock: never refuse to start because of it
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

} // namespace platform

#endif
