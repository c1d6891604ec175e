// The isoline tracer on small grids whose lines are known.
#include "charts/gridmap.h"
#include "charts/isolines.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Rows of the literal are z (top row z = 0), columns x; stored x-major as the tracer reads it.
std::vector<double> grid(int nx, int nz, std::initializer_list<double> rowsByZ)
{
    std::vector<double> g(size_t(nx * nz));
    auto it = rowsByZ.begin();
    for (int z = 0; z < nz; ++z)
        for (int x = 0; x < nx; ++x)
            g[size_t(x * nz + z)] = *it++;
    return g;
}

bool near(const kv::IsoPoint &p, double x, double z)
{
    return std::fabs(p.x - x) < 1e-12 && std::fabs(p.z - z) < 1e-12;
}

bool contains(const kv::IsoPolyline &l, double x, double z)
{
    for (const auto &p : l.points)
        if (near(p, x, z))
            return true;
    return false;
}

} // namespace

TEST(Isolines, PeakGivesOneClosedDiamond)
{
    const auto g = grid(3, 3, {0, 0, 0, 0, 1, 0, 0, 0, 0});
    const auto lines = kv::traceIsolines(g, 3, 3, 0.5);
    ASSERT_EQ(lines.size(), 1u);
    const auto &l = lines[0];
    EXPECT_TRUE(l.closed);
    ASSERT_EQ(l.points.size(), 5u);
    EXPECT_TRUE(near(l.points.front(), l.points.back().x, l.points.back().z));
    for (auto [x, z] : {std::pair{0.5, 1.0}, {1.5, 1.0}, {1.0, 0.5}, {1.0, 1.5}})
        EXPECT_TRUE(contains(l, x, z)) << x << "," << z;
}

TEST(Isolines, RampGivesOneOpenLineAcrossTheGrid)
{
    // Value = x: the level 1.25 crosses every row at x = 1.25.
    const auto g = grid(4, 3, {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3});
    const auto lines = kv::traceIsolines(g, 4, 3, 1.25);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_FALSE(lines[0].closed);
    ASSERT_EQ(lines[0].points.size(), 3u);
    for (int z = 0; z < 3; ++z)
        EXPECT_TRUE(contains(lines[0], 1.25, z)) << z;
    // The ends are the two grid borders, the middle point in between.
    EXPECT_TRUE(near(lines[0].points[1], 1.25, 1));
}

TEST(Isolines, MissingNodeCutsTheLine)
{
    const auto g = grid(4, 5, {0, 1, 2, 3, 0, 1, 2, 3, 0, NaN, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3});
    const auto lines = kv::traceIsolines(g, 4, 5, 1.5);
    // The cells around (1, 2) are skipped: the line at x = 1.5 breaks into two pieces.
    ASSERT_EQ(lines.size(), 2u);
    size_t points = 0;
    for (const auto &l : lines) {
        EXPECT_FALSE(l.closed);
        points += l.points.size();
        for (const auto &p : l.points)
            EXPECT_DOUBLE_EQ(p.x, 1.5);
    }
    EXPECT_EQ(points, 4u); // z = 0, 1 and z = 3, 4
}

TEST(Isolines, SaddleFollowsTheCellCentre)
{
    // Corners a = (0,0) and c = (1,1) high: a centre above joins them, one centre below parts them.
    const auto joined = kv::traceIsolines(grid(2, 2, {1, 0, 0, 1}), 2, 2, 0.4);
    const auto parted = kv::traceIsolines(grid(2, 2, {1, 0, 0, 1}), 2, 2, 0.6);
    ASSERT_EQ(joined.size(), 2u);
    ASSERT_EQ(parted.size(), 2u);
    // Joined: the lines cut off the low corners b = (1,0) and d = (0,1).
    auto cuts = [](const kv::IsoPolyline &l, double cx, double cz) {
        for (const auto &p : l.points)
            if (std::fabs(p.x - cx) + std::fabs(p.z - cz) > 1.0 + 1e-12)
                return false;
        return true;
    };
    EXPECT_TRUE((cuts(joined[0], 1, 0) && cuts(joined[1], 0, 1)) || (cuts(joined[0], 0, 1) && cuts(joined[1], 1, 0)));
    EXPECT_TRUE((cuts(parted[0], 0, 0) && cuts(parted[1], 1, 1)) || (cuts(parted[0], 1, 1) && cuts(parted[1], 0, 0)));
}

TEST(Isolines, FlatAndEmptyGridsHaveNoLines)
{
    EXPECT_TRUE(kv::traceIsolines(grid(3, 3, {2, 2, 2, 2, 2, 2, 2, 2, 2}), 3, 3, 1).empty());
    EXPECT_TRUE(kv::traceIsolines(std::vector<double>(4, NaN), 2, 2, 1).empty());
    EXPECT_TRUE(kv::traceIsolines({}, 0, 0, 1).empty());
}

TEST(Isolines, SmoothingPassesThroughTheVertices)
{
    kv::IsoPolyline open{{{0, 0}, {1, 1}, {2, 0}, {3, 1}}, false};
    const auto s = kv::smoothPolyline(open, 4);
    ASSERT_EQ(s.points.size(), 3u * 4 + 1);
    for (size_t i = 0; i < open.points.size(); ++i)
        EXPECT_TRUE(near(s.points[i * 4], open.points[i].x, open.points[i].z)) << i;
    kv::IsoPolyline loop{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true};
    const auto c = kv::smoothPolyline(loop, 3);
    EXPECT_TRUE(c.closed);
    ASSERT_EQ(c.points.size(), 4u * 3 + 1);
    EXPECT_TRUE(near(c.points.back(), 0, 0));
    EXPECT_TRUE(near(c.points[6], 1, 1));
}

TEST(Isolines, LabelVertexStaysWhereTheTraceLeftIt)
{
    // Open lines start on the border; their third vertex (the label's place) must not move
    // to a fraction of a cell from that end. Closed lines are smoothed all round.
    kv::IsoPolyline open{{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {4, 0}}, false};
    const auto s = kv::smoothForLabels(open, 4);
    ASSERT_GE(s.points.size(), 3u);
    EXPECT_TRUE(near(s.points[1], 1, 1));
    EXPECT_TRUE(near(s.points[2], 2, 0));
    EXPECT_TRUE(near(s.points.back(), 4, 0));
    EXPECT_EQ(s.points.size(), 3u + 2 * 4); // the rest is smoothed as before
    kv::IsoPolyline loop{{{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, true};
    EXPECT_EQ(kv::smoothForLabels(loop, 3).points.size(), kv::smoothPolyline(loop, 3).points.size());
}

TEST(Isolines, OpenLinesStartFromTheEndThatPutsTheLabelDeeper)
{
    // A 13 x 4 map with peaks on its edges: every open line begins at the end whose third
    // vertex lies farther inside the grid.
    const int nx = 13, nz = 4;
    std::vector<double> g(size_t(nx) * nz);
    for (int x = 0; x < nx; ++x)
        for (int z = 0; z < nz; ++z)
            g[size_t(x) * nz + size_t(z)] = 10 + 5 * std::sin(x * 1.3) * std::cos(z * 0.9) + 0.3 * z;
    auto inside = [&](const kv::IsoPoint &p) { return std::min({p.x, p.z, nx - 1 - p.x, nz - 1 - p.z}); };
    int open = 0;
    for (double level : {6.0, 8.0, 10.0, 12.0, 14.0}) {
        for (const kv::IsoPolyline &l : kv::traceIsolines(g, nx, nz, level)) {
            const size_t n = l.points.size();
            if (l.closed || n < 5)
                continue;
            ++open;
            EXPECT_GE(inside(l.points[2]), inside(l.points[n - 3])) << "level " << level;
        }
    }
    EXPECT_GT(open, 3);
}

TEST(Isolines, NodesOfAFilledMapTraceOnTheirGrid)
{
    // A 2 x 2 free grid whose one high sample gives a ring closed by the repeated nodes.
    kv::GridMapData m;
    m.length = 2;
    m.width = 2;
    m.nodes = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 0}, {1, 4, 1}, {1, 0, 2}, {2, 0, 0}, {2, 0, 1}, {2, 0, 2}};
    const auto g = kv::denseGrid(m);
    ASSERT_EQ(g.size(), 9u);
    EXPECT_EQ(g[4], 4);
    const auto levels = kv::traceLevels<2>(g, 3, 3, {1.0, 5.0}, 1);
    EXPECT_EQ(levels[0].size(), 1u);
    EXPECT_TRUE(levels[1].empty());
}
