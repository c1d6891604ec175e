#pragma once
// What the refresh after a fill computes from the table alone: the statistics pass, then the
// line chart's and the polar diagram's points, in that order (each uses the mean the one
// before left). Nothing here touches a widget, so a fresh table's refresh can be computed on
// another core while the grid takes in the table.
#include "charts/linefill.h"
#include "charts/polarfill.h"
#include "data/statistics.h"

#include <future>

namespace kv {

struct TableRefresh {
    StatisticsResult stats;
    BrStats brAfterStats;     // the statistics as the label shows them (also when they stopped)
    double meanAfterLine = 0; // the mean the line chart leaves: its last run's
    LineChartData line;
    PolarChartData polar;
    int polarRows = 0;
};

// `br` is the statistics state before the pass; the charts are computed only when it succeeds.
TableRefresh computeTableRefresh(const SampleTable &table, BrStats br, bool removeTrend);

// computeTableRefresh over two threads: start() hands the statistics and the line chart to a
// worker and returns; finish() fills the polar diagram on the calling thread meanwhile (from
// the table alone, when no trend is removed) and returns the whole once the worker is done. The
// table must stay unchanged from start() to finish().
class TableRefreshJob {
public:
    void start(const SampleTable &table, BrStats br, bool removeTrend);
    TableRefresh finish();

private:
    const SampleTable *table_ = nullptr;
    bool polarHere_ = false;
    std::future<TableRefresh> worker_;
};

} // namespace kv
