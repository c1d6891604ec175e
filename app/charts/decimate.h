#pragma once
// Reduces a long series to what a drawing can show: within each run of consecutive points
// that fall into the same bucket (a pixel column of the line chart, an angle of the polar
// diagram) only the first, the smallest, the largest and the last point are kept, in their
// order. The drawn line then covers the same pixels as the full line; the series data
// itself keeps every point.
#include "charts/series.h"

#include <algorithm>
#include <span>
#include <system_error>
#include <thread>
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

// Appends the reduction of [begin, end) to `out`; `open` tells whether a polyline is under way
// at begin (the point before it is no null).
template <class KeyOf>
void decimateInto(std::span<const SeriesPoint> pts, int begin, int end, KeyOf keyOf, bool open, Decimated &out)
{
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

// keyOf(point) -> long long bucket. Points [begin, end) are visited in order, a bucket's run
// in a loop of its own that keeps its extremes in registers: a million points a paint.
template <class KeyOf> void decimate(std::span<const SeriesPoint> pts, int begin, int end, KeyOf keyOf, Decimated &out)
{
    out.clear();
    decimateInto(pts, begin, end, keyOf, false, out);
}

// The same reduction over up to `parts` threads, each over a stretch of at least `leastPart`
// points that begins where a bucket does (a null, or a point of another bucket than the one
// before it): the stretches' results side by side are decimate()'s. keyOf is called from
// several threads at once.
template <class KeyOf>
void decimateInParts(std::span<const SeriesPoint> pts, int begin, int end, KeyOf keyOf, Decimated &out, int parts,
                     int leastPart = 1 << 17)
{
    const long long span = (long long)end - begin;
    parts = int(std::clamp<long long>(span / std::max(leastPart, 1), 1, std::max(parts, 1)));
    if (parts == 1) {
        decimate(pts, begin, end, keyOf, out);
        return;
    }
    std::vector<int> from(size_t(parts) + 1, end);
    from[0] = begin;
    for (int k = 1; k < parts; ++k) {
        int s = std::max(from[size_t(k) - 1], int(begin + span * k / parts));
        auto sameBucket = [&](int at) {
            const SeriesPoint &a = pts[size_t(at) - 1], &b = pts[size_t(at)];
            return !a.isNull() && !b.isNull() && keyOf(a) == keyOf(b);
        };
        while (s < end && sameBucket(s))
            ++s;
        from[size_t(k)] = s;
    }
    std::vector<Decimated> piece(static_cast<size_t>(parts));
    auto run = [&](int k) {
        const int b = from[size_t(k)];
        decimateInto(pts, b, from[size_t(k) + 1], keyOf, b > begin && !pts[size_t(b) - 1].isNull(), piece[size_t(k)]);
    };
    std::vector<std::thread> helpers;
    int started = 1;
    try {
        for (; started < parts; ++started)
            helpers.emplace_back(run, started);
    } catch (const std::system_error &) {
        // No thread to be had: the stretches left are reduced here.
    }
    run(0);
    for (int k = started; k < parts; ++k)
        run(k);
    for (std::thread &t : helpers)
        t.join();
    out.clear();
    for (const Decimated &d : piece) {
        const int offset = int(out.index.size());
        for (const int b : d.breaks)
            out.breaks.push_back(b + offset);
        out.index.insert(out.index.end(), d.index.begin(), d.index.end());
    }
}

} // namespace kv
