#pragma once
// The cubic trend fit: least-squares cubic over a run of consecutive table rows.
//
// The line chart fits every record and the grid maps every grid line; both correct a
// value v at the 1-based position t of its row in the run as v - evalCubic(fit, t) + mean.
// The fit also hands back the run mean (sum of values over the number of rows), which
// the mean line and the mean circle draw.
#include "data/sampletable.h"

#include <cstddef>

namespace kv {

// P(t) = c0 + c1*t + c2*t^2 + c3*t^3, t = row - firstRow + 1.
struct CubicFit {
    double c0 = 0, c1 = 0, c2 = 0, c3 = 0;
};

// Fits rows firstRow..lastRow of `table` (both included). Value cells that do not
// convert, and rows past the end of the table, count as values of 0. When the run is
// not empty, meanBr := sum / number of rows; a run too short for a cubic (determinant 0)
// gives the constant fit (meanBr, 0, 0, 0). An empty run (lastRow < firstRow) leaves
// meanBr as it is and gives the same constant fit.
CubicFit cubicTrendFit(const SampleTable &table, int firstRow, int lastRow, double &meanBr);

// The same fit over values already read: values[i] is the value at t = i + 1, with 0 for
// a row that does not convert. Lets a caller that has parsed the rows once fit many runs.
CubicFit cubicTrendFit(const double *values, std::ptrdiff_t n, double &meanBr);

// The fit from value sums already taken over a run of n rows: T[k] = sum of t^k * v over
// the rows that convert, t the 1-based position. For callers that sum while they walk.
CubicFit cubicTrendFitFromSums(std::ptrdiff_t n, const long double T[4], double &meanBr);

// Horner form (((c3*t + c2)*t + c1)*t + c0), as every caller evaluates it.
inline double evalCubic(const CubicFit &f, long long t)
{
    const double x = double(t);
    return ((f.c3 * x + f.c2) * x + f.c1) * x + f.c0;
}

// A value with the run's slow variation removed and its level kept.
inline double detrend(double v, const CubicFit &f, long long t, double mean)
{
    return v - evalCubic(f, t) + mean;
}

} // namespace kv
