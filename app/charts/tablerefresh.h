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

// computeTableRefresh on other cores: start() hands the work to threads and returns, finish()
// waits for them and returns what computeTableRefresh gives. The statistics, the line chart and
// the polar diagram (from the table alone when no trend is removed) are computed side by side
// where the line chart does not depend on the statistics' mean (lineChartUsesStartMean), else
// the statistics and the line chart in turn. The table must stay unchanged from start() to
// finish().
class TableRefreshJob {
public:
    void start(const SampleTable &table, BrStats br, bool removeTrend);
    TableRefresh finish();

private:
    struct Stats {
        StatisticsResult result;
        BrStats br;
    };
    struct Charts {
        LineChartData line;
        double meanAfterLine = 0;
        PolarChartData polar;
        int polarRows = 0;
    };
    std::future<TableRefresh> inTurn_; // the whole refresh, the polar diagram left to polar_ or not
    std::future<Stats> stats_;
    std::future<Charts> line_;  // the line chart, and the polar diagram when it takes the line's values
    std::future<Charts> polar_; // the polar diagram from the table alone (its mean circle at 0)
};

} // namespace kv
