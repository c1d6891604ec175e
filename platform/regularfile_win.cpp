// Opening a regular file on Windows, through platform/win32.
#include "platform/regularfile.h"

#ifdef Q_OS_WIN

#include "platform/win32/regularfile.h"

#include <QDir>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {

namespace {

// The win32 opener takes its hook as a function with an untyped context pointer, so the path
// travels through that pointer and is cast back here. It must point to a live QString.
void beforeOpen(void *path)
{
    runBeforeOpenHook(*static_cast<const QString *>(path));
}

// No default case, so a compiler that checks enum switches can point out a kind added later; a
// value outside the list counts as Failed.
OpenedKind kindOf(kv::win32::FileKind k)
{
    using K = kv::win32::FileKind;
    switch (k) {
    case K::Regular:
        return OpenedKind::Regular;
    case K::Missing:
        return OpenedKind::Missing;
    case K::Directory:
        return OpenedKind::Directory;
    case K::Pipe:
        return OpenedKind::Fifo;
    case K::Device:
        return OpenedKind::Device;
    case K::Other:
        return OpenedKind::Other;
    case K::Failed:
        break;
    }
    return OpenedKind::Failed;
}

} // namespace

OpenedFile openRegularFile(const QString &path, QFile &file)
{
    // The hook's context is a non-const pointer, hence a copy of the path, with its separators as
    // the caller wrote them.
    QString p = path;
    const kv::win32::OpenedHandle h =
        kv::win32::openRegularFile(QDir::toNativeSeparators(path).toStdWString(), beforeOpen, &p);
    OpenedFile out;
    out.kind = kindOf(h.kind);
    // Missing gets the system's text too; a folder, pipe or device is told by its kind alone.
    if (h.kind == kv::win32::FileKind::Failed || h.kind == kv::win32::FileKind::Missing)
        out.error = qt_error_string(int(h.error));
    if (h.kind != kv::win32::FileKind::Regular)
        return out;
    // The C runtime's descriptor over the handle: QFile reads it and closes both.
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h.handle), _O_RDONLY | _O_BINARY);
    // Until a descriptor exists the handle is closed by itself; afterwards _close() closes both,
    // so CloseHandle must not follow it.
    if (fd < 0) {
        CloseHandle(h.handle);
        return {OpenedKind::Failed, 0, QStringLiteral("Cannot open the file")};
    }
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        return {OpenedKind::Failed, 0, file.errorString()};
    }
    out.size = qint64(h.size);
    return out;
}

} // namespace platform

#endif
