#pragma once
// Writing the installer's files so that a failure shows and nothing outside the tree is touched:
// the bytes go to a temporary file beside the target, which takes the target's name only when
// complete. A link standing at the target's name is replaced by the file, never written through;
// a read-only file there stays as it is.
#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace setup {

struct WriteResult {
    bool ok = false;
    QString error; // the cause, as the system words it ("No space left on device"); empty when ok
};

// Puts bytes at path with the given permissions (as a new file; an old one is replaced whole).
WriteResult replaceFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions);

// Makes one folder level at path. A link there is removed (as a link) and a real folder made in
// its place; an existing folder is fine.
WriteResult makeFolder(const QString &path);

// Removes the file, link (as a link, never its target) or empty folder at path. ok when nothing is
// there afterwards, a missing name included; otherwise error says why.
WriteResult removeEntry(const QString &path);

// The permissions of a new file (rw-r--r--), with the execute bits for a program.
QFileDevice::Permissions newFilePermissions(bool program);

} // namespace setup
