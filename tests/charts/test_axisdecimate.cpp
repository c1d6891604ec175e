// The axis ordering rule and the reduction of series for drawing.
#include "charts/chartaxis.h"
#include "charts/decimate.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

TEST(ChartAxis, RangeChangesNeverCross)
{
    struct Case {
        double from0, from1, to0, to1;
    } cases[] = {{0, 20, 25, 30}, {25, 30, 0, 5}, {0, 100, 9, 19}, {5, 5, 5, 5}, {0, 20, 20, 40}};
    for (const Case &c : cases) {
        kv::ChartAxis a(c.from0, c.from1);
        kv::setAxisRange(a, c.to0, c.to1);
        EXPECT_EQ(a.min(), c.to0);
        EXPECT_EQ(a.max(), c.to1);
        EXPECT_EQ(a.refusedSets(), 0);
    }
    // A single end that would cross is refused, as the chart platform refuses it.
    kv::ChartAxis a(0, 20);
    EXPECT_FALSE(a.setMin(25));
    EXPECT_EQ(a.min(), 0);
    EXPECT_EQ(a.refusedSets(), 1);
}

TEST(ChartAxis, LabelStepWidensUntilLabelsFit)
{
    // 0,02 over 0..20 on 300 pixels with 15-pixel labels: 1 is the finest step that fits.
    EXPECT_DOUBLE_EQ(kv::effectiveIncrement(0.02, 20, 300, 15), 1.0);
    // At 0,02 the span of 0,5 has 25 steps, and 25 labels of 15 pixels need 375 of the 300; at
    // 0,04 it has 12,5 steps and needs 187,5.
    EXPECT_DOUBLE_EQ(kv::effectiveIncrement(0.02, 0.5, 300, 15), 0.04);
    EXPECT_DOUBLE_EQ(kv::effectiveIncrement(5, 100, 600, 30), 5);
    EXPECT_DOUBLE_EQ(kv::effectiveIncrement(5, 1000000, 600, 30), 50000);
}

// A span below 10 brings a desired step of 5 down to 1, and a span of exactly 10 keeps the 5. A
// desired 0,5 stays as it is, so the rule never coarsens a finer step.
TEST(ChartAxis, ShortSampleRangesAreLabelledByOnes)
{
    const struct {
        double desired, span, expected;
    } cases[] = {{5, 3, 1}, {5, 0, 1}, {5, 9, 1}, {5, 10, 5}, {5, 100, 5}, {0.5, 0.2, 0.5}};
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(kv::sampleAxisIncrement(c.desired, c.span), c.expected) << c.desired << " " << c.span;
}

TEST(Decimate, KeepsFirstMinMaxLastPerBucketAndBreaksAtNulls)
{
    std::vector<kv::SeriesPoint> pts;
    // Bucket 0: y 5, 9, 1, 4; bucket 1: 3; null; bucket 2: 7, 7.
    for (double y : {5.0, 9.0, 1.0, 4.0})
        pts.push_back({0.1, y, false});
    pts.push_back({1.2, 3, false});
    pts.push_back({1.5, 0, true});
    pts.push_back({2.1, 7, false});
    pts.push_back({2.6, 7, false});
    kv::Decimated d;
    kv::decimate(
        pts, 0, int(pts.size()), [](const kv::SeriesPoint &p) { return (long long)std::floor(p.x); }, d);
    // Bucket 0 keeps all four points because its first, max, min and last all differ. Point 5 is
    // the null and is left out; in bucket 2 the equal values leave just the first and the last.
    EXPECT_EQ(d.index, (std::vector<int>{0, 1, 2, 3, 4, 6, 7}));
    // Breaks are positions in d.index, not point numbers: 5 is where point 6 stands, the first one
    // after the null.
    EXPECT_EQ(d.breaks, (std::vector<int>{0, 5}));

    // A million points in 100 buckets come down to at most four each.
    std::vector<kv::SeriesPoint> many(1000000);
    for (int i = 0; i < 1000000; ++i)
        many[size_t(i)] = {double(i), std::sin(i * 0.37) * 10, false};
    kv::decimate(
        many, 0, 1000000, [](const kv::SeriesPoint &p) { return (long long)(p.x / 10000); }, d);
    EXPECT_LE(d.index.size(), 400u);
    EXPECT_EQ(d.index.front(), 0);
    EXPECT_EQ(d.index.back(), 999999);
}

TEST(Decimate, FloorBucketIsTheFloor)
{
    for (const double v : {0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.999, -2.001, 1e15 + 0.5, -1e15 - 0.5, 123456.0})
        EXPECT_EQ(kv::floorBucket(v), (long long)std::floor(v)) << v;
    // Beyond the range of long long the cast from double is undefined, so the expected values here
    // are the fixed limits of plus and minus 2^62, with NaN at the lower one.
    EXPECT_EQ(kv::floorBucket(1e300), 1LL << 62);
    EXPECT_EQ(kv::floorBucket(-1e300), -(1LL << 62));
    EXPECT_EQ(kv::floorBucket(std::nan("")), -(1LL << 62));
}

TEST(Decimate, SameAsPointByPointReduction)
{
    // Against the plain reading of the rule, point by point: runs of one key, nulls between,
    // equal extremes, keys that come back later (the polar diagram's angles do).
    auto reference = [](const std::vector<kv::SeriesPoint> &pts, int begin, int end, auto keyOf) {
        kv::Decimated out;
        // open means a line is being drawn since the last null; haveBucket means first, lo, hi and
        // last hold points not yet written out.
        bool open = false, haveBucket = false;
        long long bucket = 0;
        int first = 0, lo = 0, hi = 0, last = 0;
        auto flush = [&] {
            if (!haveBucket)
                return;
            int prev = -1;
            // These four indices never decrease, so comparing with the previous one is enough to
            // drop duplicates.
            for (const int at : {first, std::min(lo, hi), std::max(lo, hi), last})
                if (at != prev)
                    out.index.push_back(at), prev = at;
            haveBucket = false;
        };
        for (int i = begin; i < end; ++i) {
            const kv::SeriesPoint &p = pts[size_t(i)];
            // A null only closes the line. The break is written when the next real point comes, so
            // several nulls in a row give one break and trailing nulls give none.
            if (p.isNull()) {
                flush();
                open = false;
                continue;
            }
            if (haveBucket && keyOf(p) == bucket) {
                // Strict comparisons keep the earliest of equal extremes.
                lo = p.y < pts[size_t(lo)].y ? i : lo;
                hi = p.y > pts[size_t(hi)].y ? i : hi;
                last = i;
                continue;
            }
            flush();
            // Must follow flush(), so that the size of out.index is the place the new line's first
            // point will take.
            if (!open)
                out.breaks.push_back(int(out.index.size())), open = true;
            haveBucket = true;
            bucket = keyOf(p);
            first = lo = hi = last = i;
        }
        flush();
        return out;
    };
    std::mt19937 rng(29);
    for (int round = 0; round < 200; ++round) {
        std::vector<kv::SeriesPoint> pts;
        const int n = int(rng() % 300);
        for (int i = 0; i < n; ++i)
            pts.push_back({double(i / (1 + rng() % 8)), double(rng() % 5), rng() % 13 == 0});
        // An empty round must skip the modulo, which would divide by zero; otherwise the start
        // falls anywhere inside the points, so begin is often not 0.
        const int begin = n ? int(rng() % n) : 0;
        // With mod 1 every point shares one key and only nulls split the buckets; larger values
        // make keys return after others.
        auto key = [mod = 1 + int(rng() % 4)](const kv::SeriesPoint &p) { return (long long)p.x % mod; };
        kv::Decimated got;
        kv::decimate(pts, begin, n, key, got);
        const kv::Decimated want = reference(pts, begin, n, key);
        ASSERT_EQ(got.index, want.index) << round;
        ASSERT_EQ(got.breaks, want.breaks) << round;
        // Split among threads at bucket starts, stretches of a few points each.
        for (const int parts : {2, 3, 7}) {
            kv::decimateInParts(pts, begin, n, key, got, parts, 5);
            ASSERT_EQ(got.index, want.index) << round << " in " << parts;
            ASSERT_EQ(got.breaks, want.breaks) << round << " in " << parts;
        }
    }
}

} // namespace
