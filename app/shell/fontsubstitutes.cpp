#include "fontsubstitutes.h"

#include <QFont>
#include <QFontDatabase>
#include <QHash>

const QList<FontSubstitute> &fontSubstitutes()
{
    // Liberation Sans and Serif share the widths of Arial and Times New Roman. MS Sans Serif
    // at 8 pt has Arial's digit and letter widths; Impact is a condensed bold face, and Nimbus
    // Sans Narrow is the nearest narrow one Debian ships.
    static const QList<FontSubstitute> list = {
        {"MS Sans Serif", {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}},
        {"Arial", {QStringLiteral("Liberation Sans"), QStringLiteral("Arimo")}},
        {"Times New Roman", {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")}},
        {"Impact", {QStringLiteral("Nimbus Sans Narrow"), QStringLiteral("Liberation Sans Narrow")}},
    };
    return list;
}

namespace {

// Designed face -> the installed face that stands in for it.
QHash<QString, QString> &standIns()
{
    static QHash<QString, QString> map;
    return map;
}

// The name under which `family` is installed ("Family" or "Family [Foundry]"), or empty.
QString installedName(const QStringList &installed, const QString &family)
{
    for (const QString &name : installed)
        if (name.compare(family, Qt::CaseInsensitive) == 0 ||
            name.startsWith(family + QStringLiteral(" ["), Qt::CaseInsensitive))
            return name;
    return {};
}

} // namespace

void installFontSubstitutes()
{
    const QStringList installed = QFontDatabase::families();
    for (const FontSubstitute &s : fontSubstitutes()) {
        const QString family = QString::fromLatin1(s.family);
        if (!installedName(installed, family).isEmpty())
            continue;
        QFont::insertSubstitutions(family, s.replacements);
        for (const QString &r : s.replacements)
            if (const QString name = installedName(installed, r); !name.isEmpty()) {
                standIns().insert(family, name);
                break;
            }
    }
}

QString designFamily(const char *family)
{
    const QString name = QString::fromLatin1(family);
    return standIns().value(name, name);
}
