#include "data/csvcheck.h"

#include <algorithm>

namespace kv {

int firstRowNotANumber(const SampleTable &table, int first)
{
    return table.firstRowNotANumber(first);
}

QString csvNotANumberText(const QString &fileName, int line, QStringView value)
{
    // Each text goes in by one arg() call, so that a file name holding "%1" stays as it is.
    const QString where = QString::number(line);
    // Only the comma the reader puts between the two halves: the line is too short to hold any.
    if (value.trimmed() == u",")
        return QStringLiteral("Файл %1 не загружен: в строке %2 нет значения Br.").arg(fileName, where);
    // Bytes of a file that is no text at all would otherwise show as nothing, or break the line.
    QString shown = value.toString();
    for (QChar &c : shown)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QChar(u'?');
    return QStringLiteral("Файл %1 не загружен: в строке %2 на месте значения Br стоит «%3», а не число.")
        .arg(fileName, where, shown);
}

} // namespace kv
