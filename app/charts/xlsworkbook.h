#pragma once
// Excel 97-2003 workbooks (.xls): BIFF8 records in an OLE2 compound file. One row per point,
// one column per value list, numbers stored as numbers. A sheet holds at most 65,536 rows,
// so longer tables go on in further sheets ("Sheet2", ...) and nothing is cut.
#include "charts/gridmap.h"
#include "charts/series.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace kv {

inline constexpr int kXlsRowsPerSheet = 65536;

// The table to write: `rows` rows of `columns` cells; cell(row, col, &v) gives false for an
// empty cell.
struct XlsTable {
    int rows = 0;
    int columns = 0;
    std::function<bool(int row, int col, double *v)> cell;
};

// The columns of a chart series, X and Y; a null point leaves its Y cell empty. The table
// reads the series in place: keep it alive and unchanged while the table is used.
XlsTable seriesTable(const ChartSeries &series);
// The map nodes, x, Br and z, in the order the series receive them.
XlsTable mapNodesTable(const std::vector<MapNode> &nodes);

// Sheets a table of `rows` rows takes: at least one, 65,536 rows each.
int xlsSheetCount(int rows);

// The "Workbook" stream: globals, then one worksheet per 65,536 rows.
QByteArray biff8Workbook(const XlsTable &table);

// Writes the workbook as an OLE2 compound file, replacing the file in one step as every export
// does (a target that is not a regular file is refused). On failure returns false with a message
// that names the file; an old file stays as it was.
bool writeXlsFile(const QString &path, const XlsTable &table, QString *error);

} // namespace kv
