#pragma once
// One axis of a chart as plain data: its range, label increment and minor ticks.
//
// Like the chart platform, an axis never holds a minimum above its maximum: a call that
// would cross the other end is refused and counted. Callers that set both ends go
// through setAxisRange, which orders the two calls so that none is refused.
#include <functional>

namespace kv {

class ChartAxis {
public:
    ChartAxis(double min = 0, double max = 100, double increment = 1) : min_(min), max_(max), increment_(increment) {}

    double min() const { return min_; }
    double max() const { return max_; }
    bool setMin(double v);
    bool setMax(double v);
    int refusedSets() const { return refused_; }
    // Both ends at once, in the order that never crosses (see setAxisRange).
    void setRange(double min, double max);

    // The desired label increment; the drawing widens it where labels would overlap.
    double increment() const { return increment_; }
    void setIncrement(double v) { increment_ = v > 0 ? v : increment_; }
    int minorTicks = 4;

private:
    double min_, max_, increment_;
    int refused_ = 0;
};

// Sets both ends: the minimum first when the current minimum lies above the new maximum,
// otherwise the maximum first, so the minimum never exceeds the maximum in between.
void setAxisRange(ChartAxis &axis, double min, double max);

// The label step actually drawn: the desired increment, widened through x2, x5, x10, ...
// until neighbouring labels are at least minSpacing pixels apart over `pixels` pixels.
double effectiveIncrement(double desired, double span, double pixels, double minSpacing);

// The smallest round number (1, 2 or 5 x 10^k) that is not below `atLeast` (> 0).
double roundStepAtLeast(double atLeast);

// The labels of an axis: `count` values from `first`, `step` apart, all inside the axis range.
struct AxisLabels {
    long long firstIndex = 0; // first = firstIndex * step, so that values stay exact multiples
    double step = 1;
    int count = 0;
    double at(int i) const { return double(firstIndex + i) * step; }
};

// Labels for the range [min, max] drawn over `pixels` pixels: the smallest round step, not below
// `increment`, at which neighbouring labels keep at least `gap` pixels between them. `extent`
// gives a label's size along the axis (its width on a horizontal axis, its height on a vertical
// one); labels are centred on their values. An empty range gets the one label at `min`.
AxisLabels roundAxisLabels(double min, double max, double increment, double pixels,
                           const std::function<double(double value)> &extent, double gap);

// The label increment of a sample-number axis over `span`: the desired one, unless fewer
// than two of its labels would fall in the range (a record of a few samples); then 1, which
// effectiveIncrement widens again as the pixels require.
double sampleAxisIncrement(double desired, double span);

} // namespace kv
