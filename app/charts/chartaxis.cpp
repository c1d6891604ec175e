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
            const double inc = desired * s * decade;
            if (inc / span * pixels >= minSpacing)
                return inc;
        }
        decade *= 10;
    }
    return span;
}

double sampleAxisIncrement(double desired, double span)
{
    return span < 2 * desired ? std::min(desired, 1.0) : desired;
}

} // namespace kv
