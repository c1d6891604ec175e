#pragma once
// Br max, avg and min of a range of table rows, and the statistics label text.
#include "data/sampletable.h"

#include <QString>

namespace kv {

// The globals that go with the table; mean is also overwritten by every cubic trend fit.
struct BrStats {
    double maximum = 0;
    double mean = 0;
    double minimum = 0;
};

struct StatisticsResult {
    int count = 1;  // 1 + the number of empty value cells in the range
    bool ok = true; // false: a value cell is not a number; the pass stopped there
    int badRow = -1;
    QString error; // the conversion error text when !ok
};

// Starts from max 0, sum 0, min 20; the mean divides by the number of rows in the range,
// separator rows included. On a cell that is not a number it stops, leaving the partial
// values in `stats` (as the running pass had them) and the error in the result.
StatisticsResult computeStatistics(const SampleTable &table, int first, int last, BrStats &stats);

// Which "Т" the unit is spelt with: the statistics pass writes a Cyrillic one,
// record navigation and the selection commands a Latin one (they look the same).
enum class StatsUnit { Cyrillic, Latin };

// One value as the statistics label prints it: three significant digits, two decimals, comma.
QString brValueText(double value);

// "Br max =5,68 мТл\rBr avg =...\rBr min =..." with three significant digits and two decimals.
QString statisticsText(const BrStats &stats, StatsUnit unit);

} // namespace kv
