// FillPolarDiagram: angles by row position, gaps at separators, the mean circle, labels.
#include "charts/linefill.h"
#include "charts/polarfill.h"
#include "data/numtext.h"
#include "tablemaker.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

std::vector<double> angles(const kv::ChartSeries &s)
{
    std::vector<double> out;
    for (const kv::SeriesPoint &p : s.points())
        out.push_back(p.x);
    return out;
}

struct Filled {
    kv::LineChartData line;
    kv::PolarChartData polar;
    double mean = 0;
    int n = 0;
};
Filled fill(const Rows &rows, bool trend = false)
{
    Filled f;
    const kv::SampleTable t = makeTable(rows);
    kv::fillLineChart(t, trend, f.mean, f.line);
    f.n = kv::fillPolarDiagram(t, f.line.Series1(), f.mean, f.polar);
    return f;
}

TEST(PolarFill, AnglesByRowPosition)
{
    struct Case {
        Rows rows;
        std::vector<double> angles;
    };
    std::vector<Case> cases = {
        {Rows(5, 1.0), {0, 72, 144, 216, 288}},
        {Rows(7, 1.0), {0, 51, 103, 154, 206, 257, 309}},
        {{1, 2, 3, SEP, 4, 5, 6}, {0, 51, 103, 206, 257, 309}},
    };
    std::vector<double> tens;
    for (int a = 0; a < 360; a += 10)
        tens.push_back(a);
    cases.push_back({Rows(36, 1.0), tens});
    for (const Case &c : cases) {
        const Filled f = fill(c.rows);
        EXPECT_EQ(f.n, int(c.rows.size()));
        EXPECT_EQ(angles(f.polar.PolarSeries1()), c.angles);
        EXPECT_EQ(angles(f.polar.PolarSeries2()), c.angles);
    }
}

TEST(PolarFill, HalvesRoundToEven)
{
    // 8 slots: 45 * i exact; 16 slots: 22.5 -> 22, 67.5 -> 68, 112.5 -> 112.
    EXPECT_EQ(kv::polarAngle(1, 16), 22);
    EXPECT_EQ(kv::polarAngle(3, 16), 68);
    EXPECT_EQ(kv::polarAngle(5, 16), 112);
    EXPECT_EQ(kv::polarAngle(7, 16), 158);
}

TEST(PolarFill, AnglesAreTheQuotientRoundedHalfToEven)
{
    // The angle is i * 360 / n rounded, halves to even, for every slot of small tables and
    // around the halves of big ones, compared with rounding the quotient in doubles.
    auto reference = [](long long i, long long n) { return int(kv::roundHalfEven(double(i) * 360.0 / double(n))); };
    for (long long n = 1; n <= 800; ++n)
        for (long long i = 0; i <= n; ++i)
            ASSERT_EQ(kv::polarAngle(i, n), reference(i, n)) << i << " of " << n;
    for (const long long n : {999999LL, 1000000LL, 1000999LL, 13000000LL})
        for (long long k = 0; k < 720; ++k)
            for (const long long i : {k * n / 720 - 1, k * n / 720, k * n / 720 + 1})
                if (i >= 0) {
                    ASSERT_EQ(kv::polarAngle(i, n), reference(i, n)) << i << " of " << n;
                }
}

TEST(PolarFill, AngleStepsGiveEverySlotsAngle)
{
    // The stepper a fill walks its rows with against the angle of each slot, from slot 0 on.
    for (const long long n :
         {1LL, 2LL, 3LL, 7LL, 16LL, 359LL, 360LL, 361LL, 719LL, 720LL, 1000LL, 99991LL, 1000000LL}) {
        kv::PolarAngleSteps steps(n);
        for (long long i = 0; i <= std::min(n, 200000LL); ++i, steps.next())
            ASSERT_EQ(steps.angle(), kv::polarAngle(i, n)) << i << " of " << n;
    }
}

TEST(PolarFill, RadiusLabelAndMeanCircle)
{
    // Records with means 5 and 8: the circle lies at 8 at every sample's angle.
    const Filled f = fill({4, 6, SEP, 7, 9});
    const kv::ChartSeries &p1 = f.polar.PolarSeries1(), &p2 = f.polar.PolarSeries2();
    ASSERT_EQ(p1.count(), 4);
    EXPECT_EQ(p1[0].y, 4);
    EXPECT_EQ(p1[3].y, 9);
    EXPECT_EQ(p1.label(0), QStringLiteral("04,00"));
    EXPECT_EQ(p1.label(3), QStringLiteral("09,00"));
    for (const kv::SeriesPoint &p : p2.points())
        EXPECT_EQ(p.y, 8);
}

TEST(PolarFill, TakesTheTrendCorrectedValuesOfSeries1)
{
    const Filled f = fill({5.0, 5.1, 5.2, 5.3, 5.4}, true);
    for (const kv::SeriesPoint &p : f.polar.PolarSeries1().points())
        EXPECT_NEAR(p.y, 5.2, 1e-9);
    EXPECT_EQ(f.polar.PolarSeries1().label(4), QStringLiteral("05,40"));
}

TEST(PolarFill, EmptyTableAndRecordAndSelection)
{
    const Filled empty = fill({});
    EXPECT_EQ(empty.n, 0);
    EXPECT_TRUE(empty.polar.PolarSeries1().empty());

    // One record of a two-record table: its own slots, L = 3.
    const kv::SampleTable t = makeTable({1, 2, SEP, 3, 4, 5});
    kv::LineChartData line;
    double mean = 0;
    kv::fillLineChart(t, false, mean, line);
    kv::PolarChartData polar;
    kv::fillPolarRecord(t, 5, 7, line.Series1(), 4, polar);
    EXPECT_EQ(angles(polar.PolarSeries1()), (std::vector<double>{0, 120, 240}));
    EXPECT_EQ(polar.PolarSeries2()[0].y, 4);
    // A selection over the separator: cell values, the separator's slot stays empty.
    kv::fillPolarCells(t, 3, 5, 2.5, polar);
    EXPECT_EQ(angles(polar.PolarSeries1()), (std::vector<double>{0, 240}));
    EXPECT_EQ(polar.PolarSeries1()[1].y, 3);
}

} // namespace

namespace {

// A long table with separators running side by side: its points are found by X (one gap for
// each run of separators), the mean circle takes one point per angle, and every label reads
// back the value cell's text.
TEST(PolarFill, ALongTableWithRunsOfSeparators)
{
    Rows rows;
    for (int i = 0; i < 3000; ++i)
        rows.push_back(i % 100 < 3 ? SEP : std::optional<double>(double(i % 97) / 4));
    Filled f = fill(rows);
    const kv::SampleTable t = makeTable(rows);
    const kv::ChartSeries &p1 = f.polar.PolarSeries1(), &p2 = f.polar.PolarSeries2();
    int k = 0;
    for (int r = 2; r < t.rowCount(); ++r) {
        if (t.isValueEmpty(r))
            continue;
        ASSERT_LT(k, p1.count());
        EXPECT_EQ(p1[k].x, kv::polarAngle(r - 2, t.rowCount() - 2)) << r;
        EXPECT_EQ(p1[k].y, *t.valueNumber(r)) << r;
        EXPECT_EQ(p1.label(k), t.cell(1, r)) << r;
        ++k;
    }
    EXPECT_EQ(k, p1.count());
    // The circle: every angle that has a sample, once, in order, at the mean.
    std::vector<double> sampleAngles;
    for (const kv::SeriesPoint &p : p1.points())
        if (sampleAngles.empty() || sampleAngles.back() != p.x)
            sampleAngles.push_back(p.x);
    EXPECT_EQ(angles(p2), sampleAngles);
    EXPECT_LE(p2.count(), 361);
    for (const kv::SeriesPoint &p : p2.points())
        EXPECT_EQ(p.y, f.mean);
}

// Labels of any text, and points inserted and removed among them, keep their own texts.
TEST(PolarFill, LabelsOfAnyTextStayWithTheirPoints)
{
    kv::ChartSeries s(true);
    s.addLabelled(0, 1, QLatin1StringView("01,00"));
    s.addLabelled(1, 2, QStringView(u"ёж,зи"));
    s.add(2, 3);
    s.addLabelled(3, 4, QLatin1StringView(" 5,60"));
    s.addLabelled(4, 5, QStringView(u"99,99"));
    EXPECT_TRUE(s.insertSorted(1.5, 9));
    EXPECT_TRUE(s.removeX(0));
    const QString expected[] = {QStringLiteral("ёж,зи"), QString(), QString(), QStringLiteral(" 5,60"),
                                QStringLiteral("99,99")};
    ASSERT_EQ(s.count(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(s.label(i), expected[i]) << i;
}

} // namespace
