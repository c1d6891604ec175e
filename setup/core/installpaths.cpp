// Install root and paths below it, for both path styles.
#include "installpaths.h"

namespace setup {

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
    const QChar sep = separator(style);
    QString out = base;
    if (!out.endsWith(sep))
        out += sep;
    return out + nativeRelative(relative, style);
}

QString installRoot(const QString &base, PathStyle style)
{
    return joinBase(base, QLatin1String(kProductFolder), style);
}

QString installPath(const QString &base, const QString &relative, PathStyle style)
{
    return installRoot(base, style) + separator(style) + nativeRelative(relative, style);
}

QString baseWithSeparator(const QString &base, PathStyle style)
{
    return base.endsWith(separator(style)) ? base : base + separator(style);
}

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

bool enoughFreeSpace(quint64 bytesAvailable)
{
    return bytesAvailable / 1024 / 1024 > 4;
}

} // namespace setup
