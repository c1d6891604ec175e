/*
 * Turns the lowest and highest values of a chart into axis ends for paper, rounding outward so
 * that no value falls off the axis.
 */
#include "charts/reportaxes.h"

#include "data/numtext.h"

#include <algorithm>
#include <cmath>

namespace kv::report {

double roundedTop(double value)
{
    if (!(value > 0))
        return value;
    const double step = value > 50 ? 10 : 5;
    return std::ceil(value / step) * step;
}

double axisStep(double top, double windowStep)
{
    if (top <= 20)
        return windowStep;
    return top > 50 ? 10 : 5;
}

AxisSpan fileValueAxis(double low, double high)
{
    return {low < 0 ? -roundedTop(-low) : 0, high > 20 ? roundedTop(high) : 20};
}

AxisSpan recordValueAxis(double low, double high)
{
    const double top = roundHalfEven(high + 1), bottom = roundHalfEven(low - 1);
    // Rounding alone never pushes an end past its limit: a high of 19.8 rounds to 21 but ends at
    // 20, while 20.4 ends at 21.
    return {bottom < 0 && low < 0 ? bottom : std::max(0.0, bottom), top > 20 && high > 20 ? top : std::min(20.0, top)};
}

double radiusMax(double high, double windowMax)
{
    return high > windowMax ? roundedTop(high) : windowMax;
}

} // namespace kv::report
