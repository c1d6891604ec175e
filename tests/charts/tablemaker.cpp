/*
 * Turns plain numbers into a filled sample table, with valueText supplying the value cells.
 */
#include "tablemaker.h"

#include <cmath>

QString valueText(double v)
{
    // Rounding to hundredths comes before the split, so 9.999 becomes 1000 and then 10,00.
    const long long c = std::llround(v * 100);
    return QStringLiteral("%1,%2").arg(c / 100, 2, 10, QChar(u'0')).arg(c % 100, 2, 10, QChar(u'0'));
}

kv::SampleTable makeTable(const Rows &rows)
{
    kv::SampleTable t;
    t.setRowCount(2 + int(rows.size()));
    t.setCell(0, 0, QStringLiteral(" Время"));
    t.setCell(1, 0, QStringLiteral(" Вr, мТл"));
    // Seconds wrap, so entry 60 is stamped 10:00:00 again.
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = 2 + int(i);
        if (rows[i])
            t.setSampleRow(r, QStringLiteral("10:00:%1").arg(i % 60, 2, 10, QChar(u'0')), valueText(*rows[i]));
        else
            t.setSeparatorRow(r);
    }
    return t;
}
