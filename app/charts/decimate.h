#pragma once
// Reduces a long series to what a drawing can show: within each run of consecutive points
// that fall into the same bucket (a pixel column of the line chart, an angle of the polar
// diagram) only the first, the smallest, the largest and the last point are kept, in their
// order. The drawn line then covers the same pixels as the full line; the series data
// itself keeps every point.
#include "charts/series.h"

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

// keyOf(point) -> long long bucket. Points [begin, end) are visited in order.
template <class KeyOf> void decimate(std::span<const SeriesPoint> pts, int begin, int end, KeyOf keyOf, Decimated &out)
{
    out.clear();
    bool open = false, haveBucket = false;
    long long bucket = 0;
    int first = 0, lo = 0, hi = 0, last = 0;
    auto flush = [&] {
        if (!haveBucket)
            return;
        int k[4] = {first, lo < hi ? lo : hi, lo < hi ? hi : lo, last};
        int prev = -1;
        for (int i : k)
            if (i != prev) { // first <= lo, hi <= last: equal entries are neighbours
                out.index.push_back(i);
                prev = i;
            }
        haveBucket = false;
    };
    for (int i = begin; i < end; ++i) {
        const SeriesPoint &p = pts[size_t(i)];
        if (p.isNull()) {
            flush();
            open = false;
            continue;
        }
        const long long key = keyOf(p);
        if (haveBucket && key == bucket) {
            if (p.y < pts[size_t(lo)].y)
                lo = i;
            if (p.y > pts[size_t(hi)].y)
                hi = i;
            last = i;
            continue;
        }
        flush();
        if (!open) {
            out.breaks.push_back(int(out.index.size()));
            open = true;
        }
        haveBucket = true;
        bucket = key;
        first = lo = hi = last = i;
    }
    flush();
}

} // namespace kv
