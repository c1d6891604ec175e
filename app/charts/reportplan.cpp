/*
 * Decides which pages the report has and words the text printed on them, without drawing.
 * chartedRecords picks the records to chart, and planPages lays out table, charts and maps as
 * index ranges, where a chart range counts within that picked list. Title lines, table cells and
 * captions are formed from the summary's figures, with a dash where there are no samples to show a
 * time or value for. Fixed limits bound the table and the charts, and the two cap notes give a
 * text just when a limit leaves records out.
 */
#include "charts/reportplan.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace kv::report {
namespace {

const QString kDash = QStringLiteral("—");
const QString kUnit = QStringLiteral(" мТл");

// Rounds up: 41 items at 40 a page need 2 pages, and 0 items need none.
int pagesFor(int items, int perPage)
{
    return (items + perPage - 1) / perPage;
}

} // namespace

std::vector<int> chartedRecords(const TableSummary &summary)
{
    std::vector<int> out;
    // The cap counts the records taken, not those looked at, so records without samples use up
    // none of the room. The loop ends once the list is full, without walking the rest of a long
    // file.
    for (size_t i = 0; i < summary.records.size() && int(out.size()) < kMaxRecordCharts; ++i)
        if (summary.records[i].samples > 0)
            out.push_back(int(i));
    return out;
}

std::vector<Page> planPages(int recordCount, int chartedCount, bool withMaps)
{
    std::vector<Page> pages;
    // With 8 records the title page carries all 8 rows and no table page follows. With 9 its count
    // is 0 and one table page takes all nine; 90 records make table pages of 40, 40 and 10.
    const bool tableOnTitle = recordCount <= kTitleTableRows;
    pages.push_back({PageKind::Title, 0, tableOnTitle ? std::max(0, recordCount) : 0});
    const int rows = tableOnTitle ? 0 : std::min(recordCount, kMaxTableRows);
    for (int first = 0; first < rows; first += kTableRowsPerPage)
        pages.push_back({PageKind::RecordTable, first, std::min(kTableRowsPerPage, rows - first)});
    // Here first is a place in chartedRecords' list, not a record index, so it has to be looked up
    // there to reach the record. 7 charts make pages starting at 0, 3 and 6, the last with one
    // chart.
    const int charts = std::min(chartedCount, kMaxRecordCharts);
    for (int first = 0; first < charts; first += kChartsPerPage)
        pages.push_back({PageKind::RecordCharts, first, std::min(kChartsPerPage, charts - first)});
    if (withMaps)
        pages.push_back({PageKind::Maps, 0, 0});
    Q_ASSERT(int(pages.size()) ==
             1 + pagesFor(rows, kTableRowsPerPage) + pagesFor(charts, kChartsPerPage) + (withMaps ? 1 : 0));
    return pages;
}

namespace {

std::optional<QDate> dateInName(const QString &fileName)
{
    // The lookarounds demand exactly eight digits in a row, so a part of a longer number is not
    // taken for a date.
    static const QRegularExpression eight(QStringLiteral("(?<!\\d)(\\d{8})(?!\\d)"));
    const QString base = QFileInfo(fileName).completeBaseName();
    for (auto it = eight.globalMatch(base); it.hasNext();) {
        const QString d = it.next().captured(1);
        // The two orders cannot both read: one has its year where the other has day and month.
        for (const char *format : {"ddMMyyyy", "yyyyMMdd"}) {
            // 20270102 fails as ddMMyyyy because 27 is no month, then reads as 2 January 2027. A
            // run that gives no date from 1980 to 2099 in either order is passed over, and the
            // next run in the name is tried.
            const QDate date = QDate::fromString(d, QLatin1String(format));
            if (date.isValid() && date.year() >= 1980 && date.year() <= 2099)
                return date;
        }
    }
    return std::nullopt;
}

} // namespace

MeasurementDate measurementDate(const QString &fileName, const QDateTime &modified)
{
    if (const std::optional<QDate> d = dateInName(fileName))
        return {*d, MeasurementDate::Source::FileName};
    if (modified.isValid())
        return {modified.date(), MeasurementDate::Source::FileTime};
    return {};
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yyyy"));
}

QString measurementDateText(const MeasurementDate &d)
{
    switch (d.source) {
    case MeasurementDate::Source::FileName:
        return dateText(d.date) + QStringLiteral(" (по имени файла)");
    case MeasurementDate::Source::FileTime:
        return dateText(d.date) + QStringLiteral(" (по времени изменения файла)");
    case MeasurementDate::Source::Unknown:
        break;
    }
    return QStringLiteral("не известна");
}

QString reportTitle()
{
    return QStringLiteral("Отчёт о контроле");
}

std::vector<Line> titleLines(const TableSummary &s, const Origin &origin)
{
    std::vector<Line> lines;
    lines.push_back({QStringLiteral("Файл"), origin.fileName});
    lines.push_back({QStringLiteral("Дата измерения"), measurementDateText(origin.measured)});
    lines.push_back({QStringLiteral("Дата отчёта"), dateText(origin.reportDate)});
    // The serial number depends on the instrument's name: without a name neither line appears.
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

QStringList fillInLabels()
{
    return {QStringLiteral("Объект контроля"), QStringLiteral("Контролёр"), QStringLiteral("Подпись")};
}

QStringList tableHeader()
{
    return {QStringLiteral("Запись"),     QStringLiteral("Отсчётов"),    QStringLiteral("Первый"),
            QStringLiteral("Последний"),  QStringLiteral("Br min, мТл"), QStringLiteral("Br avg, мТл"),
            QStringLiteral("Br max, мТл")};
}

QStringList tableRow(const RecordSummary &r)
{
    // Returns before the statistics are read, since no samples have no extremes or mean. The seven
    // cells still match the columns of tableHeader.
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
    // Counted afresh over all the records, because chartedRecords' list stops at 60 and cannot
    // tell how many more there are: with 75 the note says 60 of 75.
    const auto withSamples =
        std::count_if(s.records.begin(), s.records.end(), [](const RecordSummary &r) { return r.samples > 0; });
    if (withSamples <= kMaxRecordCharts)
        return {};
    return QStringLiteral("Графики построены для первых %1 записей с отсчётами из %2.")
        .arg(kMaxRecordCharts)
        .arg(withSamples);
}

QString polarNote()
{
    return QStringLiteral("Круговая диаграмма построена для каждой записи отдельно, справа от её графика.");
}

QString editedNote(const Origin &origin)
{
    if (!origin.edited)
        return {};
    return QStringLiteral("Таблица изменена и не сохранена: отчёт показывает таблицу, а не файл «%1».")
        .arg(origin.fileName);
}

QString recordChartCaption(const RecordSummary &r)
{
    // Taking one off a table row gives the X its sample has on the line chart, so rows 2 to 13
    // print as 1..12. Both times go into one arg call, which fills %4 and %5 together and does not
    // search the inserted text for markers.
    return QStringLiteral("Запись %1: отсчёты %2..%3, %4 – %5")
        .arg(r.number)
        .arg(r.range.first - 1)
        .arg(r.range.last - 1)
        .arg(r.firstTime, r.lastTime);
}

QString statisticsLine(const BrStats &stats)
{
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

QString footerText(const QString &fileName, const QDate &reportDate)
{
    // One arg call takes both texts, so a file name that itself holds %2 is printed as it is;
    // chained calls would put the date into the name.
    return QStringLiteral("%1 · отчёт от %2").arg(fileName, dateText(reportDate));
}

QString mapCaption(bool surface, int length, int width)
{
    // Width is filled in before length, the reverse of the parameter order: length 12 and width 6
    // read as 6х12.
    return QStringLiteral("%1 %2х%3")
        .arg(surface ? QStringLiteral("3D-поверхность") : QStringLiteral("Контурная диаграмма"))
        .arg(width)
        .arg(length);
}

QString mapSamplesNote(int used, int total)
{
    if (used >= total)
        return QStringLiteral("Карты построены по всем %1 отсчётам таблицы.").arg(total);
    return QStringLiteral("Карты построены по первым отсчётам таблицы: № 1–%1 из 1–%2, по порядку; остальные на "
                          "картах не показаны.")
        .arg(used)
        .arg(total);
}

AxisTitles mapAxisTitles(bool transposed)
{
    const QString line = QStringLiteral("Номер линии");
    const QString along = QStringLiteral("Номер отсчёта в линии");
    // The braces follow the order of AxisTitles, bottom before left, so the transposed case puts
    // the sample number along the bottom.
    return transposed ? AxisTitles{along, line} : AxisTitles{line, along};
}

} // namespace kv::report
