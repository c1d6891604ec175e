// Single-instance guard on Linux: a lock file held with flock().
#include "platform/singleinstance.h"

#ifndef Q_OS_WIN

#include <QDir>
#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A folder nobody else can put anything into or read from: a real directory (not a link),
// ours, mode 0700.
bool isPrivateFolder(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 07777) == 0700;
}

// The private folders named kv37m-<uid> or kv37m-<uid>-* in the temporary folder, by name.
QList<QByteArray> privateFallbacks(const QByteArray &temp, const QByteArray &base)
{
    QList<QByteArray> found;
    DIR *d = ::opendir(temp.constData());
    if (!d)
        return found;
    while (const dirent *e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name != base && !name.startsWith(base + '-'))
            continue;
        const QByteArray path = temp + '/' + name;
        if (isPrivateFolder(path))
            found << path;
    }
    ::closedir(d);
    std::sort(found.begin(), found.end());
    return found;
}

// Without XDG_RUNTIME_DIR: kv37m-<uid> in the temporary folder when it is private. Anyone may
// make that name first, so when it is not ours a fresh kv37m-<uid>-XXXXXX is made. Every start
// takes the first private one by name: no other user can make a folder that passes the test,
// so all starts of this user meet in the same folder and no one else can steer them.
QString fallbackDirectory()
{
    const QByteArray temp = QFile::encodeName(QDir::tempPath());
    const QByteArray base = "kv37m-" + QByteArray::number(::getuid());
    QList<QByteArray> found = privateFallbacks(temp, base);
    if (found.isEmpty()) {
        const QByteArray plain = temp + '/' + base;
        if (::mkdir(plain.constData(), 0700) == 0)
            ::chmod(plain.constData(), 0700); // whatever the umask
        else {
            QByteArray fresh = plain + "-XXXXXX";
            if (::mkdtemp(fresh.data()) == nullptr)
                return {};
        }
        // Another start may have made one at the same moment: both take the first by name.
        found = privateFallbacks(temp, base);
    }
    return found.isEmpty() ? QString() : QFile::decodeName(found.first());
}

} // namespace

QString runtimeDirectory()
{
    const QString chosen = qEnvironmentVariable("KV_INSTANCE_DIR");
    if (!chosen.isEmpty()) {
        QDir().mkpath(chosen);
        return chosen;
    }
    // The session's own folder, unless it is not ours (a start under su keeps the other
    // user's XDG_RUNTIME_DIR).
    const QString session = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!session.isEmpty() && isPrivateFolder(QFile::encodeName(session)))
        return session;
    return fallbackDirectory();
}

SingleInstanceGuard::SingleInstanceGuard(const QString &name)
{
    const QString dir = runtimeDirectory();
    if (!dir.isEmpty())
        path_ = dir + QLatin1Char('/') + name + QStringLiteral(".lock");
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock; the file stays for the next start
}

bool SingleInstanceGuard::acquire()
{
    if (fd_ >= 0 || path_.isEmpty())
        return true; // no place for a lock: never refuse to start because of it
    const QByteArray p = QFile::encodeName(path_);
    // Never through a link: the lock must not create or hold a file somewhere else.
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

} // namespace platform

#endif
