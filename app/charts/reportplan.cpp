/*
 * Turns a table summary into the page list and the texts of the report, drawing nothing.
 * chartedRecords picks the record indices to chart, and the length of that list is what planPages
 * expects as chartedCount; each page then holds a first index and a count into the records or into
 * that list. The remaining functions format one text or row each from their arguments and share no
 * state beyond the caps and the dash and unit strings.
 */
#include "charts/reportplan.h"

#include <algorithm>

namespace kv::report {
namespace {

const QString kDash = QStringLiteral("—");
const QString kUnit = QStringLiteral(" мТл");

// Division rounded up: 85 items at 40 a page give (85 + 39) / 40 = 3 pages, and 0 items give 0.
int pagesFor(int items, int perPage)
{
    return (items + perPage - 1) / perPage;
}

} // namespace

std::vector<int> chartedRecords(const TableSummary &summary)
{
    std::vector<int> out;
    // Records without samples are passed over without using up the cap, and the walk stops once
    // the cap is reached, so the indices come out ascending.
    for (size_t i = 0; i < summary.records.size() && int(out.size()) < kMaxRecordCharts; ++i)
        if (summary.records[i].samples > 0)
            out.push_back(int(i));
    return out;
}

std::vector<Page> planPages(int recordCount, int chartedCount, bool withMaps)
{
    std::vector<Page> pages;
    pages.push_back({PageKind::Title, 0, 0});
    const int rows = std::min(recordCount, kMaxTableRows);
    // The last page takes what is left: 85 rows give pages (0, 40), (40, 40) and (80, 5). With no
    // records the loop adds no table page.
    for (int first = 0; first < rows; first += kTableRowsPerPage)
        pages.push_back({PageKind::RecordTable, first, std::min(kTableRowsPerPage, rows - first)});
    pages.push_back({PageKind::FileChart, 0, 0});
    const int charts = std::min(chartedCount, kMaxRecordCharts);
    for (int first = 0; first < charts; first += kChartsPerPage)
        pages.push_back({PageKind::RecordCharts, first, std::min(kChartsPerPage, charts - first)});
    pages.push_back({PageKind::Polar, 0, 0});
    if (withMaps)
        pages.push_back({PageKind::Maps, 0, 0});
    // The 3 stands for the title, file chart and polar pages, which are in every plan; a new kind
    // of page must be counted here too.
    Q_ASSERT(int(pages.size()) ==
             3 + pagesFor(rows, kTableRowsPerPage) + pagesFor(charts, kChartsPerPage) + (withMaps ? 1 : 0));
    return pages;
}

QString reportTitle()
{
    return QStringLiteral("Отчёт о контроле");
}

std::vector<Line> titleLines(const TableSummary &s, const Origin &origin)
{
    std::vector<Line> lines;
    lines.push_back({QStringLiteral("Файл"), origin.fileName});
    // An empty instrument name drops the serial number line as well, so the number of lines
    // varies.
    if (!origin.instrument.isEmpty()) {
        lines.push_back({QStringLiteral("Прибор"), origin.instrument});
        lines.push_back({QStringLiteral("Заводской номер"), origin.serial});
    }
    lines.push_back({QStringLiteral("Первый отсчёт"), s.samples ? s.firstTime : kDash});
    lines.push_back({QStringLiteral("Последний отсчёт"), s.samples ? s.lastTime : kDash});
    lines.push_back({QStringLiteral("Количество записей"), QString::number(s.recordCount)});
    lines.push_back({QStringLiteral("Количество отсчётов"), QString::number(s.samples)});
    lines.push_back({QStringLiteral("Br max"), brValueText(s.stats.maximum) + kUnit});
    lines.push_back({QStringLiteral("Br avg"), brValueText(s.stats.mean) + kUnit});
    lines.push_back({QStringLiteral("Br min"), brValueText(s.stats.minimum) + kUnit});
    return lines;
}

QStringList tableHeader()
{
    return {QStringLiteral("Запись"),     QStringLiteral("Отсчётов"),    QStringLiteral("Первый"),
            QStringLiteral("Последний"),  QStringLiteral("Br min, мТл"), QStringLiteral("Br avg, мТл"),
            QStringLiteral("Br max, мТл")};
}

QStringList tableRow(const RecordSummary &r)
{
    // The dashes keep the row at seven cells, in step with tableHeader.
    if (r.samples == 0)
        return {QString::number(r.number), QStringLiteral("0"), kDash, kDash, kDash, kDash, kDash};
    return {
        QString::number(r.number), QString::number(r.samples),  r.firstTime, r.lastTime, brValueText(r.stats.minimum),
        brValueText(r.stats.mean), brValueText(r.stats.maximum)};
}

QString tableCapNote(int recordCount)
{
    if (recordCount <= kMaxTableRows)
        return {};
    return QStringLiteral("В таблице первые %1 записей из %2.").arg(kMaxTableRows).arg(recordCount);
}

QString chartCapNote(const TableSummary &s)
{
    // Counts through the whole list, since chartedRecords stops at the cap and its size cannot
    // tell how many were left out.
    const auto withSamples =
        std::count_if(s.records.begin(), s.records.end(), [](const RecordSummary &r) { return r.samples > 0; });
    if (withSamples <= kMaxRecordCharts)
        return {};
    return QStringLiteral("Графики построены для первых %1 записей с отсчётами из %2.")
        .arg(kMaxRecordCharts)
        .arg(withSamples);
}

QString recordChartCaption(const RecordSummary &r)
{
    // Sample numbers are table rows less one, as on the line chart's x axis: rows 5..9 read as
    // 4..8. The two times go in with one arg call, so a percent sign in the first cannot be taken
    // for the second's place.
    return QStringLiteral("Запись %1: отсчёты %2..%3, %4 – %5")
        .arg(r.number)
        .arg(r.range.first - 1)
        .arg(r.range.last - 1)
        .arg(r.firstTime, r.lastTime);
}

QString statisticsLine(const BrStats &stats)
{
    // The label text separates its lines with carriage returns; each becomes three spaces.
    return statisticsText(stats, StatsUnit::Cyrillic).replace(QChar(u'\r'), QStringLiteral("   "));
}

QString trendNote()
{
    return QStringLiteral("Тренд удалён: из каждой записи вычтен её кубический тренд, среднее сохранено.");
}

QString pageNumberText(int page, int pages)
{
    return QStringLiteral("Страница %1 из %2").arg(page).arg(pages);
}

QString mapCaption(bool surface, int length, int width)
{
    return QStringLiteral("%1, сетка %2 × %3")
        .arg(surface ? QStringLiteral("3D-поверхность") : QStringLiteral("Контурная диаграмма"))
        .arg(length)
        .arg(width);
}

} // namespace kv::report
