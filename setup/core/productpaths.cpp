/*
 * Builds and splits installation paths as plain text, without looking at the disk. The form of the
 * base decides everything: a drive letter or a backslash anywhere selects backslashes and ".exe"
 * names, otherwise the native separator and names apply. installRoot goes through join, so a base
 * gives the same result with or without its closing separator.
 */
#include "productpaths.h"

#include <QDir>

namespace setup::paths {
namespace {

// Only ASCII letters count, so a Cyrillic letter before the colon is no drive.
bool hasDriveLetter(const QString &s)
{
    return s.size() >= 2 && s[0].isLetter() && s[0].unicode() < 128 && s[1] == QLatin1Char(':');
}

bool isWindowsForm(const QString &s)
{
    return hasDriveLetter(s) || s.contains(QLatin1Char('\\'));
}

} // namespace

QString appFileName(const QString &base)
{
#ifndef Q_OS_WIN
    if (!isWindowsForm(base))
        return QStringLiteral("KV-37m");
#endif
    Q_UNUSED(base);
    return QStringLiteral("KV-37m.exe");
}

QString setupFileName(const QString &base)
{
#ifndef Q_OS_WIN
    if (!isWindowsForm(base))
        return QStringLiteral("Setup");
#endif
    Q_UNUSED(base);
    return QStringLiteral("Setup.exe");
}

QChar separatorFor(const QString &base)
{
    if (isWindowsForm(base))
        return QLatin1Char('\\');
    return QDir::separator();
}

QString join(const QString &base, const QString &name)
{
    const QChar sep = separatorFor(base);
    // An empty base yields the bare name, not a path from the root. A closing "/" is accepted in
    // Windows form too: "C:/" and "a" give "C:/a".
    if (base.isEmpty() || base.endsWith(sep) || base.endsWith(QLatin1Char('/')))
        return base + name;
    return base + sep + name;
}

QString instValue(const QString &base)
{
    const QChar sep = separatorFor(base);
    if (base.endsWith(sep) || base.endsWith(QLatin1Char('/')))
        return base;
    return base + sep;
}

QString installRoot(const QString &base)
{
    const QChar sep = separatorFor(base);
    return join(base, QStringLiteral("Tarnell") + sep + QStringLiteral("KV-37m"));
}

QString folderPart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? QString() : path.left(cut + 1);
}

bool isAbsoluteBase(const QString &base)
{
    // The third character separates "C:\foo" from "C:foo", which depends on the drive's current
    // folder.
    if (hasDriveLetter(base))
        return base.size() >= 3 && (base[2] == QLatin1Char('\\') || base[2] == QLatin1Char('/'));
    if (base.startsWith(QLatin1String("\\\\")))
        return base.size() > 2;
    if (base.contains(QLatin1Char('\\')))
        return false;
#ifdef Q_OS_WIN
    return false;
#else
    return base.startsWith(QLatin1Char('/'));
#endif
}

} // namespace setup::paths
