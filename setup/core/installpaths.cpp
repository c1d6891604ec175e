// Install root and paths below it, for both path styles.
#include "installpaths.h"

namespace setup {

namespace {

// The limit of 128 is needed because isLetter() also accepts letters outside ASCII, which cannot
// name a drive.
bool hasDriveLetter(const QString &s)
{
    return s.size() >= 2 && s[0].isLetter() && s[0].unicode() < 128 && s[1] == QLatin1Char(':');
}

// A slash counts in both styles, so C:/Apps/ gets no second separator; a backslash counts only in
// Windows style.
bool endsInSeparator(const QString &s, PathStyle style)
{
    return s.endsWith(separator(style)) || s.endsWith(QLatin1Char('/'));
}

} // namespace

PathStyle pathStyleOf(const QString &path)
{
    if (hasDriveLetter(path) || path.contains(QLatin1Char('\\')))
        return PathStyle::Windows;
    return hostPathStyle();
}

QChar separator(PathStyle style)
{
    return style == PathStyle::Windows ? QLatin1Char('\\') : QLatin1Char('/');
}

QString nativeRelative(const QString &relative, PathStyle style)
{
    QString r = relative;
    if (style == PathStyle::Posix)
        r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return r;
}

QString joinBase(const QString &base, const QString &relative, PathStyle style)
{
    QString out = base;
    if (!out.isEmpty() && !endsInSeparator(out, style))
        out += separator(style);
    return out + nativeRelative(relative, style);
}

QString joinBase(const QString &base, const QString &relative)
{
    return joinBase(base, relative, pathStyleOf(base));
}

QString installRoot(const QString &base, PathStyle style)
{
    return joinBase(base, QLatin1String(kProductFolder), style);
}

QString installRoot(const QString &base)
{
    return installRoot(base, pathStyleOf(base));
}

// The separator is added without a test because the root ends in the product folder's name. In
// Posix style /opt with Data gives /opt/Tarnell/KV-37m/Data.
QString installPath(const QString &base, const QString &relative, PathStyle style)
{
    return installRoot(base, style) + separator(style) + nativeRelative(relative, style);
}

QString installPath(const QString &base, const QString &relative)
{
    return installPath(base, relative, pathStyleOf(base));
}

// Unlike joinBase, an empty base is not left empty here: it becomes a lone separator.
QString baseWithSeparator(const QString &base, PathStyle style)
{
    return endsInSeparator(base, style) ? base : base + separator(style);
}

QString baseWithSeparator(const QString &base)
{
    return baseWithSeparator(base, pathStyleOf(base));
}

// Only EXEFILE items lose the extension, and only in Posix style. The result still has the
// catalogue's backslashes, so callers pass it through nativeRelative.
QString hostTarget(const PayloadItem &item, PathStyle style)
{
    QString t = item.target;
    if (style == PathStyle::Posix && item.type == QLatin1String("EXEFILE") &&
        t.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        t.chop(4);
    return t;
}

QString setupFileName(PathStyle style)
{
    return style == PathStyle::Windows ? QStringLiteral("Setup.exe") : QStringLiteral("Setup");
}

QString applicationFileName(PathStyle style)
{
    return style == PathStyle::Windows ? QStringLiteral("KV-37m.exe") : QStringLiteral("KV-37m");
}

// The later of the two separators wins, so mixed paths work: C:\a/b.exe gives C:\a/. A bare file
// name gives an empty string.
QString folderPart(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return cut < 0 ? QString() : path.left(cut + 1);
}

bool isAbsoluteBase(const QString &base)
{
    if (hasDriveLetter(base))
        return base.size() >= 3 && (base[2] == QLatin1Char('\\') || base[2] == QLatin1Char('/'));
    // This test has to come before the general backslash test below, which would reject network
    // paths along with \foo.
    if (base.startsWith(QLatin1String("\\\\")))
        return base.size() > 2;
    if (base.contains(QLatin1Char('\\')))
        return false;
#ifdef Q_OS_WIN
    // On Windows a path such as /foo names no drive and is therefore not complete.
    return false;
#else
    return base.startsWith(QLatin1Char('/'));
#endif
}

// Both divisions round down, so the limit is exact: 5242880 bytes give 5 and pass, one byte less
// gives 4 and fails.
bool enoughFreeSpace(quint64 bytesAvailable)
{
    return bytesAvailable / 1024 / 1024 > 4;
}

} // namespace setup
