#include "charts/exportnames.h"

#include <QFileInfo>

namespace kv {

QString exportExtension(ExportFormat f)
{
    switch (f) {
    case ExportFormat::Xls:
        return QStringLiteral(".xls");
    case ExportFormat::Bmp:
        return QStringLiteral(".bmp");
    case ExportFormat::Jpeg:
        return QStringLiteral(".jpg");
    case ExportFormat::Pdf:
    case ExportFormat::Report:
        break;
    }
    return QStringLiteral(".pdf");
}

QString withExactExtension(const QString &name, const QString &ext)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && QStringView(name).mid(dot) == ext)
        return name;
    return name + ext;
}

QString withDefaultExtension(const QString &name, const QString &ext)
{
    // Only the file's own name counts: a dot in a folder name is no extension.
    if (QFileInfo(name).fileName().contains(QLatin1Char('.')))
        return name;
    return name + ext;
}

QString dialogNameFilter(const QString &filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    const QString text = filter.left(bar), pattern = filter.mid(bar + 1);
    if (text.contains(pattern))
        return text; // "JPEG files (*.jpg)" shows its pattern already
    return QStringLiteral("%1 (%2)").arg(text, pattern);
}

} // namespace kv
