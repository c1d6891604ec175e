#pragma once
// Reads an .xls file back with an independent reader (python3-xlrd): every sheet's name and
// cells, numbers as numbers and empty cells as null.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

inline QJsonArray readXlsSheets(const QString &path, QString *error = nullptr)
{
    static const char script[] = R"PY(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = []
for sh in book.sheets():
    rows = []
    for r in range(sh.nrows):
        row = []
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_EMPTY:
                row.append(None)
            elif cell.ctype == xlrd.XL_CELL_NUMBER:
                row.append(cell.value)
            else:
                row.append("type %d" % cell.ctype)
        rows.append(row)
    out.append({"name": sh.name, "rows": rows})
json.dump(out, sys.stdout)
)PY";
    // Debian's own interpreter: python3-xlrd is installed for it, whatever else is on PATH.
    const QString python = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                             : QStringLiteral("python3");
    QProcess py;
    py.start(python, {QStringLiteral("-c"), QString::fromLatin1(script), path});
    py.waitForFinished(120000);
    if (py.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(py.readAllStandardError());
        return {};
    }
    return QJsonDocument::fromJson(py.readAllStandardOutput()).array();
}
