/*
 * Refuses range changes that would put an axis minimum above its maximum, and picks label steps
 * that fit the pixels at hand. effectiveIncrement widens a desired increment by fixed factors,
 * while roundAxisLabels tries ever larger results of roundStepAtLeast until the measured labels
 * fit. Both searches are capped, so they end even when no step fits.
 */
#include "charts/chartaxis.h"

#include <algorithm>
#include <cmath>

namespace kv {

bool ChartAxis::setMin(double v)
{
    if (v > max_) {
        ++refused_;
        return false;
    }
    min_ = v;
    return true;
}

bool ChartAxis::setMax(double v)
{
    if (v < min_) {
        ++refused_;
        return false;
    }
    max_ = v;
    return true;
}

void ChartAxis::setRange(double min, double max)
{
    setAxisRange(*this, min, max);
}

// With 0..10 set, a move to 20..30 must raise the maximum first, since setMin(20) would be refused
// against 10. If `min` itself is above `max`, the second call is refused and counted.
void setAxisRange(ChartAxis &axis, double min, double max)
{
    if (axis.min() > max) {
        axis.setMin(min);
        axis.setMax(max);
    } else {
        axis.setMax(max);
        axis.setMin(min);
    }
}

double effectiveIncrement(double desired, double span, double pixels, double minSpacing)
{
    if (!(desired > 0) || !(span > 0) || !(pixels > 0))
        return desired > 0 ? desired : 1;
    static const double steps[] = {1, 2, 5};
    double decade = 1;
    for (int guard = 0; guard < 60; ++guard) {
        for (double s : steps) {
            // Desired 1, span 1000, 500 pixels and spacing 40 need at least 80 units, so 1, 2, 5,
            // 10, 20 and 50 fail and 100 is returned.
            const double inc = desired * s * decade;
            if (inc / span * pixels >= minSpacing)
                return inc;
        }
        decade *= 10;
    }
    return span;
}

double roundStepAtLeast(double atLeast)
{
    if (!(atLeast > 0) || !std::isfinite(atLeast))
        return 1;
    const double decade = std::pow(10.0, std::floor(std::log10(atLeast)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        const double step = m * decade;
        // The tolerance stops a value a rounding error above 0.2 from jumping to 0.5.
        if (step >= atLeast * (1 - 1e-9))
            return step;
    }
    return 10 * decade;
}

AxisLabels roundAxisLabels(double min, double max, double increment, double pixels,
                           const std::function<double(double)> &extent, double gap)
{
    AxisLabels l;
    const double span = max - min;
    if (!(span > 0) || !(pixels > 0) || !std::isfinite(span)) {
        l.step = 1;
        l.firstIndex = 0;
        l.count = 0;
        if (std::isfinite(min)) {
            // One label at the minimum: a step equal to it keeps at() exact.
            l.step = min != 0 ? min : 1;
            l.firstIndex = min != 0 ? 1 : 0;
            l.count = 1;
        }
        return l;
    }
    // No step can be finer than one pixel plus the gap per label.
    double step =
        roundStepAtLeast(std::max({increment > 0 ? increment : 0.0, span * (gap + 1) / pixels, span * 1e-12}));
    for (int guard = 0; guard < 400; ++guard) {
        l.step = step;
        l.firstIndex = (long long)std::ceil(min / step - 1e-9);
        // 0.3 / 0.1 computes just below 3, so without the tolerance the label at 0.3 would be
        // lost.
        l.count = std::max(0, int(std::floor(max / step + 1e-9) - double(l.firstIndex)) + 1);
        double widest = 0;
        for (int i = 0; i < l.count; ++i)
            widest = std::max(widest, extent ? extent(l.at(i)) : 0.0);
        if (step / span * pixels >= widest + gap)
            return l;
        step = roundStepAtLeast(step * 1.5); // the next round number up
    }
    return l;
}

double sampleAxisIncrement(double desired, double span)
{
    return span < 2 * desired ? std::min(desired, 1.0) : desired;
}

} // namespace kv
