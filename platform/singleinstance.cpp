// Single-instance guard on Linux: a lock file held with flock().
#include "platform/singleinstance.h"

#ifndef Q_OS_WIN

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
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

namespace {

enum class Lock { Taken, Held, Unsafe, NoPlace, Again };

// Opens and locks the lock file at `p`, never through a link, and only a regular file of ours.
Lock takeLock(const QByteArray &p, int &held)
{
    const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    struct stat st;
    if (fd < 0) // something is there that cannot be opened (a link, a folder, a socket), or no place at all
        return ::lstat(p.constData(), &st) == 0 ? Lock::Unsafe : Lock::NoPlace;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return Lock::Unsafe;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return Lock::Held;
    }
    // A fresh lock may have taken the name meanwhile: what counts is the file the name is now.
    struct stat now;
    if (::lstat(p.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        ::close(fd);
        return Lock::Again;
    }
    held = fd;
    return Lock::Taken;
}

// Puts a fresh, locked, private lock file in the place of what stands at `p`, which is set
// aside and removed (a link as a link: whatever it points at stays). The two are exchanged in
// one step, so that a lock another start put there meanwhile is found and put back.
Lock takeFreshLock(const QByteArray &p, int &held)
{
    struct stat old;
    if (::lstat(p.constData(), &old) != 0)
        return Lock::Again; // gone meanwhile: the plain way again
    const qsizetype slash = p.lastIndexOf('/');
    QByteArray temp = p.left(slash + 1) + '.' + p.mid(slash + 1) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return Lock::NoPlace;
    ::fchmod(fd, 0600);
    ::flock(fd, LOCK_EX | LOCK_NB); // nobody else knows this file yet
    if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, p.constData(), RENAME_EXCHANGE) == 0) {
        struct stat aside;
        if (::lstat(temp.constData(), &aside) == 0 && aside.st_dev == old.st_dev && aside.st_ino == old.st_ino) {
            if (S_ISDIR(aside.st_mode))
                ::rmdir(temp.constData()); // a folder with something in it stays, under the other name
            else
                ::unlink(temp.constData());
            held = fd;
            return Lock::Taken;
        }
        // Not what was looked at: another start's lock. It goes back, ours goes.
        ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, p.constData(), RENAME_EXCHANGE);
        ::unlink(temp.constData());
        ::close(fd);
        return Lock::Again;
    }
    const int why = errno;
    // A file system without the exchange: a plain rename replaces anything but a folder.
    if ((why == EINVAL || why == ENOSYS) && !S_ISDIR(old.st_mode) && ::rename(temp.constData(), p.constData()) == 0) {
        held = fd;
        return Lock::Taken;
    }
    ::unlink(temp.constData());
    ::close(fd);
    return why == ENOENT ? Lock::Again : Lock::NoPlace;
}

} // namespace

bool SingleInstanceGuard::acquire(const std::function<bool()> &anotherCopyAnswers)
{
    if (fd_ >= 0 || path_.isEmpty())
        return true; // no place for a lock: never refuse to start because of it
    const QByteArray p = QFile::encodeName(path_);
    for (int attempt = 0; attempt < 5; ++attempt) {
        Lock got = takeLock(p, fd_);
        if (got == Lock::Unsafe) {
            // Only a copy that answers proves that one runs; else the lock is made anew.
            if (anotherCopyAnswers && anotherCopyAnswers())
                return false;
            got = takeFreshLock(p, fd_);
        }
        switch (got) {
        case Lock::Taken:
        case Lock::NoPlace:
            return true;
        case Lock::Held:
            return false;
        case Lock::Unsafe:
        case Lock::Again:
            break;
        }
    }
    return true; // the name keeps changing under us: start rather than refuse
}

} // namespace platform

#endif
