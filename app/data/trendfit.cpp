#include "data/trendfit.h"

namespace kv {
namespace {

using ld = long double;

ld det3(ld a, ld b, ld c, ld d, ld e, ld f, ld g, ld h, ld i)
{
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Determinant of a 4 x 4 matrix by expansion along the first row.
ld det4(const ld m[4][4])
{
    ld sum = 0;
    for (int col = 0; col < 4; ++col) {
        ld minor[9];
        int k = 0;
        for (int r = 1; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (c != col)
                    minor[k++] = m[r][c];
        const ld d = det3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
        sum += (col % 2 == 0 ? m[0][col] : -m[0][col]) * d;
    }
    return sum;
}

// Solves the normal equations from the value sums T0..T3 of a run of n rows.
CubicFit solve(std::ptrdiff_t count, const ld T[4], double &meanBr)
{
    CubicFit fit;
    if (count <= 0) {
        fit.c0 = meanBr;
        return fit;
    }
    if (count == 1) {
        // One row: its normal equations are singular (every power sum is 1), so the fit is
        // the constant mean, as below; without the determinants, since a file of empty lines
        // has millions of such runs.
        meanBr = double(T[0]);
        fit.c0 = meanBr;
        return fit;
    }
    const ld n = ld(count);
    // Power sums of t = 1..n in closed form.
    const ld s0 = n;
    const ld s1 = n * (n + 1) / 2;
    const ld s2 = (2 * n + 1) * s1 / 3;
    const ld s3 = s1 * s1;
    const ld s4 = (3 * n * n + 3 * n - 1) * s2 / 5;
    const ld s5 = (2 * n * n + 2 * n - 1) * s3 / 3;
    const ld s6 = (3 * n * n * n * n + 6 * n * n * n - 3 * n + 1) * s2 / 7;
    const ld S[7] = {s0, s1, s2, s3, s4, s5, s6};

    ld m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = S[r + c];
    const ld D = det4(m);

    meanBr = double(T[0] / n);
    if (D == 0) {
        fit.c0 = meanBr;
        return fit;
    }
    double c[4];
    for (int col = 0; col < 4; ++col) {
        ld mi[4][4];
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k)
                mi[r][k] = k == col ? T[r] : m[r][k];
        c[col] = double(det4(mi) / D);
    }
    fit.c0 = c[0];
    fit.c1 = c[1];
    fit.c2 = c[2];
    fit.c3 = c[3];
    return fit;
}

} // namespace

CubicFit cubicTrendFitFromSums(std::ptrdiff_t n, const long double T[4], double &meanBr)
{
    return solve(n, T, meanBr);
}

CubicFit cubicTrendFit(const double *values, std::ptrdiff_t n, double &meanBr)
{
    ld T[4] = {0, 0, 0, 0};
    for (std::ptrdiff_t i = 0; i < n; ++i) {
        const ld v = values[i];
        // A zero adds nothing to the sums; t comes from i, so later positions do not shift.
        if (v == 0)
            continue;
        const ld t = ld(i + 1);
        T[0] += v;
        T[1] += t * v;
        T[2] += t * t * v;
        T[3] += t * t * t * v;
    }
    return solve(n, T, meanBr);
}

CubicFit cubicTrendFit(const SampleTable &table, int firstRow, int lastRow, double &meanBr)
{
    ld T[4] = {0, 0, 0, 0};
    for (int r = firstRow; r <= lastRow; ++r) {
        const auto v = table.valueNumber(r); // past the end: empty, counts as 0
        if (!v)
            continue;
        // Counted from the row, not from the values found: with firstRow 10, row 12 has t = 3 even
        // if row 11 is empty.
        const ld t = ld(r - firstRow + 1);
        const ld x = *v;
        T[0] += x;
        T[1] += t * x;
        T[2] += t * t * x;
        T[3] += t * t * t * x;
    }
    return solve(std::ptrdiff_t(lastRow) - firstRow + 1, T, meanBr);
}

} // namespace kv
