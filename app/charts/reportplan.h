#pragma once
// The inspection report's content and page plan, without drawing: what goes on which A4 page,
// the texts of the title page and the cells of the record table. The numbers are the
// statistics pass's own, printed as the statistics label prints them.
#include "data/recordlist.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace kv::report {

// A file may hold hundreds of thousands of one-sample records. The table lists at most
// kMaxTableRows records and charts at most kMaxRecordCharts of those with samples; the report
// says so where it leaves records out.
inline constexpr int kTableRowsPerPage = 40;
inline constexpr int kChartsPerPage = 3;
inline constexpr int kMaxTableRows = 2000;
inline constexpr int kMaxRecordCharts = 60;

enum class PageKind { Title, RecordTable, FileChart, RecordCharts, Polar, Maps };

struct Page {
    PageKind kind = PageKind::Title;
    int first = 0; // RecordTable: first record index; RecordCharts: first index into charted()
    int count = 0;
};

// The records drawn as charts: those with samples, the first kMaxRecordCharts of them
// (indices into summary.records).
std::vector<int> chartedRecords(const TableSummary &summary);

// Title, the table's pages, the whole file's line chart, the record charts, the polar
// diagram and, when the map's grid is filled, one page with the contour map and the surface.
std::vector<Page> planPages(int recordCount, int chartedCount, bool withMaps);

// What the title page names besides the numbers.
struct Origin {
    QString fileName;
    QString instrument; // "KV-37m" or "KV-52" when the table came from an instrument in this run
    QString serial;
};

struct Line {
    QString label, value;
};
QString reportTitle();
// File, first and last sample time, records and samples, the instrument when known, and the
// whole table's Br max, avg and min.
std::vector<Line> titleLines(const TableSummary &summary, const Origin &origin);

QStringList tableHeader();
// Number, samples, first and last time, Br min, avg, max; "—" where a record has no samples.
QStringList tableRow(const RecordSummary &record);

// The notes where records are left out; empty when none are.
QString tableCapNote(int recordCount);
QString chartCapNote(const TableSummary &summary);

QString recordChartCaption(const RecordSummary &record);
// The statistics label's three lines on one: "Br max =... мТл   Br avg =... мТл   Br min =... мТл".
QString statisticsLine(const BrStats &stats);
QString trendNote();
QString pageNumberText(int page, int pages);
QString mapCaption(bool surface, int length, int width);

} // namespace kv::report
