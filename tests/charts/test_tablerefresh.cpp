// The refresh computed apart from the window gives what the window's own steps give.
#include "charts/tablerefresh.h"
#include "tablemaker.h"

#include <gtest/gtest.h>
#include <utility>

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
    // The runs have 3, 4 and 1 samples. With the trend removed, only the run of four is long
    // enough for a cubic; the shorter ones fall back to their mean.
    const kv::SampleTable t = makeTable({4, 6.5, 5, SEP, 7, 9, 11, 8, SEP, 3});
    for (const bool removeTrend : {false, true}) {
        const kv::BrStats before{1, 2, 3};
        const kv::TableRefresh r = kv::computeTableRefresh(t, before, removeTrend);

        kv::BrStats br = before;
        // The order matters: the statistics fill br, the line fill then overwrites br.mean, and
        // the polar fill needs both Series1 and that new mean.
        const kv::StatisticsResult stats = kv::computeStatistics(t, 2, t.rowCount() - 1, br);
        kv::LineChartData line;
        kv::PolarChartData polar;
        // Copied before the line fill changes the mean. Here the statistics give 53.5 / 10 = 5.35
        // over all rows, while the line fill leaves 3, the mean of the last record.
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

// Doubles are compared exactly, without a tolerance: both ways must give identical results, not
// merely close ones.
void expectSameRefresh(const kv::TableRefresh &a, const kv::TableRefresh &b)
{
    EXPECT_EQ(a.stats.ok, b.stats.ok);
    EXPECT_EQ(a.stats.count, b.stats.count);
    EXPECT_EQ(a.stats.error, b.stats.error);
    EXPECT_EQ(a.brAfterStats.mean, b.brAfterStats.mean);
    EXPECT_EQ(a.meanAfterLine, b.meanAfterLine);
    EXPECT_EQ(a.polarRows, b.polarRows);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(contents(a.line.series[i]), contents(b.line.series[i])) << "line series " << i;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(contents(a.polar.series[i]), contents(b.polar.series[i])) << "polar series " << i;
}

TEST(TableRefresh, OverTwoThreadsTheSameAsInOne)
{
    // Separators, a last run of one sample, a value written in full (not the instrument's
    // five characters), and a table that fails its statistics on a cell that is no number.
    kv::SampleTable plain = makeTable({4, 6.5, 5, SEP, 7, 9, 11, 8, SEP, SEP, 3});
    plain.setSampleRow(4, u"10:00:03", u"5,125");
    kv::SampleTable bad = makeTable({4, 6, 5});
    bad.setSampleRow(3, u"10:00:01", u"ab,cd");
    const kv::SampleTable empty = makeTable({});
    // More rows than degrees, so that several samples share each angle of the mean circle, and
    // a run of separators that leaves angles without one.
    Rows many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(i % 9 == 8 || (i > 700 && i < 760) ? SEP : std::optional<double>(double(i % 17) / 4));
    const kv::SampleTable big = makeTable(many);
    // A number in row 1: the line chart then takes the statistics' mean, in turn.
    kv::SampleTable numbered = makeTable({4, 6, SEP, 7});
    numbered.setSampleRow(1, u"10:00:00", u"05,00");
    for (const kv::SampleTable *t :
         {&std::as_const(plain), &std::as_const(bad), &empty, &big, &std::as_const(numbered)})
        for (const bool removeTrend : {false, true}) {
            SCOPED_TRACE(testing::Message() << "rows " << t->rowCount() << ", trend removed " << removeTrend);
            kv::TableRefreshJob job;
            job.start(*t, kv::BrStats{1, 2, 3}, removeTrend);
            expectSameRefresh(job.finish(), kv::computeTableRefresh(*t, kv::BrStats{1, 2, 3}, removeTrend));
        }
}

TEST(TableRefresh, ACellThatIsNotANumberStopsBeforeTheCharts)
{
    kv::SampleTable t = makeTable({4, 6, 5});
    t.setSampleRow(3, u"10:00:01", u"ab,cd");
    // The statistics run first, and their failure on the bad cell skips both chart fills. The
    // series stay empty rather than partly filled.
    const kv::TableRefresh r = kv::computeTableRefresh(t, kv::BrStats{}, false);
    EXPECT_FALSE(r.stats.ok);
    EXPECT_FALSE(r.stats.error.isEmpty());
    for (const kv::ChartSeries &s : r.line.series)
        EXPECT_TRUE(s.empty());
    EXPECT_TRUE(r.polar.PolarSeries1().empty());
}
