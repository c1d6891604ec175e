#pragma once
// Sets one key of an INI file in the Windows-1251 code page and leaves every other byte of
// the file as it was: the key's line is rewritten in place, a missing key goes after the last
// line of its section, a missing section goes at the end, a missing file is created with just
// that key. Section and key names compare case-insensitively, as the profile API does.
// Characters that Windows-1251 cannot hold are written as '?'.
#include <QByteArray>
#include <QString>

namespace setup {

QByteArray encode1251(const QString &text);
// The file's new bytes; exposed for tests.
QByteArray withIniValue(const QByteArray &file, const QString &section, const QString &key, const QString &value);
// False when the file cannot be read or written (a read-only file stays as it is).
bool setIniValue(const QString &path, const QString &section, const QString &key, const QString &value);

} // namespace setup
