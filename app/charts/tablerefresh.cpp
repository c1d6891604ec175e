#include "charts/tablerefresh.h"

namespace kv {

namespace {

// The refresh up to the polar samples, which are left out when `withSamples` is false.
TableRefresh compute(const SampleTable &table, BrStats br, bool removeTrend, bool withSamples)
{
    TableRefresh out;
    out.stats = computeStatistics(table, 2, table.rowCount() - 1, br);
    out.brAfterStats = br;
    if (!out.stats.ok)
        return out;
    double mean = br.mean;
    fillLineChart(table, removeTrend, mean, out.line);
    out.meanAfterLine = mean;
    out.polarRows = withSamples ? fillPolarDiagram(table, out.line.Series1(), mean, out.polar)
                                : fillPolarMeanCircle(table, out.line.Series1(), mean, out.polar);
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
    // worker fills them after the line chart.
    samplesHere_ = !removeTrend;
    worker_ = std::async(std::launch::async, compute, std::cref(table), br, removeTrend, !samplesHere_);
}

TableRefresh TableRefreshJob::finish()
{
    PolarChartData samples;
    if (samplesHere_)
        fillPolarSamples(*table_, samples);
    TableRefresh out = worker_.get();
    if (samplesHere_ && out.stats.ok)
        out.polar.PolarSeries1().swapPoints(samples.PolarSeries1());
    return out;
}

} // namespace kv
