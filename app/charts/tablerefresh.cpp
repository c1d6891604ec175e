#include "charts/tablerefresh.h"

namespace kv {

TableRefresh computeTableRefresh(const SampleTable &table, BrStats br, bool removeTrend)
{
    TableRefresh out;
    out.stats = computeStatistics(table, 2, table.rowCount() - 1, br);
    out.brAfterStats = br;
    if (!out.stats.ok)
        return out;
    double mean = br.mean;
    fillLineChart(table, removeTrend, mean, out.line);
    out.meanAfterLine = mean;
    out.polarRows = fillPolarDiagram(table, out.line.Series1(), mean, out.polar);
    return out;
}

} // namespace kv
