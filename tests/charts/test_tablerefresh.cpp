// The refresh computed apart from the window gives what the window's own steps give.
#include "charts/tablerefresh.h"
#include "tablemaker.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::tuple<float, double, QString>> contents(const kv::ChartSeries &s)
{
    std::vector<std::tuple<float, double, QString>> out;
    for (int i = 0; i < s.count(); ++i)
        out.emplace_back(s[i].x, s[i].isNull() ? -1e300 : s[i].y, s.label(i));
    return out;
}

} // namespace

TEST(TableRefresh, SameAsStatisticsThenLineThenPolar)
{
    const kv::SampleTable t = makeTable({4, 6.5, 5, SEP, 7, 9, 11, 8, SEP, 3});
    for (const bool removeTrend : {false, true}) {
        const kv::BrStats before{1, 2, 3};
        const kv::TableRefresh r = kv::computeTableRefresh(t, before, removeTrend);

        kv::BrStats br = before;
        const kv::StatisticsResult stats = kv::computeStatistics(t, 2, t.rowCount() - 1, br);
        kv::LineChartData line;
        kv::PolarChartData polar;
        const kv::BrStats afterStats = br;
        kv::fillLineChart(t, removeTrend, br.mean, line);
        const int polarRows = kv::fillPolarDiagram(t, line.Series1(), br.mean, polar);

        EXPECT_TRUE(r.stats.ok);
        EXPECT_EQ(r.stats.count, stats.count);
        EXPECT_EQ(r.brAfterStats.mean, afterStats.mean);
        EXPECT_EQ(r.brAfterStats.maximum, afterStats.maximum);
        EXPECT_EQ(r.brAfterStats.minimum, afterStats.minimum);
        EXPECT_EQ(r.meanAfterLine, br.mean);
        EXPECT_EQ(r.polarRows, polarRows);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(contents(r.line.series[i]), contents(line.series[i])) << "line series " << i;
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(contents(r.polar.series[i]), contents(polar.series[i])) << "polar series " << i;
    }
}

TEST(TableRefresh, ACellThatIsNotANumberStopsBeforeTheCharts)
{
    kv::SampleTable t = makeTable({4, 6, 5});
    t.setSampleRow(3, u"10:00:01", u"ab,cd");
    const kv::TableRefresh r = kv::computeTableRefresh(t, kv::BrStats{}, false);
    EXPECT_FALSE(r.stats.ok);
    EXPECT_FALSE(r.stats.error.isEmpty());
    for (const kv::ChartSeries &s : r.line.series)
        EXPECT_TRUE(s.empty());
    EXPECT_TRUE(r.polar.PolarSeries1().empty());
}
