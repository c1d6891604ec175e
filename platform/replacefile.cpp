#include "replacefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace kv {

QString fileErrorText(const QFileDevice &f, int savedErrno)
{
    const QString text = f.errorString();
    if (!text.isEmpty() && text != QLatin1String("Unknown error"))
        return text;
    return savedErrno != 0 ? QString::fromLocal8Bit(std::strerror(savedErrno)) : text;
}

qint64 writeAllBytes(QFileDevice &f, const QByteArray &bytes, int *savedErrno)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        // Cleared before each write, so a write that returns 0 without setting errno does not
        // report an older error.
        errno = 0;
        const qint64 n = f.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            *savedErrno = errno;
            break;
        }
        done += n;
    }
    return done;
}

QString replaceableTargetProblem(const QString &path)
{
    const QString notRegular = QStringLiteral("Is not a regular file");
#ifdef Q_OS_WIN
    const QFileInfo fi(path); // follows a link, as the write would
    return (fi.exists() || fi.isSymLink()) && !fi.isFile() ? notRegular : QString();
#else
    const QByteArray name = QFile::encodeName(path);
    struct stat st;
    if (::lstat(name.constData(), &st) != 0)
        return {}; // nothing there yet (or nothing to tell): the write itself reports the cause
    if (S_ISLNK(st.st_mode) && ::stat(name.constData(), &st) != 0)
        return notRegular; // a link to nothing
    return S_ISREG(st.st_mode) ? QString() : notRegular;
#endif
}

bool replaceFileWith(const QString &path, const QByteArray &bytes, QString *error)
{
    bool given = false;
    return replaceFileWithPieces(
        path,
        [&](QByteArray *piece) {
            if (given)
                return false;
            *piece = bytes;
            given = true;
            return true;
        },
        error);
}

bool replaceFileWithPieces(const QString &path, const std::function<bool(QByteArray *)> &next, QString *error)
{
    // Checked before the temporary file is made and again before it takes the name.
    if (const QString why = replaceableTargetProblem(path); !why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    QSaveFile f(path);
    int savedErrno = 0;
    // Unbuffered: a buffered QSaveFile can commit a file whose last buffer never reached the
    // disk, as commit() does not report a failed final flush.
    errno = 0;
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (!ok)
        savedErrno = errno;
    QByteArray piece;
    while (ok && next(&piece))
        ok = writeAllBytes(f, piece, &savedErrno) == piece.size();
    if (ok) {
        if (const QString why = replaceableTargetProblem(path); !why.isEmpty()) {
            if (error)
                *error = why;
            f.cancelWriting();
            return false;
        }
        errno = 0;
        ok = f.commit();
        if (!ok)
            savedErrno = errno;
    }
    if (!ok) {
        if (error)
            *error = fileErrorText(f, savedErrno);
        f.cancelWriting();
    }
    return ok;
}

} // namespace kv
