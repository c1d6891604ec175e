#pragma once
// Opening a file for reading only when it is a regular file, decided on what was opened.
//
// A name can be swapped between a look at it and the open (a rename in a shared folder), so the
// file is opened once, without waiting (a FIFO without a writer, a device), its kind is asked of
// the open handle, and only then is it read, through that same handle.
#include <QFile>
#include <QString>

namespace platform {

enum class OpenedKind {
    Regular,   // opened; `file` reads it
    Missing,   // no file of that name
    Directory, // a folder
    Fifo,      // a named pipe
    Device,    // a character or block device (/dev/zero, a serial port, NUL, CON)
    Other,     // a socket or anything else that is not a regular file
    Failed,    // could not be opened: `error` says why
};

struct OpenedFile {
    OpenedKind kind = OpenedKind::Failed;
    qint64 size = 0; // bytes, when Regular
    QString error;   // the system's cause, when Failed
};

// Opens `path` read-only into `file` (unbuffered, its handle closed with it) when it is a regular
// file; otherwise `file` stays closed and the kind says what stood there.
OpenedFile openRegularFile(const QString &path, QFile &file);

// Tests only: runs between the first look at the name and the open, where a rename loop in a
// shared folder would strike. Null (the default) for none.
using BeforeOpenHook = void (*)(const QString &path);
void setBeforeOpenHook(BeforeOpenHook hook);
// Called by the implementations at that point.
void runBeforeOpenHook(const QString &path);

} // namespace platform
