#pragma once
// Path rules of an installation: where the install root lies below an install base, the base as the
// product key stores it, and the names of the files and shortcuts the installer places.
//
// The rules work on text alone, so Windows forms (C:\Program Files, D:\) and Linux forms
// (/opt, /home/user/Programs) follow the same code: a base written with backslashes or a drive
// letter is joined with backslashes, every other base with the native separator.
#include <QString>

namespace setup::paths {

// The program files in an install root below base: KV-37m.exe and Setup.exe for a Windows-form base
// (and always on Windows); off Windows the programs keep the platform's naming, without ".exe".
QString appFileName(const QString &base);
QString setupFileName(const QString &base);

// The separator that paths below base use.
QChar separatorFor(const QString &base);
// base + separator + name; no doubled separator when base already ends in one (D:\, /).
QString join(const QString &base, const QString &name);

// The base as "Inst" holds it: always ending in its separator (C:\Program Files\, D:\, /opt/).
QString instValue(const QString &base);
// base + "Tarnell" + sep + "KV-37m" (D:\ gives D:\Tarnell\KV-37m).
QString installRoot(const QString &base);

// The folder part of a path up to and including its last separator ("C:\a\b.exe" -> "C:\a\",
// "C:\a\Data\" -> "C:\a\Data\").
QString folderPart(const QString &path);

// True for a complete absolute base: "X:\..." or "\\server\share\..." in Windows form, "/..." otherwise.
// Empty, relative ("KV", "~/", "C:foo") and drive-relative ("\foo") bases are false.
bool isAbsoluteBase(const QString &base);

} // namespace setup::paths
