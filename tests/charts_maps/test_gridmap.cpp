// Grid-map nodes, levels, contour margins and label texts.
#include "charts/gridmap.h"
#include "data/trendfit.h"

#include <QString>
#include <gtest/gtest.h>
#include <map>

namespace {

// Header row, return row, then one row per value; an empty text is a separator row.
kv::SampleTable makeTable(const std::vector<QString> &values)
{
    // Sample i goes to row i + 2. A separator takes up its own row, so the samples after it do not
    // move up. All samples carry the same time, which leaves position and value as the only
    // differences.
    kv::SampleTable t;
    t.setRowCount(2 + int(values.size()));
    t.setCell(0, 0, QStringLiteral(" Время"));
    for (size_t i = 0; i < values.size(); ++i) {
        const int row = int(i) + 2;
        if (values[i].isEmpty())
            t.setSeparatorRow(row);
        else
            t.setSampleRow(row, u"12:00:00", values[i]);
    }
    return t;
}

QString comma(double v)
{
    // Two decimals hold multiples of a quarter without loss: sample 35 is 8.75 and is written as
    // 8,75. Reading it back gives the same double, which is why tests without a trend can compare
    // with EXPECT_EQ.
    return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// Sample k has the value k / 4, so each node tells which sample it carries.
std::vector<QString> numbered(int count)
{
    std::vector<QString> v;
    for (int k = 0; k < count; ++k)
        v.push_back(comma(k / 4.0));
    return v;
}

using NodeMap = std::map<std::pair<int, int>, double>; // (x, z) -> value

NodeMap byPosition(const kv::GridMapData &m)
{
    NodeMap out;
    // A node holds its value in y, while x and z are the grid position. emplace refuses a position
    // that is already there, so a node written twice fails the calling test.
    for (const kv::MapNode &n : m.nodes)
        EXPECT_TRUE(out.emplace(std::pair{n.x, n.z}, n.y).second) << "node twice: " << n.x << "," << n.z;
    return out;
}

kv::GridMapData fill(const kv::SampleTable &t, int length, int width, bool transpose, bool trend = false)
{
    // The mean is an output that these callers do not need; tests that check it call fillGridMap
    // themselves.
    double mean = -1;
    return kv::fillGridMap(t, {length, width, transpose, trend}, mean);
}

double sample(int k)
{
    return k / 4.0;
}

} // namespace

TEST(GridMapFill, EmptyTableGivesNoNodesAndLevelsFrom19Down)
{
    // With no samples the range keeps its start, 20 for the minimum and 0 for the maximum. The
    // span is then -20, and the first level is 20 - 20 * 0.05 = 19, with each further level 2
    // lower, down to 1.
    const auto m = fill(makeTable({}), 12, 3, false);
    EXPECT_TRUE(m.nodes.empty());
    EXPECT_EQ(m.min, 20.0);
    EXPECT_EQ(m.max, 0.0);
    for (int i = 0; i < kv::kContourLevelCount; ++i)
        EXPECT_DOUBLE_EQ(m.levels[i].upToValue, 19 - 2 * i) << i;
    const kv::LevelColor B = kv::LevelColor::Blue, K = kv::LevelColor::Black, R = kv::LevelColor::Red;
    const kv::LevelColor want[10] = {B, B, K, K, K, K, K, K, R, R};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m.levels[i].color, want[i]) << i;
}

TEST(GridMapFill, ThirtySixSamplesPlain)
{
    const auto m = fill(makeTable(numbered(36)), 12, 3, false);
    // 36 samples, 12 closing nodes, 3 nodes of the closing line and 1 corner make 13 * 4 = 52.
    ASSERT_EQ(m.nodes.size(), 52u);
    const NodeMap n = byPosition(m);
    for (int k = 0; k < 36; ++k)
        EXPECT_EQ(n.at({k / 3, k % 3}), sample(k)) << k;
    for (int g = 0; g < 12; ++g)
        EXPECT_EQ(n.at({g, 3}), sample(3 * g)) << "closing node of line " << g;
    for (int j = 0; j < 3; ++j)
        EXPECT_EQ(n.at({12, j}), sample(j)) << "closing line " << j;
    EXPECT_EQ(n.at({12, 3}), sample(0));
    // Series order: line 0 with its closing node first, the closing line and the corner last.
    EXPECT_EQ(m.nodes[3], (kv::MapNode{0, sample(0), 3}));
    EXPECT_EQ(m.nodes.back(), (kv::MapNode{12, sample(0), 3}));
    EXPECT_EQ(m.min, 0.0);
    EXPECT_EQ(m.max, sample(35));
    // The levels sit at 5, 15 and so on up to 95 percent of the range. With values from 0 to 8.75
    // the first is 0.4375 and the last 8.3125.
    EXPECT_DOUBLE_EQ(m.levels[0].upToValue, sample(35) * 0.05);
    EXPECT_DOUBLE_EQ(m.levels[9].upToValue, sample(35) * 0.95);
}

TEST(GridMapFill, ThirtySixSamplesTransposed)
{
    const auto m = fill(makeTable(numbered(36)), 12, 3, true);
    ASSERT_EQ(m.nodes.size(), 52u);
    const NodeMap n = byPosition(m);
    for (int k = 0; k < 36; ++k)
        EXPECT_EQ(n.at({k % 12, k / 12}), sample(k)) << k;
    EXPECT_EQ(n.at({12, 0}), sample(0));
    EXPECT_EQ(n.at({12, 1}), sample(12));
    for (int j = 0; j < 12; ++j)
        EXPECT_EQ(n.at({j, 3}), sample(j)) << "closing line " << j;
    EXPECT_EQ(n.at({12, 3}), sample(0));
}

TEST(GridMapFill, TwentySamplesStopAtTheTableEnd)
{
    const auto m = fill(makeTable(numbered(20)), 12, 3, false);
    const NodeMap n = byPosition(m);
    EXPECT_EQ(m.nodes.size(), 6u * 4 + 3);
    EXPECT_EQ(n.at({6, 0}), sample(18));
    EXPECT_EQ(n.at({6, 1}), sample(19));
    EXPECT_EQ(n.at({6, 3}), sample(18));
    EXPECT_FALSE(n.count({6, 2}));
    EXPECT_FALSE(n.count({12, 0})) << "no closing line: the last line has no rows";
    EXPECT_FALSE(n.count({12, 3})) << "no corner";
}

TEST(GridMapFill, SeparatorKeepsItsPlaceAsAHole)
{
    auto values = numbered(36);
    values[4] = QString(); // line 1, position 1
    values[6] = QString(); // line 2, position 0: no closing node for line 2 either
    const auto m = fill(makeTable(values), 12, 3, false);
    const NodeMap n = byPosition(m);
    EXPECT_FALSE(n.count({1, 1}));
    EXPECT_EQ(n.at({1, 2}), sample(5));
    EXPECT_FALSE(n.count({2, 0}));
    EXPECT_FALSE(n.count({2, 3}));
    EXPECT_EQ(n.at({2, 1}), sample(7));
    EXPECT_EQ(m.nodes.size(), 52u - 3);
}

TEST(GridMapFill, OnlyTheFirstLTimesPSamplesAreUsed)
{
    const auto m = fill(makeTable(numbered(50)), 12, 3, false);
    EXPECT_EQ(m.nodes.size(), 52u);
    // Sample 49 would be 12.25; the maximum of 8.75 shows that unused samples do not widen the
    // level range either.
    EXPECT_EQ(m.max, sample(35));
}

TEST(GridMapFill, LevelRangeKeepsItsStartBeyondTheData)
{
    // Both values lie above 20, so the minimum is not lowered from its start. In the second table
    // both lie below 0, and the maximum stays at 0 in the same way.
    const auto high = fill(makeTable({QStringLiteral("25,5"), QStringLiteral("30")}), 12, 3, false);
    EXPECT_EQ(high.min, 20.0);
    EXPECT_EQ(high.max, 30.0);
    const auto low = fill(makeTable({QStringLiteral("-2"), QStringLiteral("-5,5")}), 12, 3, false);
    EXPECT_EQ(low.min, -5.5);
    EXPECT_EQ(low.max, 0.0);
    EXPECT_DOUBLE_EQ(low.levels[0].upToValue, -5.5 + 5.5 * 0.05);
}

TEST(GridMapFill, OtherViewsHoldTheOneByOneGrid)
{
    const auto m = fill(makeTable(numbered(10)), 1, 1, false);
    const NodeMap n = byPosition(m);
    // The single sample of a 1 x 1 grid is repeated as closing node, closing line and corner,
    // which gives four equal nodes.
    EXPECT_EQ(m.nodes.size(), 4u);
    for (auto xz : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}})
        EXPECT_EQ(n.at(xz), sample(0));
}

TEST(GridMapTrend, ThreeRowsPerLineLeaveTheValuesAlone)
{
    std::vector<QString> values;
    // The factor k * 37 % 11 moves by 4 and wraps at 11, so the values jump: 5, 8, 11, then 5.75.
    // They are multiples of a quarter, so comma() keeps them exact.
    for (int k = 0; k < 36; ++k)
        values.push_back(comma(5 + (k * 37 % 11) * 0.75));
    const auto t = makeTable(values);
    const auto plain = fill(t, 12, 3, false);
    double mean = -1;
    const auto trended = kv::fillGridMap(t, {12, 3, false, true}, mean);
    ASSERT_EQ(plain.nodes.size(), trended.nodes.size());
    for (size_t i = 0; i < plain.nodes.size(); ++i)
        EXPECT_NEAR(plain.nodes[i].y, trended.nodes[i].y, 1e-9) << i;
    // The mean of the last fitted line (samples 33 to 35).
    const double last = (values[33].replace(',', '.').toDouble() + values[34].replace(',', '.').toDouble() +
                         values[35].replace(',', '.').toDouble()) /
                        3;
    // The output holds the mean of the line fitted last, here (5 + 8 + 11) / 3 = 8.
    EXPECT_NEAR(mean, last, 1e-12);
}

TEST(GridMapTrend, LastLinePastTheTableEndFitsMissingRowsAsZero)
{
    // Transposed 3 x 12: lines of 12; line 2 has only 6 rows.
    std::vector<double> v;
    std::vector<QString> values;
    for (int k = 0; k < 30; ++k) {
        v.push_back(4 + 0.25 * (k % 7) + 0.5 * (k % 3));
        values.push_back(comma(v.back()));
    }
    double mean = -1;
    const auto m = kv::fillGridMap(makeTable(values), {12, 3, true, true}, mean);
    double padded[12] = {};
    std::copy(v.begin() + 24, v.end(), padded);
    double lineMean = 0;
    const kv::CubicFit f = kv::cubicTrendFit(padded, 12, lineMean);
    EXPECT_NEAR(mean, lineMean, 1e-12);
    const NodeMap n = byPosition(m);
    // The expected node is the sample less the trend plus the mean of the line. Positions count
    // from 1 in the fit, so j = 0 is evaluated at 1. The zeros take part in the fit but get no
    // nodes, as the check at (6, 2) shows.
    for (int j = 0; j < 6; ++j)
        EXPECT_NEAR(n.at({j, 2}), v[size_t(24 + j)] - kv::evalCubic(f, j + 1) + lineMean, 1e-9) << j;
    EXPECT_FALSE(n.count({6, 2}));
    // Even the lines that are full are no longer the raw values.
    EXPECT_NE(n.at({1, 0}), v[1]);
}

TEST(ContourMargins, KeepTheGridAspect)
{
    struct Case {
        double lx, lz, sx, sz;
        kv::Margins want;
    } cases[] = {
        {12, 3, 1, 1, {31, 31, 110, 94}},  // d = 86.25
        {10, 5, 1, 10, {321, 321, 24, 8}}, // d < 0, e = 289.6
        {12, 6, 1, 1, {31, 31, 30, 14}},   // d = 5.5: top 29.5 and bottom 13.5 go to the even side
    };
    for (const Case &c : cases)
        EXPECT_EQ(kv::contourMargins(646, 334, c.lx, c.lz, c.sx, c.sz), c.want) << c.lx << "x" << c.lz;
    // A chart that has no size yet gives default margins instead of computed ones.
    EXPECT_EQ(kv::contourMargins(0, 0, 12, 3, 1, 1), kv::Margins{});
}

TEST(LevelLabel, TwoDecimalsGeneralFormat)
{
    // 0.125 and 0.375 are exact in binary, so they are true ties: 12.5 hundredths go to the even
    // 12 and 37.5 to the even 38. Trailing zeros are dropped, and 19.999 comes out as a plain 20.
    struct Case {
        double v;
        QChar sep;
        const char *want;
    } cases[] = {{12.3456, u',', "12,35"}, {7, u',', "7"},       {0.125, u',', "0,12"}, {0.375, u'.', "0.38"},
                 {-1.5, u',', "-1,5"},     {19.999, u',', "20"}, {1e-4, u',', "0"}};
    for (const Case &c : cases)
        EXPECT_EQ(kv::levelLabelText(c.v, c.sep), QString::fromLatin1(c.want)) << c.v;
    // A value too large for the format and NaN both give no text, so callers must test the result
    // before using it.
    EXPECT_FALSE(kv::levelLabelText(3e7, u','));
    EXPECT_FALSE(kv::levelLabelText(std::nan(""), u','));
}

TEST(DepthRules, DepthPercentAndZOrder)
{
    EXPECT_EQ(kv::depthPercentFor(99, 2, 37), 37) << "depth maximum not below the bottom maximum";
    EXPECT_EQ(kv::depthPercentFor(12, 12, 37), 37);
    // The percentage is depth * 100 / bottom rounded up: 500 / 12 = 41.67 gives 42, and 600 / 999
    // gives 1. When the depth is not below the bottom maximum, the third argument comes back
    // unchanged.
    EXPECT_EQ(kv::depthPercentFor(3, 12, 50), 25);
    EXPECT_EQ(kv::depthPercentFor(5, 12, 50), 42);
    EXPECT_EQ(kv::depthPercentFor(6, 999, 50), 1);
    // The expected values follow 2 + second / first, with halves rounded to even: 2 + 1 / 2 = 2.5
    // gives 2, and 2 + 3 / 2 = 3.5 gives 4.
    EXPECT_EQ(kv::timesZOrderFor(1, 1), 3);
    EXPECT_EQ(kv::timesZOrderFor(2, 1), 2) << "2.5 goes to the even 2";
    EXPECT_EQ(kv::timesZOrderFor(2, 3), 4) << "3.5 goes to the even 4";
    EXPECT_EQ(kv::timesZOrderFor(1, 99), 101);
}
