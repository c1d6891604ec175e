#pragma once
// The install root and the full paths below it. On Windows an install base is a folder such
// as C:\Program Files or a drive root such as D:\; elsewhere /home/user/.local/opt or /.
// A base that already ends in its separator (a drive root, "/") gets none added, so D:\ gives
// D:\Tarnell\KV-37m and / gives /Tarnell/KV-37m.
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

QChar separator(PathStyle style);
// A relative path written with backslashes in the host's form.
QString nativeRelative(const QString &relative, PathStyle style);
// base + separator (unless base ends in one) + relative.
QString joinBase(const QString &base, const QString &relative, PathStyle style = hostPathStyle());
QString installRoot(const QString &base, PathStyle style = hostPathStyle());
// A path below the install root (relative written with backslashes).
QString installPath(const QString &base, const QString &relative, PathStyle style = hostPathStyle());
// The install base as the product key keeps it: ending in exactly one separator.
QString baseWithSeparator(const QString &base, PathStyle style = hostPathStyle());

// Program files keep the platform's naming: "KV-37m.exe" and "Setup.exe" on Windows,
// "KV-37m" and "Setup" elsewhere.
QString hostTarget(const PayloadItem &item, PathStyle style = hostPathStyle());
QString setupFileName(PathStyle style = hostPathStyle());
QString applicationFileName(PathStyle style = hostPathStyle());

// The free-space test of the directory page: at least 5 MiB, counted in whole MiB.
bool enoughFreeSpace(quint64 bytesAvailable);

} // namespace setup
