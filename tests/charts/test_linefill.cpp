// FillLineChart's series: null points at the return row and separators, the mean line per
// record, and the trend correction.
#include "charts/linefill.h"
#include "tablemaker.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// "x:y" per point, "x:-" for a null point.
std::string pts(const kv::ChartSeries &s)
{
    std::string out;
    for (int i = 0; i < s.count(); ++i) {
        const kv::SeriesPoint &p = s[i];
        if (!out.empty())
            out += ' ';
        out += QString::number(p.x).toStdString() + ':' +
               (p.isNull() ? std::string("-") : QString::number(p.y).toStdString());
    }
    return out;
}

TEST(LineFill, OneRecordOfThreeSamples)
{
    const kv::SampleTable t = makeTable({1, 2, 3});
    kv::LineChartData d;
    double mean = 0;
    kv::fillLineChart(t, false, mean, d);
    EXPECT_EQ(pts(d.Series1()), "0:- 1:1 2:2 3:3");
    EXPECT_EQ(pts(d.Series2()), "1:1 2:2 3:3");
    EXPECT_EQ(pts(d.Series4()), "0:- 1:2 3:2"); // the level line from the first sample to the last
    EXPECT_TRUE(d.Series3().empty());
    EXPECT_DOUBLE_EQ(mean, 2);
}

TEST(LineFill, SeparatorBreaksLinesAndStepsTheMean)
{
    // Rows 2..4 = 1, 2, 3; row 5 separator; rows 6..7 = 5, 7.
    const kv::SampleTable t = makeTable({1, 2, 3, SEP, 5, 7});
    kv::LineChartData d;
    d.Series3().insertSorted(2, 2); // highlights are dropped by every rebuild
    double mean = 0;
    kv::fillLineChart(t, false, mean, d);
    EXPECT_EQ(pts(d.Series1()), "0:- 1:1 2:2 3:3 4:- 5:5 6:7");
    EXPECT_FALSE(d.Series2().indexOfX(4));
    EXPECT_EQ(d.Series2().count(), 5);
    EXPECT_EQ(pts(d.Series4()), "0:- 1:2 3:2 4:- 5:6 6:6");
    EXPECT_TRUE(d.Series3().empty());
    EXPECT_DOUBLE_EQ(mean, 6); // the last record's mean, not the table's average
}

TEST(LineFill, TrendRemoval)
{
    struct Case {
        const char *what;
        Rows rows;
        bool flat; // every corrected value equals the record mean
    } cases[] = {
        {"cubic in position", {6, 6, 6, 12, 30}, true},
        {"linear rise by 0,1", {5.0, 5.1, 5.2, 5.3, 5.4, 5.5, 5.6, 5.7}, true},
        {"fewer than four samples", {3, 9, 4}, false},
    };
    for (const Case &c : cases) {
        const kv::SampleTable t = makeTable(c.rows);
        kv::LineChartData d;
        double mean = 0;
        kv::fillLineChart(t, true, mean, d);
        double sum = 0;
        for (const auto &v : c.rows)
            sum += *v;
        const double m = sum / double(c.rows.size());
        EXPECT_NEAR(mean, m, 1e-12) << c.what;
        ASSERT_EQ(d.Series2().count(), int(c.rows.size())) << c.what;
        for (int i = 0; i < d.Series2().count(); ++i) {
            const double expected = c.flat ? m : *c.rows[size_t(i)];
            EXPECT_NEAR(d.Series1()[i + 1].y, expected, 1e-9) << c.what << " point " << i;
            EXPECT_NEAR(d.Series2()[i].y, expected, 1e-9) << c.what << " point " << i;
        }
    }
}

TEST(LineFill, TrendIsFittedPerRecord)
{
    // Two linear records with different slopes: each is flattened to its own mean.
    const kv::SampleTable t = makeTable({1, 2, 3, 4, 5, SEP, 10, 8, 6, 4});
    kv::LineChartData d;
    double mean = 0;
    kv::fillLineChart(t, true, mean, d);
    for (int i = 1; i <= 5; ++i)
        EXPECT_NEAR(d.Series1()[i].y, 3, 1e-9);
    for (int i = 7; i <= 10; ++i)
        EXPECT_NEAR(d.Series1()[i].y, 7, 1e-9);
    EXPECT_NEAR(mean, 7, 1e-12);
}

TEST(LineFill, ACellThatIsNotANumberIsAGapAndStartsANewRun)
{
    // Row 4 holds "ab": the run from row 2 still reaches to row 6 and counts it as 0.
    kv::SampleTable t = makeTable({2, 4, 0, 6, 8});
    t.setCell(1, 4, QStringLiteral("ab"));
    kv::LineChartData d;
    double mean = 0;
    kv::fillLineChart(t, false, mean, d);
    EXPECT_EQ(pts(d.Series1()), "0:- 1:2 2:4 3:- 4:6 5:8");
    EXPECT_EQ(pts(d.Series4()), "0:- 1:4 2:4 3:- 4:7 5:7");
    EXPECT_EQ(pts(d.Series2()), "1:2 2:4 4:6 5:8");
}

TEST(LineFill, EmptyTableGivesOnlyTheReturnRowGap)
{
    const kv::SampleTable t = makeTable({});
    kv::LineChartData d;
    double mean = 3;
    kv::fillLineChart(t, false, mean, d);
    EXPECT_EQ(pts(d.Series1()), "0:-");
    EXPECT_TRUE(d.Series2().empty());
    EXPECT_DOUBLE_EQ(mean, 0); // the run after the return row lies past the end and reads as 0
}

} // namespace

// The mean line of each record is level: a point at its first sample and one at its last,
// one point for a record of one sample, and one gap for separators that follow each other.
TEST(LineFill, TheMeanLineIsTheLevelOfEachRecord)
{
    const kv::SampleTable t = makeTable({5, SEP, SEP, 1, 2, 3, 6});
    kv::LineChartData d;
    double mean = 0;
    kv::fillLineChart(t, false, mean, d);
    EXPECT_EQ(pts(d.Series1()), "0:- 1:5 2:- 4:1 5:2 6:3 7:6");
    EXPECT_EQ(pts(d.Series4()), "0:- 1:5 2:- 4:3 7:3");
    EXPECT_DOUBLE_EQ(mean, 3);
}

// Series2 keeps no points of its own: it shows Series1's samples, gaps left out, and goes on
// showing its own data's Series1 after the data is copied, moved or swapped into a chart.
TEST(LineFill, TheMarkersAreTheSamplesOfTheLine)
{
    const kv::SampleTable t = makeTable({1, SEP, SEP, 2, 3, SEP, 4});
    kv::LineChartData d;
    double mean = 0;
    kv::fillLineChart(t, false, mean, d);
    EXPECT_EQ(pts(d.Series1()), "0:- 1:1 2:- 4:2 5:3 6:- 7:4");
    EXPECT_EQ(pts(d.Series2()), "1:1 4:2 5:3 7:4");
    const struct {
        double x;
        int lower;
        bool found;
    } lookups[] = {{0, 0, false}, {1, 0, true},  {2, 1, false}, {4, 1, true},
                   {5, 2, true},  {6, 3, false}, {7, 3, true},  {8, 4, false}};
    for (const auto &l : lookups) {
        EXPECT_EQ(d.Series2().lowerBound(l.x), l.lower) << l.x;
        EXPECT_EQ(d.Series2().indexOfX(l.x).has_value(), l.found) << l.x;
    }

    kv::LineChartData copied = d;
    kv::LineChartData moved = std::move(copied);
    kv::LineChartData shown;
    for (int i = 0; i < 4; ++i)
        shown.series[i].swapPoints(moved.series[i]);
    EXPECT_EQ(pts(shown.Series2()), "1:1 4:2 5:3 7:4");
    EXPECT_TRUE(moved.Series2().empty()); // its line went to `shown`, not to `d`'s
    EXPECT_EQ(pts(d.Series2()), "1:1 4:2 5:3 7:4");
    d.Series1().clear(); // the first data changes: the others keep their own points
    EXPECT_TRUE(d.Series2().empty());
    EXPECT_EQ(pts(shown.Series2()), "1:1 4:2 5:3 7:4");
}

TEST(LineFill, TheStartMeanMattersOnlyWhenRowOneIsANumber)
{
    // Random records (separators, runs of them, cells that are not numbers, a last run of one)
    // under an empty return row: the same points and the same mean from any start mean, with
    // and without trend removal. A number in row 1 makes the first run keep the start mean.
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        Rows rows;
        const int n = int(rng() % 40);
        for (int i = 0; i < n; ++i)
            rows.push_back(rng() % 5 == 0 ? SEP : std::optional<double>(double(rng() % 2000) / 100));
        kv::SampleTable t = makeTable(rows);
        if (n > 3 && round % 3 == 0)
            t.setSampleRow(3, u"10:00:01", u"ab,cd");
        ASSERT_FALSE(kv::lineChartUsesStartMean(t)) << round;
        for (const bool removeTrend : {false, true}) {
            std::string first;
            for (const double start : {0.0, 7.25, -3.0}) {
                double mean = start;
                kv::LineChartData d;
                kv::fillLineChart(t, removeTrend, mean, d);
                std::string got = QString::number(mean, 'g', 17).toStdString();
                for (const kv::ChartSeries &s : d.series)
                    got += '|' + pts(s);
                if (first.empty())
                    first = got;
                ASSERT_EQ(got, first) << "round " << round << ", start " << start;
            }
        }
    }
    kv::SampleTable numbered = makeTable({4, 6});
    numbered.setSampleRow(1, u"10:00:00", u"05,00");
    EXPECT_TRUE(kv::lineChartUsesStartMean(numbered));
    double a = 0, b = 9;
    kv::LineChartData da, db;
    kv::fillLineChart(numbered, false, a, da);
    kv::fillLineChart(numbered, false, b, db);
    EXPECT_NE(pts(da.Series4()), pts(db.Series4()));
}
