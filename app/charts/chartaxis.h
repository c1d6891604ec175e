#pragma once
// One axis of a chart as plain data: its range, label increment and minor ticks.
//
// Like the chart platform, an axis never holds a minimum above its maximum: a call that
// would cross the other end is refused and counted. Callers that set both ends go
// through setAxisRange, which orders the two calls so that none is refused.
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

// The label increment of a sample-number axis over `span`: the desired one, unless fewer
// than two of its labels would fall in the range (a record of a few samples); then 1, which
// effectiveIncrement widens again as the pixels require.
double sampleAxisIncrement(double desired, double span);

} // namespace kv
