/*
 * Builds the report's summary in two layers: figures for the whole table, then one entry per
 * record. The whole-table pass runs first because its count tells recordRanges how many records to
 * list; the ranges then drive the per-record statistics and sample scans. A failure in either
 * layer returns at once, so the result is complete only when ok is true.
 */
#include "data/recordlist.h"

#include "data/records.h"

namespace kv {

std::vector<RecordRange> recordRanges(const SampleTable &table, int recordCount)
{
    std::vector<RecordRange> out;
    out.reserve(size_t(std::max(0, recordCount)));
    const int rows = table.rowCount();
    // Each record's end search stops at the next row without a time, which is the next
    // boundary, so the whole walk visits every row a bounded number of times.
    for (int r = 0; r < rows && int(out.size()) < recordCount; ++r) {
        if (!isRecordBoundary(table, r))
            continue;
        int end = r + 1;
        // With boundaries at rows 1 and 5 of a nine-row table the ranges are 2..4 and 6..8. A
        // return row has text in its time cell, so it opens a record without closing the one
        // before.
        while (end < rows && !table.isTimeEmpty(end))
            ++end;
        out.push_back({r + 1, end - 1});
    }
    while (int(out.size()) < recordCount) // counted but not found: empty, past the end
        out.push_back({rows, rows - 1});
    return out;
}

TableSummary summariseTable(const SampleTable &table)
{
    TableSummary sum;
    const int rows = table.rowCount();
    const StatisticsResult whole = computeStatistics(table, 2, rows - 1, sum.stats);
    if (!whole.ok) {
        sum.ok = false;
        sum.error = whole.error;
        return sum;
    }
    sum.recordCount = whole.count;
    const std::vector<RecordRange> ranges = recordRanges(table, sum.recordCount);
    sum.records.reserve(ranges.size());
    for (size_t i = 0; i < ranges.size(); ++i) {
        RecordSummary rec;
        rec.number = int(i) + 1;
        rec.range = ranges[i];
        const StatisticsResult res = recordStatistics(table, rec.range, rec.stats);
        if (!res.ok) {
            sum.ok = false;
            sum.error = res.error;
            return sum;
        }
        int first = -1, last = -1;
        for (int r = rec.range.first; r <= rec.range.last; ++r) {
            // This tests whether a number is present, so a reading of 0 counts as a sample while
            // an empty cell does not.
            if (!table.valueNumber(r))
                continue;
            ++rec.samples;
            if (first < 0)
                first = r;
            last = r;
        }
        if (first >= 0) {
            rec.firstTime = table.timeOf(first);
            rec.lastTime = table.timeOf(last);
        }
        sum.records.push_back(std::move(rec));
    }
    int first = -1, last = -1;
    for (int r = 2; r < rows; ++r) {
        if (!table.valueNumber(r))
            continue;
        ++sum.samples;
        if (first < 0)
            first = r;
        last = r;
    }
    if (first >= 0) {
        sum.firstTime = table.timeOf(first);
        sum.lastTime = table.timeOf(last);
    }
    return sum;
}

} // namespace kv
