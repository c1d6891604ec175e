// Axis label steps: round numbers inside the range, neighbours never closer than the gap.
#include "charts/chartaxis.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

bool isRound(double step)
{
    const double m = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    return std::fabs(m - 1) < 1e-9 || std::fabs(m - 2) < 1e-9 || std::fabs(m - 5) < 1e-9;
}

// A label of about 7 pixels per digit, as the 8-point axis font writes them.
double digitsWidth(double v)
{
    return 7.0 * double(std::to_string(std::llround(std::fabs(v))).size()) + (v < 0 ? 4 : 0);
}

} // namespace

TEST(AxisSteps, RoundStepAtLeast)
{
    const struct {
        double atLeast, step;
    } cases[] = {{1, 1},    {1.2, 2},     {2, 2},       {2.01, 5},       {4.9, 5},    {5.5, 10},     {10, 10},
                 {64, 100}, {0.03, 0.05}, {0.02, 0.02}, {0.0041, 0.005}, {999, 1000}, {1e6 + 1, 2e6}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(kv::roundStepAtLeast(c.atLeast), c.step) << c.atLeast;
}

TEST(AxisSteps, LabelsAreRoundInsideTheRangeAndKeepTheirGap)
{
    const struct {
        double min, max, increment, pixels;
        double step; // expected
    } cases[] = {
        {0, 12, 1, 584, 1},    // the 3 x 12 contour at the form size: every node
        {0, 3, 1, 112, 1},     // its left axis
        {0, 999, 1, 584, 50},  // the largest free grid: never 64, 128 ...
        {0, 999, 1, 1100, 50}, // maximised
        {0, 99, 1, 40, 50},    // a flat free contour: two labels
        {0, 16, 1, 160, 2},    {0, 40, 1, 500, 2}, {2.3, 6.8, 1, 300, 1}, // zoomed: labels from 3 to 6
        {0, 20, 0.02, 300, 2},                                            // the surface's left axis after a zoom
        {-5, 5, 1, 300, 1},
    };
    for (const auto &c : cases) {
        const double gap = 4;
        const kv::AxisLabels l = kv::roundAxisLabels(c.min, c.max, c.increment, c.pixels, digitsWidth, gap);
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " over " << c.pixels << " px");
        EXPECT_DOUBLE_EQ(l.step, c.step);
        EXPECT_TRUE(isRound(l.step));
        ASSERT_GT(l.count, 0);
        EXPECT_GE(l.at(0), c.min - 1e-9);
        EXPECT_LT(l.at(0) - l.step, c.min) << "the first label is the first multiple in the range";
        EXPECT_LE(l.at(l.count - 1), c.max + 1e-9);
        EXPECT_GT(l.at(l.count - 1) + l.step, c.max) << "the last label is the last multiple in the range";
        const double spacing = l.step / (c.max - c.min) * c.pixels;
        for (int i = 0; i + 1 < l.count; ++i)
            EXPECT_GE(spacing - (digitsWidth(l.at(i)) + digitsWidth(l.at(i + 1))) / 2, gap) << l.at(i);
    }
}

TEST(AxisSteps, EmptyRangeOrNoRoom)
{
    const auto w = [](double) { return 10.0; };
    kv::AxisLabels l = kv::roundAxisLabels(3, 3, 1, 300, w, 4);
    ASSERT_EQ(l.count, 1);
    EXPECT_DOUBLE_EQ(l.at(0), 3);
    l = kv::roundAxisLabels(0, 12, 1, 0, w, 4);
    ASSERT_EQ(l.count, 1);
    EXPECT_DOUBLE_EQ(l.at(0), 0);
    // Labels wider than the whole axis: at most one is left.
    l = kv::roundAxisLabels(0, 12, 1, 5, w, 4);
    EXPECT_LE(l.count, 1);
}
