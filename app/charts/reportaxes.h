#pragma once
// Value axes of the report's charts. The instruments store 00,00 to 99,99 mT while the window's
// charts are made for 0 to 20: on paper every value must show, so an axis that would cut a
// value is widened to hold it, to a round step.
#include "data/records.h"

#include <vector>

namespace kv::report {

// The smallest multiple of 5 (of 10 above 50) at or above `value`; `value` itself when it is
// not positive.
double roundedTop(double value);
// A step for labels and grid circles of an axis reaching `top`: the window's up to 20.
double axisStep(double top, double windowStep);

// The whole file's chart: 0 to 20 as in the window, widened past either end to hold every value.
AxisSpan fileValueAxis(double low, double high);
// A record's chart: the record display's R(min - 1) .. R(max + 1) within 0 .. 20, each end
// allowed past its limit where a value lies beyond it.
AxisSpan recordValueAxis(double low, double high);
// The polar diagram's radius: the window's maximum, widened to hold `high`.
double radiusMax(double high, double windowMax);

} // namespace kv::report
