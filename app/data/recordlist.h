#pragma once
// Every record of the sample table with its statistics, listed in one pass: the rows of the
// report's record table and the whole table's summary on its title page.
#include "data/records.h"
#include "data/sampletable.h"
#include "data/statistics.h"

#include <QString>
#include <vector>

namespace kv {

struct RecordSummary {
    int number = 0; // 1-based, as record navigation counts
    RecordRange range;
    int samples = 0;             // rows whose value cell holds a number
    QString firstTime, lastTime; // of the first and last sample; empty without samples
    BrStats stats;               // as the record display computes them
};

// Records 1..recordCount, each the range locateRecord gives; O(rows) for all of them.
std::vector<RecordRange> recordRanges(const SampleTable &table, int recordCount);

struct TableSummary {
    int samples = 0;
    QString firstTime, lastTime; // of the table's first and last sample
    BrStats stats;               // the statistics pass over rows 2..last, as after a fill
    int recordCount = 1;         // what that pass counts
    std::vector<RecordSummary> records;
    bool ok = true;
    QString error; // the conversion error when a value cell is not a number
};

// The whole table and each of its records; stops with the error on a cell that is not a number.
TableSummary summariseTable(const SampleTable &table);

} // namespace kv
