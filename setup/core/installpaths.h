#pragma once
// The install root and the full paths below it, and the names of the files an installation
// holds. On Windows an install base is a folder such as C:\Program Files or a drive root such
// as D:\; elsewhere /home/user/.local/opt or /. A base that already ends in its separator (a
// drive root, "/") gets none added, so D:\ gives D:\Tarnell\KV-37m and / gives /Tarnell/KV-37m.
//
// Functions without a PathStyle read it from the text: a path with a drive letter or a
// backslash is a Windows one on any host (the registry may hold one), any other the host's.
#include "catalogue.h"

#include <QString>

namespace setup {

enum class PathStyle { Windows, Posix };

constexpr PathStyle hostPathStyle()
{
#ifdef Q_OS_WIN
    return PathStyle::Windows;
#else
    return PathStyle::Posix;
#endif
}

// Windows for "X:..." or a path with a backslash, otherwise the host's style.
PathStyle pathStyleOf(const QString &path);

QChar separator(PathStyle style);
// A relative path written with backslashes in the host's form.
QString nativeRelative(const QString &relative, PathStyle style);
// base + separator (unless base ends in one) + relative; an empty base gives relative alone.
QString joinBase(const QString &base, const QString &relative, PathStyle style);
QString joinBase(const QString &base, const QString &relative);
QString installRoot(const QString &base, PathStyle style);
QString installRoot(const QString &base);
// A path below the install root (relative written with backslashes).
QString installPath(const QString &base, const QString &relative, PathStyle style);
QString installPath(const QString &base, const QString &relative);
// The install base as the product key keeps it ("Inst"): ending in exactly one separator
// (C:\Program Files\, D:\, /opt/).
QString baseWithSeparator(const QString &base, PathStyle style);
QString baseWithSeparator(const QString &base);

// Program files keep the platform's naming: "KV-37m.exe" and "Setup.exe" on Windows,
// "KV-37m" and "Setup" elsewhere.
QString hostTarget(const PayloadItem &item, PathStyle style = hostPathStyle());
QString setupFileName(PathStyle style = hostPathStyle());
QString applicationFileName(PathStyle style = hostPathStyle());

// The folder part of a path up to and including its last separator ("C:\a\b.exe" -> "C:\a\",
// "C:\a\Data\" -> "C:\a\Data\"): a shortcut's working directory.
QString folderPart(const QString &path);

// True for a complete absolute base: "X:\..." or "\\server\share\..." in Windows form, "/..."
// otherwise (off Windows). Empty, relative ("KV", "~/", "C:foo") and drive-relative ("\foo") are false.
bool isAbsoluteBase(const QString &base);

// The free-space test of the directory page: at least 5 MiB, counted in whole MiB.
bool enoughFreeSpace(quint64 bytesAvailable);

} // namespace setup
