#pragma once
// Reduces a long series to what a drawing can show: within each run of consecutive points
// that fall into the same bucket (a pixel column of the line chart, an angle of the polar
// diagram) only the first, the smallest, the largest and the last point are kept, in their
// order. The drawn line then covers the same pixels as the full line; the series data
// itself keeps every point.
#include "charts/series.h"

#include <algorithm>
#include <span>
#include <vector>

namespace kv {

struct Decimated {
    std::vector<int> index;  // kept points, ascending
    std::vector<int> breaks; // positions in `index` where a new polyline starts (nulls break lines)
    void clear()
    {
        index.clear();
        breaks.clear();
    }
};

// floor(v) as a bucket number, without the library call std::floor is on the baseline
// instruction set (it would run once a point); far-off values are held at +-2^62.
inline long long floorBucket(double v)
{
    constexpr double kFar = 4611686018427387904.0; // 2^62
    if (!(v > -kFar))
        return -(1LL << 62);
    if (v > kFar)
        return 1LL << 62;
    const long long t = (long long)v; // toward zero
    return t - (double(t) > v);
}

// keyOf(point) -> long long bucket. Points [begin, end) are visited in order, a bucket's run
// in a loop of its own that keeps its extremes in registers: a million points a paint.
template <class KeyOf> void decimate(std::span<const SeriesPoint> pts, int begin, int end, KeyOf keyOf, Decimated &out)
{
    out.clear();
    bool open = false; // a polyline is under way: no null since its first point
    for (int i = begin; i < end;) {
        const SeriesPoint &p = pts[size_t(i)];
        if (p.isNull()) {
            open = false;
            ++i;
            continue;
        }
        if (!open) {
            out.breaks.push_back(int(out.index.size()));
            open = true;
        }
        const long long key = keyOf(p);
        int lo = i, hi = i, j = i + 1;
        double loY = p.y, hiY = p.y;
        for (; j < end; ++j) {
            const SeriesPoint &q = pts[size_t(j)];
            if (q.isNull() || keyOf(q) != key)
                break;
            if (q.y < loY)
                loY = q.y, lo = j; // the first of equal extremes stays
            if (q.y > hiY)
                hiY = q.y, hi = j;
        }
        const int k[4] = {i, std::min(lo, hi), std::max(lo, hi), j - 1};
        int prev = -1;
        for (const int at : k)
            if (at != prev) { // first <= lo, hi <= last: equal entries are neighbours
                out.index.push_back(at);
                prev = at;
            }
        i = j;
    }
}

} // namespace kv
