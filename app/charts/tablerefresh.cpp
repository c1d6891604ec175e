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
    const SampleTable *t = &table;
    // With a trend removed the samples' radii are the line chart's corrected values: the
    // diagram is filled after the line chart, on its thread.
    if (!removeTrend)
        polar_ = std::async(std::launch::async, [t] {
            Charts c;
            c.polarRows = fillPolarFromTable(*t, 0, c.polar);
            return c;
        });
    if (lineChartUsesStartMean(table)) {
        inTurn_ = std::async(std::launch::async, compute, std::cref(table), br, removeTrend, removeTrend);
        return;
    }
    stats_ = std::async(std::launch::async, [t, br]() mutable {
        Stats s;
        s.result = computeStatistics(*t, 2, t->rowCount() - 1, br);
        s.br = br;
        return s;
    });
    line_ = std::async(std::launch::async, [t, br, removeTrend] {
        Charts c;
        c.meanAfterLine = br.mean; // any start: the line chart does not depend on it here
        fillLineChart(*t, removeTrend, c.meanAfterLine, c.line);
        if (removeTrend)
            c.polarRows = fillPolarDiagram(*t, c.line.Series1(), c.meanAfterLine, c.polar);
        return c;
    });
}

TableRefresh TableRefreshJob::finish()
{
    TableRefresh out;
    if (inTurn_.valid()) {
        out = inTurn_.get();
    } else {
        Stats s = stats_.get();
        Charts c = line_.get();
        out.stats = std::move(s.result);
        out.brAfterStats = s.br;
        if (out.stats.ok) { // the charts stay empty after statistics that stopped
            out.line = std::move(c.line);
            out.meanAfterLine = c.meanAfterLine;
            out.polar = std::move(c.polar);
            out.polarRows = c.polarRows;
        }
    }
    if (polar_.valid()) {
        Charts p = polar_.get();
        if (out.stats.ok) {
            setPolarMeanRadius(p.polar, out.meanAfterLine);
            out.polar = std::move(p.polar);
            out.polarRows = p.polarRows;
        }
    }
    return out;
}

} // namespace kv
