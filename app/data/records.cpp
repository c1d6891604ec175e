/*
 * Finds records by scanning the table from the top on each call and derives captions, statistics
 * and axis ranges from the row range found. Nothing is cached, so a range goes stale once rows are
 * inserted or removed. Grid rows become sample numbers by subtracting one.
 */
#include "data/records.h"

#include "data/numtext.h"

#include <algorithm>

namespace kv {
namespace {
const QString kReturnText = QStringLiteral("Возврат");
} // namespace

bool isRecordBoundary(const SampleTable &table, int row)
{
    // Settles most rows by their kind, before a cell text has to be built for the comparison.
    if (table.isSampleRow(row))
        return false; // a sample row always has its time
    if (table.isTimeEmpty(row))
        return true;
    return table.cell(0, row) == kReturnText;
}

RecordRange locateRecord(const SampleTable &table, int k)
{
    const int rows = table.rowCount();
    int seen = 0;
    int start = rows; // not found: an empty record past the end
    for (int r = 0; r < rows; ++r) {
        if (isRecordBoundary(table, r) && ++seen == k) {
            start = r + 1;
            break;
        }
    }
    // A return row counts as a boundary above but has a time text, so it does not end the record
    // before it. With empty rows 1 and 5, record 1 is {2, 4}.
    int end = start;
    while (end < rows && !table.isTimeEmpty(end))
        ++end;
    return {start, end - 1};
}

QString recordPanelCaption(int recordCount)
{
    return QStringLiteral(" Запись                   из ") + QString::number(recordCount);
}

QString recordRangeCaption(const RecordRange &r)
{
    return QStringLiteral("Диапазон [") + QString::number(r.first - 1) + QStringLiteral("..") +
           QString::number(r.last - 1) + QStringLiteral("]") + QStringLiteral("  L=") +
           QString::number(r.last - r.first + 1);
}

QString recordRangeResetCaption()
{
    return QStringLiteral("Диапазон [0000..0000]  L=0000");
}

StatisticsResult recordStatistics(const SampleTable &table, const RecordRange &r, BrStats &stats)
{
    // A lone row without a number still goes to the general pass.
    if (r.last == r.first) {
        double v = 0;
        if (table.valueState(r.first, &v) == SampleTable::ValueState::Number) {
            stats = {v, v, v};
            return {};
        }
    }
    return computeStatistics(table, r.first, r.last, stats);
}

AxisSpan recordValueAxis(const BrStats &stats)
{
    AxisSpan s;
    // The axis is 0..20 at most: extremes beyond it (a record all above 20 mT) count as its ends.
    s.max = std::min(20.0, double(roundHalfEven(std::max(stats.maximum, 0.0) + 1)));
    // Extremes 3.5 and 12.5 give 2.5 and 13.5, rounded to even as 2..14. Without samples, minimum
    // 20 and maximum 0 give 19 and 1, hence the swap test.
    s.min = std::max(0.0, double(roundHalfEven(std::min(stats.minimum, 20.0) - 1)));
    if (s.min > s.max)
        s = {0, 20};
    return s;
}

AxisSpan recordSampleAxis(const RecordRange &r)
{
    if (r.empty())
        return {double(r.last - 1), double(r.first - 1)};
    return {double(r.first - 1), double(r.last - 1)};
}

QString statusWithRecordCount(const QString &status, int recordCount)
{
    static const QString phrase = QStringLiteral("Количество записей: ");
    const qsizetype at = status.lastIndexOf(phrase);
    if (at < 0)
        return status;
    // Only the digits are replaced, so text after the number survives.
    qsizetype end = at + phrase.size();
    while (end < status.size() && status.at(end).isDigit())
        ++end;
    return status.left(at + phrase.size()) + QString::number(recordCount) + status.mid(end);
}

} // namespace kv
