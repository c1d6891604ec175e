#include "charts/tablerefresh.h"

namespace kv {

namespace {

// The refresh; the polar diagram is left out when `withPolar` is false.
TableRefresh compute(const SampleTable &table, BrStats br, bool removeTrend, bool withPolar)
{
    TableRefresh out;
    out.stats = computeStatistics(table, 2, table.rowCount() - 1, br);
    out.brAfterStats = br;
    if (!out.stats.ok)
        return out;
    double mean = br.mean;
    fillLineChart(table, removeTrend, mean, out.line);
    out.meanAfterLine = mean;
    if (withPolar)
        out.polarRows = fillPolarDiagram(table, out.line.Series1(), mean, out.polar);
    return out;
}

} // namespace

TableRefresh computeTableRefresh(const SampleTable &table, BrStats br, bool removeTrend)
{
    return compute(table, br, removeTrend, true);
}

void TableRefreshJob::start(const SampleTable &table, BrStats br, bool removeTrend)
{
    table_ = &table;
    // With a trend removed the samples' radii are the line chart's corrected values: the
    // worker fills the diagram after the line chart.
    polarHere_ = !removeTrend;
    worker_ = std::async(std::launch::async, compute, std::cref(table), br, removeTrend, !polarHere_);
}

TableRefresh TableRefreshJob::finish()
{
    PolarChartData polar;
    int polarRows = 0;
    if (polarHere_)
        polarRows = fillPolarFromTable(*table_, 0, polar);
    TableRefresh out = worker_.get();
    if (polarHere_ && out.stats.ok) {
        setPolarMeanRadius(polar, out.meanAfterLine);
        for (int i = 0; i < 2; ++i)
            out.polar.series[i].swapPoints(polar.series[i]);
        out.polarRows = polarRows;
    }
    return out;
}

} // namespace kv
