#pragma once
// Replacing a file's contents in one step: the bytes go to a temporary file in the same folder
// that takes the old file's place only when every byte is written, so a full disk or a failed
// write leaves the old file as it was and no stray temporary file behind.
#include <QByteArray>
#include <QString>

#include <functional>

class QFileDevice;

namespace kv {

// False, with `error` naming the system's cause ("No space left on device", "File too large",
// "Permission denied", "Is not a regular file"), when the file could not be replaced.
bool replaceFileWith(const QString &path, const QByteArray &bytes, QString *error);
// The same with the bytes made a piece at a time: `next` fills its argument with the next piece
// and returns false when there is none, so a large file never needs a copy of itself in memory.
bool replaceFileWithPieces(const QString &path, const std::function<bool(QByteArray *)> &next, QString *error);

// Why `path` must not be replaced by a file of ours, or empty when it may: nothing is there, or a
// regular file, or a link to one. A device node, a FIFO, a folder or a link to anything else
// ("Is not a regular file") is never swapped for a regular file, nor written into.
QString replaceableTargetProblem(const QString &path);

// Writes every byte, going on after short writes; returns how many went out. At the first
// failed write it stops, with the system's errno in `savedErrno`.
qint64 writeAllBytes(QFileDevice &f, const QByteArray &bytes, int *savedErrno);

// The cause of a failed operation on `f` in words: Qt's text, or the text of `savedErrno` where
// Qt could only say "Unknown error".
QString fileErrorText(const QFileDevice &f, int savedErrno);

} // namespace kv
