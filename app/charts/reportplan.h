#pragma once
// The inspection report's content and page plan, without drawing: what goes on which A4 page,
// the texts of the title page and the cells of the record table. The numbers are the
// statistics pass's own, printed as the statistics label prints them.
#include "data/recordlist.h"

#include <QDate>
#include <QDateTime>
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
// A record table this short shares the first page with the title data and the file's chart.
inline constexpr int kTitleTableRows = 8;

enum class PageKind { Title, RecordTable, RecordCharts, Maps };

struct Page {
    PageKind kind = PageKind::Title;
    int first = 0; // RecordTable, Title: first record index; RecordCharts: first index into charted()
    int count = 0; // Title: the record table's rows on it (0: the table has pages of its own)
};

// The records drawn as charts: those with samples, the first kMaxRecordCharts of them
// (indices into summary.records).
std::vector<int> chartedRecords(const TableSummary &summary);

// Page 1: the title data, the record table when it is short, and the whole file's line chart.
// Then the table's own pages when it is longer, the record charts three to a page (each with
// its polar diagram) and, when the map's grid is filled, one page with the contour map and
// the surface.
std::vector<Page> planPages(int recordCount, int chartedCount, bool withMaps);

// The measurement date: samples carry times only. An eight-digit date in the file's name
// (ddMMyyyy as the save dialog proposes, or yyyyMMdd) wins over the file's modification time.
struct MeasurementDate {
    enum class Source { FileName, FileTime, Unknown };
    QDate date;
    Source source = Source::Unknown;
};
// `modified` is invalid when the table has no file on disk (a download).
MeasurementDate measurementDate(const QString &fileName, const QDateTime &modified);
// "02.01.2027 (по имени файла)", "... (по времени изменения файла)" or "не известна".
QString measurementDateText(const MeasurementDate &date);
QString dateText(const QDate &date);

// What the title page names besides the numbers.
struct Origin {
    QString fileName;
    QString instrument; // "КВ-37м" or "КВ-52" when the table came from an instrument in this run
    QString serial;
    MeasurementDate measured;
    QDate reportDate;
    bool edited = false; // the table was edited and not saved: the file holds something else
};

struct Line {
    QString label, value;
};
QString reportTitle();
// File, dates, instrument and serial number when known, first and last sample time, records
// and samples, and the whole table's Br max, avg and min (the mean of its samples).
std::vector<Line> titleLines(const TableSummary &summary, const Origin &origin);
// Labels of the lines left blank to be filled in by hand on the printed report.
QStringList fillInLabels();

QStringList tableHeader();
// Number, samples, first and last time, Br min, avg, max; "—" where a record has no samples.
QStringList tableRow(const RecordSummary &record);

// The notes where records are left out; empty when none are.
QString tableCapNote(int recordCount);
QString chartCapNote(const TableSummary &summary);
// Which polar diagrams the report draws: one beside each record chart.
QString polarNote();
// Empty unless the table was edited since it was read or saved.
QString editedNote(const Origin &origin);

QString recordChartCaption(const RecordSummary &record);
// The statistics label's three lines on one: "Br max =... мТл   Br avg =... мТл   Br min =... мТл".
QString statisticsLine(const BrStats &stats);
QString trendNote();
QString pageNumberText(int page, int pages);
// "three.csv · отчёт от 03.01.2027": the left part of every page's footer.
QString footerText(const QString &fileName, const QDate &reportDate);
// "Контурная диаграмма 6х12", as the View menu names the grid (width х length, Cyrillic х).
QString mapCaption(bool surface, int length, int width);
// Which samples the maps show: the first length × width of the table.
QString mapSamplesNote(int used, int total);
struct AxisTitles {
    QString bottom, left;
};
// Grid lines run along the bottom axis unless transposed.
AxisTitles mapAxisTitles(bool transposed);

} // namespace kv::report
