#include "replacefile.h"

#include <QSaveFile>
#include <cerrno>
#include <cstring>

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
