#pragma once
// Record navigation over the sample table: locating a record, its captions and the
// value-axis range of the record display.
#include "data/sampletable.h"
#include "data/statistics.h"

#include <QString>

namespace kv {

// Rows first..last of a record; last < first for a record without rows.
struct RecordRange {
    int first = 2;
    int last = 1;
    bool empty() const { return last < first; }
};

// Record k (1-based): boundaries are rows whose time cell is empty or reads "Возврат"
// (row 1 is always the first); the record starts after the k-th boundary and ends before
// the next row whose time cell is empty, or at the last row.
RecordRange locateRecord(const SampleTable &table, int k);
// Whether `row` starts a record as record navigation counts them: a row without a time (a
// separator) or the return row.
bool isRecordBoundary(const SampleTable &table, int row);

// " Запись                   из " + record count: the record panel's own caption.
QString recordPanelCaption(int recordCount);
// "Диапазон [a..b]  L=n" with a and b the sample numbers of the first and last row.
QString recordRangeCaption(const RecordRange &r);
QString recordRangeResetCaption();

// The statistics of one record: a single row gives its value three times; otherwise the
// statistics pass over the record (an empty record yields 0, 0 and 20).
StatisticsResult recordStatistics(const SampleTable &table, const RecordRange &r, BrStats &stats);

// The status line after an edit: the number after "Количество записей: " becomes
// recordCount. A text without that phrase (the file list, a progress text) stays as it is.
QString statusWithRecordCount(const QString &status, int recordCount);

struct AxisSpan {
    double min = 0;
    double max = 0;
};
// Left axis of the record display: R(max + 1) limited to 20, R(min - 1) limited to 0.
// Where that would put the minimum above the maximum (a record without samples) the
// whole range 0..20 is used.
AxisSpan recordValueAxis(const BrStats &stats);
// Bottom axis of the record display: the record's first to last sample number. A record
// without rows shows the one step between the two separators around it.
AxisSpan recordSampleAxis(const RecordRange &r);

} // namespace kv
