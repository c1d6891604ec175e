#include "fontsubstitutes.h"

#include <QFont>
#include <QFontDatabase>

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

void installFontSubstitutes()
{
    const QStringList installed = QFontDatabase::families();
    for (const FontSubstitute &s : fontSubstitutes()) {
        const QString family = QString::fromLatin1(s.family);
        if (installed.contains(family, Qt::CaseInsensitive))
            continue;
        QFont::insertSubstitutions(family, s.replacements);
    }
}
