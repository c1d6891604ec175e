#include "regularfile.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<BeforeOpenHook> beforeOpen{nullptr};
} // namespace

void setBeforeOpenHook(BeforeOpenHook hook)
{
    beforeOpen = hook;
}

void runBeforeOpenHook(const QString &path)
{
    if (const BeforeOpenHook hook = beforeOpen.load())
        hook(path);
}

} // namespace platform

#ifndef Q_OS_WIN

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

OpenedKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return OpenedKind::Regular;
    if (S_ISDIR(mode))
        return OpenedKind::Directory;
    if (S_ISFIFO(mode))
        return OpenedKind::Fifo;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return OpenedKind::Device;
    return OpenedKind::Other;
}

OpenedFile failed(int err)
{
    OpenedFile out;
    out.kind = err == ENOENT ? OpenedKind::Missing : OpenedKind::Failed;
    out.error = QString::fromLocal8Bit(std::strerror(err));
    return out;
}

} // namespace

OpenedFile openRegularFile(const QString &path, QFile &file)
{
    const QByteArray name = QFile::encodeName(path);
    // A first look by name spares a device the open itself (a serial port's lines change when it
    // is opened); what decides is the look at the opened file below.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return failed(errno);
    if (const OpenedKind k = kindOf(st.st_mode); k != OpenedKind::Regular)
        return {k, 0, {}};
    runBeforeOpenHook(path);
    // Non-blocking, so that a FIFO put there meanwhile opens at once instead of waiting for a
    // writer; no terminal becomes the process's controlling one.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return failed(err);
    }
    if (const OpenedKind k = kindOf(st.st_mode); k != OpenedKind::Regular) {
        ::close(fd);
        return {k, 0, {}};
    }
    // A regular file reads the same either way; blocking reads are what QFile expects.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int err = errno;
        ::close(fd);
        return failed(err);
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {OpenedKind::Failed, 0, file.errorString()};
    }
    return {OpenedKind::Regular, qint64(st.st_size), {}};
}

} // namespace platform

#endif
