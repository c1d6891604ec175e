// The cubic trend fit: exact cubics, short runs, runs past the end and with separators.
#include "data/trendfit.h"
#include "tablemaker.h"

#include <gtest/gtest.h>

namespace {

TEST(TrendFit, ExactCubicsAreFittedExactly)
{
    struct Case {
        double c0, c1, c2, c3;
        // The first case has n = 4, the shortest run that still gets a cubic: four points
        // determine one exactly.
        int n;
    } cases[] = {
        {5, 0.1, -0.01, 0.001, 4}, {7.5, -0.3, 0.02, 0.0005, 10}, {1, 2, 0, 0, 25}, {12, 0, 0.004, -0.00005, 120}};
    for (const Case &c : cases) {
        std::vector<double> v(size_t(c.n));
        double sum = 0;
        for (int t = 1; t <= c.n; ++t)
            sum += v[size_t(t - 1)] = c.c0 + c.c1 * t + c.c2 * t * t + c.c3 * t * t * t;
        double mean = -1;
        // Detrending takes the fitted curve off and puts the mean back, so with an exact fit each
        // value becomes the mean. The starting value of -1 shows that the fit writes the mean
        // itself.
        const kv::CubicFit f = kv::cubicTrendFit(v.data(), c.n, mean);
        EXPECT_NEAR(mean, sum / c.n, 1e-12) << c.n;
        for (int t = 1; t <= c.n; ++t)
            EXPECT_NEAR(kv::detrend(v[size_t(t - 1)], f, t, mean), mean, 1e-8) << "n=" << c.n << " t=" << t;
    }
}

TEST(TrendFit, TableRunOnAnIntegerCubic)
{
    // t^3 - 6t^2 + 11t at t = 1..5: 6, 6, 6, 12, 30, in rows 3..7 after one leading sample.
    const kv::SampleTable t = makeTable({1, 6, 6, 6, 12, 30});
    double mean = 0;
    // Position t counts from the first row of the run, so row 3 is t = 1. Counting from row 2
    // would give other coefficients.
    const kv::CubicFit f = kv::cubicTrendFit(t, 3, 7, mean);
    EXPECT_DOUBLE_EQ(mean, 12);
    EXPECT_NEAR(f.c0, 0, 1e-9);
    EXPECT_NEAR(f.c1, 11, 1e-9);
    EXPECT_NEAR(f.c2, -6, 1e-9);
    EXPECT_NEAR(f.c3, 1, 1e-9);
    EXPECT_NEAR(kv::evalCubic(f, 4), 12, 1e-9);
}

TEST(TrendFit, RunsShorterThanFourFallBackToTheirMean)
{
    const kv::SampleTable t = makeTable({2, 4, 9});
    // The runs hold one, two and three samples: 2, then (2 + 4) / 2 = 3, then (2 + 4 + 9) / 3 = 5.
    for (int last = 2; last <= 4; ++last) {
        double mean = -1;
        const kv::CubicFit f = kv::cubicTrendFit(t, 2, last, mean);
        const double expected = last == 2 ? 2 : last == 3 ? 3 : 5;
        EXPECT_DOUBLE_EQ(mean, expected);
        EXPECT_DOUBLE_EQ(f.c0, expected);
        EXPECT_EQ(f.c1, 0);
        EXPECT_EQ(f.c2, 0);
        EXPECT_EQ(f.c3, 0);
    }
}

TEST(TrendFit, MissingRowsCountAsZeros)
{
    // Past the end: rows 4 and 5 do not exist; a separator inside a run counts as 0 as well.
    const kv::SampleTable past = makeTable({4, 8});
    double mean = 0;
    // The divisor is the length asked for, not the rows found: (4 + 8 + 0 + 0) / 4 = 3.
    kv::cubicTrendFit(past, 2, 5, mean);
    EXPECT_DOUBLE_EQ(mean, 3);

    const kv::SampleTable sep = makeTable({4, SEP, 8, 4});
    double mean2 = 0;
    const kv::CubicFit withSep = kv::cubicTrendFit(sep, 2, 5, mean2);
    const double zeros[] = {4, 0, 8, 4};
    double mean3 = 0;
    // The array overload with an explicit 0 is the reference for the table run over the separator;
    // both means are 16 / 4 = 4.
    const kv::CubicFit asZero = kv::cubicTrendFit(zeros, 4, mean3);
    EXPECT_DOUBLE_EQ(mean2, 4);
    EXPECT_DOUBLE_EQ(mean3, 4);
    EXPECT_DOUBLE_EQ(withSep.c3, asZero.c3);
    EXPECT_DOUBLE_EQ(withSep.c0, asZero.c0);
}

TEST(TrendFit, AnEmptyRunKeepsTheMean)
{
    const kv::SampleTable t = makeTable({4});
    double mean = 7.25;
    // With last before first there is nothing to average, so the incoming mean is kept and also
    // becomes the constant term.
    const kv::CubicFit f = kv::cubicTrendFit(t, 5, 4, mean);
    EXPECT_DOUBLE_EQ(mean, 7.25);
    EXPECT_DOUBLE_EQ(f.c0, 7.25);
}

} // namespace
